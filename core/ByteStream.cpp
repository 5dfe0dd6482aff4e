#include "ByteStream.h"

#include <sys/mman.h>
#include <unistd.h>

void TMemoryStream::Reserve(std::size_t n) {
  if (n <= fCapacity) return;
  // Default-initialised: the bytes are written before they are read, so zeroing them would
  // only cost time.
  std::unique_ptr<std::uint8_t[], TFree> bigger(new (kAlignment) std::uint8_t[n]);
  // Document-sized buffers are touched page by page; huge pages make that far cheaper.
  constexpr std::size_t kHuge = 2u << 20;
  if (n >= 2 * kHuge) {
    const auto begin = (reinterpret_cast<std::uintptr_t>(bigger.get()) + kHuge - 1) & ~(kHuge - 1);
    const auto end = (reinterpret_cast<std::uintptr_t>(bigger.get()) + n) & ~(kHuge - 1);
    if (end > begin) madvise(reinterpret_cast<void*>(begin), end - begin, MADV_HUGEPAGE);
  }
  if (fSize) std::memcpy(bigger.get(), fData.get(), fSize);
  fData = std::move(bigger);
  fCapacity = n;
}

void TMemoryStream::ReleaseReadBytes() {
  // Only whole pages inside the buffer: the allocator's own bytes around it stay untouched.
  const auto page = static_cast<std::uintptr_t>(sysconf(_SC_PAGESIZE));
  const auto base = reinterpret_cast<std::uintptr_t>(fData.get());
  const std::uintptr_t begin = (base + fReleased + page - 1) & ~(page - 1);
  const std::uintptr_t end = (base + fPos) & ~(page - 1);
  if (end > begin) madvise(reinterpret_cast<void*>(begin), end - begin, MADV_DONTNEED);
  fReleased = fPos;
}

std::size_t TMemoryStream::ReadSome(void* dst, std::size_t n) {
  auto* out = static_cast<std::uint8_t*>(dst);
  std::size_t done = std::min(n, Held());
  if (done) std::memcpy(out, fData.get() + fPos, done);
  fPos += done;
  if (done == n || !fSource) return done;
  // Through the window even for a long run: the kernel's copy straight into an array that lies a
  // few bytes off the file's page offsets is three times slower on some processors.
  while (done < n && Refill()) {
    const std::size_t k = std::min(n - done, Held());
    std::memcpy(out + done, fData.get() + fPos, k);
    fPos += k;
    done += k;
  }
  return done;
}

void TMemoryStream::ReadThrough(TByteSource& source, std::size_t window) {
  Clear();
  Reserve(window);
  fSource = &source;
}

bool TMemoryStream::Have(std::size_t n) {
  while (Held() < n && fSource && n <= fCapacity && Refill()) {
  }
  return Held() >= n;
}

bool TMemoryStream::Refill() {
  // Each byte keeps the offset within a page that it has in the file (the window's start is the
  // file's), give or take the buffer's own offset, a whole number of cache lines: the kernel's
  // copy stays fast (see kAlignment).
  const std::size_t held = Held(), at = fPos % 4096;
  if (held && fPos != at) std::memmove(fData.get() + at, fData.get() + fPos, held);
  fPos = at;
  fSize = at + held;
  const std::size_t got = fSource->ReadInto(fData.get() + fSize, fCapacity - fSize);
  fSize += got;
  return got > 0;
}
