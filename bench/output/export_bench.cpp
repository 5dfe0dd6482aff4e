// Export speed on the 1,000,000-vertex benchmark document at zoom 0.1; reports output sizes.
#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <QTemporaryDir>

#include "BenchDocument.h"
#include "Exports.h"

namespace {

// Times each exporter on its own copy of the benchmark document, built before the timed loop.
// Every BM_ function hands RunExport a lambda that produces the whole output and returns its size
// in bytes, and the size from the last pass becomes the output_bytes counter. The PNG benchmark
// goes through a file in a temporary directory.
template <typename Produce>
void RunExport(benchmark::State& state, Produce produce) {
  TDocument engine;
  BuildBenchDocument(engine);
  engine.Zoom = 0.1;
  double bytes = 0;
  for (auto _ : state) bytes = produce(engine);
  state.counters["output_bytes"] = bytes;
}

void BM_SVG(benchmark::State& s) {
  RunExport(s, [](TDocument& e) { return double(SVGText(e).size()); });
}
void BM_EPS(benchmark::State& s) {
  RunExport(s, [](TDocument& e) { return double(EPSText(e).size()); });
}
void BM_PDF(benchmark::State& s) {
  RunExport(s, [](TDocument& e) { return double(PDFText(e).size()); });
}
void BM_EMF(benchmark::State& s) {
  RunExport(s, [](TDocument& e) { return double(EMFBytes(e).size()); });
}
void BM_WMF(benchmark::State& s) {
  RunExport(s, [](TDocument& e) { return double(WMFBytes(e).size()); });
}
void BM_PNGFile(benchmark::State& s) {
  QTemporaryDir dir;
  const QString name = dir.filePath(QStringLiteral("bench.png"));
  // The size is read back from the file, inside the timed pass. Each pass writes to the same name,
  // and dir deletes the directory when the benchmark returns.
  RunExport(s, [&](TDocument& e) {
    SaveBitmaps(e, name);
    return double(QFile(name).size());
  });
}

BENCHMARK(BM_SVG)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EPS)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PDF)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EMF)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WMF)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PNGFile)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  // A platform already chosen in the environment is kept.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
