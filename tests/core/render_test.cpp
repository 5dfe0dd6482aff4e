// Drawing of objects, groups and the document, judged by pixels and by the canvas calls made.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "DrawingFixture.h"

namespace {

class RenderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    EnsureGuiApplication();
    engine.Zoom = 1.0;
  }
  TGroup& AddGroup(std::unique_ptr<TShape> o) {
    auto g = std::make_unique<TGroup>();
    g->Objects.push_back(std::move(o));
    engine.Objects.push_back(std::move(g));
    return *engine.Objects.back();
  }
  TDocument engine;
};

int Darkness(const QImage& img, int x, int y) { return 255 - qGray(img.pixel(x, y)); }

bool Near(QRgb c, QRgb want, int tolerance = 40) {
  return std::abs(qRed(c) - qRed(want)) <= tolerance && std::abs(qGreen(c) - qGreen(want)) <= tolerance &&
         std::abs(qBlue(c) - qBlue(want)) <= tolerance;
}

// Half-pixel coordinates put one-pixel strokes on whole pixels.
std::unique_ptr<TShape> Square(TShapeKind kind) {
  return MakeObject(kind, {{10.5, 10.5}, {50.5, 10.5}, {50.5, 50.5}, {10.5, 50.5}});
}

TEST_F(RenderTest, PolylineIsOpenPolygonIsFilledWithoutOutline) {
  auto line = Square(TShapeKind::Polyline);
  line->Pen.Width = 1;
  AddGroup(std::move(line));
  QImage img = RenderToImage(engine, 64, 64);
  EXPECT_GT(Darkness(img, 30, 10), 200);  // top side
  EXPECT_GT(Darkness(img, 50, 30), 200);  // right side
  EXPECT_GT(Darkness(img, 30, 50), 200);  // bottom side
  EXPECT_EQ(Darkness(img, 10, 30), 0);    // the last point is not joined to the first
  EXPECT_EQ(Darkness(img, 30, 30), 0);    // nor filled

  engine.DeleteAllObjects();
  auto poly = Square(TShapeKind::Polygon);
  poly->Brush.Color = 0xffff0000u;
  poly->Pen.Width = 6;  // an outline, if one were drawn, would reach well outside the square
  AddGroup(std::move(poly));
  img = RenderToImage(engine, 64, 64);
  EXPECT_TRUE(Near(img.pixel(30, 30), qRgb(255, 0, 0), 0));
  EXPECT_TRUE(Near(img.pixel(12, 30), qRgb(255, 0, 0), 0));
  EXPECT_EQ(img.pixel(8, 30), qRgb(255, 255, 255));
  EXPECT_EQ(img.pixel(30, 52), qRgb(255, 255, 255));
}

TEST_F(RenderTest, PenWidthBelowOneDrawsOnePixelAndWidthIsNotZoomed) {
  struct Case {
    double width, zoom;
    int dark20, dark18;  // expected darkness class on the line's row and two rows above
  };
  for (const Case& c : {Case{0.0, 1.0, 255, 0}, Case{0.3, 1.0, 255, 0}, Case{1.0, 1.0, 255, 0},
                        Case{5.0, 1.0, 255, 255}, Case{5.0, 0.5, 255, 255}}) {
    SCOPED_TRACE(testing::Message() << "width " << c.width << " zoom " << c.zoom);
    engine.DeleteAllObjects();
    engine.Zoom = c.zoom;
    auto o = MakeObject(TShapeKind::Polyline, {{10 / c.zoom, 20.5 / c.zoom}, {60 / c.zoom, 20.5 / c.zoom}});
    o->Pen.Width = c.width;
    AddGroup(std::move(o));
    const QImage img = RenderToImage(engine, 64, 64);
    EXPECT_NEAR(Darkness(img, 30, 20), c.dark20, 8);
    EXPECT_NEAR(Darkness(img, 30, 18), c.dark18, 8);
  }
}

TEST_F(RenderTest, MarkersOnlyInAnOpenGroup) {
  for (const bool open : {true, false}) {
    SCOPED_TRACE(open ? "open group" : "closed group");
    engine.DeleteAllObjects();
    auto o = MakeObject(TShapeKind::Polyline, {{10.5, 10.5}, {50.5, 50.5}});
    o->Marked = true;
    o->Vertices[0].Marked = true;
    TGroup& g = AddGroup(std::move(o));
    g.SetEditable(open);
    engine.CreateRegions();
    const QImage img = RenderToImage(engine, 64, 64);
    const QRgb frame = img.pixel(30, 10), marked = img.pixel(9, 8), unmarked = img.pixel(52, 48);
    if (open) {
      EXPECT_TRUE(Near(frame, qRgb(0xd3, 0xd3, 0xd3), 8));
      EXPECT_TRUE(Near(marked, qRgb(0x32, 0xcd, 0x32), 0));
      EXPECT_TRUE(Near(unmarked, qRgb(0, 0, 0xff), 0));
    } else {
      EXPECT_EQ(frame, qRgb(255, 255, 255));
      EXPECT_EQ(marked, qRgb(255, 255, 255));
      EXPECT_EQ(unmarked, qRgb(255, 255, 255));
    }
  }
}

TEST_F(RenderTest, MarkedGroupGetsGreenBoxOverItsObjects) {
  TRecordingCanvas canvas;
  TGroup& a = AddGroup(MakeObject(TShapeKind::Polyline, {{10, 40}, {30, 20}}));
  a.Objects.push_back(MakeObject(TShapeKind::Polygon, {{5, 60}, {25, 50}, {15, 45}}));
  a.Marked = true;
  AddGroup(MakeObject(TShapeKind::Polyline, {{0, 0}, {1, 1}}));
  engine.Render(canvas);
  ASSERT_EQ(canvas.Calls.size(), 4u);
  EXPECT_STREQ(canvas.Calls[2].Op, "strokerect");  // before the next group's objects
  EXPECT_EQ(canvas.Calls[2].Rect, (TRectF{5, 20, 30, 60}));
  EXPECT_EQ(canvas.Calls[2].Stroke, 0xff008000u);
  EXPECT_EQ(canvas.Calls[2].Thickness, 0.5);
}

TEST_F(RenderTest, BackgroundIsPlacedInTheWorldLikeObjects) {
  QImage red(800, 600, QImage::Format_RGB32);
  red.fill(Qt::red);
  // World (100, 200) to (900, 800) at zoom 0.05 with offset (300, -700): view (20, -25) to (60, 5).
  engine.Background.SetPicture(red, QString(), QPointF(100, 200));
  engine.Zoom = 0.05;
  engine.SetOffset(300, -700);
  const QImage img = RenderToImage(engine, 64, 64);
  EXPECT_EQ(img.pixel(21, 0), qRgb(255, 0, 0));
  EXPECT_EQ(img.pixel(58, 3), qRgb(255, 0, 0));
  EXPECT_EQ(img.pixel(18, 2), qRgb(255, 255, 255));
  EXPECT_EQ(img.pixel(62, 2), qRgb(255, 255, 255));
  EXPECT_EQ(img.pixel(40, 7), qRgb(255, 255, 255));
}

TEST_F(RenderTest, TextFillsTheBoundsFormBox) {
  engine.Zoom = 0.5;
  auto t = MakeObject(TShapeKind::Text, {{200, 40}, {600, 120}});  // maps to (100, 20) and (300, 60)
  t->Text = QStringLiteral("Hotep");
  t->Font.Style = 1;
  AddGroup(std::move(t));
  TRecordingCanvas canvas;
  engine.Render(canvas);
  const auto texts = canvas.Of("text");
  ASSERT_EQ(texts.size(), 1u);
  EXPECT_EQ(texts[0].Rect, (TRectF{100, 20, 400, 80}));
  EXPECT_TRUE(texts[0].WordWrap);
  EXPECT_EQ(texts[0].Horizontal, TTextAlign::Leading);
  EXPECT_EQ(texts[0].Vertical, TTextAlign::Leading);
  EXPECT_EQ(texts[0].Style, TCanvasFontStyle::Bold);

  // Pixels: ink starts at the box's corner and stays inside it.
  const QImage img = RenderToImage(engine, 420, 100);
  int minX = 1000, minY = 1000, maxX = -1, maxY = -1;
  for (int y = 0; y < img.height(); ++y)
    for (int x = 0; x < img.width(); ++x)
      if (Darkness(img, x, y) > 60) {
        minX = std::min(minX, x);
        minY = std::min(minY, y);
        maxX = std::max(maxX, x);
        maxY = std::max(maxY, y);
      }
  ASSERT_GE(maxX, 0) << "no text was drawn";
  EXPECT_GE(minX, 100);
  EXPECT_LT(minX, 106);
  EXPECT_GE(minY, 20);
  EXPECT_LT(minY, 36);
  EXPECT_LT(maxX, 400);
  EXPECT_LT(maxY, 80);
}

TEST_F(RenderTest, ThumbnailsMapWithLibraryZoomAndShiftTheStyleTable) {
  TGroup group;
  group.Objects.push_back(MakeObject(TShapeKind::Polyline, {{0, 0}, {100, 40}}));
  auto t = MakeObject(TShapeKind::Text, {{0, 0}, {100, 40}});
  t->Font.Style = 1;
  t->Marked = true;  // thumbnails never draw frames or markers
  group.Objects.push_back(std::move(t));
  TRecordingCanvas canvas;
  group.RenderLibSign(canvas, TViewTransform::LibrarySheet(0.5, engine.PerspectiveOffset));
  ASSERT_EQ(canvas.Calls.size(), 2u);
  EXPECT_EQ(canvas.Calls[0].Points[0].x, 15);
  EXPECT_EQ(canvas.Calls[0].Points[1].x, 65);
  EXPECT_EQ(canvas.Calls[0].Points[1].y, 35);
  EXPECT_EQ(canvas.Calls[1].Style, TCanvasFontStyle::Italic);
  EXPECT_EQ(canvas.Calls[1].Horizontal, TTextAlign::Center);
  EXPECT_EQ(canvas.Calls[1].Vertical, TTextAlign::Center);
}

TEST_F(RenderTest, ThumbnailStyleCodesOutsideTheirTableKeepTheCanvasStyle) {
  struct Case {
    std::int32_t code;
    TCanvasFontStyle drawn;
  };
  // The thumbnail table runs 0 bold .. 3 strike-out; -1 must not fall through to "regular".
  for (const Case& c : {Case{-1, TCanvasFontStyle::Underline}, Case{4, TCanvasFontStyle::Underline},
                        Case{INT32_MIN, TCanvasFontStyle::Underline}, Case{INT32_MAX, TCanvasFontStyle::Underline},
                        Case{0, TCanvasFontStyle::Bold}, Case{3, TCanvasFontStyle::StrikeOut}}) {
    SCOPED_TRACE(c.code);
    auto t = MakeObject(TShapeKind::Text, {{0, 0}, {10, 10}});
    t->Font.Style = c.code;
    TRecordingCanvas canvas;
    canvas.SetFontStyle(TCanvasFontStyle::Underline);
    t->RenderLibSign(canvas, TViewTransform::LibrarySheet(1, engine.PerspectiveOffset));
    ASSERT_EQ(canvas.Of("text").size(), 1u);
    EXPECT_EQ(canvas.Of("text")[0].Style, c.drawn);
  }
}

// Points stored as NaN or infinity, or at the depth where the perspective divides by zero, have
// no place in the view: the drawing, the markers, the selection frame and the group box leave
// them out and keep the rest.
TEST_F(RenderTest, PointsWithoutAViewPositionAreNotDrawn) {
  const double nan = std::numeric_limits<double>::quiet_NaN(), inf = std::numeric_limits<double>::infinity();
  auto line = MakeObject(TShapeKind::Polyline, {{10, 10}, {nan, 5}, {20, inf}, {-inf, 3}, {7, 7}, {30, 40}});
  line->Vertices[4].z = -1000;
  line->Marked = true;
  TGroup& g = AddGroup(std::move(line));
  g.Objects.push_back(MakeObject(TShapeKind::Polygon, {{nan, nan}, {inf, 1}}));  // nothing left to fill
  g.Objects.push_back(MakeObject(TShapeKind::Text, {{inf, 0}, {0, nan}}));       // no place for the text
  g.SetEditable(true);
  g.Marked = true;
  engine.CreateRegions();
  EXPECT_EQ(g.Objects[0]->Region, (TRectF{10, 10, 30, 40}));
  EXPECT_EQ(g.Region, (TRectF{10, 10, 30, 40}));
  TRecordingCanvas canvas;
  engine.Render(canvas);
  ASSERT_EQ(canvas.Of("polyline").size(), 1u);
  const std::vector<TPointF> drawn = canvas.Of("polyline")[0].Points;
  ASSERT_EQ(drawn.size(), 2u);
  EXPECT_EQ(drawn[1].x, 30);
  EXPECT_EQ(drawn[1].y, 40);
  for (const auto& call : canvas.Calls) {
    SCOPED_TRACE(call.Op);
    for (const TPointF& p : call.Points) EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y));
    for (float v : {call.Rect.Left, call.Rect.Top, call.Rect.Right, call.Rect.Bottom}) EXPECT_TRUE(std::isfinite(v));
  }
  EXPECT_TRUE(canvas.Of("text").empty());
  EXPECT_EQ(canvas.Of("fillrect").size(), 2u);  // one marker per placed vertex
  const auto frames = canvas.Of("strokerect");
  ASSERT_EQ(frames.size(), 2u);  // the object's frame and the group's box
  EXPECT_EQ(frames[1].Rect, (TRectF{10, 10, 30, 40}));
}

TEST_F(RenderTest, MarqueeHoverFrameAndUnknownStyles) {
  TGroup& g = AddGroup(MakeObject(TShapeKind::Text, {{10, 10}, {20, 20}}));
  g.Objects[0]->Font.Style = 9;  // an unknown code keeps the canvas's style
  TRecordingCanvas canvas;
  canvas.SetFontStyle(TCanvasFontStyle::Underline);
  engine.LayerID = 0;
  engine.Render(canvas);
  EXPECT_EQ(canvas.Of("text")[0].Style, TCanvasFontStyle::Underline);
  EXPECT_TRUE(canvas.Of("strokerect").empty());  // hover highlighting is off
  EXPECT_TRUE(canvas.Of("dashed").empty());      // an empty marquee draws nothing

  canvas.Calls.clear();
  engine.DrawRenderEffects(true);
  engine.SetMarkRect(TRectF{1, 2, 30, 40});
  engine.Render(canvas);
  ASSERT_EQ(canvas.Of("strokerect").size(), 1u);
  EXPECT_EQ(canvas.Of("strokerect")[0].Stroke, 0xff0000ffu);
  EXPECT_EQ(canvas.Of("strokerect")[0].Rect, (TRectF{10, 10, 20, 20}));
  ASSERT_EQ(canvas.Of("dashed").size(), 1u);
  EXPECT_EQ(canvas.Of("dashed")[0].Stroke, 0xff808080u);

  // A hover index past the end of a shrunk document is ignored.
  canvas.Calls.clear();
  engine.LayerID = 5;
  engine.Render(canvas);
  EXPECT_TRUE(canvas.Of("strokerect").empty());
}

TEST_F(RenderTest, RenderEffectsRepaintsOnlyWhenTheHoverChanges) {
  TTestHost host;
  engine.SetHost(&host);
  AddGroup(MakeObject(TShapeKind::Polygon, {{0, 0}, {40, 0}, {40, 40}, {0, 40}}));
  AddGroup(MakeObject(TShapeKind::Polygon, {{50, 0}, {90, 0}, {90, 40}, {50, 40}}));
  engine.CreateRegions();
  engine.fTmpGroup = -1;
  EXPECT_TRUE(engine.RenderEffects(10, 10));
  EXPECT_EQ(engine.LayerID, 0);
  EXPECT_EQ(host.Repaints, 1);
  EXPECT_TRUE(engine.RenderEffects(12, 10));
  EXPECT_EQ(host.Repaints, 1);
  EXPECT_TRUE(engine.RenderEffects(60, 10));
  EXPECT_EQ(host.Repaints, 2);
  EXPECT_FALSE(engine.RenderEffects(45, 10));  // the gap: no repaint, highlight goes later
  EXPECT_EQ(host.Repaints, 2);
  EXPECT_EQ(engine.fTmpGroup, -1);
  engine.SetHost(nullptr);
}

TEST_F(RenderTest, EngineDrawsIntoTheHostCanvas) {
  TTestHost host;
  TRecordingCanvas canvas;
  engine.SetHost(&host);
  AddGroup(MakeObject(TShapeKind::Polyline, {{0, 0}, {5, 5}}));
  engine.Render();  // no canvas yet: nothing happens
  host.Canvas = &canvas;
  engine.Render();
  EXPECT_EQ(canvas.Of("polyline").size(), 1u);
  engine.SetHost(nullptr);
}

TEST_F(RenderTest, InsertionsDrawARubberSegmentToThePointer) {
  engine.SetInsertObjectKind(1);
  engine.InsertObject->Brush.Color = 0xff0000ffu;
  engine.AddInsertObjectVertex(10, 10, 0);
  engine.AddInsertObjectVertex(50, 10, 0);
  QImage img(64, 64, QImage::Format_ARGB32_Premultiplied);
  img.fill(Qt::white);
  {
    QPainter painter(&img);
    TQPainterCanvas canvas(painter);
    engine.RenderInsertion(canvas, 30, 50);
  }
  EXPECT_EQ(img.pixel(30, 30), qRgb(0, 0, 255));  // inside the triangle to the pointer
  EXPECT_EQ(img.pixel(12, 45), qRgb(255, 255, 255));

  TRecordingCanvas rec;
  engine.ClearInsertObject();
  engine.SetInsertObjectKind(0);
  engine.RenderInsertion(rec, 7, 8);
  ASSERT_EQ(rec.Of("polyline").size(), 1u);
  ASSERT_EQ(rec.Of("polyline")[0].Points.size(), 1u);  // only the pointer
  EXPECT_EQ(rec.Of("polyline")[0].Thickness, 1.0);
}

}  // namespace

namespace {

// Values a damaged or hostile document can carry must draw, however oddly, without hanging.
TEST(RenderDamagedValues, ExtremeGeometryAndStyleDrawQuickly) {
  EnsureGuiApplication();
  TDocument engine;
  engine.Zoom = 1;
  const double inf = std::numeric_limits<double>::infinity(), nan = std::numeric_limits<double>::quiet_NaN();
  auto g = std::make_unique<TGroup>();
  for (TShapeKind kind : {TShapeKind::Polyline, TShapeKind::Polygon, TShapeKind::Text}) {
    for (double bad : {inf, -inf, nan, 1e300, -1e30}) {
      auto o = MakeObject(kind, {{bad, 10}, {20, bad}, {30, 30}});
      o->Pen.Width = bad;
      o->Font.Size = INT32_MAX;
      o->Text = QString(2000, QLatin1Char('W'));
      o->Marked = true;
      g->Objects.push_back(std::move(o));
    }
    auto depth = MakeObject(kind, {{10, 10}, {20, 20}});
    depth->Vertices[0].z = -1000;  // the perspective factor divides by zero
    g->Objects.push_back(std::move(depth));
  }
  g->Marked = true;
  g->SetEditable(true);
  engine.Objects.push_back(std::move(g));
  engine.CreateRegions();
  const QImage img = RenderToImage(engine, 32, 32);
  EXPECT_EQ(img.width(), 32);
  std::int32_t w = 0, gr = 0, ob = 0, ve = 0;
  engine.IsOn2DObject(15, 15, w, gr, ob, ve);
  engine.Grab(15, 15);
}

// A tall polygon of long crossing edges is filled in strips of rows (Qt's antialiased fill is
// quadratic in the rows an edge spans); the pixels must be those Qt gives for the whole polygon,
// under the odd-even rule, across the seams between strips, and under a transform, but for the
// last bits of an edge pixel's shade.
TEST(RenderDamagedValues, TallPolygonsFillInStripsWithTheSamePixels) {
  EnsureGuiApplication();
  QPolygonF fan;
  for (int k = 0; k < 24; ++k) {  // overlapping thin triangles from one corner
    fan << QPointF(180.3, 1497.6);
    fan << QPointF(2.5 + 7.25 * k, (k % 3) ? 0.4 + 31.7 * k : 1350.2 - 40.5 * k);
    fan << QPointF(9.5 + 7.25 * k, (k % 3) ? 60.4 + 31.7 * k : 1250.2 - 40.5 * k);
  }
  // The canvas takes single precision; both draw the same points.
  std::vector<TPointF> points;
  for (QPointF& q : fan) {
    points.push_back({static_cast<float>(q.x()), static_cast<float>(q.y())});
    q = QPointF(points.back().x, points.back().y);
  }
  for (const QTransform& t : {QTransform(), QTransform::fromTranslate(3.5, -100.25).scale(1.25, 0.8)}) {
    QImage want(200, 1500, QImage::Format_ARGB32_Premultiplied), got = want;
    want.fill(Qt::white);
    got.fill(Qt::white);
    {
      QPainter p(&want);
      p.setRenderHint(QPainter::Antialiasing);
      p.setTransform(t);
      p.setPen(Qt::NoPen);
      p.setBrush(Qt::black);
      p.drawPolygon(fan, Qt::OddEvenFill);
    }
    {
      QPainter p(&got);
      p.setRenderHint(QPainter::Antialiasing);
      p.setTransform(t);
      TQPainterCanvas canvas(p);
      canvas.SetFillColor(0xff000000u);
      canvas.FillPolygon(points);
    }
    // Qt sums a pixel's coverage in cells, so strips may round an edge pixel a few levels apart.
    int differ = 0, ink = 0;
    for (int y = 0; y < want.height(); ++y)
      for (int x = 0; x < want.width(); ++x) {
        differ += std::abs(qGray(want.pixel(x, y)) - qGray(got.pixel(x, y))) > 8;
        ink += want.pixel(x, y) != 0xffffffffu;
      }
    EXPECT_GT(ink, 20000);
    EXPECT_EQ(differ, 0) << t.m22();
  }
}


// A small group's polygons filled the canvas's quicker way shade each pixel within a few levels of
// the raster engine's fill, over any background, and touch nothing outside the painter's clip;
// a painter it cannot write to directly gets the engine's fill itself.
// A canvas's quicker way against its own: the same drawing done both ways over one background,
// the largest channel difference between them, and how many pixels the quicker way changed. Any
// pixel it changed outside the clip fails the test.
struct TBothWays {
  QImage Want, Got;
  int Most = 0, Changed = 0;
};
template <class Draw>
TBothWays DrawnBothWays(const QImage& background, const QRegion& clip, const QTransform& transform, Draw&& draw) {
  TBothWays r{background.copy(), background.copy()};
  for (QImage* image : {&r.Want, &r.Got}) {
    QPainter p(image);
    if (!clip.isEmpty()) p.setClipRegion(clip);
    p.setTransform(transform);
    TQPainterCanvas canvas(p);
    draw(canvas, image == &r.Got);
  }
  for (int y = 0; y < r.Want.height(); ++y)
    for (int x = 0; x < r.Want.width(); ++x) {
      const QRgb a = r.Want.pixel(x, y), b = r.Got.pixel(x, y);
      r.Most = std::max({r.Most, std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)), std::abs(qBlue(a) - qBlue(b))});
      r.Changed += b != background.pixel(x, y);
      if (!clip.isEmpty() && !clip.contains(QPoint(x, y))) {
        EXPECT_EQ(b, background.pixel(x, y)) << x << "," << y;
      }
    }
  return r;
}

TEST(SmallFills, ShadeAsTheRasterEngineFillsWithinAFewLevels) {
  EnsureGuiApplication();
  std::vector<TPointF> ellipse, star, ring;
  for (int i = 0; i < 100; ++i) {
    const float a = 6.2831853f * static_cast<float>(i) / 100;
    ellipse.push_back({20.3f + 11.7f * std::cos(a), 16.6f + 8.2f * std::sin(a)});
  }
  for (int i = 0; i < 5; ++i) {  // a pentagram: odd-even leaves its middle empty
    const float a = 6.2831853f * static_cast<float>(i * 2) / 5;
    star.push_back({20 + 14 * std::sin(a), 18 - 14 * std::cos(a)});
  }
  for (int i = 0; i <= 40; ++i) {  // an outer contour, then the hole back the other way
    const float a = 6.2831853f * static_cast<float>(i) / 40;
    ring.push_back({21 + 12 * std::cos(a), 17 + 12 * std::sin(a)});
  }
  for (int i = 0; i <= 40; ++i) {
    const float a = -6.2831853f * static_cast<float>(i) / 40;
    ring.push_back({21 + 5 * std::cos(a), 17 + 5 * std::sin(a)});
  }
  const std::vector<TPointF> triangle{{3.3f, 2.7f}, {36.9f, 9.1f}, {12.2f, 31.4f}};
  const std::vector<TPointF> sliver{{1.1f, 30.2f}, {38.7f, 3.4f}, {38.9f, 3.7f}};
  const std::vector<TPointF> across{{-6.5f, -4.25f}, {25.5f, 10.75f}, {44.5f, 40.5f}, {8.25f, 33}};
  const std::vector<TPointF> far{{-3e9f, 5}, {-3e9f, 30}, {-3e9f, 20}};  // a box far off the image
  const std::vector<TPointF>* shapes[] = {&ellipse, &star, &ring, &triangle, &sliver, &across, &far};
  const struct {
    QImage::Format format;
    QRegion clip;  // none when empty
    QTransform transform;
  } kTargets[] = {{QImage::Format_ARGB32_Premultiplied, {}, {}},
                  {QImage::Format_RGB32, QRegion(5, 7, 25, 18), {}},
                  {QImage::Format_ARGB32_Premultiplied, QRegion(0, 0, 40, 12) + QRegion(0, 22, 40, 14), {}},
                  {QImage::Format_ARGB32_Premultiplied, {}, QTransform::fromTranslate(0.25, 0.5).scale(1.1, 0.9)}};
  for (TAlphaColor colour : {0xff8b4513u, 0x80206080u}) {
    for (std::size_t s = 0; s < std::size(shapes); ++s) {
      for (std::size_t t = 0; t < std::size(kTargets); ++t) {
        SCOPED_TRACE(testing::Message() << "shape " << s << ", target " << t << ", colour " << std::hex << colour);
        QImage background(40, 36, kTargets[t].format);
        for (int y = 0; y < background.height(); ++y)
          for (int x = 0; x < background.width(); ++x) background.setPixel(x, y, qRgb(x * 6, y * 7, (x * y) % 256));
        const TBothWays r = DrawnBothWays(background, kTargets[t].clip, kTargets[t].transform,
                                          [&](TQPainterCanvas& canvas, bool quicker) {
                                            canvas.SetFillColor(colour);
                                            if (quicker)
                                              canvas.FillSmallPolygon(*shapes[s]);
                                            else
                                              canvas.FillPolygon(*shapes[s]);
                                          });
        EXPECT_LE(r.Most, 8);
        if (shapes[s] != &far) {
          EXPECT_GT(r.Changed, 20);
        }
        if (t >= 2) {
          EXPECT_TRUE(r.Got == r.Want);  // not written directly: the engine's own fill
        }
      }
    }
  }
}


// A small group's lines of a pixel drawn the canvas's quicker way shade each pixel within a few
// levels of the painter's own line, over any background, and touch nothing outside the painter's
// clip; wider pens and painters it cannot write to directly get the painter's own line.
TEST(SmallLines, ShadeAsThePaintersOwnLinesWithinAFewLevels) {
  EnsureGuiApplication();
  std::vector<TPointF> ring, dense;
  for (int i = 0; i <= 100; ++i) {
    const float a = 6.2831853f * static_cast<float>(i) / 100;
    ring.push_back({20.3f + 13.7f * std::cos(a), 17.6f + 11.2f * std::sin(a)});
    dense.push_back({20.3f + 3.1f * std::cos(a), 17.6f + 2.4f * std::sin(a)});  // steps of a fifth of a pixel
  }
  const std::vector<TPointF> zigzag{{1.2f, 2.6f}, {38.4f, 9.9f}, {4.7f, 33.1f}, {30.5f, 30.5f}, {30.5f, 2.5f}};
  const std::vector<TPointF> straight{{2, 5}, {37, 5}, {37, 30}, {-9.5f, 14.25f}, {45.75f, 20.5f}};
  const std::vector<TPointF>* lines[] = {&ring, &dense, &zigzag, &straight};
  const struct {
    QImage::Format format;
    QRegion clip;  // none when empty
    QTransform transform;
    double thickness;
  } kTargets[] = {{QImage::Format_ARGB32_Premultiplied, {}, {}, 1},
                  {QImage::Format_RGB32, QRegion(5, 7, 25, 18), {}, 1},
                  {QImage::Format_ARGB32_Premultiplied, QRegion(0, 0, 40, 16) + QRegion(0, 19, 40, 17), {}, 1},
                  {QImage::Format_ARGB32_Premultiplied, {}, QTransform::fromTranslate(0.25, 0.5).scale(1.1, 0.9), 1},
                  {QImage::Format_ARGB32_Premultiplied, {}, {}, 2.5}};
  for (TAlphaColor colour : {0xff000000u, 0x80c02040u}) {
    for (std::size_t l = 0; l < std::size(lines); ++l) {
      for (std::size_t t = 0; t < std::size(kTargets); ++t) {
        SCOPED_TRACE(testing::Message() << "line " << l << ", target " << t << ", colour " << std::hex << colour);
        QImage background(40, 36, kTargets[t].format);
        for (int y = 0; y < background.height(); ++y)
          for (int x = 0; x < background.width(); ++x) background.setPixel(x, y, qRgb(255 - x * 6, 255 - y * 7, (x * y) % 256));
        const TBothWays r = DrawnBothWays(background, kTargets[t].clip, kTargets[t].transform,
                                          [&](TQPainterCanvas& canvas, bool quicker) {
                                            canvas.SetStrokeColor(colour);
                                            canvas.SetStrokeThickness(kTargets[t].thickness);
                                            if (quicker)
                                              canvas.StrokeSmallPolyline(*lines[l]);
                                            else
                                              canvas.StrokePolyline(*lines[l]);
                                          });
        EXPECT_LE(r.Most, 8);
        EXPECT_GT(r.Changed, 10);
        if (t >= 2) {
          EXPECT_TRUE(r.Got == r.Want);  // not written directly: the painter's own line
        }
      }
    }
  }
}

}  // namespace
