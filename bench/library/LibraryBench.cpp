// Speed of the default library: loading, saving (every sign through the engine), thumbnails.
#include <benchmark/benchmark.h>

#include <QFile>
#include <QGuiApplication>

#include "Document.h"

namespace {
TMemoryStream DefaultLibraryBytes() {
  QFile f(TESSARO_DEFAULT_LIBRARY);
  if (!f.open(QIODevice::ReadOnly)) throw std::runtime_error("run the default_library target first");
  const QByteArray b = f.readAll();
  return TMemoryStream(b.constData(), static_cast<std::size_t>(b.size()));
}

// From the file, as start-up loads it.
void LoadDefaultLibrary(benchmark::State& state) {
  TDocument e;
  for (auto _ : state) {
    e.LoadLibraryFromFile(TESSARO_DEFAULT_LIBRARY);
    benchmark::DoNotOptimize(e.Signs.Count());
  }
  state.SetLabel(std::to_string(e.Signs.Count()) + " signs");
}
BENCHMARK(LoadDefaultLibrary)->Unit(benchmark::kMillisecond);

void SaveDefaultLibrary(benchmark::State& state) {
  TMemoryStream bytes = DefaultLibraryBytes();
  TDocument e;
  e.LoadLibraryFromStream(bytes);
  for (auto _ : state) {
    TMemoryStream out;
    e.SaveLibraryToStream(out);
    benchmark::DoNotOptimize(out.Size());
  }
}
BENCHMARK(SaveDefaultLibrary)->Unit(benchmark::kMillisecond);
// DrawLibPic for every sign of the largest category, as the library panel draws its grid.
void ThumbnailsOfLargestCategory(benchmark::State& state) {
  TMemoryStream bytes = DefaultLibraryBytes();
  TDocument e;
  e.LoadLibraryFromStream(bytes);
  std::int32_t largest = 0;
  for (std::int32_t c = 0; c < e.GetLibraryIndexCount(); ++c)
    if (e.GetLibraryIndexItem(c) != QLatin1String("Times New Roman") &&
        e.GetLibraryIndexItem(c) != QLatin1String("Transliteration") &&
        e.GetLibraryIndexCatCount(c) > e.GetLibraryIndexCatCount(largest))
      largest = c;
  QImage thumb;
  for (auto _ : state)
    for (std::int32_t i = 1; i <= e.GetLibraryIndexCatCount(largest); ++i) e.DrawLibPic(thumb, e.SignName(largest, i));
  state.SetLabel(e.GetLibraryIndexItem(largest).toStdString() + ", " +
                 std::to_string(e.GetLibraryIndexCatCount(largest)) + " signs");
}
BENCHMARK(ThumbnailsOfLargestCategory)->Unit(benchmark::kMillisecond);
}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
