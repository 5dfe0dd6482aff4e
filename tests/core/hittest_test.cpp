// Regions, point containment, band hulls, object and document searches, and grabbing.
#include <gtest/gtest.h>

#include <limits>

#include "TestDocument.h"

namespace {

class HitTest : public ::testing::Test {
 protected:
  void SetUp() override { engine.Zoom = 1.0; }
  TGroup& AddGroup(std::unique_ptr<TShape> o, bool open = false) {
    auto g = std::make_unique<TGroup>();
    g->Objects.push_back(std::move(o));
    g->SetEditable(open);
    engine.Objects.push_back(std::move(g));
    return *engine.Objects.back();
  }
  TDocument engine;
};

struct PointCase {
  int x, y;
  bool hit;
};

TEST_F(HitTest, BandOfAHorizontalLine) {
  auto line = MakeObject(TShapeKind::Polyline, {{0, 100}, {100, 100}});
  line->CreateRegion(engine.View());
  for (const PointCase& c : {PointCase{50, 97, true}, PointCase{50, 103, true}, PointCase{50, 100, true},
                             PointCase{50, 93, false}, PointCase{50, 107, false}, PointCase{103, 100, false},
                             PointCase{-3, 100, false}, PointCase{1, 100, true}, PointCase{99, 104, true}}) {
    SCOPED_TRACE(testing::Message() << c.x << "," << c.y);
    EXPECT_EQ(line->Contains(c.x, c.y, engine.HitView()), c.hit);
  }
}

TEST_F(HitTest, VerticalLineIsHitThroughItsSideBand) {
  auto line = MakeObject(TShapeKind::Polyline, {{50, 0}, {50, 100}});
  EXPECT_TRUE(line->Contains(47, 50, engine.HitView()));
  EXPECT_TRUE(line->Contains(53, 50, engine.HitView()));
  EXPECT_FALSE(line->Contains(57, 50, engine.HitView()));
}

TEST_F(HitTest, BoxesInsteadOfBandsWhenRealtimeRegionsAreOff) {
  engine.SetRealtimeRegions(false);
  auto diagonal = MakeObject(TShapeKind::Polyline, {{10, 10}, {50, 50}});
  diagonal->CreateRegion(engine.View());
  EXPECT_EQ(diagonal->Region, (TRectF{10, 10, 50, 50}));
  // Half-open: left and top edges inside, right and bottom edges outside.
  for (const PointCase& c : {PointCase{45, 15, true}, PointCase{10, 10, true}, PointCase{49, 49, true},
                             PointCase{50, 30, false}, PointCase{30, 50, false}, PointCase{9, 30, false}}) {
    SCOPED_TRACE(testing::Message() << c.x << "," << c.y);
    EXPECT_EQ(diagonal->Contains(c.x, c.y, engine.HitView()), c.hit);
  }
}

TEST_F(HitTest, PointInPolygonRule) {
  const std::vector<TPointF> square{{0, 0}, {10, 0}, {10, 10}, {0, 10}};
  const std::vector<TPointF> closedSquare{{0, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0}};
  const std::vector<TPointF> triangle{{0, 0}, {10, 0}, {10, 10}};  // closed by the test
  struct Case {
    const std::vector<TPointF>* polygon;
    TPointF p;
    bool inside;
  };
  for (const Case& c : {Case{&square, {5, 5}, true}, Case{&square, {0, 5}, false}, Case{&square, {10, 5}, false},
                        Case{&square, {5, 0}, true}, Case{&square, {5, 10}, false}, Case{&square, {11, 5}, false},
                        Case{&closedSquare, {5, 5}, true}, Case{&closedSquare, {-1, 5}, false},
                        Case{&triangle, {8, 4}, true}, Case{&triangle, {2, 6}, false}}) {
    SCOPED_TRACE(testing::Message() << c.p.x << "," << c.p.y << " of " << c.polygon->size() << " points");
    EXPECT_EQ(TShape::PtInRgn(*c.polygon, c.p), c.inside);
  }
  EXPECT_FALSE(TShape::PtInRgn({}, {0, 0}));
}

TEST_F(HitTest, VertexNearThePointer) {
  auto o = MakeObject(TShapeKind::Polyline, {{106, 95}, {105.4, 95}, {94, 106}});
  EXPECT_EQ(o->VertexAt(100, 100, engine.View()), 1);  // 105.4 rounds to 105, inside 94..105
  EXPECT_EQ(o->VertexAt(100, 89, engine.View()), -1);
  auto far = MakeObject(TShapeKind::Polyline, {{106, 95}, {94, 106}});
  EXPECT_EQ(far->VertexAt(100, 100, engine.View()), -1);
}

TEST_F(HitTest, GrabTogglesTheVertexMarkEachTime) {
  auto o = MakeObject(TShapeKind::Polyline, {{0, 100}, {100, 100}});
  for (const bool expected : {true, false, true}) {
    o->Status = 0;
    EXPECT_TRUE(o->Grab(101, 99, engine.HitView()));
    EXPECT_EQ(o->Vertices[1].Marked, expected);
    EXPECT_EQ(o->Status, 2);
    EXPECT_TRUE(o->Marked);
  }
  auto other = MakeObject(TShapeKind::Polyline, {{0, 0}, {10, 0}});
  EXPECT_FALSE(other->Grab(50, 50, engine.HitView()));
  EXPECT_EQ(other->Status, 1);  // tested, so grabbed whole, though not hit
  EXPECT_FALSE(other->Marked);
}

TEST_F(HitTest, RegionsOfGroupsAndDocument) {
  TGroup& g = AddGroup(MakeObject(TShapeKind::Polyline, {{10, 20}, {30, 40}}));
  g.Objects.push_back(MakeObject(TShapeKind::Polygon, {{50, 5}, {60, 15}, {55, 25}}));
  engine.CreateRegions();
  EXPECT_EQ(g.Region, (TRectF{10, 5, 60, 40}));
  EXPECT_EQ(engine.Region, (TRectF{10, 5, 60, 40}));
  engine.Objects.push_back(std::make_unique<TGroup>());  // an empty group reaches the origin
  engine.CreateRegions();
  EXPECT_EQ(engine.Region, (TRectF{0, 0, 60, 40}));
}

// A drawing large enough for its regions to be measured on two threads: every group's region,
// and the document's, are those the groups give when measured one by one.
TEST_F(HitTest, RegionsOfALargeDrawingAreThoseOfItsGroups) {
  engine.SetZoom(0.37);
  engine.SetOffset(-13, 7);
  for (int g = 0; g < 400; ++g) {
    auto group = std::make_unique<TGroup>();
    auto o = MakeObject(TShapeKind::Polygon, {});
    // Uneven groups, so that the split falls inside the list, and one point without a place.
    for (int i = 0; i < 100 + (g * 37) % 1500; ++i)
      o->Vertices.push_back(TVertex{g * 10.0 + i % 97, g * 3.0 - i % 89, (i % 5) * 1.5, false, {}});
    if (g == 123) o->Vertices[5].x = std::numeric_limits<double>::infinity();
    group->Objects.push_back(std::move(o));
    engine.Objects.push_back(std::move(group));
  }
  engine.CreateRegions();
  TRectF whole{};
  for (std::size_t i = 0; i < engine.Objects.size(); ++i) {
    TGroup alone;
    alone.Objects.push_back(std::make_unique<TShape>(*engine.Objects[i]->Objects[0]));
    alone.CreateRegions(engine.View());
    ASSERT_EQ(engine.Objects[i]->Region, alone.Region) << "group " << i;
    if (i == 0)
      whole = alone.Region;
    else
      whole.Unite(alone.Region);
  }
  EXPECT_EQ(engine.Region, whole);
}

TEST_F(HitTest, DocumentSearchOrder) {
  // Group 0 is open with two objects; group 1, above it, is closed and covers the first one.
  TGroup& open = AddGroup(MakeObject(TShapeKind::Polygon, {{0, 0}, {40, 0}, {40, 40}, {0, 40}}), true);
  open.Objects.push_back(MakeObject(TShapeKind::Polygon, {{100, 0}, {140, 0}, {140, 40}, {100, 40}}));
  open.SetEditable(true);
  AddGroup(MakeObject(TShapeKind::Polygon, {{20, 20}, {60, 20}, {60, 60}, {20, 60}}));
  AddGroup(MakeObject(TShapeKind::Polyline, {{200, 100}, {300, 100}}), true);
  engine.CreateRegions();
  // The line lies on the document region's bottom edge. In edit mode the region does not cut
  // off its lower band, nor the handle of its end vertex, which reaches past the region.
  struct Case {
    int x, y, world, group, object, vertex;
  };
  for (const Case& c :
       {Case{30, 30, 1, 1, -1, -1}, Case{10, 10, 1, 0, 0, -1}, Case{2, 2, 1, 0, 0, 0}, Case{120, 20, 1, 0, 1, -1},
        Case{80, 20, -1, -1, -1, -1}, Case{250, 97, 1, 2, 0, -1}, Case{250, 104, 1, 2, 0, -1},
        Case{303, 100, 1, 2, 0, 1}, Case{250, 107, -1, -1, -1, -1}, Case{310, 100, -1, -1, -1, -1}}) {
    SCOPED_TRACE(testing::Message() << c.x << "," << c.y);
    std::int32_t w = 0, g = 0, o = 0, v = 0;
    engine.IsOn2DObject(c.x, c.y, w, g, o, v);
    EXPECT_EQ(w, c.world);
    EXPECT_EQ(g, c.group);
    EXPECT_EQ(o, c.object);
    EXPECT_EQ(v, c.vertex);
  }
}

TEST_F(HitTest, OpenGroupAboveFallsThroughBetweenItsObjects) {
  AddGroup(MakeObject(TShapeKind::Polygon, {{40, 0}, {60, 0}, {60, 40}, {40, 40}}));
  TGroup& open = AddGroup(MakeObject(TShapeKind::Polygon, {{0, 0}, {30, 0}, {30, 40}, {0, 40}}), true);
  open.Objects.push_back(MakeObject(TShapeKind::Polygon, {{70, 0}, {100, 0}, {100, 40}, {70, 40}}));
  open.SetEditable(true);
  engine.CreateRegions();
  std::int32_t w = 0, g = 0, o = 0, v = 0;
  engine.IsOn2DObject(50, 20, w, g, o, v);  // inside the open group's region, on none of its objects
  EXPECT_EQ(g, 0);
  EXPECT_EQ(o, -1);
}

TEST_F(HitTest, GrabMarksTheTopmostGroupAndLeavesEditMode) {
  TGroup& open = AddGroup(MakeObject(TShapeKind::Polygon, {{0, 0}, {40, 0}, {40, 40}, {0, 40}}), true);
  TGroup& closed = AddGroup(MakeObject(TShapeKind::Polygon, {{100, 0}, {140, 0}, {140, 40}, {100, 40}}));
  closed.Objects.push_back(MakeObject(TShapeKind::Polyline, {{100, 0}, {110, 10}}));
  engine.CreateRegions();

  engine.Grab(10, 10);  // an object of the open group
  EXPECT_TRUE(open.Marked);
  EXPECT_TRUE(open.Objects[0]->Marked);
  EXPECT_TRUE(open.Editable);

  engine.Grab(120, 20);  // the closed group: its last object is grabbed, edit mode ends
  EXPECT_TRUE(closed.Marked);
  EXPECT_TRUE(closed.Objects[1]->Marked);
  EXPECT_EQ(closed.Objects[1]->Status, 1);
  EXPECT_FALSE(closed.Objects[0]->Marked);
  EXPECT_FALSE(open.Editable);
  EXPECT_FALSE(open.Objects[0]->Editable);
  EXPECT_TRUE(open.Marked);  // grabbing adds to the selection
}

TEST_F(HitTest, ObjectsWithoutVerticesAreNeverHit) {
  TGroup& g = AddGroup(std::make_unique<TShape>(), true);
  g.Objects.push_back(MakeObject(TShapeKind::Polyline, {{10, 10}, {20, 10}}));
  g.SetEditable(true);
  engine.CreateRegions();
  EXPECT_EQ(g.Region, (TRectF{10, 10, 20, 10}));
  std::int32_t body = 0, vertex = 0;
  g.FindObjectAt(0, 0, engine.HitView(), body, vertex);
  EXPECT_EQ(body, -1);
  EXPECT_FALSE(g.Objects[0]->Grab(0, 0, engine.HitView()));
}

// A document holding only a horizontal or vertical line has a region without height or width;
// its thin side is widened to the pick band, so the line can be clicked, open or closed, with
// bands or with boxes. Regions of some size keep their half-open edges.
TEST_F(HitTest, LoneAxisLinesCanBePicked) {
  // handle: the point lies in the handle of an end vertex, which an open group's search finds.
  struct Case {
    std::initializer_list<std::pair<double, double>> line;
    int x, y;
    bool hit, handle;
  };
  const Case cases[] = {
      {{{200, 100}, {300, 100}}, 250, 100, true, false}, {{{200, 100}, {300, 100}}, 250, 97, true, false},
      {{{200, 100}, {300, 100}}, 250, 104, true, false}, {{{200, 100}, {300, 100}}, 250, 106, false, false},
      {{{200, 100}, {300, 100}}, 250, 93, false, false}, {{{200, 100}, {300, 100}}, 303, 100, false, true},
      {{{200, 100}, {300, 100}}, 196, 100, false, true}, {{{50, 10}, {50, 90}}, 50, 40, true, false},
      {{{50, 10}, {50, 90}}, 53, 40, true, false},       {{{50, 10}, {50, 90}}, 56, 40, false, false},
      {{{50, 10}, {50, 90}}, 50, 95, false, true},       {{{20, 20.4}, {60, 20.4}}, 40, 20, true, false},
  };
  for (const bool realtime : {true, false})
    for (const bool open : {false, true})
      for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.line.begin()->first << "," << c.line.begin()->second << " at " << c.x
                                        << "," << c.y << (open ? " open" : " closed")
                                        << (realtime ? " bands" : " boxes"));
        engine.DeleteAllObjects();
        engine.SetRealtimeRegions(realtime);
        AddGroup(MakeObject(TShapeKind::Polyline, c.line), open);
        engine.CreateRegions();
        std::int32_t w = 0, g = 0, o = 0, v = 0;
        engine.IsOn2DObject(c.x, c.y, w, g, o, v);
        const bool hit = c.hit || (open && c.handle);
        EXPECT_EQ(w == 1, hit);
        if (!hit) continue;
        engine.Grab(c.x, c.y);  // the viewport grabs what the search found
        EXPECT_TRUE(engine.MarkedLayersExist());
      }
}

TEST_F(HitTest, WideningLeavesSizedRegionsAndEmptyGroupsAlone) {
  engine.SetRealtimeRegions(false);
  AddGroup(MakeObject(TShapeKind::Polygon, {{100, 100}, {110, 100}, {110, 110}, {100, 110}}));
  engine.Objects.push_back(std::make_unique<TGroup>());  // no points: nothing to pick at the origin
  engine.CreateRegions();
  for (const PointCase& c :
       {PointCase{100, 100, true}, PointCase{109, 109, true}, PointCase{110, 105, false}, PointCase{105, 110, false},
        PointCase{99, 105, false}, PointCase{0, 0, false}, PointCase{2, 2, false}}) {
    SCOPED_TRACE(testing::Message() << c.x << "," << c.y);
    std::int32_t w = 0, g = 0, o = 0, v = 0;
    engine.IsOn2DObject(c.x, c.y, w, g, o, v);
    EXPECT_EQ(w == 1, c.hit);
  }
}

}  // namespace
