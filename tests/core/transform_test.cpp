// Moving, rotating, scaling and mirroring objects, groups and the selection.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "TestDocument.h"

namespace {

class TransformTest : public ::testing::Test {
 protected:
  // By default the group is selected and closed. The returned reference stays good when further
  // groups are added, since each group lives behind its own pointer.
  TGroup& AddGroup(std::unique_ptr<TShape> o, bool marked = true, bool open = false) {
    auto g = std::make_unique<TGroup>();
    g->Objects.push_back(std::move(o));
    g->Marked = marked;
    g->SetEditable(open);
    engine.Objects.push_back(std::move(g));
    return *engine.Objects.back();
  }
  TDocument engine;
};

// Rotations go through sine and cosine, which leave tiny remainders where the exact result is 0,
// hence the tolerance.
void ExpectVertex(const TVertex& v, double x, double y) {
  EXPECT_NEAR(v.x, x, 1e-9);
  EXPECT_NEAR(v.y, y, 1e-9);
}

TEST_F(TransformTest, ObjectFormulas) {
  auto o = MakeObject(TShapeKind::Polyline, {{10, 0}});
  o->RotateAll(M_PI / 2, TVertex{}, TRotationMode::AllObjects, TRotationAxis::XY);
  ExpectVertex(o->Vertices[0], 0, 10);  // a quarter turn clockwise on the screen

  auto m = MakeObject(TShapeKind::Polyline, {{12, 3}, {0, -2}});
  // Mirror replaces y by offset - y, so 3 becomes 10 - 3 = 7 and -2 becomes 12. MirrorV does the
  // same to x: 10 - 12 = -2.
  m->Mirror(10);
  ExpectVertex(m->Vertices[0], 12, 7);
  ExpectVertex(m->Vertices[1], 0, 12);
  m->MirrorV(10);
  ExpectVertex(m->Vertices[0], -2, 7);
  m->Mirror(0.1);  // the offset is a 32-bit float first
  EXPECT_EQ(m->Vertices[0].y, static_cast<double>(0.1f) - 7);

  auto t = MakeObject(TShapeKind::Polyline, {{1, 0}, {0, 1}});
  TXForm quarter;
  // x' = x * eM11 + y * eM21 + eDx and y' = x * eM12 + y * eM22 + eDy, so (1, 0) goes to (0 + 5, 1
  // + 7) = (5, 8).
  quarter.eM11 = 0, quarter.eM12 = 1, quarter.eM21 = -1, quarter.eM22 = 0, quarter.eDx = 5, quarter.eDy = 7;
  t->TransformPoints(quarter);
  ExpectVertex(t->Vertices[0], 5, 8);
  ExpectVertex(t->Vertices[1], 4, 7);

  auto s = MakeObject(TShapeKind::Polyline, {{30, 40}});
  // The factors apply to the distance from (10, 20): 10 + 20 * 2 = 50 and 20 + 20 * 3 = 80.
  s->ScaleAll(2, 3, 10, 20);
  ExpectVertex(s->Vertices[0], 50, 80);
}

// The two planes turn in opposite senses with regard to z: a positive quarter turn takes +y to +z,
// but +x to -z. The coordinate outside the plane stays as it is.
TEST_F(TransformTest, RotationAboutTheDepthAxes) {
  auto o = MakeObject(TShapeKind::Polyline, {{0, 10}});
  o->RotateAll(M_PI / 2, TVertex{}, TRotationMode::AllObjects, TRotationAxis::YZ);
  EXPECT_NEAR(o->Vertices[0].y, 0, 1e-9);
  EXPECT_NEAR(o->Vertices[0].z, 10, 1e-9);
  auto p = MakeObject(TShapeKind::Polyline, {{10, 5}});
  p->RotateAll(M_PI / 2, TVertex{}, TRotationMode::AllObjects, TRotationAxis::XZ);
  EXPECT_NEAR(p->Vertices[0].x, 0, 1e-9);
  EXPECT_NEAR(p->Vertices[0].z, -10, 1e-9);
  EXPECT_EQ(p->Vertices[0].y, 5);
}

// In the open group Status decides for each object: 2 moves just its marked vertices and 0 keeps
// it in place. In a closed group the objects' status is ignored and the whole group moves if it is
// marked.
TEST_F(TransformTest, StatusRulesOfOpenGroupsAndClosedGroupsMoveWhole) {
  auto line = MakeObject(TShapeKind::Polyline, {{0, 0}, {10, 0}, {20, 0}});
  line->Vertices[1].Marked = true;
  auto text = MakeObject(TShapeKind::Text, {{0, 0}, {10, 10}});
  text->Vertices[0].Marked = true;
  auto released = MakeObject(TShapeKind::Polyline, {{0, 0}, {5, 5}});
  TGroup& open = AddGroup(std::move(line), true, true);
  open.Objects.push_back(std::move(text));
  open.Objects.push_back(std::move(released));
  open.Objects.push_back(MakeObject(TShapeKind::Polyline, {{0, 0}, {1, 1}}));  // unmarked
  open.SetEditable(true);
  for (int i = 0; i < 3; ++i) open.Objects[static_cast<std::size_t>(i)]->Marked = true;
  open.Objects[0]->Status = 2;
  open.Objects[1]->Status = 2;
  open.Objects[2]->Status = 0;
  open.Objects[3]->Status = 1;
  TGroup& closed = AddGroup(MakeObject(TShapeKind::Polyline, {{0, 0}, {1, 0}}));  // status 0
  AddGroup(MakeObject(TShapeKind::Polyline, {{0, 0}, {1, 0}}), false);

  engine.Move(3, 4);
  ExpectVertex(open.Objects[0]->Vertices[0], 0, 0);
  ExpectVertex(open.Objects[0]->Vertices[1], 13, 4);  // only the grabbed vertex
  ExpectVertex(open.Objects[1]->Vertices[0], 0, 0);   // a text never moves by a vertex
  ExpectVertex(open.Objects[2]->Vertices[0], 0, 0);
  ExpectVertex(open.Objects[3]->Vertices[0], 0, 0);
  ExpectVertex(closed.Objects[0]->Vertices[1], 4, 4);
  ExpectVertex(engine.Objects[2]->Objects[0]->Vertices[0], 0, 0);
  // Moving an object switches its DrawMarker off; the object that stayed where it was keeps its
  // own.
  EXPECT_FALSE(open.Objects[0]->DrawMarker);
  EXPECT_TRUE(open.Objects[3]->DrawMarker);
  EXPECT_TRUE(open.Modified && closed.Modified);
  EXPECT_FALSE(engine.Objects[2]->Modified);

  // Rotation of a vertex-grabbed object turns all of it.
  engine.Rotate(M_PI, TVertex{});
  ExpectVertex(open.Objects[0]->Vertices[0], 0, 0);
  // This vertex was not marked and so did not take part in the move, but it does turn with the
  // object: (20, 0) becomes (-20, 0). The object with status 0 stays out of the rotation as well.
  ExpectVertex(open.Objects[0]->Vertices[2], -20, 0);
  ExpectVertex(open.Objects[1]->Vertices[1], -10, -10);
  ExpectVertex(open.Objects[2]->Vertices[1], 5, 5);
}

TEST_F(TransformTest, ScaleAboutTheSelectionsTopLeftCorner) {
  engine.Zoom = 0.5;
  // The selection's top-left view corner is (100, 50): world (200, 100).
  TGroup& g = AddGroup(MakeObject(TShapeKind::Polyline, {{200, 100}, {300, 150}}));
  // The bounds are in view units, so world coordinates are multiplied by the zoom: 300 * 0.5 =
  // 150.
  EXPECT_EQ(engine.Get2DSelectedChunksBounds(), (TRect{100, 50, 150, 75}));
  // The distances from the corner are doubled: 200 + 100 * 2 = 400 and 100 + 50 * 2 = 200. Using
  // the second factor would have put y at 350.
  engine.Scale(2, 5);
  ExpectVertex(g.Objects[0]->Vertices[0], 200, 100);
  ExpectVertex(g.Objects[0]->Vertices[1], 400, 200);  // both directions by the first factor
  EXPECT_FALSE(g.Objects[0]->DrawMarker);
  EXPECT_TRUE(g.Modified);

  engine.ViewOffsetX = 20;  // the pixel offset moves the origin: Round(20 / 0.5) = 40 more
  engine.Scale(0.5, 1);
  // The origin is now 200 + 40 = 240, and halving the distance to it gives 240 - 40 * 0.5 = 220.
  ExpectVertex(g.Objects[0]->Vertices[0], 220, 100);
}

TEST_F(TransformTest, SeveralSelectedGroupsFlipAsAWhole) {
  engine.Zoom = 1;
  TGroup& upper = AddGroup(MakeObject(TShapeKind::Polyline, {{0, 0}, {10, 10}}));
  TGroup& lower = AddGroup(MakeObject(TShapeKind::Polyline, {{0, 20}, {10, 30}}));
  TGroup& other = AddGroup(MakeObject(TShapeKind::Polyline, {{0, 100}, {10, 110}}), false);
  // The axis comes from the common box of the marked groups, y 0 to 30, so y becomes 30 - y and
  // the two groups change places. The unmarked group neither moves nor widens the box.
  engine.Mirror();
  ExpectVertex(upper.Objects[0]->Vertices[0], 0, 30);
  ExpectVertex(upper.Objects[0]->Vertices[1], 10, 20);
  ExpectVertex(lower.Objects[0]->Vertices[0], 0, 10);
  ExpectVertex(lower.Objects[0]->Vertices[1], 10, 0);
  ExpectVertex(other.Objects[0]->Vertices[0], 0, 100);
  // Mirroring leaves Modified alone, unlike Move and Scale.
  EXPECT_FALSE(upper.Modified);

  engine.MirrorVertical();
  ExpectVertex(upper.Objects[0]->Vertices[0], 10, 30);
  ExpectVertex(lower.Objects[0]->Vertices[0], 10, 10);
}

TEST_F(TransformTest, MirrorInAnOpenGroupFlipsOnlyMarkedObjects) {
  engine.Zoom = 0.5;
  engine.ViewOffsetY = 10;  // view y 0..20 shows world y 20..60
  TGroup& g = AddGroup(MakeObject(TShapeKind::Polyline, {{0, 0}, {0, 40}}), true, true);
  g.Objects.push_back(MakeObject(TShapeKind::Polyline, {{0, 0}, {0, 8}}));
  g.SetEditable(true);
  g.Objects[0]->Marked = true;
  engine.Mirror();
  // Box in view y: 0..20; offset = (20 + 0 + 10) / 0.5 + 10 / 0.5 = 80.
  ExpectVertex(g.Objects[0]->Vertices[0], 0, 80);
  // Each y becomes 80 - y. The view offset enters the sum twice; without it the sum would be 40
  // and the line would flip in place.
  ExpectVertex(g.Objects[0]->Vertices[1], 0, 40);
  ExpectVertex(g.Objects[1]->Vertices[1], 0, 8);
}

TEST_F(TransformTest, GroupMirrorsAndDimensions) {
  TGroup g;
  g.Objects.push_back(MakeObject(TShapeKind::Polyline, {{-4, 2}, {6, 12}}));
  g.Objects.push_back(MakeObject(TShapeKind::Polyline, {{1, -3}, {2, 4}}));
  EXPECT_EQ(g.GetMaxSignDimension().x, 6);
  EXPECT_EQ(g.GetMinSignDimension().y, -3);
  // With nothing marked the largest values are 0 and the smallest are the group's maximum, so
  // these results do not form a real box until an object is marked.
  EXPECT_EQ(g.GetMaxSelChunkDimension().x, 0);  // nothing marked
  EXPECT_EQ(g.GetMinSelChunkDimension().x, 6);  // the group's largest x
  EXPECT_EQ(g.GetMinSelChunkDimension().y, 12);
  g.Objects[1]->Marked = true;
  EXPECT_EQ(g.GetMinSelChunkDimension().y, -3);
  // The sum is 1, so -3 becomes 1 - (-3) = 4. Mirror touches the marked object alone, while
  // MirrorVAll below takes all objects about the sum 2: -4 becomes 6, and 1 stays 1.
  g.Mirror();  // about min + max of the marked object: -3 + 4
  ExpectVertex(g.Objects[1]->Vertices[0], 1, 4);
  ExpectVertex(g.Objects[0]->Vertices[0], -4, 2);
  g.MirrorVAll();  // about -4 + 6
  ExpectVertex(g.Objects[0]->Vertices[0], 6, 2);
  ExpectVertex(g.Objects[1]->Vertices[0], 1, 4);
  EXPECT_FALSE(g.Modified);
}

TEST_F(TransformTest, RotationCentreAndBounds) {
  engine.Zoom = 0.5;
  AddGroup(MakeObject(TShapeKind::Polyline, {{0, 0}, {10, 20}}));
  AddGroup(MakeObject(TShapeKind::Polyline, {{1000, 1000}, {1010, 1010}}), false);
  // The centre is in whole view units and comes from the marked group alone, whose view box is 5
  // by 10. The unmarked group at 1000 counts only for GetBounds.
  const TVertex c = engine.GetRotationCenter();
  EXPECT_EQ(c.x, 2);  // 2.5 rounds to even
  EXPECT_EQ(c.y, 5);
  EXPECT_EQ(c.z, 0);
  EXPECT_EQ(engine.GetMarkedLayersBounds(), (TRectF{0, 0, 5, 10}));
  EXPECT_EQ(engine.GetBounds(), (TRectF{0, 0, 505, 505}));
  engine.DeleteAllObjects();
  EXPECT_EQ(engine.GetBounds(), (TRectF{}));
}

// Bounds and regions measure only what has a place in the view: no point stored as NaN or
// infinity or at depth -1000, no object without vertices and no empty group widens them.
TEST_F(TransformTest, BoundsAndRegionsSkipWhatHasNoPlaceInTheView) {
  const double nan = std::numeric_limits<double>::quiet_NaN(), inf = std::numeric_limits<double>::infinity();
  engine.Zoom = 1;
  // Only (4, 4) and (104, 54) have a place in the view; the expected values below all follow from
  // these two points.
  TGroup& g = AddGroup(MakeObject(TShapeKind::Polyline, {{4, 4}, {nan, 0}, {104, 54}, {-inf, inf}, {500, 500}}));
  g.Objects[0]->Vertices[4].z = -1000;
  g.Objects.push_back(std::make_unique<TShape>());                               // no vertices
  g.Objects.push_back(MakeObject(TShapeKind::Polygon, {{inf, inf}, {nan, 1}}));  // none placeable
  engine.Objects.push_back(std::make_unique<TGroup>());                          // an empty group
  engine.Objects.back()->Marked = true;
  // The far corner (104, 54) is added to the near one as if it were a size: 4 + 104 = 108 and 4 +
  // 54 = 58. Get2DSelectedChunksBounds and the regions hold the plain corners instead.
  EXPECT_EQ(engine.GetBounds(), (TRectF{4, 4, 108, 58}));  // the bounds form: width and height hold the far corner
  EXPECT_EQ(engine.GetMarkedLayersBounds(), (TRectF{4, 4, 108, 58}));
  EXPECT_EQ(engine.Get2DSelectedChunksBounds(), (TRect{4, 4, 104, 54}));
  EXPECT_EQ(engine.GetObjectWidth(0), 100);
  EXPECT_EQ(engine.GetObjectHeight(0), 50);
  EXPECT_EQ(g.Objects[0]->GetBounds(engine.View()), (TRectF{4, 4, 108, 58}));
  EXPECT_EQ(g.Objects[2]->GetBounds(engine.View()), (TRectF{}));
  // Halfway between the two placed points: (4 + 104) / 2 = 54 and (4 + 54) / 2 = 29.
  const TPointF c = g.Objects[0]->CenterOfPointsF(engine.View());
  EXPECT_EQ(c.x, 54);
  EXPECT_EQ(c.y, 29);
  engine.CreateRegions();
  EXPECT_EQ(g.Objects[0]->Region, (TRectF{4, 4, 104, 54}));
  EXPECT_EQ(g.Objects[2]->Region, (TRectF{}));
  EXPECT_EQ(g.Region, (TRectF{4, 4, 104, 54}));
  // A mirror of the selection keeps its axis on the placed points.
  engine.MirrorMode = TRotationMode::AllObjects;
  engine.Mirror();
  // The axis sum is 4 + 54 = 58, so the two placed points swap their y values. An infinite or NaN
  // coordinate in the box would have spoilt every vertex.
  ExpectVertex(g.Objects[0]->Vertices[0], 4, 54);
  ExpectVertex(g.Objects[0]->Vertices[2], 104, 4);
}

}  // namespace
