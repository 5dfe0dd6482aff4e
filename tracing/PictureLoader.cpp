// Picture decoding for the tracer with a memory check ahead of the work.
#include "PictureLoader.h"

#include <QFile>
#include <QImageReader>
#include <algorithm>
#include <fstream>
#include <string>
#include <unistd.h>

std::int64_t AvailableMemory() {
  std::ifstream meminfo("/proc/meminfo");
  std::string key;
  std::int64_t kib = 0;
  std::string unit;
  while (meminfo >> key >> kib >> unit)
    if (key == "MemAvailable:") return kib * 1024;
  const long pages = sysconf(_SC_AVPHYS_PAGES), size = sysconf(_SC_PAGESIZE);
  return pages > 0 && size > 0 ? static_cast<std::int64_t>(pages) * size : INT64_MAX;
}

namespace {
constexpr std::int64_t MiB = 1024 * 1024;

void CheckMemory(QSize size, std::int64_t need) {
  const std::int64_t have = AvailableMemory();
  if (need > have)
    throw TTraceError("The picture of " + std::to_string(size.width()) + " x " + std::to_string(size.height()) +
                      " pixels needs about " + std::to_string(need / MiB) + " MB to trace, more than the " +
                      std::to_string(have / MiB) + " MB of memory available.");
}

std::uint32_t U32(const unsigned char* p) { return p[0] | (p[1] << 8) | (p[2] << 16) | (std::uint32_t{p[3]} << 24); }
std::uint16_t U16(const unsigned char* p) { return static_cast<std::uint16_t>(p[0] | (p[1] << 8)); }

// Reads an uncompressed 24- or 32-bit BMP as intensities. Returns false, having read nothing
// into out, for any other file; the general decoder takes those. Throws for an uncompressed BMP
// whose pixel rows end early.
bool ReadPlainBmp(QFile& f, TTraceBitmap& out, const TMemoryEstimate& bytesNeeded) {
  unsigned char h[54];
  if (f.read(reinterpret_cast<char*>(h), sizeof h) != sizeof h || h[0] != 'B' || h[1] != 'M') return false;
  const std::int64_t offset = U32(h + 10), dibSize = U32(h + 14);
  const std::int64_t width = static_cast<std::int32_t>(U32(h + 18));
  const std::int64_t height = static_cast<std::int32_t>(U32(h + 22));
  const int bpp = U16(h + 28);
  const std::uint32_t compression = U32(h + 30);
  const std::int64_t rows = height < 0 ? -height : height;
  if (dibSize < 40 || offset < 14 + dibSize || U16(h + 26) != 1 || width <= 0 || rows <= 0) return false;
  const std::int64_t stride = (width * bpp + 31) / 32 * 4;
  // The general decoder accepts an uncompressed BMP whose rows end early and leaves the missing
  // ones undefined; such a file is refused instead.
  const bool uncompressed = compression == 0 || compression == 3;
  if (uncompressed && bpp >= 1 && bpp <= 32 && f.size() < offset + stride * rows)
    throw TTraceError("The picture \"" + f.fileName().toStdString() + "\" is damaged: its pixel rows end early.");
  if ((bpp != 24 && bpp != 32) || compression != 0 || width > INT32_MAX / 3 || rows > INT32_MAX / 3) return false;
  const QSize size(static_cast<int>(width), static_cast<int>(rows));
  CheckMemory(size, bytesNeeded(size, true));
  if (!f.seek(offset)) return false;
  out.Resize(size.width(), size.height());
  const int bytesPerPixel = bpp / 8;
  constexpr std::int64_t Band = 64;
  std::vector<unsigned char> band(static_cast<std::size_t>(stride * std::min(Band, rows)));
  for (std::int64_t first = 0; first < rows; first += Band) {
    const std::int64_t n = std::min(Band, rows - first);
    if (f.read(reinterpret_cast<char*>(band.data()), stride * n) != stride * n) {
      out.Clear();
      return false;
    }
    for (std::int64_t r = 0; r < n; ++r) {
      const std::int64_t fileRow = first + r, y = height < 0 ? fileRow : rows - 1 - fileRow;
      const unsigned char* px = band.data() + r * stride;
      std::uint8_t* dst = &out.At(0, static_cast<std::int32_t>(y));
      for (std::int64_t x = 0; x < width; ++x, px += bytesPerPixel)
        dst[x] = static_cast<std::uint8_t>((px[0] + px[1] + px[2]) / 3);  // blue, green, red
    }
  }
  return true;
}
}  // namespace

TTracePicture ReadTracePicture(const QString& fileName, const TMemoryEstimate& bytesNeeded) {
  QFile file(fileName);
  if (!file.open(QIODevice::ReadOnly))
    throw TTraceError("The picture \"" + fileName.toStdString() + "\" cannot be opened: " +
                      file.errorString().toStdString() + ".");
  TTracePicture picture;
  if (ReadPlainBmp(file, picture.Intensities, bytesNeeded)) return picture;
  file.close();

  QImageReader reader(fileName);
  reader.setDecideFormatFromContent(true);
  const QSize size = reader.size();
  if (!reader.canRead() || !size.isValid() || size.isEmpty())
    throw TTraceError("\"" + fileName.toStdString() + "\" is not a picture that can be read (" +
                      reader.errorString().toStdString() + ").");
  CheckMemory(size, bytesNeeded(size, false));
  // The decoder has its own ceiling; raise it to what the check above has allowed.
  const std::int64_t decoded = static_cast<std::int64_t>(size.width()) * size.height() * 4 / MiB + 1;
  if (QImageReader::allocationLimit() != 0 && decoded > QImageReader::allocationLimit())
    QImageReader::setAllocationLimit(static_cast<int>(std::min<std::int64_t>(decoded, INT32_MAX)));
  if (!reader.read(&picture.Image) || picture.Image.isNull())
    throw TTraceError("The picture \"" + fileName.toStdString() + "\" cannot be decoded: " +
                      reader.errorString().toStdString() + ".");
  return picture;
}
