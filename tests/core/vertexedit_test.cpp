// Vertex deletion, insertion, splitting, Douglas-Peucker on pixels, and drawing new objects.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>

#include "DouglasPeucker.h"
#include "TestDocument.h"

namespace {

// Builds small shapes in memory, runs one editing operation on them and compares the coordinates,
// marks and counts that remain. Line puts vertex i at (10i, i), so the list from Xs tells which
// vertices survived: 30 is vertex 3. The first tests pass plain pixels to the point reduction, the
// next ones mostly work on a shape or group directly, and the SimplifyTest cases use a TDocument,
// whose zoom and offset decide the pixel grid. Line fills Vertices itself and therefore has to set
// ObjCount too; several tests check that an edit keeps the two in step.
std::unique_ptr<TShape> Line(TShapeKind kind, int n, std::initializer_list<int> marked) {
  auto o = std::make_unique<TShape>();
  o->Kind = kind;
  for (int i = 0; i < n; ++i) o->Vertices.push_back(TVertex{i * 10.0, i * 1.0, 0, false, {}});
  // Each index in marked has to lie between 0 and n - 1, since operator[] does not check it.
  for (int m : marked) o->Vertices[static_cast<std::size_t>(m)].Marked = true;
  o->ObjCount = n;
  return o;
}

// Whole tens and midpoints such as 15 are exact in a double, so callers may compare the result
// with ==.
std::vector<double> Xs(const TShape& o) {
  std::vector<double> r;
  for (const TVertex& v : o.Vertices) r.push_back(v.x);
  return r;
}

TEST(DouglasPeuckerTest, PixelExamples) {
  struct Case {
    std::vector<TPoint> points;
    double tolerance;
    std::vector<std::int32_t> kept;
  };
  // Distances are taken to the foot rounded to a pixel. In the zigzag row the first split keeps
  // (2, 3); then (4, 0) lies 1.79 from the chord (2, 3)-(8, 0), below the tolerance of 2, but its
  // foot (4.8, 1.6) rounds to (5, 2), and the squared distance 5 is above 4, so the point stays.
  const std::vector<Case> cases{
      {{{0, 0}, {5, 1}, {10, 0}}, 1.0, {0, 2}},  // distance² 1 is not above tol² 1
      {{{0, 0}, {5, 1}, {10, 0}}, 0.9, {0, 1, 2}},
      {{{0, 0}, {5, 5}, {10, 10}}, 0.0, {0, 2}},        // on the chord
      {{{0, 0}, {3, 1}, {10, 0}}, 0.0, {0, 1, 2}},      // foot (3, 0): one pixel off
      {{{0, 0}, {0, 0}, {0, 0}, {4, 0}}, 0.0, {0, 3}},  // repeated points go
      {{{0, 0}, {-3, 4}, {10, 0}}, 4.9, {0, 1, 2}},     // before the chord: distance to its start
      {{{0, 0}, {14, 1}, {10, 0}}, 4.0, {0, 1, 2}},     // beyond the chord: distance to its end, 17
      {{{0, 0}, {2, 3}, {4, 0}, {6, 3}, {8, 0}}, 2.0, {0, 1, 2, 3, 4}},
      {{{0, 0}, {5, 2}, {10, 2}, {15, 0}}, 1.0, {0, 1, 3}},  // a tie keeps the earliest
      {{{7, 7}}, 0.0, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.points.size() << " points, t " << c.tolerance);
    EXPECT_EQ(DouglasPeuckerIndices(c.points, c.tolerance), c.kept);
  }
  // This variant returns the points themselves. The middle one is a pixel off the chord, more than
  // 0.9, so all three come back.
  EXPECT_EQ(DouglasPeucker({{0, 0}, {5, 1}, {10, 0}}, 0.9).size(), 3u);
}

TEST(DouglasPeuckerTest, ExtremeCoordinatesAndLongOutlines) {
  // Squared differences of saturated coordinates leave 64 bits; the far point must still win.
  const std::vector<TPoint> huge{{INT_MIN, INT_MIN}, {INT_MAX, INT_MIN}, {INT_MAX, INT_MAX}};
  // One axis can differ by 2^32 - 1, so the sum of two squares comes close to 2^65.
  EXPECT_EQ(DouglasPeuckerIndices(huge, 1.0).size(), 3u);
  // A long curved outline: every range splits again, many levels deep.
  std::vector<TPoint> curve;
  // i * i is computed in int: the last value, 45999², is 2115908001 and still fits below 2^31.
  // More than 46341 points would overflow.
  for (int i = 0; i < 46000; ++i) curve.push_back({i, i * i / 1000});
  const auto kept = DouglasPeuckerIndices(curve, 0.0);
  EXPECT_EQ(kept.front(), 0);
  EXPECT_EQ(kept.back(), 45999);
  EXPECT_TRUE(std::is_sorted(kept.begin(), kept.end()));
}

// Exactly the marked vertices go. An object left with too few points to draw (a line below two,
// a polygon below three) is dropped by its group, never refilled with points the user deleted;
// texts keep their corners; unmarked objects are not touched.
TEST(VertexEditTest, DeleteMarkedVerticesExactly) {
  struct Case {
    TShapeKind kind;
    int n;
    std::initializer_list<int> marked;
    bool objectMarked;
    // An empty outer list means that the object has left the group, not that it stays there
    // without points.
    std::vector<std::vector<double>> xs;  // the group's objects afterwards, besides the witness
  };
  for (const Case& c : {
           Case{TShapeKind::Polyline, 4, {1, 2}, true, {{0, 30}}},
           Case{TShapeKind::Polyline, 4, {0, 1, 3}, true, {}},  // one point left: dropped
           Case{TShapeKind::Polyline, 3, {0, 1}, true, {}},     // once kept its first two, the deleted ones
           Case{TShapeKind::Polygon, 4, {2}, true, {{0, 10, 30}}},
           Case{TShapeKind::Polygon, 4, {0, 3}, true, {}},  // two points of a polygon draw nothing
           Case{TShapeKind::Polygon, 4, {0, 1, 2, 3}, true, {}},
           Case{TShapeKind::Text, 2, {0}, true, {{0, 10}}},
           Case{TShapeKind::Polyline, 4, {1, 2}, false, {{0, 10, 20, 30}}},
       }) {
    TGroup g;
    g.Objects.push_back(Line(TShapeKind::Polyline, 3, {}));  // a witness, unmarked
    // The witness is selected as an object but has no marked vertex: selection alone must not cost
    // it a point.
    g.Objects[0]->Marked = true;
    g.Objects.push_back(Line(c.kind, c.n, c.marked));
    // Vertex marks count only inside a marked object. The last row marks vertices 1 and 2 of an
    // unmarked one, and all four points stay.
    g.Objects[1]->Marked = c.objectMarked;
    g.DeleteSelectedVertex();
    // The loop below indexes Objects by the expected list, so a wrong count has to end the test
    // here.
    ASSERT_EQ(g.Objects.size(), c.xs.size() + 1);
    EXPECT_EQ(Xs(*g.Objects[0]), (std::vector<double>{0, 10, 20}));
    for (std::size_t i = 0; i < c.xs.size(); ++i) {
      EXPECT_EQ(Xs(*g.Objects[i + 1]), c.xs[i]);
      EXPECT_EQ(g.Objects[i + 1]->ObjCount, g.Objects[i + 1]->GetVertexCount());
    }
  }
}

// An open group whose every point is deleted goes with them; closed groups and open groups
// that were empty before are left.
TEST(VertexEditTest, DeletingEveryPointRemovesTheOpenGroup) {
  TDocument engine;
  // Group 0 is closed with all its points marked, group 1 is open with all its points marked,
  // group 2 is open and empty. Only group 1 may go, which moves the old group 2 to index 1.
  for (int i = 0; i < 3; ++i) engine.Objects.push_back(std::make_unique<TGroup>());
  engine.Objects[0]->Objects.push_back(Line(TShapeKind::Polyline, 2, {0, 1}));
  engine.Objects[0]->Objects[0]->Marked = true;
  engine.Objects[1]->Objects.push_back(Line(TShapeKind::Polygon, 3, {0, 1, 2}));
  engine.Objects[1]->Objects[0]->Marked = true;
  engine.Objects[1]->SetEditable(true);
  engine.Objects[2]->SetEditable(true);
  engine.DeleteSelected2DVertex();
  ASSERT_EQ(engine.GetObjectCount(), 2);
  EXPECT_EQ(engine.Objects[0]->GetChunksCount(), 1);  // closed: untouched
  EXPECT_EQ(engine.Objects[1]->GetChunksCount(), 0);  // empty before
}

TEST(VertexEditTest, SubdivideBetweenMarkedNeighbours) {
  auto o = Line(TShapeKind::Polyline, 4, {1, 2, 3});
  o->Subdivide();
  // A midpoint goes in only where both neighbours are marked: 10 and 20 give 15, 20 and 30 give
  // 25. Vertex 0 is unmarked, so nothing appears between 0 and 10.
  EXPECT_EQ(Xs(*o), (std::vector<double>{0, 10, 15, 20, 25, 30}));
  // Indices 2 and 4 are the new points 15 and 25; they come out marked like their neighbours.
  EXPECT_TRUE(o->Vertices[2].Marked && o->Vertices[4].Marked);
  EXPECT_FALSE(o->Vertices[0].Marked);
  EXPECT_EQ(o->ObjCount, 6);
}

TEST(VertexEditTest, SplitLineAtTheFirstMarkedInnerVertex) {
  TGroup g;
  // Vertex 0 is marked too, but as an end of the line it offers no cut, so the split happens at
  // vertex 3.
  g.Objects.push_back(Line(TShapeKind::Polyline, 5, {0, 3}));
  g.Objects[0]->Marked = true;
  g.SplitLine(0);
  ASSERT_EQ(g.GetChunksCount(), 2);
  // The cut vertex belongs to both pieces, 30 ending one and starting the other, so the drawn line
  // shows no gap.
  EXPECT_EQ(Xs(*g.Objects[0]), (std::vector<double>{0, 10, 20, 30}));
  EXPECT_EQ(Xs(*g.Objects[1]), (std::vector<double>{30, 40}));
  EXPECT_EQ(g.Objects[1]->ObjCount, 2);
  EXPECT_FALSE(g.Objects[1]->Marked);
  EXPECT_TRUE(g.Modified);

  // Vertices 0 and 4 are the ends of a five point line, where a cut would leave a piece of one
  // point, and the polygon is not split even at vertex 2. Calls that change nothing must also
  // leave Modified false.
  for (auto [kind, marked] :
       {std::pair{TShapeKind::Polyline, 0}, std::pair{TShapeKind::Polyline, 4}, std::pair{TShapeKind::Polygon, 2}}) {
    TGroup h;
    h.Objects.push_back(Line(kind, 5, {marked}));
    h.SplitLine(0);
    h.SplitLine(7);  // no such object
    EXPECT_EQ(h.GetChunksCount(), 1);
    EXPECT_FALSE(h.Modified);
  }
}

// Each test gets a new document, so a zoom or offset set in one does not reach the next.
class SimplifyTest : public ::testing::Test {
 protected:
  TDocument engine;
};

TEST_F(SimplifyTest, SimplificationSnapsToThePixelGrid) {
  engine.Zoom = 0.1;
  // A pixel is now (x - 3) * 0.1 across and y * 0.1 down, rounded: 3001 gives 299.8 and so 300,
  // 996 gives 99.6 and so 100.
  engine.SetOffset(-3, 0);
  auto o = MakeObject(TShapeKind::Polyline, {{1003, 7}, {1504, 12}, {2006, 14}, {3001, 996}});
  o->Vertices[1].z = 0;
  o->Vertices[2].Marked = true;
  o->SimplifyInsertPoints(0, engine.View());
  // Pixels (100, 1), (150, 1), (200, 1), (300, 100): (150, 1) lies on the chord of its neighbours.
  ASSERT_EQ(o->GetVertexCount(), 3);
  // Kept pixels return to world units as x / 0.1 + 3 and y / 0.1, so even surviving points shift:
  // 2006 became pixel 200 and comes back as 2003, and 14 became 1 and comes back as 10.
  const double want[3][2] = {{1003, 10}, {2003, 10}, {3003, 1000}};
  for (std::size_t i = 0; i < 3; ++i) {
    EXPECT_NEAR(o->Vertices[i].x, want[i][0], 1e-9);
    EXPECT_NEAR(o->Vertices[i].y, want[i][1], 1e-9);
  }
  EXPECT_TRUE(o->Vertices[2].Marked);  // marks stay with the index
  EXPECT_EQ(o->ObjCount, 3);
}

TEST_F(SimplifyTest, MiddlePointOnOrOffTheChord) {
  // At zoom 1 with no offset, pixels and world units are the same numbers.
  engine.Zoom = 1;
  auto on = MakeObject(TShapeKind::Polyline, {{0, 0}, {5, 5}, {10, 10}});
  on->SimplifyInsertPoints(0, engine.View());
  EXPECT_EQ(on->GetVertexCount(), 2);
  auto off = MakeObject(TShapeKind::Polyline, {{0, 0}, {5, 6}, {10, 10}});
  off->SimplifyInsertPoints(0, engine.View());
  EXPECT_EQ(off->GetVertexCount(), 3);
  // The group's command uses a tolerance of about one world unit.
  TGroup g;
  // This middle point is a whole unit off its chord and still goes, while (5, 6) above, only 0.71
  // away, was kept.
  g.Objects.push_back(MakeObject(TShapeKind::Polyline, {{0, 0}, {5, 1}, {10, 0}}));
  g.SimplifyLines(0, engine.View());
  EXPECT_EQ(g.Objects[0]->GetVertexCount(), 2);
}

TEST_F(SimplifyTest, TwoPointsAndTextsAreNotSnapped) {
  engine.Zoom = 0.1;
  for (TShapeKind kind : {TShapeKind::Polyline, TShapeKind::Text}) {
    auto o = MakeObject(kind, {{1003.7, 7.2}, {20, 30}});
    o->SimplifyInsertPoints(0, engine.View());
    // Snapping would turn 1003.7 into pixel 100 and back into 1000. The exact comparison shows
    // that no such round trip took place.
    EXPECT_EQ(o->Vertices[0].x, 1003.7);
    EXPECT_EQ(o->Vertices[0].y, 7.2);
  }
}

TEST_F(SimplifyTest, EngineCommandsIgnoreMissingTargets) {
  auto g = std::make_unique<TGroup>();
  g->Objects.push_back(Line(TShapeKind::Polyline, 4, {1, 2}));
  g->Objects[0]->Marked = true;
  // Needed for the deletion at the end, which passes over closed groups.
  g->SetEditable(true);
  engine.Objects.push_back(std::move(g));
  engine.Subdivide(0, 0);
  EXPECT_EQ(engine.Objects[0]->Objects[0]->GetVertexCount(), 5);
  // Group 3, group -1 and object 9 do not exist; these calls must leave the five points alone.
  engine.Subdivide(3, 0);
  engine.SplitLine(-1, 0);
  engine.SimplifyMarkedLines(0, 9);
  engine.DeleteSelected2DVertex();
  // Subdivide left 10, 15 and 20 marked, so deleting the marked points leaves just the two ends.
  EXPECT_EQ(Xs(*engine.Objects[0]->Objects[0]), (std::vector<double>{0, 30}));
}

TEST_F(SimplifyTest, NewObjectsKeepTheirStyleAndLandInTheOpenGroup) {
  engine.SetInsertObjectKind(0);
  // Kinds 3 and 7 are not taken over: the polyline chosen with 0 stays.
  engine.SetInsertObjectKind(3);
  engine.SetInsertObjectKind(7);
  EXPECT_EQ(engine.InsertObject->Kind, TShapeKind::Polyline);
  engine.SetPenColor(0xffff0000u);
  engine.AddInsertObjectVertex(1, 2, 0);
  engine.AddInsertObjectVertex(3, 4, 0);
  engine.SetText(QStringLiteral("x"));
  engine.AddInsertObject();
  engine.ClearInsertObject();
  ASSERT_EQ(engine.GetObjectCount(), 1);
  const TShape& made = *engine.Objects[0]->Objects[0];
  EXPECT_EQ(made.GetVertexCount(), 2);
  EXPECT_EQ(made.ObjCount, 2);
  EXPECT_EQ(made.Pen.Color, 0xffff0000u);
  EXPECT_FALSE(made.Marked || engine.Objects[0]->Marked || engine.Objects[0]->Editable);
  EXPECT_EQ(engine.InsertObject->GetVertexCount(), 0);
  EXPECT_TRUE(engine.InsertObject->Text.isEmpty());
  EXPECT_EQ(engine.InsertObject->Pen.Color, 0xffff0000u);  // the next line starts red

  // With group 0 open, the next object joins it instead of starting a group of its own, so the
  // group count stays at 1.
  engine.SetEditable(0);
  engine.AddInsertObjectVertex(5, 5, 0);
  engine.AddInsertObject();
  EXPECT_EQ(engine.GetObjectCount(), 1);
  EXPECT_EQ(engine.Objects[0]->GetChunksCount(), 2);
}

TEST_F(SimplifyTest, RestylingTheSelection) {
  // In an open group the colours reach only the marked object 0; in a closed one the group's mark
  // covers all three.
  for (const bool editMode : {true, false}) {
    engine.DeleteAllObjects();
    auto g = std::make_unique<TGroup>();
    g->Objects.push_back(MakeObject(TShapeKind::Polyline, {{0, 0}, {1, 1}}));
    g->Objects.push_back(MakeObject(TShapeKind::Polyline, {{0, 0}, {1, 1}}));
    g->Objects.push_back(MakeObject(TShapeKind::Text, {{0, 0}, {1, 1}}));
    g->Objects[0]->Marked = true;
    g->Objects[1]->Font.Style = 1;
    g->Objects[2]->Font.Style = 2;
    g->Marked = true;
    g->SetEditable(editMode);
    engine.Objects.push_back(std::move(g));
    auto unmarked = MakeObject(TShapeKind::Polyline, {{0, 0}, {1, 1}});
    engine.Objects.push_back(std::make_unique<TGroup>());
    engine.Objects.back()->Objects.push_back(std::move(unmarked));

    engine.SetPenColor(0xff00ff00u);
    engine.SetBrushColor(0xff0000ffu);
    // Bold is toggled for each shape by itself: style 0 becomes 1, 1 becomes 0 and 2 becomes 1.
    // Unlike the colours, style and font size reach the unmarked shapes of an open group as well.
    engine.SetBold();
    engine.SetFontSize(30);
    const TGroup& s = *engine.Objects[0];
    EXPECT_EQ(s.Objects[0]->Pen.Color, 0xff00ff00u);
    EXPECT_EQ(s.Objects[1]->Pen.Color, editMode ? OpaqueBlack : 0xff00ff00u);
    EXPECT_EQ(s.Objects[2]->Brush.Color, editMode ? OpaqueBlack : 0xff0000ffu);
    EXPECT_EQ(s.Objects[0]->Font.Style, 1);
    EXPECT_EQ(s.Objects[1]->Font.Style, 0);
    EXPECT_EQ(s.Objects[2]->Font.Style, 1);
    EXPECT_EQ(s.Objects[1]->Font.Size, 30);
    // The second group is not marked and keeps its defaults in both modes.
    EXPECT_EQ(engine.Objects[1]->Objects[0]->Pen.Color, OpaqueBlack);
    EXPECT_EQ(engine.Objects[1]->Objects[0]->Font.Size, 14);
    // The object to be drawn next takes the new size, but the bold toggle does not reach it.
    EXPECT_EQ(engine.InsertObject->Font.Size, 30);
    EXPECT_EQ(engine.InsertObject->Font.Style, 0);
  }
}

}  // namespace
