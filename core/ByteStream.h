// In-memory byte stream with a position: little-endian typed writes, and bounds-checked reads
// that raise one error type, so readers of outside data never run past their input.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <stdexcept>
#include <algorithm>
#include <memory>
#include <new>
#include <type_traits>

class TReadError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Where a stream being read gets its next bytes once it has used up those it holds: an input
// file read piece by piece.
class TByteSource {
 public:
  virtual ~TByteSource() = default;
  // Reads up to n bytes into dst: fewer only at the input's end or on a failed read.
  virtual std::size_t ReadInto(void* dst, std::size_t n) = 0;
  // How many bytes the input still holds by its own account (a file's size).
  virtual std::uint64_t Left() const = 0;
};

class TMemoryStream {
 public:
  TMemoryStream() = default;
  TMemoryStream(const void* data, std::size_t size) {
    Write(data, size);
    fPos = 0;
  }
  TMemoryStream(TMemoryStream&&) noexcept = default;
  TMemoryStream& operator=(TMemoryStream&&) noexcept = default;

  std::size_t Size() const { return fSize; }
  std::size_t Capacity() const { return fCapacity; }
  std::size_t Position() const { return fPos; }
  void SetPosition(std::size_t pos) { fPos = pos; }
  // The bytes left to read: those held, and those the source says it has still.
  std::size_t Remaining() const { return Held() + (fSource ? static_cast<std::size_t>(fSource->Left()) : 0); }
  const std::uint8_t* Data() const { return fData.get(); }
  std::uint8_t* Data() { return fData.get(); }
  bool SameBytes(const TMemoryStream& other) const {
    return fSize == other.fSize && (fSize == 0 || std::memcmp(Data(), other.Data(), fSize) == 0);
  }

  // Frees the storage.
  void Clear() {
    fData.reset();
    fSource = nullptr;
    fSize = fCapacity = fPos = 0;
  }
  // Empties the stream but keeps its storage for the next writer.
  void Truncate() { fSize = fPos = 0; }
  // Sets the size; new bytes are uninitialised, to be filled by the caller.
  void Resize(std::size_t n) {
    Reserve(n);
    fSize = n;
  }
  void Reserve(std::size_t n);

  // Writes at the position, growing the stream as needed.
  void Write(const void* src, std::size_t n) {
    if (n == 0) return;
    if (fPos + n > fCapacity) Reserve(std::max(fPos + n, fCapacity * 2));
    std::memcpy(fData.get() + fPos, src, n);
    fPos += n;
    if (fPos > fSize) fSize = fPos;
  }
  template <typename T>
  void WriteValue(const T& v) {
    static_assert(std::is_trivially_copyable_v<T>);
    Write(&v, sizeof(T));
  }

  // Reads exactly n bytes or raises TReadError; a stream in memory then has not moved.
  void Read(void* dst, std::size_t n) {
    if (n <= Held()) {
      if (n) std::memcpy(dst, fData.get() + fPos, n);
      fPos += n;
      return;
    }
    if (!fSource || ReadSome(dst, n) < n) throw TReadError("stream ends early");
  }
  // Reads up to n bytes, as many as there are; the number read.
  std::size_t ReadSome(void* dst, std::size_t n);

  // Reads from the source through a window of the given size instead of holding the input: the
  // bytes of a file of hundreds of megabytes go through the window into what is built from them.
  // Data(), Size() and positions are then the window's.
  void ReadThrough(TByteSource& source, std::size_t window = 1u << 20);
  // Whether at least n bytes can be read from the position, reading them in from the source
  // where they are still there (n no larger than the window).
  bool Have(std::size_t n);
  // For a stream read once from start to end (a file being loaded): the memory of the bytes
  // behind the position may go back to the system as reading goes on, so a large file costs
  // little more than what is built from it. Those bytes must not be read again.
  void SetReadOnce() { fReadOnce = true; }
  void ReleaseRead() {
    if (fReadOnce && fPos >= fReleased + kReleaseStep) ReleaseReadBytes();
  }

  template <typename T>
  T ReadValue() {
    static_assert(std::is_trivially_copyable_v<T>);
    T v;
    Read(&v, sizeof(T));
    return v;
  }

 private:
  static constexpr std::size_t kReleaseStep = 4u << 20;
  // Bytes are read into the buffer by the kernel, whose copy is three times slower on some
  // processors where its target lies less than 32 bytes past the source's offset within a page,
  // as the allocator's 16 bytes past a page do.
  static constexpr std::align_val_t kAlignment{64};
  struct TFree {
    void operator()(std::uint8_t* p) const { ::operator delete[](p, kAlignment); }
  };
  void ReleaseReadBytes();
  std::size_t Held() const { return fPos < fSize ? fSize - fPos : 0; }
  // Moves the unread bytes to the window's first page and reads in behind them; false when the
  // source gave nothing.
  bool Refill();

  TByteSource* fSource = nullptr;
  std::unique_ptr<std::uint8_t[], TFree> fData;
  bool fReadOnce = false;
  std::size_t fReleased = 0;
  std::size_t fSize = 0;
  std::size_t fCapacity = 0;
  std::size_t fPos = 0;
};
