// The editor's pause for one recovery copy of the 1,000,000-vertex document: serialising on the
// GUI thread; the write to disk runs in the background and is waited for outside the timing.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QTemporaryDir>

#include "Autosave.h"
#include "BenchDocument.h"

namespace {
void BM_AutosavePause(benchmark::State& state) {
  QTemporaryDir data;
  qputenv("XDG_DATA_HOME", data.path().toUtf8());
  TDocument e;
  BuildBenchDocument(e);
  TAutosave autosave(e);
  for (auto _ : state) {
    state.PauseTiming();
    autosave.Flush();
    e.SetChanged();
    state.ResumeTiming();
    benchmark::DoNotOptimize(autosave.SaveNow());
  }
  autosave.Flush();
}
BENCHMARK(BM_AutosavePause)->Unit(benchmark::kMillisecond)->UseRealTime();
}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
