// Saving, loading and undo snapshots of the 1,000,000-vertex document, against plain file I/O.
#include <benchmark/benchmark.h>

#include <QDir>
#include <QFile>
#include <cstdio>
#include <vector>

#include "BenchDocument.h"

namespace {

QString BenchFile() { return QDir::temp().filePath(QStringLiteral("tessaro_bench.tsd")); }
QString PlainFile() { return QDir::temp().filePath(QStringLiteral("tessaro_bench.bin")); }

std::size_t DocumentBytes() {
  TDocument e;
  BuildBenchDocument(e);
  TMemoryStream s;
  e.SaveToStream(s);
  return s.Size();
}

void BM_SaveToFile(benchmark::State& state) {
  TDocument e;
  BuildBenchDocument(e);
  for (auto _ : state) e.SaveToFile(BenchFile());
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * QFile(BenchFile()).size());
}

// The floor: writing the same number of bytes with plain calls (also through a rename).
void BM_PlainWrite(benchmark::State& state) {
  const std::vector<char> bytes(DocumentBytes(), 'x');
  const QByteArray tmp = (PlainFile() + QStringLiteral(".tmp")).toLocal8Bit();
  for (auto _ : state) {
    std::FILE* f = std::fopen(tmp.constData(), "wb");
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
    std::rename(tmp.constData(), PlainFile().toLocal8Bit().constData());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes.size()));
}

void BM_LoadFromFile(benchmark::State& state) {
  TDocument e;
  BuildBenchDocument(e);
  e.SaveToFile(BenchFile());
  for (auto _ : state) {
    // Freeing the previous document is not part of reading this one.
    state.PauseTiming();
    e.DeleteAllObjects();
    state.ResumeTiming();
    e.LoadFromFile(BenchFile());
    benchmark::DoNotOptimize(e.GetVertexCount());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * QFile(BenchFile()).size());
}

// The floor: reading the same number of bytes into a buffer with plain calls.
void BM_PlainRead(benchmark::State& state) {
  {
    const std::vector<char> bytes(DocumentBytes(), 'x');
    std::FILE* f = std::fopen(PlainFile().toLocal8Bit().constData(), "wb");
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
  }
  for (auto _ : state) {
    std::FILE* f = std::fopen(PlainFile().toLocal8Bit().constData(), "rb");
    std::fseek(f, 0, SEEK_END);
    std::vector<char> buffer(static_cast<std::size_t>(std::ftell(f)));
    std::fseek(f, 0, SEEK_SET);
    benchmark::DoNotOptimize(std::fread(buffer.data(), 1, buffer.size(), f));
    std::fclose(f);
  }
}

void BM_UpdateUndoList(benchmark::State& state) {
  TDocument e;
  BuildBenchDocument(e);
  for (auto _ : state) e.UpdateUndoList();  // the list stays full at ten: one dropped per call
}

void BM_Undo(benchmark::State& state) {
  TDocument e;
  BuildBenchDocument(e);
  for (auto _ : state) {
    state.PauseTiming();
    e.ClearRedoList();
    e.UpdateUndoList();
    state.ResumeTiming();
    e.Undo();
  }
}

}  // namespace

BENCHMARK(BM_SaveToFile)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_PlainWrite)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_LoadFromFile)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_PlainRead)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_UpdateUndoList)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Undo)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_MAIN();
