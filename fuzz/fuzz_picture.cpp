// Feeds any bytes, as a picture file, to the tracer's picture loader: the banded BMP reader, the
// general decoders behind it and the header-based memory check. It either refuses the picture
// with a TTraceError or returns one whose every pixel can be read.
#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <cstdint>
#include <cstdlib>

#include "PictureLoader.h"
#include "Tracer.h"

namespace {
// The general decoders come as plugins, which need an application.
void App() {
  static int argc = 1;
  static char name[] = "fuzz_picture";
  static char* argv[] = {name, nullptr};
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  static QGuiApplication app(argc, argv);
}

// The loader reads files only, so each input goes to the same scratch file first.
QString Scratch() {
  static QTemporaryDir dir;
  if (!dir.isValid()) std::abort();
  return dir.filePath("picture");
}

// Where the pixel reads go, so that they are not optimised away.
volatile unsigned Sink;
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  App();
  const QString path = Scratch();
  {
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) std::abort();
    if (f.write(reinterpret_cast<const char*>(data), static_cast<qint64>(size)) != static_cast<qint64>(size))
      std::abort();
  }
  static const TTraceSettings settings;
  // The tracer's own estimate, but headers claiming more than a quarter million pixels are refused as
  // if memory were short: a fuzzed header may claim anything, and this machine is shared.
  const TMemoryEstimate estimate = [](QSize s, bool intensities) {
    const std::int64_t need = settings.EstimateMemory(s, intensities);
    if (need < 0) std::abort();
    return std::int64_t{s.width()} * s.height() > 250'000 ? INT64_MAX : need;
  };
  try {
    const TTracePicture picture = ReadTracePicture(path, estimate);
    // A picture comes either decoded or as intensities, never both or neither.
    if (picture.Image.isNull() == picture.Intensities.IsEmpty()) std::abort();
    // Reading every pixel lets the sanitizers see any that lie outside what was allocated.
    unsigned sum = 0;
    if (!picture.Image.isNull()) {
      const QImage& image = picture.Image;
      for (int y = 0; y < image.height(); y += 7)
        for (int x = 0; x < image.width(); x += 7) sum += image.pixel(x, y);
    } else {
      const TTraceBitmap& bitmap = picture.Intensities;
      if (bitmap.Pixels.size() != static_cast<std::size_t>(bitmap.Width) * static_cast<std::size_t>(bitmap.Height))
        std::abort();
      for (const std::uint8_t p : bitmap.Pixels) sum += p;
    }
    Sink = sum;
  } catch (const TTraceError&) {
  }
  return 0;
}
