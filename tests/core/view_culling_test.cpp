// A screen's frame leaves out the groups wholly outside the view, and regions for a view that only
// moved come from the boxes kept at the last measure: both must give exactly what the plain
// drawing and a full measure give.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

#include "DrawingFixture.h"
#include "RenderParts.h"

namespace {

constexpr int kWidth = 240, kHeight = 160;

// A small deterministic generator: the same document on every platform.
struct TRandom {
  std::uint64_t s = 0x9e3779b97f4a7c15ull;
  double Next() {
    s = s * 6364136223846793005ull + 1442695040888963407ull;
    return static_cast<double>(s >> 11) / static_cast<double>(1ull << 53);
  }
  double In(double lo, double hi) { return lo + (hi - lo) * Next(); }
};

// Groups of polygons and polylines scattered over a field of 4000 x 3000 world units, thick pens
// among them; then the special cases: a text, a shape lying deeper, one with a vertex without a
// place, and a selected group.
void FillDocument(TDocument& e) {
  TRandom r;
  for (int g = 0; g < 300; ++g) {
    auto group = std::make_unique<TGroup>();
    const double cx = r.In(-200, 4000), cy = r.In(-200, 3000);
    for (int k = 0; k < 3; ++k) {
      auto o = std::make_unique<TShape>();
      o->Kind = k == 2 ? TShapeKind::Polyline : TShapeKind::Polygon;
      o->Pen.Width = g % 7 == 0 ? 12 : 1;
      o->Pen.Color = 0xff000000u | static_cast<TAlphaColor>(g * 2654435761u & 0xffffffu);
      o->Brush.Color = 0xff000000u | static_cast<TAlphaColor>(g * 40503u & 0xffffffu);
      const int n = 3 + static_cast<int>(r.In(0, 12));
      for (int i = 0; i < n; ++i) o->Vertices.push_back(TVertex{cx + r.In(-40, 40), cy + r.In(-30, 30), 0, false, {}});
      if (k == 0) {  // every group spans 140 by 100 units: at zoom 1 none is simplified
        o->Vertices.push_back(TVertex{cx - 70, cy - 50, 0, false, {}});
        o->Vertices.push_back(TVertex{cx + 70, cy + 50, 0, false, {}});
      }
      group->Objects.push_back(std::move(o));
    }
    e.Objects.push_back(std::move(group));
  }
  auto text = MakeObject(TShapeKind::Text, {{900, 700}, {990, 720}});
  text->Text = QStringLiteral("a long line of text that runs far past its box");
  text->Font.Size = 12;
  auto deep = MakeObject(TShapeKind::Polygon, {{300, 300}, {700, 300}, {700, 600}, {300, 600}});
  for (TVertex& v : deep->Vertices) v.z = 400;
  auto broken = MakeObject(TShapeKind::Polyline, {{100, 100}, {std::numeric_limits<double>::quiet_NaN(), 5}, {400, 200}});
  auto mixed = MakeObject(TShapeKind::Polyline, {{1500, 900}, {1700, 1100}});
  mixed->Vertices[1].z = -300;
  for (auto* o : {&text, &deep, &broken, &mixed}) {
    auto g = std::make_unique<TGroup>();
    g->Objects.push_back(std::move(*o));
    e.Objects.push_back(std::move(g));
  }
  e.Objects[5]->Marked = true;
}

struct TView {
  const char* name;
  double zoom;
  std::int32_t offsetX, offsetY;
  double perspective = 1000;
  int centreOn = -1;  // a group whose first vertex the view centres on, instead of the offsets
};

// Inside the field, across its edge, far outside it, the whole field fitted, deep inside a
// group, and a nearer viewer.
const TView kViews[] = {
    {"inside", 1, -1000, -800},   {"edge", 1, 180, 150},      {"far outside", 1, 900000, -700000},
    {"fit", 0.045, 210, 210},     {"high zoom", 12, 0, 0, 1000, 10}, {"near viewer", 0.5, -100, -100, 1300},
};

void SetView(TDocument& e, const TView& v) {
  e.Zoom = v.zoom;
  e.SetOffset(v.offsetX, v.offsetY);
  if (v.centreOn >= 0) {
    const TVertex& at = e.Objects[static_cast<std::size_t>(v.centreOn)]->Objects[0]->Vertices[0];
    e.SetOffset(static_cast<std::int32_t>(kWidth / 2 / v.zoom - at.x), static_cast<std::int32_t>(kHeight / 2 / v.zoom - at.y));
  }
  e.PerspectiveOffset = v.perspective;
}

QImage Frame(TDocument& e, bool screen) { return RenderToImage(e, kWidth, kHeight, screen); }

std::size_t DrawnShapes(TDocument& e) {
  TRecordingCanvas canvas;
  canvas.SetVisibleRect(TRectF{0, 0, kWidth, kHeight});
  e.Render(canvas);
  return canvas.Of("polygon").size() + canvas.Of("polyline").size() + canvas.Of("text").size();
}

bool SameRect(const TRectF& a, const TRectF& b) {
  return a.Left == b.Left && a.Top == b.Top && a.Right == b.Right && a.Bottom == b.Bottom;
}

TEST(ViewCulling, RegionsForAMovedViewEqualAFullMeasure) {
  TDocument kept, fresh;
  FillDocument(kept);
  FillDocument(fresh);
  kept.CreateRegions();  // measured once, at the first view
  for (const TView& v : kViews) {
    SCOPED_TRACE(v.name);
    SetView(kept, v);
    SetView(fresh, v);
    kept.CreateRegionsForView();
    fresh.CreateRegions();
    ASSERT_TRUE(kept.RegionsFitView());
    EXPECT_TRUE(SameRect(kept.Region, fresh.Region));
    for (std::size_t g = 0; g < kept.Objects.size(); ++g) {
      const TGroup &a = *kept.Objects[g], &b = *fresh.Objects[g];
      EXPECT_TRUE(SameRect(a.Region, b.Region)) << "group " << g;
      EXPECT_EQ(a.InkMargin, b.InkMargin) << "group " << g;
      // Shapes' regions left behind for the hit tests to work out are not compared; the picks are.
      if (a.ObjectRegionsKept) continue;
      for (std::size_t o = 0; o < a.Objects.size(); ++o)
        EXPECT_TRUE(SameRect(a.Objects[o]->Region, b.Objects[o]->Region)) << "group " << g << " object " << o;
    }
    // What a click takes, over the whole view.
    int hits = 0;
    for (std::int32_t y = 0; y < kHeight; y += 3)
      for (std::int32_t x = 0; x < kWidth; x += 3) {
        std::int32_t objectA, vertexA, objectB, vertexB;
        const std::int32_t picked = kept.PickGroup(x, y, objectA, vertexA);
        ASSERT_EQ(picked, fresh.PickGroup(x, y, objectB, vertexB)) << x << "," << y;
        hits += picked != -1;
      }
    if (std::string_view(v.name) != "far outside") {
      EXPECT_GT(hits, 0);
    }
  }
}

TEST(ViewCulling, AScreenFrameLeavesOutOnlyWhatCannotShow) {
  EnsureGuiApplication();
  TDocument e;
  FillDocument(e);
  const std::size_t all = [&] {
    TRecordingCanvas canvas;  // no visible rectangle: every group
    e.Render(canvas);
    return canvas.Of("polygon").size() + canvas.Of("polyline").size() + canvas.Of("text").size();
  }();
  for (const TView& v : kViews) {
    SCOPED_TRACE(v.name);
    SetView(e, v);
    e.CreateRegionsForView();
    // Identical where no group is small enough to be simplified, close where some are.
    const bool simplified = std::any_of(e.Objects.begin(), e.Objects.end(), [](const auto& g) {
      return g->Region.Width() <= kThinGroupPixels && g->Region.Height() <= kThinGroupPixels;
    });
    if (simplified) {
      EXPECT_LE(DifferingShare(Frame(e, true), Frame(e, false)), 0.02);
    } else {
      EXPECT_TRUE(Frame(e, true) == Frame(e, false));
    }
    if (v.zoom >= 1) {
      EXPECT_FALSE(simplified);  // so that these views are compared pixel for pixel
    }
    const std::size_t drawn = DrawnShapes(e);
    if (std::string_view(v.name) == "fit") {
      EXPECT_EQ(drawn, all);
    } else {
      EXPECT_LT(drawn, all / 2);  // the frame really is cheaper
    }
  }
}

TEST(ViewCulling, ChangesSinceTheRegionsWereMadeAreNeverLeftOut) {
  EnsureGuiApplication();
  TDocument e;
  FillDocument(e);
  SetView(e, kViews[0]);
  e.CreateRegions();
  // An unselected group far off is brought into view by a command: the state moves on, the old
  // regions no longer count, and the frame draws it.
  TGroup& far = *e.Objects[0];
  for (auto& o : far.Objects)
    for (TVertex& v : o->Vertices) {
      v.x = v.x - far.Objects[0]->Vertices[0].x + 1100;
      v.y = v.y - far.Objects[0]->Vertices[0].y + 860;
    }
  e.SetChanged();
  EXPECT_FALSE(e.RegionsFitView());
  EXPECT_TRUE(Frame(e, true) == Frame(e, false));
  // A view-only measure after the change reads the vertices again.
  e.CreateRegionsForView();
  EXPECT_TRUE(e.RegionsFitView());
  EXPECT_TRUE(Frame(e, true) == Frame(e, false));
  // A selected group dragged into view moves without a new measure or state: still drawn.
  TGroup& dragged = *e.Objects[1];
  dragged.Marked = true;
  e.Move(1100 - dragged.Objects[0]->Vertices[0].x, 860 - dragged.Objects[0]->Vertices[0].y);
  EXPECT_TRUE(e.RegionsFitView());
  EXPECT_TRUE(Frame(e, true) == Frame(e, false));
  // And so is a view moved without new regions.
  e.SetOffset(-1020, -800);
  EXPECT_FALSE(e.RegionsFitView());
  EXPECT_TRUE(Frame(e, true) == Frame(e, false));
}

}  // namespace
