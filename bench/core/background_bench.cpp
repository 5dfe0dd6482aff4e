// Drawing a 4000 x 3000 background photo into a full-HD view, from far out to 1600 %. The goal is
// a repaint well inside a frame (16 ms) at every zoom: deep zooms scale only the visible part, far
// ones draw from a halved copy, so the time follows the view's size and not the photo's.
#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include "BackgroundPicture.h"
#include "QPainterCanvas.h"

namespace {

constexpr int ViewWidth = 1920, ViewHeight = 1080;

void BM_DrawBackground(benchmark::State& state) {
  const double zoom = static_cast<double>(state.range(0)) / 100;
  QImage photo(4000, 3000, QImage::Format_RGB32);
  for (int y = 0; y < photo.height(); ++y) {
    auto* line = reinterpret_cast<QRgb*>(photo.scanLine(y));
    for (int x = 0; x < photo.width(); ++x) line[x] = qRgb((x * 7) & 255, (y * 5) & 255, ((x ^ y) * 3) & 255);
  }
  TBackgroundPicture background;
  background.SetPicture(photo, QString(), QPointF(0, 0), 1);
  QImage view(ViewWidth, ViewHeight, QImage::Format_ARGB32_Premultiplied);
  // The view's centre on the photo's centre.
  const double ox = ViewWidth / 2.0 / zoom - 2000, oy = ViewHeight / 2.0 / zoom - 1500;
  for (auto _ : state) {
    view.fill(Qt::white);
    QPainter painter(&view);
    TQPainterCanvas canvas(painter);
    background.Draw(canvas, zoom, ox, oy);
    painter.end();
    benchmark::DoNotOptimize(view.constBits());
  }
}

}  // namespace

BENCHMARK(BM_DrawBackground)
    ->Arg(10)
    ->Arg(50)
    ->Arg(100)
    ->Arg(400)
    ->Arg(1600)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true);

int main(int argc, char** argv) {
  QGuiApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
