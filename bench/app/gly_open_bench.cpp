// File > Open of a 100,000-sign .gly text in the editor: reading, laying out, making the groups
// and their regions, and the first paint of the viewport (offscreen platform).
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>

#include "BenchWindow.h"
#include "HugePageHeap.h"
#include "MainWindow.h"
#include "Viewport.h"

namespace {
TMainWindow* gWindow = nullptr;

// Our own text in lines of about 400 signs, with the file's direction line.
QByteArray HundredThousandSigns() {
  QByteArray text = "++JSesh_page_direction RIGHT_TO_LEFT +s\n";
  const char* words[] = {"i-mn:n", "ra", "nfr-f", "Htp-di-sw", "A347", "N33A", "sA", "X1:Z1", "G17", "D21:X1"};
  const int signs[] = {3, 1, 2, 3, 1, 1, 1, 2, 1, 2};
  int count = 0;
  for (int i = 0; count < 100000; ++i) {
    const int w = (i * 7 + i / 10) % 10;
    if (count + signs[w] > 100000) {
      text += "-A1";
      ++count;
      continue;
    }
    text += (i % 240 == 0) ? (i ? "-!\n" : "") : "-";
    text += words[w];
    count += signs[w];
  }
  return text + "\n";
}

void BM_OpenHundredThousandSignGly(benchmark::State& state) {
  QTemporaryDir dir;
  const QString file = dir.filePath(QStringLiteral("long.gly"));
  {
    QFile f(file);
    if (!f.open(QIODevice::WriteOnly)) state.SkipWithError("cannot write the text");
    f.write(HundredThousandSigns());
  }
  for (auto _ : state) {
    gWindow->OpenDocument(file);
    gWindow->Viewport->repaint();
  }
  state.counters["groups"] = static_cast<double>(gWindow->Engine().GetObjectCount());
}
BENCHMARK(BM_OpenHundredThousandSignGly)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);
}  // namespace

int main(int argc, char** argv) {
  RestartWithHugePageHeap(argv);  // as the editor does
  return RunInWindow(argc, argv, QStringLiteral(TESSARO_APP_DIR), gWindow);
}
