// Steps of the editor's viewport on the 1,000,000-vertex document at zoom 10 %, each through the
// real window: the pointer or wheel event, what the editor does for it, and a synchronous repaint
// of the viewport through its own paint path (offscreen platform).
//   drag step: a pointer move with the button held (engine Move), the regions, the repaint;
//   zoom step: one Ctrl+wheel notch in or out; scroll step: one wheel notch down or up.
// The drag is measured with one sign selected and with the whole document selected, through the
// drag's layers and, for comparison, through the plain path that draws everything.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QMouseEvent>
#include <QSlider>
#include <QWheelEvent>

#include "BenchDocument.h"
#include "BenchWindow.h"
#include "MainWindow.h"
#include "Viewport.h"
#include "ViewportEvents.h"
#include "ViewportCache.h"

namespace {

TMainWindow* gWindow = nullptr;

TDocument& Engine() { return gWindow->Engine(); }
TViewport* View() { return gWindow->Viewport; }

void Send(QEvent::Type type, QPoint p, Qt::MouseButton button, Qt::MouseButtons held) {
  SendMouse(View(), type, p, button, held);
}

void Wheel(int notches, Qt::KeyboardModifiers modifiers) { SendWheel(View(), notches, modifiers); }

// A fresh document at zoom 10 %, offsets zero, nothing selected, regions made.
void Reset() {
  gWindow->ZoomPercentModel->setValue(10);
  TDocument& e = Engine();
  BuildBenchDocument(e);
  e.ViewOffsetX = e.ViewOffsetY = 0;
  e.SetOffset(0, 0);
  e.SetZoom(0.1);
  e.CreateRegions();
  View()->repaint();
}

// The middle group of the document, in view pixels at zoom 10 %.
constexpr QPoint Middle(512, 312);

void Drag(benchmark::State& state, bool all, bool layers) {
  Reset();
  if (all) Engine().MarkAllObjects();
  Send(QEvent::MouseMove, Middle, Qt::NoButton, Qt::NoButton);
  Send(QEvent::MouseButtonPress, Middle, Qt::LeftButton, Qt::LeftButton);
  if (!Engine().MarkedLayersExist()) state.SkipWithError("the press selected nothing");
  if (!layers) TDragCache::Of(View()).End();
  View()->repaint();  // the press's repaint, which draws the layers
  const QPoint at = DragToAndFro(state, View(), Middle);
  if (layers && TDragCache::Of(View()).Builds() != 1) state.SkipWithError("the drag did not reuse its layers");
  Send(QEvent::MouseButtonRelease, at, Qt::LeftButton, Qt::NoButton);
}

void BM_DragStepOneSign(benchmark::State& state) { Drag(state, false, true); }
void BM_DragStepAll(benchmark::State& state) { Drag(state, true, true); }
void BM_DragStepOneSignPlain(benchmark::State& state) { Drag(state, false, false); }
void BM_DragStepAllPlain(benchmark::State& state) { Drag(state, true, false); }

void BM_ZoomStep(benchmark::State& state) {
  Reset();
  int notch = 1;
  for (auto _ : state) {
    Wheel(notch, Qt::ControlModifier);
    notch = -notch;
    View()->repaint();
  }
  if (gWindow->ZoomPercentModel->value() != 10 && gWindow->ZoomPercentModel->value() != 12)
    state.SkipWithError("the zoom did not step");
}

void BM_ScrollStep(benchmark::State& state) {
  Reset();
  int notch = -1;
  for (auto _ : state) {
    Wheel(notch, Qt::NoModifier);
    notch = -notch;
    View()->repaint();
  }
}

void Configure(benchmark::internal::Benchmark* b) {
  b->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true)->MinTime(1.0)->UseRealTime();
}

BENCHMARK(BM_DragStepOneSign)->Apply(Configure);
BENCHMARK(BM_DragStepAll)->Apply(Configure);
BENCHMARK(BM_DragStepOneSignPlain)->Apply(Configure);
BENCHMARK(BM_DragStepAllPlain)->Apply(Configure);
BENCHMARK(BM_ZoomStep)->Apply(Configure);
BENCHMARK(BM_ScrollStep)->Apply(Configure);

}  // namespace

int main(int argc, char** argv) {
  // A viewport of about 1600 x 1000 pixels, more than the document's 1000 x 625 at 10 %.
  return RunInWindow(argc, argv, QString(), gWindow, [] {
    benchmark::AddCustomContext(
        "viewport", QStringLiteral("%1 x %2").arg(View()->width()).arg(View()->height()).toStdString());
    return 0;
  });
}
