// Speed of the default library: loading, saving (every sign through the engine), thumbnails.
#include <benchmark/benchmark.h>

#include <QFile>
#include <QGuiApplication>

#include "SignLibrary.h"

namespace {
// Times loading, saving and thumbnail drawing on the built default library. Loading goes by path
// inside the timed loop; the other two benchmarks take the file's bytes from here and load them
// before their loop starts, so they time only their own work. A file that cannot be opened throws
// instead of giving figures for an empty library.
TMemoryStream DefaultLibraryBytes() {
  QFile f(TESSARO_DEFAULT_LIBRARY);
  if (!f.open(QIODevice::ReadOnly)) throw std::runtime_error("run the default_library target first");
  const QByteArray b = f.readAll();
  return TMemoryStream(b.constData(), static_cast<std::size_t>(b.size()));
}

// From the file, as start-up loads it.
void LoadDefaultLibrary(benchmark::State& state) {
  TSignLibrary e;
  for (auto _ : state) {
    e.LoadFromFile(TESSARO_DEFAULT_LIBRARY);
    benchmark::DoNotOptimize(e.Names().Count());
  }
  state.SetLabel(std::to_string(e.Names().Count()) + " signs");
}
BENCHMARK(LoadDefaultLibrary)->Unit(benchmark::kMillisecond);

void SaveDefaultLibrary(benchmark::State& state) {
  TMemoryStream bytes = DefaultLibraryBytes();
  TSignLibrary e;
  e.Load(bytes);
  for (auto _ : state) {
    // A new stream for each pass, so that Size() is the size of one save and not a running total.
    TMemoryStream out;
    e.Save(out);
    benchmark::DoNotOptimize(out.Size());
  }
}
BENCHMARK(SaveDefaultLibrary)->Unit(benchmark::kMillisecond);
// DrawThumbnail for every sign of the largest category, as the library panel draws its grid.
void ThumbnailsOfLargestCategory(benchmark::State& state) {
  TMemoryStream bytes = DefaultLibraryBytes();
  TSignLibrary e;
  e.Load(bytes);
  std::int32_t largest = 0;
  for (std::int32_t c = 0; c < e.CategoryCount(); ++c)
    if (e.CategoryName(c) != QLatin1String("Times New Roman") &&
        e.CategoryName(c) != QLatin1String("Transliteration") && e.SignCount(c) > e.SignCount(largest))
      largest = c;
  QImage thumb;
  // Signs count from 1, categories from 0. One pass draws the whole category, so the time divided
  // by the label's count is that of one thumbnail.
  for (auto _ : state)
    for (std::int32_t i = 1; i <= e.SignCount(largest); ++i) e.DrawThumbnail(thumb, e.SignName(largest, i));
  state.SetLabel(e.CategoryName(largest).toStdString() + ", " + std::to_string(e.SignCount(largest)) + " signs");
}
BENCHMARK(ThumbnailsOfLargestCategory)->Unit(benchmark::kMillisecond);
}  // namespace

int main(int argc, char** argv) {
  // Must come before the application object, which picks its platform plugin when constructed.
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
