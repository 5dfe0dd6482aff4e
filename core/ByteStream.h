// In-memory byte stream with a position: little-endian typed writes, and bounds-checked reads
// that raise one error type, so readers of outside data never run past their input.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <stdexcept>
#include <algorithm>
#include <memory>
#include <type_traits>

class TReadError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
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
  std::size_t Remaining() const { return fPos < fSize ? fSize - fPos : 0; }
  const std::uint8_t* Data() const { return fData.get(); }
  std::uint8_t* Data() { return fData.get(); }
  bool SameBytes(const TMemoryStream& other) const {
    return fSize == other.fSize && (fSize == 0 || std::memcmp(Data(), other.Data(), fSize) == 0);
  }

  // Frees the storage.
  void Clear() {
    fData.reset();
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

  // Reads exactly n bytes or raises TReadError without moving.
  void Read(void* dst, std::size_t n) {
    if (n > Remaining()) throw TReadError("stream ends early");
    if (n) std::memcpy(dst, fData.get() + fPos, n);
    fPos += n;
  }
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
  void ReleaseReadBytes();

  std::unique_ptr<std::uint8_t[]> fData;
  bool fReadOnce = false;
  std::size_t fReleased = 0;
  std::size_t fSize = 0;
  std::size_t fCapacity = 0;
  std::size_t fPos = 0;
};
