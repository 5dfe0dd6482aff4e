// Precise outlines: flattening within the tolerance, outlines along pixel edges in painting
// order, the dialog's settings, and a line drawing redrawn from its trace.
#include <gtest/gtest.h>
#include <potracelib.h>

#include <QCoreApplication>
#include <QEventLoop>
#include <QRandomGenerator>
#include <QTimer>
#include <cmath>

#include "TracingFixtures.h"

namespace {
double DistanceToSegment(QPointF p, QPointF a, QPointF b) {
  const QPointF ab = b - a;
  const double len2 = QPointF::dotProduct(ab, ab);
  const double t = len2 > 0 ? std::clamp(QPointF::dotProduct(p - a, ab) / len2, 0.0, 1.0) : 0.0;
  const QPointF d = p - (a + t * ab);
  return std::hypot(d.x(), d.y());
}

TEST(PreciseOutlines, FlatteningStaysWithinAQuarterPixel) {
  const struct {
    QPointF p0, p1, p2, p3;
  } curves[] = {
      {{0, 0}, {0, 0}, {10, 10}, {10, 10}},      // a straight piece
      {{0, 0}, {0, 40}, {40, 40}, {40, 0}},      // a wide arch
      {{0, 0}, {100, 0}, {-100, 3}, {0, 3}},     // a hairpin
      {{5, 5}, {5.2, 5.1}, {5.3, 5.4}, {5, 6}},  // smaller than a pixel
  };
  for (const auto& c : curves) {
    std::vector<QPointF> line{c.p0};
    AppendFlattenedCubic(c.p0, c.p1, c.p2, c.p3, Flatness, line);
    ASSERT_GE(line.size(), 2u);
    EXPECT_EQ(line.back(), c.p3);
    double worst = 0;
    for (int i = 0; i <= 2000; ++i) {
      const double t = i / 2000.0, u = 1 - t;
      const QPointF p = u * u * u * c.p0 + 3 * u * u * t * c.p1 + 3 * u * t * t * c.p2 + t * t * t * c.p3;
      double nearest = 1e9;
      for (std::size_t k = 1; k < line.size(); ++k)
        nearest = std::min(nearest, DistanceToSegment(p, line[k - 1], line[k]));
      worst = std::max(worst, nearest);
    }
    EXPECT_LE(worst, Flatness) << c.p1.x() << " " << c.p2.x();
  }
  // A straight piece needs no point between its ends.
  std::vector<QPointF> straight;
  AppendFlattenedCubic({0, 0}, {1, 1}, {2, 2}, {3, 3}, Flatness, straight);
  EXPECT_EQ(straight.size(), 1u);
}

TEST(PreciseOutlines, BoundaryEdgesCountInkAgainstPaperAndBorder) {
  const auto picture = [](int w, int h, std::initializer_list<std::pair<int, int>> ink) {
    TTraceBitmap b;
    b.Resize(w, h);
    for (const auto& [x, y] : ink) b.At(x, y) = 0;
    return b;
  };
  TTraceBitmap checkerboard;
  checkerboard.Resize(4, 4);
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 4; ++x) checkerboard.At(x, y) = static_cast<std::uint8_t>((x + y) % 2);
  const struct {
    const char* what;
    TTraceBitmap b;
    std::int64_t edges;
  } cases[] = {
      {"paper only", picture(5, 4, {}), 0},
      {"one pixel inside", picture(5, 4, {{2, 1}}), 4},
      {"two pixels side by side", picture(5, 4, {{1, 1}, {2, 1}}), 6},
      {"a corner pixel, two sides on the border", picture(5, 4, {{0, 0}}), 4},
      {"the far corner", picture(5, 4, {{4, 3}}), 4},
      {"every pixel ink: only the border",
       [] {
         TTraceBitmap b;
         b.Resize(3, 2, 0);
         return b;
       }(),
       10},
      // Every one of the 24 inner edges, and the 8 border edges of the 8 ink pixels.
      {"a checkerboard", checkerboard, 32},
  };
  for (const auto& c : cases) EXPECT_EQ(BoundaryEdges(c.b), c.edges) << c.what;
}

TEST(PreciseOutlines, SettingsFollowTheDialogsBoxes) {
  const struct {
    int minimum;
    double reduction;
    int speckle;
    double corner;
    bool join;
  } cases[] = {
      {1, 2, 0, 0.5, true},         // the dialog's defaults: sharper corners than libpotrace's
      {1, 4, 0, 1.0, true},         // libpotrace's own curve settings
      {2, 0, 3, 0.0, false},        // reduction 0: the bare polygon
      {3, 20, 8, 4.0 / 3.0, true},  // beyond 4/3 no corner would stay anyway
  };
  for (const auto& c : cases) {
    const TPreciseSettings s = PreciseSettings(c.minimum, c.reduction);
    EXPECT_EQ(s.SpeckleArea, c.speckle) << c.minimum;
    EXPECT_DOUBLE_EQ(s.CornerThreshold, c.corner) << c.reduction;
    EXPECT_EQ(s.JoinCurves, c.join) << c.reduction;
    EXPECT_DOUBLE_EQ(s.JoinTolerance, c.reduction / 10);
  }
}

TTraceSettings& Precise(TTraceSettings& t, double reduction = 2, int minimum = 1) {
  t.SetMethod(TTraceMethod::Precise);
  t.SetReduction(reduction);
  t.SetMinimumSize(minimum);
  return t;
}

QRectF BoundsOf(const TTraceResult& t, int obj) {
  QPolygonF p;
  for (int v = 0; v < t.GetVertexCount(obj); ++v) p << t.GetVertex(obj, v);
  return p.boundingRect();
}

TEST(PreciseOutlines, NestedShapesComeParentFirstAlongPixelEdges) {
  // A black square with a white hole holding a black island, and a second square beside it.
  QImage img = WhitePicture(40, 30);
  FillBlack(img, 3, 3, 22, 22);
  for (int y = 7; y <= 18; ++y)
    for (int x = 7; x <= 18; ++x) img.setPixel(x, y, 0xffffffffu);
  FillBlack(img, 11, 11, 14, 14);
  FillBlack(img, 28, 5, 35, 12);
  TTraceSettings settings;
  const TTraceResult t = TraceWhole(Precise(settings, 0), img);
  ASSERT_TRUE(t.IsReady());
  EXPECT_EQ(t.GetImageWidth(), 40);  // the whole picture, not the classic method's width less 2
  EXPECT_EQ(t.GetImageHeight(), 30);
  EXPECT_EQ(t.GetBackgroundColor(), TraceWhite);
  ASSERT_EQ(t.GetObjectCount(), 4);
  std::vector<std::pair<QRectF, TAlphaColor>> got;
  for (int i = 0; i < 4; ++i) got.push_back({BoundsOf(t, i), t.GetObjectColor(i)});
  const QRectF outer(3, 3, 20, 20), hole(7, 7, 12, 12), island(11, 11, 4, 4), beside(28, 5, 8, 8);
  // The painting order: the square before its hole, the hole before its island.
  const auto index = [&](const QRectF& r) {
    for (int i = 0; i < 4; ++i)
      if (got[static_cast<std::size_t>(i)].first == r) return i;
    return -1;
  };
  ASSERT_NE(index(outer), -1);
  ASSERT_NE(index(hole), -1);
  ASSERT_NE(index(island), -1);
  ASSERT_NE(index(beside), -1);
  EXPECT_LT(index(outer), index(hole));
  EXPECT_LT(index(hole), index(island));
  EXPECT_EQ(got[static_cast<std::size_t>(index(outer))].second, TraceBlack);
  EXPECT_EQ(got[static_cast<std::size_t>(index(hole))].second, TraceWhite);
  EXPECT_EQ(got[static_cast<std::size_t>(index(island))].second, TraceBlack);
  EXPECT_EQ(got[static_cast<std::size_t>(index(beside))].second, TraceBlack);
  // Closed: each polygon ends where it starts.
  for (int i = 0; i < 4; ++i) EXPECT_EQ(t.GetVertex(i, 0), t.GetVertex(i, t.GetVertexCount(i) - 1));
}

// Fills the outlines in order on white, without smoothing, as black and white pixels.
QImage Paint(const std::vector<std::pair<TAlphaColor, QPolygonF>>& outlines, QSize size) {
  QImage img(size, QImage::Format_RGB32);
  img.fill(Qt::white);
  QPainter p(&img);
  p.setPen(Qt::NoPen);
  for (const auto& [color, polygon] : outlines) {
    p.setBrush(QColor::fromRgba(color));
    p.drawPolygon(polygon, Qt::OddEvenFill);
  }
  return img;
}

// libpotrace on the whole picture at once, as the reference the piecewise trace must match.
std::vector<std::pair<TAlphaColor, QPolygonF>> WholeTrace(const QImage& img, const TPreciseSettings& s) {
  constexpr int Bits = 8 * sizeof(potrace_word);
  const int words = (img.width() + Bits - 1) / Bits;
  std::vector<potrace_word> map(static_cast<std::size_t>(words * img.height()), 0);
  for (int y = 0; y < img.height(); ++y)
    for (int x = 0; x < img.width(); ++x)
      if (img.pixel(x, y) == 0xff000000u)
        map[static_cast<std::size_t>(y * words + x / Bits)] |= potrace_word{1} << (Bits - 1 - x % Bits);
  const potrace_bitmap_t bitmap{img.width(), img.height(), words, map.data()};
  potrace_param_t* param = potrace_param_default();
  param->turdsize = s.SpeckleArea;
  param->turnpolicy = POTRACE_TURNPOLICY_MINORITY;
  param->alphamax = s.CornerThreshold;
  param->opticurve = s.JoinCurves ? 1 : 0;
  param->opttolerance = s.JoinTolerance;
  potrace_state_t* state = potrace_trace(param, &bitmap);
  std::vector<std::pair<TAlphaColor, QPolygonF>> out;
  std::vector<const potrace_path_t*> todo{state->plist};
  while (!todo.empty()) {  // parent first; siblings in any order, as they never overlap
    const potrace_path_t* first = todo.back();
    todo.pop_back();
    for (const potrace_path_t* path = first; path; path = path->sibling) {
      const potrace_curve_t& c = path->curve;
      std::vector<QPointF> points;
      QPointF at(c.c[c.n - 1][2].x, c.c[c.n - 1][2].y);
      points.push_back(at);
      for (int i = 0; i < c.n; ++i) {
        const QPointF p1(c.c[i][1].x, c.c[i][1].y), p2(c.c[i][2].x, c.c[i][2].y);
        if (c.tag[i] == POTRACE_CORNER) {
          points.push_back(p1);
          points.push_back(p2);
        } else {
          AppendFlattenedCubic(at, QPointF(c.c[i][0].x, c.c[i][0].y), p1, p2, Flatness, points);
        }
        at = p2;
      }
      out.push_back(
          {path->sign == '+' ? TraceBlack : TraceWhite, QPolygonF(QList<QPointF>(points.begin(), points.end()))});
      if (path->childlist) todo.push_back(path->childlist);
    }
  }
  potrace_state_free(state);
  potrace_param_free(param);
  return out;
}

TEST(PreciseOutlines, InkTracedPieceByPieceDrawsAsOneWholeTrace) {
  // Clumps of random ink, much of it touching only at corners, a ring holding a hole with an
  // island in it, a piece in the ring's box but outside it, and shapes wider than a word of bits.
  QImage img = WhitePicture(203, 141);
  QRandomGenerator rng(11);
  for (int clump = 0; clump < 14; ++clump) {
    const int x0 = rng.bounded(180), y0 = rng.bounded(120), w = 4 + rng.bounded(20), h = 4 + rng.bounded(18);
    for (int y = y0; y < std::min(y0 + h, 141); ++y)
      for (int x = x0; x < std::min(x0 + w, 203); ++x)
        if (rng.bounded(100) < 45) img.setPixel(x, y, 0xff000000u);
  }
  FillBlack(img, 60, 60, 150, 130);
  for (int y = 70; y <= 120; ++y)
    for (int x = 70; x <= 140; ++x) img.setPixel(x, y, 0xffffffffu);
  FillBlack(img, 90, 85, 118, 104);
  for (const double reduction : {0.0, 2.0}) {
    TTraceSettings settings;
    const TTraceResult t = TraceWhole(Precise(settings, reduction), img);
    ASSERT_TRUE(t.IsReady());
    std::vector<std::pair<TAlphaColor, QPolygonF>> pieces;
    for (int i = 0; i < t.GetObjectCount(); ++i) {
      QPolygonF polygon;
      for (int v = 0; v < t.GetVertexCount(i); ++v) polygon << t.GetVertex(i, v);
      pieces.push_back({t.GetObjectColor(i), polygon});
    }
    const std::vector<std::pair<TAlphaColor, QPolygonF>> whole = WholeTrace(img, PreciseSettings(1, reduction));
    EXPECT_EQ(pieces.size(), whole.size()) << reduction;
    const QImage a = Paint(pieces, img.size()), b = Paint(whole, img.size());
    int differ = 0, fromPicture = 0;
    for (int y = 0; y < img.height(); ++y)
      for (int x = 0; x < img.width(); ++x) {
        differ += a.pixel(x, y) != b.pixel(x, y);
        fromPicture += a.pixel(x, y) != img.pixel(x, y);
      }
    // Where ink meets only at a corner, libpotrace decides from the pixels around it, which a
    // piece alone may lack; that may move a pixel or two, no more.
    EXPECT_LE(differ, 4) << reduction;
    std::printf("reduction %.0f: %d pixels differ from one whole trace, %d from the picture\n", reduction, differ,
                fromPicture);
  }
}

TEST(PreciseOutlines, SmallestPolygonDropsSpecklesBySize) {
  QImage img = WhitePicture(30, 20);
  FillBlack(img, 3, 3, 3, 3);    // one pixel
  FillBlack(img, 10, 3, 11, 4);  // 2 x 2
  FillBlack(img, 18, 3, 20, 5);  // 3 x 3
  const struct { int minimum, objects; } cases[] = {{1, 3}, {2, 2}, {3, 1}, {4, 0}};
  for (const auto& c : cases) {
    TTraceSettings settings;
    const TTraceResult t = TraceWhole(Precise(settings, 2, c.minimum), img);
    EXPECT_EQ(t.GetObjectCount(), c.objects) << c.minimum;
  }
}

TEST(PreciseOutlines, WindowAndScaleAreHonoured) {
  QImage img = WhitePicture(60, 60);
  FillBlack(img, 20, 20, 29, 29);
  const struct {
    double scale;
    QRectF square;
    int size;
    double slack;  // the smooth scaling blurs edges, which binarising again may move a pixel
  } cases[] = {{1.0, {10, 10, 10, 10}, 40, 0}, {2.0, {20, 20, 20, 20}, 80, 1}};
  for (const auto& c : cases) {
    TTraceSettings settings;
    Precise(settings, 0);
    settings.SetScale(c.scale);
    settings.SetWindow(10, 10, 50, 50);
    const TTraceResult t = Trace(img, settings);
    ASSERT_EQ(t.GetObjectCount(), 1) << c.scale;
    const QRectF b = BoundsOf(t, 0);
    for (const auto& [got, want] : {std::pair{b.left(), c.square.left()},
                                    {b.top(), c.square.top()},
                                    {b.right(), c.square.right()},
                                    {b.bottom(), c.square.bottom()}})
      EXPECT_NEAR(got, want, c.slack + 1e-9) << c.scale;
    EXPECT_EQ(t.GetImageWidth(), c.size);
  }
}

TEST(PreciseOutlines, StagesArriveInOrderOnTheGuiThread) {
  int argc = 1;
  char name[] = "tracing_tests";
  char* argv[] = {name, nullptr};
  QCoreApplication app(argc, argv);
  QImage img = WhitePicture(300, 200);
  FillBlack(img, 40, 40, 200, 120);
  std::vector<int> stages;
  QEventLoop loop;
  TTraceSettings settings;
  settings.SetMethod(TTraceMethod::Precise);
  settings.SetWindow(0, 0, 300, 200);
  TTraceWorker t(TTracePicture{img, {}}, settings);
  QObject::connect(
      &t, &TTraceWorker::Stage, &loop,
      [&](int s) {
        stages.push_back(s);
        if (s == 0) loop.quit();
      },
      Qt::QueuedConnection);
  t.start();
  QTimer::singleShot(60000, &loop, &QEventLoop::quit);
  loop.exec();
  EXPECT_EQ(stages, (std::vector<int>{1, 2, 3, 4, 5, 0}));
  EXPECT_EQ(t.Result().GetObjectCount(), 1);
}
}  // namespace
