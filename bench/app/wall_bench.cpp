// A whole wall in the editor: 100,000 signs of the default library laid out in lines as a text
// is, about 20 million vertices, saved as a document and opened through the real window
// (offscreen platform). Each step ends with a synchronous repaint of the viewport.
//   open: File > Open of the saved document and its first paint;
//   scroll and zoom steps at 100 % and with the whole drawing fitted into the view;
//   drag step of one sign at 100 %;
//   Inkscape: the same drawing as SVG, rendered to PNG by Inkscape and by tessaro-cli render at
//   the same size; reported as Inkscape's time over ours, skipped where Inkscape is missing.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QMouseEvent>
#include <QProcess>
#include <QRegularExpression>
#include <QSaveFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QWheelEvent>
#include <sys/mman.h>

#include "BenchWindow.h"
#include "Exports.h"
#include "HugePageHeap.h"
#include "MainWindow.h"
#include "Viewport.h"
#include "ViewportEvents.h"

namespace {

TMainWindow* gWindow = nullptr;
QTemporaryDir* gDir = nullptr;

TDocument& Engine() { return gWindow->Engine(); }
TViewport* View() { return gWindow->Viewport; }
QString WallFile() { return gDir->filePath(QStringLiteral("wall.tsd")); }

void Send(QEvent::Type type, QPoint p, Qt::MouseButton button, Qt::MouseButtons held) {
  SendMouse(View(), type, p, button, held);
}

void Wheel(int notches, Qt::KeyboardModifiers modifiers) { SendWheel(View(), notches, modifiers); }

// Every numbered sign of the library in turn, in lines of 400 signs, as a typed text; laid out by
// the editor's own .gly path and saved as a document.
bool BuildWall(QString& why) {
  const QRegularExpression numbered(QStringLiteral("^[A-Z][a-z]?[0-9]+[A-Za-z]?$"));
  QStringList names;
  const THashedStringList& all = gWindow->Library().Names();
  for (qsizetype i = 0; i < all.Count(); ++i)
    if (numbered.match(all[i]).hasMatch()) names << all[i];
  if (names.isEmpty()) {
    why = "no default library";
    return false;
  }
  QByteArray text;
  for (int i = 0; i < 100000; ++i) {
    if (i > 0) text += i % 400 == 0 ? "-!\n" : "-";
    text += names[i % names.size()].toUtf8();
  }
  const QString gly = gDir->filePath(QStringLiteral("wall.gly"));
  QFile f(gly);
  if (!f.open(QIODevice::WriteOnly) || f.write(text + "\n") < 0) {
    why = "cannot write the text";
    return false;
  }
  f.close();
  gWindow->OpenDocument(gly);
  if (Engine().GetObjectCount() == 0) {
    why = "the text was not laid out";
    return false;
  }
  Engine().SaveToFile(WallFile());
  return true;
}

void Counters(benchmark::State& state) {
  state.counters["groups"] = static_cast<double>(Engine().GetObjectCount());
  std::size_t pictured = 0, pictureable = 0;
  for (const auto& g : Engine().Objects) {
    pictured += g->Picture != nullptr;
    pictureable += g->PictureColour != 0;
  }
  state.counters["pictured"] = static_cast<double>(pictured);
  state.counters["zoom"] = Engine().GetZoom();
  state.counters["sign_px"] = Engine().Objects.empty() ? 0 : Engine().Objects[500]->Region.Width();
  state.counters["pictureable"] = static_cast<double>(pictureable);
  state.counters["vertices"] = static_cast<double>(Engine().GetVertexCount());
}

void BM_WallOpen(benchmark::State& state) {
  for (auto _ : state) {
    gWindow->OpenDocument(WallFile());
    View()->repaint();
  }
  Counters(state);
}

// The wall at 100 % (its top left corner) or fitted into the view, regions made, painted.
void Show(bool fit) {
  if (Engine().GetObjectCount() == 0) gWindow->OpenDocument(WallFile());
  if (fit)
    gWindow->ZoomFitAction->trigger();
  else
    gWindow->Zoom100Action->trigger();
  Engine().CreateRegions();
  View()->repaint();
}

void BM_WallScrollStep(benchmark::State& state) {
  Show(state.range(0) != 0);
  int notch = -1;
  for (auto _ : state) {
    Wheel(notch, Qt::NoModifier);
    notch = -notch;
    View()->repaint();
  }
  Counters(state);
}

void BM_WallZoomStep(benchmark::State& state) {
  Show(state.range(0) != 0);
  int notch = 1;
  for (auto _ : state) {
    Wheel(notch, Qt::ControlModifier);
    notch = -notch;
    View()->repaint();
  }
  Counters(state);
}

// The regions for a view that only moved, and a frame's drawing alone (the engine's, into the
// viewport's canvas): the two halves of a scroll step.
void BM_WallRegionsForView(benchmark::State& state) {
  Show(state.range(0) != 0);
  TDocument& e = Engine();
  std::size_t objects = 0;
  for (const auto& g : e.Objects) objects += g->Objects.size();
  for (auto _ : state) {
    e.SetOffset(e.GetOffsetX() + 1, e.GetOffsetY());
    e.CreateRegionsForView();
  }
  state.counters["objects"] = static_cast<double>(objects);
}

void BM_WallDragOneSign(benchmark::State& state) {
  Show(false);
  // A sign of the first line, a little in from the corner.
  const QPoint first(60, 40);
  Send(QEvent::MouseMove, first, Qt::NoButton, Qt::NoButton);
  Send(QEvent::MouseButtonPress, first, Qt::LeftButton, Qt::LeftButton);
  if (!Engine().MarkedLayersExist()) state.SkipWithError("the press selected nothing");
  View()->repaint();
  const QPoint at = DragToAndFro(state, View(), first);
  Send(QEvent::MouseButtonRelease, at, Qt::LeftButton, Qt::NoButton);
  Counters(state);
}

// Saving and reading the wall's document by itself, against the same bytes written and read with
// plain calls, and written durably as a save is.
void BM_WallSave(benchmark::State& state) {
  const QString file = gDir->filePath(QStringLiteral("saved.tsd"));
  for (auto _ : state) Engine().SaveToFile(file);
  state.counters["MB"] = static_cast<double>(QFileInfo(file).size()) / 1e6;
}

void BM_WallPlainWrite(benchmark::State& state) {
  const QByteArray bytes(QFileInfo(WallFile()).size(), 'x');
  const QString file = gDir->filePath(QStringLiteral("plain.bin"));
  for (auto _ : state) {
    QFile f(file + QStringLiteral(".tmp"));
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size()) state.SkipWithError("cannot write");
    f.close();
    QFile::remove(file);
    QFile::rename(file + QStringLiteral(".tmp"), file);
  }
}

// The same bytes made durable as a save must make them: written beside the file, synced to
// the disk and renamed over it.
void BM_WallPlainSyncedWrite(benchmark::State& state) {
  const QByteArray bytes(QFileInfo(WallFile()).size(), 'x');
  const QString file = gDir->filePath(QStringLiteral("synced.bin"));
  for (auto _ : state) {
    QSaveFile f(file);
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size() || !f.commit()) state.SkipWithError("cannot write");
  }
}

void BM_WallLoad(benchmark::State& state) {
  for (auto _ : state) {
    auto e = std::make_unique<TDocument>();
    e->LoadFromFile(WallFile());
    benchmark::DoNotOptimize(e->GetObjectCount());
    state.PauseTiming();  // freeing it is not part of reading it
    e.reset();
    state.ResumeTiming();
  }
}

// Into fresh memory on huge pages that starts on a page, as the file's bytes do: the fastest plain
// read there is. The kernel's copy into memory a few bytes off the file's page offsets (as
// QByteArray's may be) is three times slower on some processors.
void BM_WallPlainRead(benchmark::State& state) {
  for (auto _ : state) {
    QFile f(WallFile());
    if (!f.open(QIODevice::ReadOnly)) state.SkipWithError("cannot read");
    const auto size = static_cast<std::size_t>(f.size());
    void* bytes = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (bytes == MAP_FAILED) {
      state.SkipWithError("no memory");
      return;
    }
    madvise(bytes, size, MADV_HUGEPAGE);
    if (f.read(static_cast<char*>(bytes), static_cast<qint64>(size)) != static_cast<qint64>(size))
      state.SkipWithError("cannot read");
    munmap(bytes, size);
  }
}

// Milliseconds a program takes, -1 when it fails.
double TimeOf(const QString& program, const QStringList& arguments) {
  QProcess p;
  QElapsedTimer clock;
  clock.start();
  p.start(program, arguments);
  if (!p.waitForFinished(-1) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) return -1;
  return static_cast<double>(clock.nsecsElapsed()) / 1e6;
}

void BM_InkscapeOverTessaro(benchmark::State& state) {
  const QString inkscape = QStandardPaths::findExecutable(QStringLiteral("inkscape"));
  if (inkscape.isEmpty()) {
    state.SkipWithError("Inkscape is not installed (apt-get install inkscape): no side-by-side figure");
    return;
  }
  if (Engine().GetObjectCount() == 0) gWindow->OpenDocument(WallFile());
  const QString svg = gDir->filePath(QStringLiteral("wall.svg"));
  SaveToSVG(Engine(), svg);
  const QString cli = QStringLiteral(TESSARO_CLI);
  const QString ours = gDir->filePath(QStringLiteral("ours.png")), theirs = gDir->filePath(QStringLiteral("theirs.png"));
  double tessaro = 0, other = 0;
  for (auto _ : state) {
    // The whole wall at 1 %, about 2300 by 1750 pixels: the stored zoom would make a picture far
    // larger than either program draws.
    tessaro = TimeOf(cli, {QStringLiteral("render"), WallFile(), ours, QStringLiteral("--zoom"), QStringLiteral("0.01")});
    const QImage drawn(ours);
    other = TimeOf(inkscape, {QStringLiteral("--export-type=png"), QStringLiteral("--export-filename=") + theirs,
                              QStringLiteral("--export-width=%1").arg(drawn.width()), svg});
    state.SetIterationTime((tessaro + other) / 1000);
  }
  if (tessaro <= 0 || other <= 0) {
    state.SkipWithError("a render failed");
    return;
  }
  state.counters["tessaro_ms"] = tessaro;
  state.counters["inkscape_ms"] = other;
  state.counters["inkscape_over_tessaro"] = other / tessaro;
}

void Steps(benchmark::internal::Benchmark* b) {
  b->Arg(0)->Arg(1)->ArgName("fit")->Unit(benchmark::kMillisecond)->Repetitions(3)->ReportAggregatesOnly(true);
  b->MinTime(1.0)->UseRealTime();
}

BENCHMARK(BM_WallOpen)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);
BENCHMARK(BM_WallScrollStep)->Apply(Steps);
BENCHMARK(BM_WallZoomStep)->Apply(Steps);
BENCHMARK(BM_WallRegionsForView)->Apply(Steps);
BENCHMARK(BM_WallDragOneSign)->Unit(benchmark::kMillisecond)->MinTime(1.0)->UseRealTime();
BENCHMARK(BM_WallSave)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_WallPlainWrite)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_WallPlainSyncedWrite)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_WallLoad)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_WallPlainRead)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_InkscapeOverTessaro)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);

}  // namespace

int main(int argc, char** argv) {
  RestartWithHugePageHeap(argv);  // as the editor does
  QTemporaryDir dir;
  gDir = &dir;
  return RunInWindow(argc, argv, QStringLiteral(TESSARO_APP_DIR), gWindow, [] {
    QString why;
    if (!BuildWall(why)) {
      fprintf(stderr, "wall_bench: %s\n", qPrintable(why));
      return 1;
    }
    benchmark::AddCustomContext("wall_vertices", std::to_string(Engine().GetVertexCount()));
    // A copy for measures outside the bench (the peak memory of reading it, say).
    if (const QString keep = qEnvironmentVariable("TESSARO_WALL_KEEP"); !keep.isEmpty()) QFile::copy(WallFile(), keep);
    return 0;
  });
}
