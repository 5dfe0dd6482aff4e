// Replays files through a fuzz target's entry point, without libFuzzer: every argument is a file
// or a directory of files. An empty or missing directory is an error, so a lost corpus is noticed.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cstdint>
#include <cstdio>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

namespace {
bool Replay(const QString& path) {
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) {
    std::fprintf(stderr, "cannot read %s\n", qPrintable(path));
    return false;
  }
  const QByteArray bytes = f.readAll();
  std::fprintf(stderr, "%s\n", qPrintable(path));  // names the culprit should it crash
  LLVMFuzzerTestOneInput(reinterpret_cast<const std::uint8_t*>(bytes.constData()),
                         static_cast<std::size_t>(bytes.size()));
  return true;
}
}  // namespace

int main(int argc, char** argv) {
  int replayed = 0;
  for (int i = 1; i < argc; ++i) {
    const QString arg = QString::fromLocal8Bit(argv[i]);
    QStringList files;
    if (QFileInfo(arg).isDir()) {
      for (const QString& name : QDir(arg).entryList(QDir::Files, QDir::Name)) files << QDir(arg).filePath(name);
      if (files.isEmpty()) {
        std::fprintf(stderr, "no files in %s\n", qPrintable(arg));
        return 1;
      }
    } else {
      files << arg;
    }
    for (const QString& file : files) {
      if (!Replay(file)) return 1;
      ++replayed;
    }
  }
  std::fprintf(stderr, "replayed %d inputs\n", replayed);
  return replayed > 0 ? 0 : 1;
}
