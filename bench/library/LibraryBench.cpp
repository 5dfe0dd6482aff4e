// Speed of the default library: loading, saving (every sign through the engine), thumbnails.
#include <benchmark/benchmark.h>

#include <QFile>

#include "VCore.h"

namespace {
TMemoryStream DefaultLibraryBytes() {
  QFile f(TESSARO_DEFAULT_LIBRARY);
  if (!f.open(QIODevice::ReadOnly)) throw std::runtime_error("run the default_library target first");
  const QByteArray b = f.readAll();
  return TMemoryStream(b.constData(), static_cast<std::size_t>(b.size()));
}

void LoadDefaultLibrary(benchmark::State& state) {
  TMemoryStream bytes = DefaultLibraryBytes();
  TVectorEngine e;
  for (auto _ : state) {
    bytes.SetPosition(0);
    e.LoadLibraryFromStream(bytes);
    benchmark::DoNotOptimize(e.Signs.Count());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes.Size()));
}
BENCHMARK(LoadDefaultLibrary)->Unit(benchmark::kMillisecond);

void SaveDefaultLibrary(benchmark::State& state) {
  TMemoryStream bytes = DefaultLibraryBytes();
  TVectorEngine e;
  e.LoadLibraryFromStream(bytes);
  for (auto _ : state) {
    TMemoryStream out;
    e.SaveLibraryToStream(out);
    benchmark::DoNotOptimize(out.Size());
  }
}
BENCHMARK(SaveDefaultLibrary)->Unit(benchmark::kMillisecond);
}  // namespace

BENCHMARK_MAIN();
