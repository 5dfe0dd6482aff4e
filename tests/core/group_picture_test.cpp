// Small groups on a screen are blended from their pictures: the frame stays close to the full
// drawing, and no change of the drawing leaves an old picture showing.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>

#include "DrawingFixture.h"
#include "GroupPicture.h"
#include "RenderParts.h"

namespace {

constexpr int kWidth = 400, kHeight = 300;

// Signs: groups of three polygons in a cell of 40 x 50 world units, 60 to a row, 45 rows, the
// third polygon cut through by a hole (its contour doubles back), and every fifth sign red.
void FillSigns(TDocument& e) {
  std::uint64_t s = 12345;
  const auto next = [&s](double lo, double hi) {
    s = s * 6364136223846793005ull + 1442695040888963407ull;
    return lo + (hi - lo) * static_cast<double>(s >> 11) / static_cast<double>(1ull << 53);
  };
  for (int row = 0; row < 45; ++row)
    for (int col = 0; col < 60; ++col) {
      auto g = std::make_unique<TGroup>();
      const double x = col * 40, y = row * 50;
      for (int k = 0; k < 3; ++k) {
        auto o = std::make_unique<TShape>();
        o->Kind = TShapeKind::Polygon;
        o->Brush.Color = (row * 60 + col) % 5 == 0 ? 0xffc00000u : OpaqueBlack;
        const double cx = x + next(10, 30), cy = y + next(10, 40), rx = next(3, 12), ry = next(3, 14);
        const int n = 12 + static_cast<int>(next(0, 30));
        for (int i = 0; i < n; ++i) {
          const double a = 6.283185307179586 * i / n;
          o->Vertices.push_back(TVertex{cx + rx * std::cos(a), cy + ry * std::sin(a), 0, false, {}});
        }
        if (k == 2)
          for (int i = 0; i < n; ++i) {
            const double a = -6.283185307179586 * i / n;
            o->Vertices.push_back(TVertex{cx + rx / 2 * std::cos(a), cy + ry / 2 * std::sin(a), 0, false, {}});
          }
        g->Objects.push_back(std::move(o));
      }
      e.Objects.push_back(std::move(g));
    }
}

// The whole field fitted into the frame: a sign about six pixels wide.
void FitView(TDocument& e) {
  e.Zoom = 0.16;
  e.SetOffset(20, 20);
}

QImage Frame(TDocument& e, bool screen) { return RenderToImage(e, kWidth, kHeight, screen); }

std::size_t Pictured(const TDocument& e) {
  return static_cast<std::size_t>(std::count_if(e.Objects.begin(), e.Objects.end(), [](const auto& g) {
    return g->Picture != nullptr;
  }));
}

// The same drawing read afresh: its pictures are all new.
QImage FreshFrame(TDocument& e) {
  TMemoryStream stream;
  e.SaveToStream(stream);
  stream.SetPosition(0);
  TDocument copy;
  copy.LoadFromStream(stream);
  copy.Zoom = e.Zoom;
  copy.SetOffset(e.OffsetX, e.OffsetY);
  for (std::size_t g = 0; g < e.Objects.size(); ++g) copy.Objects[g]->Marked = e.Objects[g]->Marked;
  copy.CreateRegions();
  return Frame(copy, true);
}

class GroupPictureTest : public ::testing::Test {
 protected:
  void SetUp() override {
    EnsureGuiApplication();
    FillSigns(e);
    FitView(e);
    e.CreateRegions();
  }
  TDocument e;
};

TEST_F(GroupPictureTest, AFittedFrameStaysCloseToTheFullDrawing) {
  const QImage full = Frame(e, false), screen = Frame(e, true);
  EXPECT_GT(Pictured(e), e.Objects.size() * 3 / 4);  // most signs came from their pictures
  EXPECT_LE(DifferingShare(screen, full), 0.02);
  // And at sizes in between, through those drawn with thinned points, up to where groups are
  // drawn in full again.
  for (double zoom : {0.05, 0.11, 0.19, 0.5, 1.2}) {
    SCOPED_TRACE(zoom);
    e.Zoom = zoom;
    e.CreateRegionsForView();
    EXPECT_LE(DifferingShare(Frame(e, true), Frame(e, false)), 0.02);
  }
}

TEST_F(GroupPictureTest, LargeGroupsAndExportsDrawInFull) {
  e.Zoom = 2;  // signs of 80 by 100 pixels
  e.CreateRegionsForView();
  EXPECT_TRUE(Frame(e, true) == Frame(e, false));
  EXPECT_EQ(Pictured(e), 0u);
  FitView(e);
  e.CreateRegionsForView();
  TRecordingCanvas exported;  // no visible rectangle, as exports and printing draw
  e.Render(exported);
  EXPECT_EQ(exported.Of("polygon").size(), 3 * e.Objects.size());
  EXPECT_TRUE(exported.Of("image").empty());
}

TEST_F(GroupPictureTest, NoChangeLeavesAnOldPictureShowing) {
  Frame(e, true);  // the pictures made
  for (int i : {7, 8, 9, 61}) ASSERT_TRUE(e.Objects[static_cast<std::size_t>(i)]->Picture) << i;
  const auto command = [this](auto change) {
    e.BeginUndoStep();
    change();
    e.EndUndoStep();
    e.CreateRegions();  // as the window does when a step ends
  };
  // An edit: one sign's polygon reshaped.
  command([this] {
    for (TVertex& v : e.Objects[61]->Objects[0]->Vertices) v.x += (v.y - e.Objects[61]->Objects[0]->Vertices[0].y) * 0.8;
  });
  EXPECT_TRUE(Frame(e, true) == FreshFrame(e)) << "edit";
  // Its undo.
  e.Undo();
  e.CreateRegions();
  EXPECT_TRUE(Frame(e, true) == FreshFrame(e)) << "undo";
  // A new colour for a selected sign, which is then let go.
  command([this] {
    e.Objects[7]->Marked = true;
    e.SetBrushColor(0xff0000c0u);
    e.Objects[7]->Marked = false;
  });
  EXPECT_TRUE(Frame(e, true) == FreshFrame(e)) << "style";
  // A selected sign is drawn in full with its frame, and from its picture once let go.
  e.Objects[8]->Marked = true;
  EXPECT_TRUE(Frame(e, true) == FreshFrame(e)) << "selection";
  e.Objects[8]->Marked = false;
  EXPECT_TRUE(Frame(e, true) == FreshFrame(e)) << "selection released";
  // A selected sign dragged across others, without a new measure or state, as a drag moves it.
  e.Objects[9]->Marked = true;
  e.Move(3, 70);
  EXPECT_TRUE(Frame(e, true) == FreshFrame(e)) << "drag";
  e.Objects[9]->Marked = false;
  e.CreateRegions();
  EXPECT_TRUE(Frame(e, true) == FreshFrame(e)) << "drag released";
  // Zoom: the same pictures serve a nearer view.
  e.Zoom = 0.12;
  e.CreateRegionsForView();
  EXPECT_TRUE(Frame(e, true) == FreshFrame(e)) << "zoom";
}

TEST_F(GroupPictureTest, TwoThreadsDrawWhatOneDraws) {
  Frame(e, true);  // the pictures made
  std::uint64_t s = 99;
  const auto next = [&s](double lo, double hi) {
    s = s * 6364136223846793005ull + 1442695040888963407ull;
    return lo + (hi - lo) * static_cast<double>(s >> 11) / static_cast<double>(1ull << 53);
  };
  const std::size_t shared = TPictureLayer::SharedFrom;
  for (int view = 0; view < 20; ++view) {
    e.Zoom = next(0.03, 0.2);
    e.SetOffset(static_cast<std::int32_t>(next(-600, 100)), static_cast<std::int32_t>(next(-600, 100)));
    e.CreateRegionsForView();
    TPictureLayer::SharedFrom = 1;
    const QImage two = Frame(e, true);
    TPictureLayer::SharedFrom = static_cast<std::size_t>(-1);
    const QImage one = Frame(e, true);
    TPictureLayer::SharedFrom = shared;
    EXPECT_TRUE(two == one) << "view " << view << " at zoom " << e.Zoom;
  }
}

// A screen's frame drawn in two bands on two threads is the frame one thread draws, pixel for
// pixel, over random views of signs crossed by lines and a text, with a large shape and a selected
// group across the bands' border, over a photo; and one thread draws what the plain screen drawing
// draws.
TEST_F(GroupPictureTest, BandsDrawWhatOneThreadDraws) {
  auto add = [this](TShapeKind kind, std::vector<TVertex> vertices, double pen, TAlphaColor colour) {
    auto g = std::make_unique<TGroup>();
    auto o = std::make_unique<TShape>();
    o->Kind = kind;
    o->Vertices = std::move(vertices);
    o->Pen.Width = pen;
    o->Pen.Color = colour;
    o->Brush.Color = colour;
    g->Objects.push_back(std::move(o));
    e.Objects.push_back(std::move(g));
  };
  for (int k = 0; k < 6; ++k)
    add(TShapeKind::Polyline, {{0, k * 400.0, 0, false, {}}, {2400, k * 400.0 + 250, 0, false, {}}}, 3, 0xff2050c0u);
  add(TShapeKind::Polygon, {{300, 300, 0, false, {}}, {1900, 900, 0, false, {}}, {700, 2100, 0, false, {}}}, 1,
      0x8040a040u);
  add(TShapeKind::Text, {{600, 1000, 0, false, {}}, {1500, 1120, 0, false, {}}}, 1, 0xff000000u);
  e.Objects.back()->Objects[0]->Text = QStringLiteral("Amun-Re, lord of the thrones");
  e.Objects.back()->Objects[0]->Font.Size = 40;
  e.Objects[1200]->Marked = true;
  // A photo under it all, half transparent, shown at many scales.
  QImage photo(300, 200, QImage::Format_RGB32);
  for (int y = 0; y < photo.height(); ++y)
    for (int x = 0; x < photo.width(); ++x) photo.setPixel(x, y, qRgb(x % 256, y % 256, (x * y) % 256));
  e.Background.SetPicture(photo, QStringLiteral("photo.png"), QPointF(-100, -100), 8);
  e.Background.SetOpacity(0.5);
  std::uint64_t s = 4242;
  const auto next = [&s](double lo, double hi) {
    s = s * 6364136223846793005ull + 1442695040888963407ull;
    return lo + (hi - lo) * static_cast<double>(s >> 11) / static_cast<double>(1ull << 53);
  };
  const QRect all(0, 0, kWidth, kHeight);
  for (int view = 0; view < 20; ++view) {
    e.Zoom = next(0.03, 1.5);
    e.SetOffset(static_cast<std::int32_t>(next(-1800, 100)), static_cast<std::int32_t>(next(-1800, 100)));
    e.CreateRegions();
    QImage two(kWidth, kHeight, QImage::Format_ARGB32_Premultiplied), one = two;
    RenderScreen(e, two, all, 2);
    RenderScreen(e, one, all, 1);
    EXPECT_TRUE(two == one) << "view " << view << " at zoom " << e.Zoom;
    EXPECT_TRUE(one == Frame(e, true)) << "view " << view << " at zoom " << e.Zoom;
  }
}

// A damaged document may leave a group's picture to be shown far larger than it was made for,
// wider than a row of the blend can take: it is left out, and nothing is written past the row.
TEST(GroupPictureLayer, APictureShownFarLargerThanItsMaskIsLeftOut) {
  EnsureGuiApplication();
  TGroupPicture picture;
  picture.Scale = 1e-3;  // a mask pixel for a thousand world units
  picture.LevelCount = 1;
  picture.Levels[0] = {3, 3, 0};
  picture.Alpha.assign(9, 255);
  const TViewTransform view{1, 0, 0};  // shown at 1000 view pixels a mask pixel
  TPictureLayer layer(400, 300, view);
  layer.Blend(picture, OpaqueBlack, TRectF{0, 0, 4, 4});
  TRecordingCanvas canvas;
  layer.Flush(canvas);
  EXPECT_TRUE(canvas.Of("image").empty());
}

// A group whose box is wider than the largest number (coordinates near it on either side) has
// no picture to be drawn from: its mask's size would not be a number.
TEST(GroupPictureLayer, ABoxWiderThanTheLargestNumberHasNoPicture) {
  TDocument e;
  auto g = std::make_unique<TGroup>();
  auto o = std::make_unique<TShape>();
  o->Kind = TShapeKind::Polygon;
  o->Brush.Color = OpaqueBlack;
  o->Vertices = {{-1e308, 0, 0, false, {}}, {1e308, 0, 0, false, {}}, {0, 5, 0, false, {}}};
  g->Objects.push_back(std::move(o));
  e.Objects.push_back(std::move(g));
  e.CreateRegions();
  TGroup& group = *e.Objects[0];
  ASSERT_NE(group.PictureColour, 0u);  // one opaque colour at depth zero: it may have one
  const TGroupPicture* picture = GroupPicture(group);
  ASSERT_NE(picture, nullptr);
  EXPECT_EQ(picture->LevelCount, 0);
}

}  // namespace

// Signs of ten concentric rings of a hundred vertices, fills between lines of a pixel, of half a
// pixel and of three pixels, in several colours, one fill half transparent: the rings of the
// benchmark's document, from a few dozen pixels down to where they are drawn in full again.
class RingSignsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    EnsureGuiApplication();
    for (int g = 0; g < 16 * 12; ++g) {
      auto group = std::make_unique<TGroup>();
      const double cx = (g % 16) * 250.0 + 125, cy = (g / 16) * 250.0 + 125;
      for (int p = 0; p < 10; ++p) {
        auto o = std::make_unique<TShape>();
        o->Kind = p % 2 ? TShapeKind::Polyline : TShapeKind::Polygon;
        o->Brush.Color = p == 4 ? 0x80206080u : (g % 3 == 0 ? 0xff8b4513u : 0xff2a6f2au);
        o->Pen.Color = g % 2 ? 0xff000000u : 0xff3040c0u;
        o->Pen.Width = p == 5 ? 3 : (p == 7 ? 0.5 : 1);
        const double r = 20.0 + 10.0 * p;
        for (int v = 0; v < 100; ++v) {
          const double a = 6.283185307179586 * v / 100;
          o->Vertices.push_back(TVertex{cx + r * std::cos(a), cy + r * std::sin(a) * 0.8, 0, false, {}});
        }
        group->Objects.push_back(std::move(o));
      }
      e.Objects.push_back(std::move(group));
    }
    e.SetOffset(0, 0);
  }
  void ShowAt(double zoom) {
    e.Zoom = zoom;
    e.CreateRegions();
  }
  TDocument e;
};

// A sign is 220 world units wide: drawn with thinned points up to 64 pixels, in full above.
TEST_F(RingSignsTest, TheScreenStaysCloseToTheFullDrawingAndIsItWhereNothingIsThinned) {
  const struct {
    double zoom;
    bool thinned;
  } kCases[] = {{0.06, true}, {0.1, true}, {0.12, true}, {0.2, true}, {0.28, true}, {0.35, false}, {1, false}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.zoom);
    ShowAt(c.zoom);
    ASSERT_EQ(e.Objects[0]->Region.Width() <= kThinGroupPixels, c.thinned);
    const QImage screen = Frame(e, true), full = Frame(e, false);
    if (c.thinned) {
      EXPECT_LE(DifferingShare(screen, full), 0.02);
    } else {
      EXPECT_TRUE(screen == full);
    }
  }
}

// Lines of a pixel lose the points the screen cannot tell apart, as fills do; a wider pen keeps
// every point, for its joins.
TEST_F(RingSignsTest, OnlyLinesOfAPixelAreThinned) {
  ShowAt(0.1);
  TRecordingCanvas canvas;
  canvas.SetVisibleRect(TRectF{0, 0, kWidth, kHeight});
  e.Render(canvas);
  std::size_t hairlines = 0, wide = 0;
  for (const auto& call : canvas.Of("polyline")) {
    if (call.Thickness > 1) {
      EXPECT_EQ(call.Points.size(), 100u);
      ++wide;
    } else {
      EXPECT_LT(call.Points.size(), 100u);
      ++hairlines;
    }
  }
  EXPECT_GT(wide, 0u);
  EXPECT_GT(hairlines, 2 * wide);
}
