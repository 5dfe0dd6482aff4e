// In-memory byte stream with a position: little-endian typed writes, and bounds-checked reads
// that raise one error type, so readers of outside data never run past their input.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <stdexcept>
#include <type_traits>
#include <vector>

class TReadError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class TMemoryStream {
 public:
  TMemoryStream() = default;
  explicit TMemoryStream(std::vector<std::uint8_t> bytes) : fData(std::move(bytes)) {}
  TMemoryStream(const void* data, std::size_t size)
      : fData(static_cast<const std::uint8_t*>(data), static_cast<const std::uint8_t*>(data) + size) {}

  std::size_t Size() const { return fData.size(); }
  std::size_t Position() const { return fPos; }
  void SetPosition(std::size_t pos) { fPos = pos; }
  std::size_t Remaining() const { return fPos < fData.size() ? fData.size() - fPos : 0; }
  const std::uint8_t* Data() const { return fData.data(); }
  std::uint8_t* Data() { return fData.data(); }
  const std::vector<std::uint8_t>& Bytes() const { return fData; }
  void Clear() {
    fData.clear();
    fData.shrink_to_fit();
    fPos = 0;
  }
  void Reserve(std::size_t n) { fData.reserve(n); }

  // Writes at the position, growing the stream as needed.
  void Write(const void* src, std::size_t n) {
    if (n == 0) return;
    if (fPos + n > fData.size()) fData.resize(fPos + n);
    std::memcpy(fData.data() + fPos, src, n);
    fPos += n;
  }
  template <typename T>
  void WriteValue(const T& v) {
    static_assert(std::is_trivially_copyable_v<T>);
    Write(&v, sizeof(T));
  }

  // Reads exactly n bytes or raises TReadError without moving.
  void Read(void* dst, std::size_t n) {
    if (n > Remaining()) throw TReadError("stream ends early");
    if (n) std::memcpy(dst, fData.data() + fPos, n);
    fPos += n;
  }
  // Reads up to n bytes; returns how many were read.
  std::size_t ReadSome(void* dst, std::size_t n) {
    const std::size_t got = n < Remaining() ? n : Remaining();
    if (got) std::memcpy(dst, fData.data() + fPos, got);
    fPos += got;
    return got;
  }
  template <typename T>
  T ReadValue() {
    static_assert(std::is_trivially_copyable_v<T>);
    T v;
    Read(&v, sizeof(T));
    return v;
  }

 private:
  std::vector<std::uint8_t> fData;
  std::size_t fPos = 0;
};
