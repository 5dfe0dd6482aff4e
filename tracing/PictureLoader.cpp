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

QImage ReadTracePicture(const QString& fileName, const std::function<std::int64_t(QSize)>& bytesNeeded) {
  if (!QFile::exists(fileName)) throw TTraceError("The picture \"" + fileName.toStdString() + "\" does not exist.");
  QImageReader reader(fileName);
  reader.setDecideFormatFromContent(true);
  const QSize size = reader.size();
  if (!reader.canRead() || !size.isValid() || size.isEmpty())
    throw TTraceError("\"" + fileName.toStdString() + "\" is not a picture that can be read (" +
                      reader.errorString().toStdString() + ").");
  const std::int64_t need = bytesNeeded(size), have = AvailableMemory();
  constexpr std::int64_t MiB = 1024 * 1024;
  if (need > have)
    throw TTraceError("The picture of " + std::to_string(size.width()) + " x " + std::to_string(size.height()) +
                      " pixels needs about " + std::to_string(need / MiB) + " MB to trace, more than the " +
                      std::to_string(have / MiB) + " MB of memory available.");
  // The decoder has its own ceiling; raise it to what the check above has allowed.
  const std::int64_t decoded = static_cast<std::int64_t>(size.width()) * size.height() * 4 / MiB + 1;
  if (QImageReader::allocationLimit() != 0 && decoded > QImageReader::allocationLimit())
    QImageReader::setAllocationLimit(static_cast<int>(std::min<std::int64_t>(decoded, INT32_MAX)));
  QImage image;
  if (!reader.read(&image) || image.isNull())
    throw TTraceError("The picture \"" + fileName.toStdString() + "\" cannot be decoded: " +
                      reader.errorString().toStdString() + ".");
  return image;
}
