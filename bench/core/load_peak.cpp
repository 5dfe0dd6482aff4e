// Writes the benchmark document to a file, then reports the peak memory of loading it.
#include <sys/resource.h>

#include <QDir>
#include <QFile>
#include <cstdio>

#include "BenchDocument.h"

namespace {
long PeakKiB() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return u.ru_maxrss;
}
}  // namespace

int main(int argc, char* argv[]) {
  const QString file =
      argc > 1 ? QString::fromLocal8Bit(argv[1]) : QDir::temp().filePath(QStringLiteral("tessaro_peak.tsd"));
  if (argc <= 1) {
    // Written by a child-free first run: build, save, and exit, so this process's peak stays clean.
    TDocument e;
    BuildBenchDocument(e);
    e.SaveToFile(file);
    std::printf("written %s; run again with it as the argument\n", file.toLocal8Bit().constData());
    return 0;
  }
  const long before = PeakKiB();
  TDocument e;
  e.LoadFromFile(file);
  const long after = PeakKiB();
  const double sizeMiB = static_cast<double>(QFile(file).size()) / (1024.0 * 1024.0);
  const double peakMiB = static_cast<double>(after - before) / 1024.0;
  std::printf("file %.1f MiB, vertices %d, peak growth while loading %.1f MiB (%.2f x the file)\n", sizeMiB,
              e.GetVertexCount(), peakMiB, peakMiB / sizeMiB);
  return 0;
}
