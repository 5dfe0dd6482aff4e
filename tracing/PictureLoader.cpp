// Picture decoding for the tracer with a memory check ahead of the work.
#include "PictureLoader.h"

#include <sys/resource.h>
#include <unistd.h>

#include <QFile>
#include <QImageReader>
#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>

namespace {
// A number from the first line of a file, or -1 when there is none ("max" included).
std::int64_t NumberIn(const std::string& path) {
  std::ifstream in(path);
  std::int64_t n = -1;
  return in >> n ? n : -1;
}

// A "Key:  N kB" field of /proc/self/status, in bytes, or -1.
std::int64_t StatusBytes(const std::string& field) {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line))
    if (line.compare(0, field.size(), field) == 0) return std::atoll(line.c_str() + field.size()) * 1024;
  return -1;
}

// Room left under a resource limit, given what the process holds of that resource now.
void ConsiderRlimit(int resource, const char* statusField, const char* name, std::int64_t& have,
                    std::string& limitedBy) {
  rlimit limit{};
  if (getrlimit(resource, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY) return;
  const std::int64_t used = std::max<std::int64_t>(StatusBytes(statusField), 0);
  const std::int64_t cap = static_cast<std::int64_t>(std::min<rlim_t>(limit.rlim_cur, INT64_MAX));
  const std::int64_t left = std::max<std::int64_t>(cap - used, 0);
  if (left < have) {
    have = left;
    limitedBy = name;
  }
}
}  // namespace

std::int64_t ControlGroupRoom(std::istream& groups, const std::string& root, std::string& limitName) {
  std::string line;
  std::int64_t room = -1;
  auto consider = [&room, &limitName](const std::string& limitFile, const std::string& usageFile) {
    const std::int64_t limit = NumberIn(limitFile);
    // Version 1 writes "no limit" as the largest page-aligned number.
    if (limit < 0 || limit >= (INT64_MAX >> 2)) return false;
    const std::int64_t used = std::max<std::int64_t>(NumberIn(usageFile), 0);
    const std::int64_t left = std::max<std::int64_t>(limit - used, 0);
    if (room < 0 || left < room) {
      room = left;
      limitName = limitFile.substr(limitFile.rfind('/') + 1);
    }
    return true;
  };
  while (std::getline(groups, line)) {
    const std::size_t colon = line.find(':'), second = line.find(':', colon + 1);
    if (colon == std::string::npos || second == std::string::npos) continue;
    const std::string controllers = line.substr(colon + 1, second - colon - 1), path = line.substr(second + 1);
    if (controllers.empty()) {
      if (!consider(root + path + "/memory.max", root + path + "/memory.current"))
        consider(root + "/memory.max", root + "/memory.current");
    } else if (controllers == "memory") {
      const std::string dir = root + "/memory";
      if (!consider(dir + path + "/memory.limit_in_bytes", dir + path + "/memory.usage_in_bytes"))
        consider(dir + "/memory.limit_in_bytes", dir + "/memory.usage_in_bytes");
    }
  }
  return room;
}

std::int64_t AvailableMemory(std::string* limitedBy) {
  std::string by = "memory available on this machine";
  std::int64_t have = INT64_MAX;
  std::ifstream meminfo("/proc/meminfo");
  std::string key;
  std::int64_t kib = 0;
  std::string unit;
  while (meminfo >> key >> kib >> unit)
    if (key == "MemAvailable:") {
      have = kib * 1024;
      break;
    }
  if (have == INT64_MAX) {
    const long pages = sysconf(_SC_AVPHYS_PAGES), size = sysconf(_SC_PAGESIZE);
    if (pages > 0 && size > 0) have = static_cast<std::int64_t>(pages) * size;
  }
  // The process's own limits bind before the machine runs out.
  std::string groupLimit;
  std::ifstream groups("/proc/self/cgroup");
  const std::int64_t group = ControlGroupRoom(groups, "/sys/fs/cgroup", groupLimit);
  if (group >= 0 && group < have) {
    have = group;
    by = "memory its control group still allows (" + groupLimit + ")";
  }
  ConsiderRlimit(RLIMIT_AS, "VmSize:", "address space the process may still take (RLIMIT_AS)", have, by);
  ConsiderRlimit(RLIMIT_DATA, "VmData:", "data memory the process may still take (RLIMIT_DATA)", have, by);
  if (limitedBy) *limitedBy = by;
  return have;
}

namespace {
constexpr std::int64_t MiB = 1024 * 1024;

void CheckMemory(QSize size, std::int64_t need) {
  std::string limitedBy;
  const std::int64_t have = AvailableMemory(&limitedBy);
  if (need > have)
    throw TTraceError("The picture of " + std::to_string(size.width()) + " x " + std::to_string(size.height()) +
                      " pixels needs about " + std::to_string(need / MiB) + " MB to trace, more than the " +
                      std::to_string(have / MiB) + " MB of " + limitedBy + ".");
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
  if (uncompressed && bpp >= 1 && bpp <= 32 && (f.size() < offset || (f.size() - offset) / stride < rows))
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

// Whether a GIF's blocks run to the trailer, or at least through one whole image to a block
// boundary. The decoder draws a cut-short image as if it were whole, with the rest left blank.
bool GifIsWhole(const unsigned char* p, std::int64_t n) {
  std::int64_t at = 13;
  if (n < at || std::memcmp(p, "GIF8", 4) != 0) return false;
  auto table = [&](unsigned char flags) { return (flags & 0x80) ? 3 * (std::int64_t{2} << (flags & 7)) : 0; };
  at += table(p[10]);
  auto subBlocks = [&] {
    while (at < n) {
      const int size = p[at++];
      if (size == 0) return true;
      at += size;
    }
    return false;
  };
  bool image = false;
  while (at < n) {
    const unsigned char block = p[at++];
    if (block == 0x3B) return image;
    if (block == 0x21) {
      if (++at > n || !subBlocks()) return false;
    } else if (block == 0x2C) {
      if (at + 10 > n) return false;
      at += 9 + table(p[at + 8]) + 1;  // the descriptor, its colour table, the LZW code size
      if (at > n || !subBlocks()) return false;
      image = true;
    } else {
      return image;  // bytes after the last block: the images before them are whole
    }
  }
  return image && at == n;
}

// Whether a JPEG's segments and scans run to the end-of-image marker. The decoder fills a
// cut-short picture with grey and reports success.
bool JpegIsWhole(const unsigned char* p, std::int64_t n) {
  if (n < 4 || p[0] != 0xFF || p[1] != 0xD8) return false;
  std::int64_t at = 2;
  while (at < n) {
    if (p[at] != 0xFF) return false;
    while (at < n && p[at] == 0xFF) ++at;  // fill bytes
    if (at >= n) return false;
    const unsigned char marker = p[at++];
    if (marker == 0xD9) return true;
    if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) continue;
    if (at + 2 > n) return false;
    at += (p[at] << 8) | p[at + 1];
    if (at > n) return false;
    if (marker != 0xDA) continue;
    // Entropy-coded data: a 0xFF is followed by a stuffed zero or a restart marker inside it.
    for (;;) {
      const void* ff = std::memchr(p + at, 0xFF, static_cast<std::size_t>(n - at));
      if (!ff) return false;
      at = static_cast<const unsigned char*>(ff) - p;
      if (at + 1 >= n) return false;
      const unsigned char next = p[at + 1];
      if (next == 0x00 || (next >= 0xD0 && next <= 0xD7) || next == 0xFF) {
        at += next == 0xFF ? 1 : 2;
        continue;
      }
      break;
    }
  }
  return false;
}

// Refuses a GIF or JPEG file that ends before its picture does.
void CheckWhole(const QString& fileName, const QByteArray& format) {
  const bool gif = format == "gif", jpeg = format == "jpeg" || format == "jpg";
  if (!gif && !jpeg) return;
  QFile f(fileName);
  if (!f.open(QIODevice::ReadOnly) || f.size() <= 0) return;
  const unsigned char* bytes = f.map(0, f.size());
  if (!bytes) return;
  const bool whole = gif ? GifIsWhole(bytes, f.size()) : JpegIsWhole(bytes, f.size());
  f.unmap(const_cast<unsigned char*>(bytes));
  if (!whole)
    throw TTraceError("The picture \"" + fileName.toStdString() + "\" is damaged: the " +
                      (gif ? std::string("GIF") : std::string("JPEG")) + " file ends before its picture does.");
}

// The decoder's reason, or a plain one where it gives none.
std::string ReasonOf(const QImageReader& reader, const char* fallback) {
  if (reader.error() == QImageReader::UnknownError || reader.errorString().isEmpty() ||
      reader.errorString() == QLatin1String("Unknown error"))
    return fallback;
  return reader.errorString().toStdString();
}
}  // namespace

void AllowDecoding(QSize size, std::int64_t need) {
  CheckMemory(size, need);
  // The decoders have their own ceiling (128 MB in Qt 6); raise it to what the check allowed.
  const std::int64_t decoded = static_cast<std::int64_t>(size.width()) * size.height() * 4 / MiB + 1;
  if (QImageReader::allocationLimit() != 0 && decoded > QImageReader::allocationLimit())
    QImageReader::setAllocationLimit(static_cast<int>(std::min<std::int64_t>(decoded, INT32_MAX)));
}

TTracePicture ReadTracePicture(const QString& fileName, const TMemoryEstimate& bytesNeeded) {
  QFile file(fileName);
  if (!file.open(QIODevice::ReadOnly))
    throw TTraceError("The picture \"" + fileName.toStdString() +
                      "\" cannot be opened: " + file.errorString().toStdString() + ".");
  TTracePicture picture;
  if (ReadPlainBmp(file, picture.Intensities, bytesNeeded)) return picture;
  file.close();

  QImageReader reader(fileName);
  reader.setDecideFormatFromContent(true);
  const QSize size = reader.size();
  if (!reader.canRead() || !size.isValid() || size.isEmpty())
    throw TTraceError("\"" + fileName.toStdString() + "\" is not a picture that can be read (" +
                      ReasonOf(reader, "no picture format knows its contents") + ").");
  CheckWhole(fileName, reader.format());
  AllowDecoding(size, bytesNeeded(size, false));
  if (reader.format() == "bmp") {
    // Qt's decoder of run-length BMPs leaves the pixels that damaged runs never reach as the
    // memory happened to hold, so the same file traced differently from run to run. It reuses
    // a picture of its own size and format: given a cleared one, those pixels are the first
    // colour every time.
    picture.Image = QImage(size, QImage::Format_Indexed8);
    if (!picture.Image.isNull()) picture.Image.fill(0);
  }
  if (!reader.read(&picture.Image) || picture.Image.isNull())
    throw TTraceError("The picture \"" + fileName.toStdString() +
                      "\" cannot be decoded: " + ReasonOf(reader, "its picture data is damaged") + ".");
  return picture;
}
