// The traced group: holes that stay empty under either fill rule, placement over the picture,
// outlines kept on the picture, and progress that moves through the conversion.
#include <gtest/gtest.h>

#include <QPainter>
#include <QPainterPath>
#include <cmath>
#include <tuple>

#include "Document.h"
#include "TracedGroup.h"
#include "TracingFixtures.h"

namespace {

TTraceResult TraceWith(TTraceSettings t, const QImage& picture, TTraceMethod method, QRect window = {},
                       double scale = 1) {
  t.SetMethod(method);
  t.SetDenoise(0);
  t.SetMinimumSize(1);
  t.SetScale(scale);
  if (window.isNull())
    t.SetWindow(0, 0, picture.width(), picture.height());
  else
    t.SetWindow(window.left(), window.top(), window.right() + 1, window.bottom() + 1);
  return Trace(picture, t);
}

void Disk(QImage& img, double cx, double cy, double r, QRgb color) {
  for (int y = 0; y < img.height(); ++y)
    for (int x = 0; x < img.width(); ++x)
      if (std::hypot(x + 0.5 - cx, y + 0.5 - cy) <= r) img.setPixel(x, y, color);
}

// Ink with a hole, an island of ink in that hole, and a hole in the island; a second letter O
// beside it; a plain square.
QImage NestedPicture() {
  QImage img = WhitePicture(120, 80);
  Disk(img, 40, 40, 34, 0xff000000u);
  Disk(img, 40, 40, 24, 0xffffffffu);
  Disk(img, 40, 40, 15, 0xff000000u);
  Disk(img, 40, 40, 6, 0xffffffffu);
  Disk(img, 95, 25, 16, 0xff000000u);
  Disk(img, 95, 25, 8, 0xffffffffu);
  FillBlack(img, 85, 55, 105, 72);
  return img;
}

// The group's polygons filled one after another with a rule, on a plate of mid grey.
QImage Painted(const TGroup& group, QSize size, Qt::FillRule rule) {
  QImage out(size, QImage::Format_RGB32);
  out.fill(QColor(128, 128, 128));
  QPainter painter(&out);
  painter.setPen(Qt::NoPen);
  for (const auto& o : group.Objects) {
    QPainterPath path;
    path.setFillRule(rule);
    QPolygonF polygon;
    for (const TVertex& v : o->Vertices) polygon << QPointF(v.x, v.y);
    path.addPolygon(polygon);
    path.closeSubpath();
    painter.setBrush(QColor::fromRgb(o->Brush.Color));
    painter.drawPath(path);
  }
  return out;
}

// Pixels whose colour differs from the picture's, paper standing for the plate: every hole must
// show the plate, whichever rule the reader fills by.
TEST(TracedGroup, TransparentHolesShowThePlateUnderEitherFillRule) {
  const QImage picture = NestedPicture();
  for (TTraceMethod method : {TTraceMethod::Classic, TTraceMethod::Precise}) {
    TTraceSettings settings;
    const TTraceResult t = TraceWith(settings, picture, method);
    TTracedGroupOptions options;
    options.Transparent = true;
    options.Placement.OverPicture = true;
    const auto group = TracedGroup(t, options);
    // Two letters O and the island become three polygons with holes; the square has none.
    ASSERT_EQ(group->GetChunksCount(), 4);
    for (const auto& o : group->Objects) EXPECT_EQ(o->Brush.Color, TraceBlack);
    for (Qt::FillRule rule : {Qt::OddEvenFill, Qt::WindingFill}) {
      const QImage painted = Painted(*group, picture.size(), rule);
      int wrong = 0, edge = 0;
      for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x) {
          const bool ink = qGray(picture.pixel(x, y)) < 128;
          const QRgb p = painted.pixel(x, y);
          if (ink ? qGray(p) < 64 : p == qRgb(128, 128, 128)) continue;
          // A pixel beside the picture's own edge between ink and paper may go either way.
          bool border = false;
          for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx) {
              const int nx = std::clamp(x + dx, 0, picture.width() - 1),
                        ny = std::clamp(y + dy, 0, picture.height() - 1);
              border |= (qGray(picture.pixel(nx, ny)) < 128) != ink;
            }
          (border ? edge : wrong)++;
        }
      EXPECT_EQ(wrong, 0) << (method == TTraceMethod::Classic ? "classic" : "precise") << " rule " << rule;
      EXPECT_LT(edge, picture.width() * picture.height() / 20);
    }
  }
}

// A window traced alone, scaled or not, lands over its own part of the picture, where the
// picture's pixel (px, py) covers world origin + (px, py) × world units per pixel.
TEST(TracedGroup, WindowLandsOverItsOwnPartOfThePicture) {
  QImage picture = WhitePicture(100, 70);
  FillBlack(picture, 60, 30, 79, 49);  // pixels 60 to 79 and 30 to 49
  FillBlack(picture, 5, 5, 14, 14);
  struct TCase {
    TTraceMethod Method;
    QRect Window;
    double Scale, WorldPerPixel;
    QPointF Origin;
  };
  const TCase cases[] = {
      {TTraceMethod::Classic, QRect(), 1, 1, {0, 0}},
      {TTraceMethod::Precise, QRect(), 1, 1, {0, 0}},
      {TTraceMethod::Classic, QRect(50, 20, 40, 40), 1, 2.5, {-300, 40}},
      {TTraceMethod::Precise, QRect(50, 20, 40, 40), 1, 2.5, {-300, 40}},
      {TTraceMethod::Classic, QRect(50, 20, 40, 40), 1.5, 0.25, {10, 10}},
      {TTraceMethod::Precise, QRect(50, 20, 40, 40), 0.5, 0.25, {10, 10}},
      // A window reaching beyond the picture takes what lies inside.
      {TTraceMethod::Precise, QRect(55, 25, 200, 200), 1, 1, {7, 3}},
  };
  for (const TCase& c : cases) {
    TTraceSettings settings;
    const TTraceResult t = TraceWith(settings, picture, c.Method, c.Window, c.Scale);
    TTracedGroupOptions options;
    options.Transparent = true;
    options.Placement = {true, c.Origin, c.WorldPerPixel};
    const auto group = TracedGroup(t, options);
    const std::string what = (c.Method == TTraceMethod::Classic ? "classic " : "precise ") +
                             std::to_string(c.Window.x()) + " scale " + std::to_string(c.Scale);
    // The square lying in the window, and only it when there is a window.
    ASSERT_EQ(group->GetChunksCount(), c.Window.isNull() ? 2 : 1) << what;
    // The larger square, whichever order the method finds them in.
    double l = 1e9, top = 1e9, r = -1e9, b = -1e9;
    for (const auto& o : group->Objects) {
      double ol = 1e9, ot = 1e9, orr = -1e9, ob = -1e9;
      for (const TVertex& v : o->Vertices) {
        ol = std::min(ol, v.x);
        ot = std::min(ot, v.y);
        orr = std::max(orr, v.x);
        ob = std::max(ob, v.y);
      }
      if (orr - ol > r - l) std::tie(l, top, r, b) = std::tuple(ol, ot, orr, ob);
    }
    const double tolerance = c.WorldPerPixel / std::min(c.Scale, 1.0);  // a pixel of the traced picture
    EXPECT_NEAR(l, c.Origin.x() + 60 * c.WorldPerPixel, tolerance) << what;
    EXPECT_NEAR(r, c.Origin.x() + 80 * c.WorldPerPixel, tolerance) << what;
    EXPECT_NEAR(top, c.Origin.y() + 30 * c.WorldPerPixel, tolerance) << what;
    EXPECT_NEAR(b, c.Origin.y() + 50 * c.WorldPerPixel, tolerance) << what;
  }
}

// The page rectangle covers the window at its place; without a placement a trace keeps the
// picture's top-left corner at the world origin, as it always did.
TEST(TracedGroup, PageRectangleCoversTheWindow) {
  QImage picture = WhitePicture(100, 70);
  FillBlack(picture, 60, 30, 79, 49);
  TTraceSettings settings;
  const TTraceResult t = TraceWith(settings, picture, TTraceMethod::Precise, QRect(50, 20, 40, 40));
  EXPECT_EQ(PlacedPage(t, {true, {1, 2}, 0.5}), QRectF(26, 12, 20, 20));
  EXPECT_EQ(PlacedPage(t, {}), QRectF(0, 0, 40, 40));
  const auto group = TracedGroup(t, {});
  ASSERT_EQ(group->GetChunksCount(), 2);
  EXPECT_EQ(group->Objects[0]->Brush.Color, TraceWhite);
  EXPECT_EQ(group->Objects[0]->Vertices[2].x, 40);
  double l = 1e9;
  for (const TVertex& v : group->Objects[1]->Vertices) l = std::min(l, v.x);
  EXPECT_NEAR(l, 10, 0.01);  // pixel 60 of the picture is pixel 10 of the window
}

// Curves flattened along the picture's edges bulged past them (to y = -0.26 on a scan), and a
// trace placed by its extent moved off the picture with them.
TEST(TracedGroup, PreciseOutlinesStayOnThePicture) {
  struct TCase {
    double cx, cy, r;
  };
  const TCase disks[] = {{30, -3, 14}, {-2, 20, 9}, {61, 25, 11}, {30, 41, 13}, {2.5, 2.5, 7}, {57, 37, 7.3}};
  for (const TCase& d : disks) {
    QImage picture = WhitePicture(60, 40);
    Disk(picture, d.cx, d.cy, d.r, 0xff000000u);
    Disk(picture, d.cx, d.cy, d.r * 0.6, 0xffffffffu);
    for (double reduction : {0.0, 2.0, 4.0, 20.0}) {
      TTraceSettings settings;
      settings.SetReduction(reduction);
      const TTraceResult t = TraceWith(settings, picture, TTraceMethod::Precise);
      ASSERT_GT(t.GetObjectCount(), 0);
      for (int i = 0; i < t.GetObjectCount(); ++i)
        for (int k = 0; k < t.GetVertexCount(i); ++k) {
          const QPointF p = t.GetVertex(i, k);
          EXPECT_TRUE(p.x() >= 0 && p.x() <= 60 && p.y() >= 0 && p.y() <= 40)
              << d.cx << "," << d.cy << " reduction " << reduction << ": " << p.x() << "," << p.y();
        }
    }
  }
}

// The editor and the command line put a trace into a document through InsertTrace: one group,
// the only one selected, one undo step; a trace of paper alone changes nothing, not even the
// undo history.
TEST(TracedGroup, InsertTraceAddsOneSelectedGroupAsOneUndoStep) {
  QImage ink = WhitePicture(40, 30);
  FillBlack(ink, 5, 5, 14, 14);
  const struct {
    const char* name;
    QImage picture;
    bool transparent;
    bool inserted;
  } cases[] = {{"page and square", ink, false, true},
               {"square alone", ink, true, true},
               {"paper alone", WhitePicture(40, 30), true, false},
               {"page of paper", WhitePicture(40, 30), false, true}};
  for (const auto& c : cases) {
    TDocument document;
    document.Objects.push_back(std::make_unique<TGroup>());
    document.MarkLayer(0);
    const TTraceResult trace = TraceWhole(TTraceSettings(), c.picture);
    TTracedGroupOptions options;
    options.Transparent = c.transparent;
    const std::size_t expectedShapes = TracedGroup(trace, options)->Objects.size();
    EXPECT_EQ(InsertTrace(document, trace, options), c.inserted) << c.name;
    if (!c.inserted) {
      EXPECT_EQ(document.GetObjectCount(), 1) << c.name;
      EXPECT_TRUE(document.IsMarked(0)) << c.name;
      EXPECT_FALSE(document.CanUndo()) << c.name;
      continue;
    }
    ASSERT_EQ(document.GetObjectCount(), 2) << c.name;
    EXPECT_EQ(document.Objects[1]->Objects.size(), expectedShapes) << c.name;
    EXPECT_FALSE(document.IsMarked(0)) << c.name;
    EXPECT_TRUE(document.IsMarked(1)) << c.name;
    EXPECT_EQ(document.UndoList.size(), 1u) << c.name;
    document.Undo();
    EXPECT_EQ(document.GetObjectCount(), 1) << c.name;
  }
}

// Progress is told as it is reached: from 0, never back, through values within the long stages
// (the noise filter, following the outlines), to 100 once the result is ready.
TEST(TracedGroup, ProgressRisesThroughTheLongStages) {
  QImage picture = WhitePicture(300, 200);
  for (int k = 0; k < 200; ++k) Disk(picture, 7 + (k % 20) * 14.5, 7 + (k / 20) * 19, 4, 0xff000000u);
  for (TTraceMethod method : {TTraceMethod::Classic, TTraceMethod::Precise}) {
    TTraceSettings settings;
    std::vector<int> told;
    settings.SetMethod(method);
    settings.SetDenoise(1);
    const TTraceResult t = TraceWhole(settings, picture, {{}, [&](int percent) { told.push_back(percent); }});
    const char* what = method == TTraceMethod::Classic ? "classic" : "precise";
    ASSERT_GE(told.size(), 3u);
    EXPECT_EQ(told.front(), 0);
    EXPECT_EQ(told.back(), 100);
    EXPECT_TRUE(std::is_sorted(told.begin(), told.end()));
    const auto within = [&](int from, int to) {
      return std::count_if(told.begin(), told.end(), [&](int p) { return p > from && p < to; });
    };
    EXPECT_GE(within(60, 99), 20) << what;
    if (method == TTraceMethod::Classic) {
      EXPECT_GE(within(12, 18), 2) << what << ": the noise filter";
    }
  }
}

}  // namespace
