// Drawing objects: defaults, copies, view mapping, bounds, dimensions and centres.
#include <gtest/gtest.h>

#include "TestDocument.h"

namespace {

// Checks single drawing objects: their starting values, what each way of copying carries over, how
// vertices map to view coordinates, and the measures taken from them. World coordinates pass
// through the engine's view, which applies offset, depth and zoom, so tests that depend on it set
// the zoom before mapping. Expected values are worked out by hand from two-point shapes, and
// several pin down rounding or the unusual rectangle form that the bounds use.
class ObjectTest : public ::testing::Test {
 protected:
  TDocument engine;
};

TEST_F(ObjectTest, NewObjectHasTheDefaults) {
  TShape o;
  EXPECT_EQ(o.Kind, TShapeKind::None);
  EXPECT_EQ(o.GetVertexCount(), 0);
  EXPECT_EQ(o.Pen.Color, 0xff000000u);
  EXPECT_EQ(o.Pen.Width, 0.0);
  EXPECT_EQ(o.Pen.Alpha, 1);
  EXPECT_EQ(o.Brush.Color, 0xff000000u);
  EXPECT_EQ(o.Font.Color, 0xff000000u);
  EXPECT_EQ(o.Font.Size, 14);
  EXPECT_EQ(o.Font.Style, 0);
  EXPECT_EQ(o.Font.Name, QStringLiteral("Default"));
  EXPECT_TRUE(o.DrawMarker);
  EXPECT_EQ(o.Status, 0);
  EXPECT_EQ(engine.InsertObject->Brush.Color, 0xff000000u);
}

TEST_F(ObjectTest, CopyKeepsMarksButResetsGrabStateAndOwnsItsVertices) {
  auto src = MakeObject(TShapeKind::Polygon, {{1, 2}, {3, 4}});
  src->Marked = true;
  src->Status = 2;
  src->TextLength = 5;
  src->Editable = true;
  src->DrawMarker = false;
  src->ChunkSize = 99;
  src->Vertices[1].Marked = true;

  // The copy constructor carries over the object's mark and its vertices with their marks, but
  // puts Status, TextLength, Editable, DrawMarker and ChunkSize back to their defaults.
  TShape copy(*src);
  EXPECT_TRUE(copy.Marked);
  EXPECT_EQ(copy.Status, 0);
  EXPECT_EQ(copy.TextLength, 0);
  EXPECT_FALSE(copy.Editable);
  EXPECT_TRUE(copy.DrawMarker);
  EXPECT_EQ(copy.ChunkSize, 0);
  EXPECT_TRUE(copy.Vertices[1].Marked);
  copy.Vertices[0].x = 100;
  EXPECT_EQ(src->Vertices[0].x, 1);

  TGroup g;
  // Add follows other rules than the copy constructor: the mark is dropped, TextLength survives,
  // and ObjCount is set to the number of vertices. The source still has its mark and Status 2
  // here, so the cleared values belong to the stored object alone.
  g.Add(*src);
  const TShape& added = *g.Objects[0];
  EXPECT_FALSE(added.Marked);
  EXPECT_EQ(added.Status, 0);
  EXPECT_EQ(added.TextLength, 5);
  EXPECT_EQ(added.ObjCount, 2);
  EXPECT_NE(added.Vertices.data(), src->Vertices.data());
}

TEST_F(ObjectTest, ViewMappings) {
  auto o = MakeObject(TShapeKind::Polyline, {{1000, 500}});
  engine.SetZoom(0.1);
  std::vector<TPointF> points;
  engine.View().Map(o->Vertices, points);
  EXPECT_FLOAT_EQ(points[0].x, 100);
  EXPECT_FLOAT_EQ(points[0].y, 50);
  // The offset is in world units and is added before zooming: (1000 - 200) * 0.1 = 80. Map also
  // replaces what the vector held, since index 0 shows the new value.
  engine.SetOffset(-200, 0);
  engine.View().Map(o->Vertices, points);
  EXPECT_FLOAT_EQ(points[0].x, 80);
  EXPECT_FLOAT_EQ(points[0].y, 50);

  // Depth 1000 halves the distance from the view origin.
  engine.SetOffset(0, 0);
  o->Vertices.push_back(TVertex{1000, 500, 1000, false, {}});
  engine.View().Map(o->Vertices, points);
  EXPECT_FLOAT_EQ(points[1].x, points[0].x / 2);
  EXPECT_FLOAT_EQ(points[1].y, points[0].y / 2);

  auto lib = MakeObject(TShapeKind::Polyline, {{0, 0}, {100, 40}});
  // The library sheet adds its margin of 15 after zooming, so x = 100 gives 100 * 0.5 + 15 = 65.
  TViewTransform::LibrarySheet(0.5, engine.PerspectiveOffset).Map(lib->Vertices, points);
  EXPECT_FLOAT_EQ(points[0].x, 15);
  EXPECT_FLOAT_EQ(points[0].y, 15);
  EXPECT_FLOAT_EQ(points[1].x, 65);
  EXPECT_FLOAT_EQ(points[1].y, 35);

  // Rounded mapping: ties to even.
  engine.SetZoom(1.0);
  // Zoom 1 and a zero offset hand the coordinates to the rounding unchanged. Rounding halves up
  // would give 1 and 3 for 0.5 and 2.5 instead of 0 and 2.
  auto r = MakeObject(TShapeKind::Polyline, {{0.5, 1.5}, {2.5, -0.5}});
  std::vector<TPoint> rounded;
  for (const TVertex& v : r->Vertices)
    rounded.push_back({RoundToInt(engine.View().X(v)), RoundToInt(engine.View().Y(v))});
  ASSERT_EQ(rounded.size(), 2u);
  EXPECT_EQ(rounded[0], (TPoint{0, 2}));
  EXPECT_EQ(rounded[1], (TPoint{2, 0}));
}

TEST_F(ObjectTest, BoundsFormCarriesTheLargestCornerInWidthAndHeight) {
  // Right is Left plus the largest x, 10 + 30 = 40, and Bottom is 20 + 50 = 70. Width() therefore
  // returns the largest x, not the extent of 20.
  const TRectF r = TShape::BoundsRectOfPoints({{10, 20}, {30, 50}});
  EXPECT_EQ(r, (TRectF{10, 20, 40, 70}));
  EXPECT_FLOAT_EQ(r.Width(), 30);
  EXPECT_FLOAT_EQ(r.Height(), 50);

  engine.SetZoom(0.5);
  auto o = MakeObject(TShapeKind::Polygon, {{10, 20}, {30, 50}});
  // Points are mapped before the form is built: (5, 10) and (15, 25) give Right 5 + 15 and Bottom
  // 10 + 25. GetClearBounds takes the same view but leaves the zoom out.
  EXPECT_EQ(o->GetBounds(engine.View()), (TRectF{5, 10, 20, 35}));
  EXPECT_EQ(o->GetClearBounds(engine.View()), (TRectF{10, 20, 40, 70}));
}

TEST_F(ObjectTest, DimensionsAndCentres) {
  // The maximum never falls below 0, so the largest x of -2 is reported as 0. The minimum has no
  // such limit: the smallest y stays 3.
  auto neg = MakeObject(TShapeKind::Polyline, {{-5, 3}, {-2, 7}});
  EXPECT_FLOAT_EQ(neg->GetMaxDimension().x, 0);
  EXPECT_FLOAT_EQ(neg->GetMaxDimension().y, 7);
  EXPECT_FLOAT_EQ(neg->GetMinDimension().x, -5);
  EXPECT_FLOAT_EQ(neg->GetMinDimension().y, 3);

  // Without vertices the measures checked here give 0, so callers need no test for an empty
  // object.
  TShape empty;
  EXPECT_FLOAT_EQ(empty.GetMaxDimension().x, 0);
  EXPECT_FLOAT_EQ(empty.GetMinDimension().y, 0);
  EXPECT_EQ(empty.CenterOfPoints().x, 0);

  auto c = MakeObject(TShapeKind::Polyline, {{0.5, 1}, {2.5, 3}});
  c->Vertices[0].Marked = true;
  EXPECT_DOUBLE_EQ(c->CenterOfPoints().x, 1.0);  // 0.5 rounds to 0 and 2.5 to 2
  EXPECT_DOUBLE_EQ(c->CenterOfPoints().y, 2.0);
  EXPECT_FALSE(c->GetCenter().Marked);

  engine.SetZoom(2);
  // The view centre uses unrounded points: x maps to 1 and 5, whose mean is 3. Rounding first, as
  // CenterOfPoints does, would give 2.
  const TPointF f = c->CenterOfPointsF(engine.View());
  EXPECT_FLOAT_EQ(f.x, 3);
  EXPECT_FLOAT_EQ(f.y, 4);

  EXPECT_EQ(TShape::Average(3, 1), 2);
  EXPECT_EQ(TShape::Average(1, 3), 2);
}

TEST_F(ObjectTest, MarksOfObjectsAndVertices) {
  auto o = MakeObject(TShapeKind::Polyline, {{0, 0}, {1, 1}});
  o->Vertices[0].Marked = true;
  // Two calls cancel out and leave vertex marks alone, whereas UnMark below clears those too.
  o->SetMark();
  o->SetMark();
  EXPECT_FALSE(o->IsMarked());
  EXPECT_TRUE(o->Vertices[0].Marked);
  o->Mark();
  o->UnMark();
  EXPECT_FALSE(o->IsMarked());
  EXPECT_FALSE(o->Vertices[0].Marked);
}

}  // namespace
