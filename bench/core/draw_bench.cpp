// Drawing, regions, hit testing and a drag step on the 1,000,000-vertex document at zoom 0.1.
#include <benchmark/benchmark.h>

#include <QImage>
#include <QPainter>
#include <QPolygonF>

#include "BenchDocument.h"
#include "Document.h"
#include "QPainterCanvas.h"

namespace {

constexpr int ViewWidth = 1920, ViewHeight = 1080;

struct TBenchView {
  TDocument engine;
  QImage image{ViewWidth, ViewHeight, QImage::Format_ARGB32_Premultiplied};
  TBenchView() {
    BuildBenchDocument(engine);
    engine.SetZoom(0.1);
    engine.CreateRegions();
  }
  void Render() {
    image.fill(Qt::white);
    QPainter painter(&image);
    TQPainterCanvas canvas(painter);
    engine.Render(canvas);
  }
};

void BM_Render(benchmark::State& state) {
  TBenchView view;
  for (auto _ : state) {
    view.Render();
    benchmark::DoNotOptimize(view.image.constBits());
  }
}

// The toolkit's floor: the same polygons, already mapped, drawn with QPainter directly.
void BM_QPainterFloor(benchmark::State& state) {
  TBenchView view;
  struct TShape {
    QPolygonF points;
    bool filled;
    QColor pen, brush;
    double width;
  };
  std::vector<TShape> shapes;
  for (const auto& g : view.engine.Objects)
    for (const auto& o : g->Objects) {
      std::vector<TPointF> points;
      view.engine.View().Map(o->Vertices, points);
      QPolygonF p;
      for (const TPointF& v : points) p << QPointF(v.x, v.y);
      shapes.push_back({p, o->Kind == TShapeKind::Polygon, QColor::fromRgba(o->Pen.Color),
                        QColor::fromRgba(o->Brush.Color), std::max(1.0, o->Pen.Width)});
    }
  QImage& image = view.image;
  for (auto _ : state) {
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing, true);
    for (const TShape& s : shapes) {
      if (s.filled) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(s.brush);
        painter.drawPolygon(s.points, Qt::OddEvenFill);
      } else {
        QPen pen(s.pen);
        pen.setWidthF(s.width);
        pen.setCapStyle(Qt::FlatCap);
        pen.setJoinStyle(Qt::MiterJoin);
        painter.setPen(pen);
        painter.setBrush(Qt::NoBrush);
        painter.drawPolyline(s.points);
      }
    }
    painter.end();
    benchmark::DoNotOptimize(image.constBits());
  }
}

void BM_CreateRegions(benchmark::State& state) {
  TBenchView view;
  for (auto _ : state) view.engine.CreateRegions();
}

void BM_IsOn2DObjectMiddle(benchmark::State& state) {
  TBenchView view;
  // The document spans 1000 x 625 view pixels at zoom 0.1; (512, 312) is the middle group.
  std::int32_t w = 0, g = 0, o = 0, v = 0;
  for (auto _ : state) {
    view.engine.IsOn2DObject(512, 312, w, g, o, v);
    benchmark::DoNotOptimize(g);
  }
  if (w != 1) state.SkipWithError("the middle of the document was not hit");
}

// The pointer over a small sign that lies on a traced scan of the whole document in one group:
// the click must choose between the two by their ink, near the sign and away from its ink.
void BM_IsOn2DObjectSignOverScan(benchmark::State& state) {
  TBenchView view;
  TDocument& e = view.engine;
  auto scan = std::make_unique<TGroup>();
  for (auto& g : e.Objects)
    for (auto& o : g->Objects) scan->Objects.push_back(std::move(o));
  e.Objects.clear();
  e.Objects.push_back(std::move(scan));
  auto sign = std::make_unique<TGroup>();
  auto square = std::make_unique<TShape>();
  square->Kind = TShapeKind::Polyline;  // an outline: its middle is in its region but off its ink
  for (const auto& [x, y] :
       {std::pair{5000.0, 3000.0}, {5100.0, 3000.0}, {5100.0, 3100.0}, {5000.0, 3100.0}, {5000.0, 3000.0}})
    square->Vertices.push_back(TVertex{x, y, 0, false, {}});
  square->ObjCount = 5;
  sign->Objects.push_back(std::move(square));
  e.Objects.push_back(std::move(sign));
  e.CreateRegions();
  // (500, 300) is the sign's corner at zoom 0.1: (500, 301) lies on its ink, (505, 305) in its
  // middle, 5 pixels from it.
  const std::int32_t x = state.range(0) ? 505 : 500, y = state.range(0) ? 305 : 301;
  std::int32_t w = 0, g = 0, o = 0, v = 0;
  for (auto _ : state) {
    e.IsOn2DObject(x, y, w, g, o, v);
    benchmark::DoNotOptimize(g);
  }
  if (w != 1) state.SkipWithError("the sign was not hit");
}

// One drag event: move the whole selection, refresh the regions, repaint.
void BM_MoveSelection(benchmark::State& state) {
  TBenchView view;
  view.engine.MarkAllObjects();
  double step = 10;
  for (auto _ : state) {
    view.engine.Move(step, 0);
    view.engine.CreateRegions();
    view.Render();
    step = -step;
  }
}

// The edits alone on the whole selection: what a vertex costs to move, rotate and scale.
template <class Step>
void EditSelection(benchmark::State& state, Step step) {
  TBenchView view;
  view.engine.MarkAllObjects();
  int sign = 1;
  for (auto _ : state) {
    step(view.engine, sign);
    sign = -sign;
  }
  state.counters["per_vertex"] =
      benchmark::Counter(static_cast<double>(view.engine.GetVertexCount()),
                         benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_MoveOnly(benchmark::State& state) {
  EditSelection(state, [](TDocument& e, int sign) { e.Move(10.0 * sign, 0); });
}

void BM_RotateOnly(benchmark::State& state) {
  EditSelection(state, [](TDocument& e, int sign) { e.Rotate(0.01 * sign, TVertex{500, 500, 0}); });
}

void BM_ScaleOnly(benchmark::State& state) {
  EditSelection(state, [](TDocument& e, int sign) {
    const double f = sign > 0 ? 1.01 : 1 / 1.01;
    e.Scale(f, f);
  });
}

void Configure(benchmark::internal::Benchmark* b) {
  b->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true)->MinTime(1.0);
}

BENCHMARK(BM_Render)->Apply(Configure);
BENCHMARK(BM_QPainterFloor)->Apply(Configure);
BENCHMARK(BM_CreateRegions)->Apply(Configure);
BENCHMARK(BM_IsOn2DObjectMiddle)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_IsOn2DObjectSignOverScan)
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_MoveSelection)->Apply(Configure);
BENCHMARK(BM_MoveOnly)->Apply(Configure);
BENCHMARK(BM_RotateOnly)->Apply(Configure);
BENCHMARK(BM_ScaleOnly)->Apply(Configure);

}  // namespace

BENCHMARK_MAIN();
