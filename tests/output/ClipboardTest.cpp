// The in-memory clipboard: copy, cut and paste in group and edit mode, paste placement.
#include <gtest/gtest.h>

#include "Clipboard.h"
#include "TestSupport.h"

namespace {

// Three groups of one polyline each, at different places.
void BuildRow(TDocument& engine) {
  // The groups start at x = 0, 100 and 200 with pen widths 1, 2 and 3, so a pasted copy can be
  // traced back to its original by either value.
  for (int i = 0; i < 3; ++i) {
    TShape& o = AddObject(AddGroup(engine), TShapeKind::Polyline, {{100.0 * i, 10}, {100.0 * i + 50, 60}});
    o.Pen.Width = 1 + i;
  }
  // A zoom other than 1 and a non-zero offset keep view and document coordinates apart, so a
  // mix-up of the two shows in the paste positions.
  engine.Zoom = 0.5;
  engine.SetOffset(10, 20);
}

// Smallest x in view coordinates over the groups from index from onwards; passing the old group
// count leaves the originals out. Without any vertex it returns the start value 1e300.
double LeastViewX(const TDocument& e, std::size_t from) {
  double m = 1e300;
  for (std::size_t g = from; g < e.Objects.size(); ++g)
    for (const auto& o : e.Objects[g]->Objects) {
      std::vector<TPointF> points;
      e.View().Map(o->Vertices, points);
      for (const TPointF& p : points) m = std::min<double>(m, p.x);
    }
  return m;
}

TEST(Clipboard, CanPasteOnlyAfterCopyingSomething) {
  TDocument engine;
  BuildRow(engine);
  EXPECT_FALSE(CanPaste(engine));
  // A copy without a selection leaves the clipboard empty, so pasting stays unavailable.
  CopyToClipboard(engine);  // nothing marked
  EXPECT_FALSE(CanPaste(engine));
  engine.Objects[1]->Marked = true;
  CopyToClipboard(engine);
  EXPECT_TRUE(CanPaste(engine));
}

TEST(Clipboard, PasteWithoutInsertPointShiftsByThePasteOffset) {
  TDocument engine;
  BuildRow(engine);
  engine.InsertPoint = false;
  engine.Objects[0]->Marked = engine.Objects[2]->Marked = true;
  CopyToClipboard(engine);
  // The copies are independent of the document.
  engine.Objects[0]->Objects[0]->Vertices[0].x = -1;
  PasteFromClipboard(engine);
  ASSERT_EQ(engine.Objects.size(), 5u);
  EXPECT_FALSE(engine.Objects[0]->Marked);
  EXPECT_FALSE(engine.Objects[2]->Marked);
  // Built from the x values at the time of copying: the first copy lands at 400 and not at 399,
  // although its original was changed to -1 in between.
  const double expectX[] = {0 + 400, 200 + 400};
  for (int i = 0; i < 2; ++i) {
    // Copies are appended in document order, so groups 0 and 2 arrive at indices 3 and 4 behind
    // the three originals.
    const TGroup& g = *engine.Objects[3 + static_cast<std::size_t>(i)];
    EXPECT_TRUE(g.Marked);
    EXPECT_FALSE(g.Editable);
    ASSERT_EQ(g.Objects.size(), 1u);
    EXPECT_EQ(g.Objects[0]->Vertices[0].x, expectX[i]);
    EXPECT_EQ(g.Objects[0]->Vertices[0].y, 10 + 400);
    EXPECT_EQ(g.Objects[0]->Vertices[1].y, 60 + 400);
    EXPECT_EQ(g.Objects[0]->ObjCount, 2);
  }
  EXPECT_EQ(engine.Objects[4]->Objects[0]->Pen.Width, 3);
}

TEST(Clipboard, PasteWithInsertPointGoesTwentyFiveUnitsInsideTheViewCorner) {
  TDocument engine;
  BuildRow(engine);
  engine.Objects[1]->Marked = engine.Objects[2]->Marked = true;
  CopyToClipboard(engine);
  PasteFromClipboard(engine);
  ASSERT_EQ(engine.Objects.size(), 5u);
  // The 25 units are document units, so at zoom 0.5 the leftmost pasted vertex lies 12.5 from the
  // left edge of the view.
  EXPECT_NEAR(LeastViewX(engine, 3), 25 * engine.Zoom, 1e-3);
  // The pair keeps its arrangement: the second copy stays 100 units right of the first.
  EXPECT_NEAR(engine.Objects[4]->Objects[0]->Vertices[0].x - engine.Objects[3]->Objects[0]->Vertices[0].x, 100, 1e-9);
  // Pasting again adds an identical copy at the same place.
  PasteFromClipboard(engine);
  ASSERT_EQ(engine.Objects.size(), 7u);
  EXPECT_FALSE(engine.Objects[3]->Marked);
  for (std::size_t v = 0; v < 2; ++v) {
    // Exact equality is intended: both pastes start from the same clipboard content, so the first
    // one must not have shifted it.
    EXPECT_EQ(engine.Objects[5]->Objects[0]->Vertices[v].x, engine.Objects[3]->Objects[0]->Vertices[v].x);
    EXPECT_EQ(engine.Objects[5]->Objects[0]->Vertices[v].y, engine.Objects[3]->Objects[0]->Vertices[v].y);
  }
}

TEST(Clipboard, EditModeCopiesTheMarkedObjectsOfTheEditableGroup) {
  TDocument engine;
  TGroup& g = AddGroup(engine);
  for (int i = 0; i < 5; ++i) AddObject(g, TShapeKind::Polygon, {{10.0 * i, 0}, {10.0 * i + 5, 5}, {10.0 * i, 5}});
  engine.SetEditable(0);
  // In edit mode the group has to be marked as well as its objects; the next test leaves this flag
  // out and gets an empty clipboard.
  g.Marked = true;
  g.Objects[1]->Marked = g.Objects[3]->Marked = true;
  g.Objects[3]->Status = 2;
  engine.InsertPoint = false;
  CopyToClipboard(engine);
  PasteFromClipboard(engine);
  ASSERT_EQ(engine.Objects.size(), 2u);
  EXPECT_EQ(engine.Objects[0]->Objects.size(), 5u);
  const TGroup& pasted = *engine.Objects[1];
  EXPECT_TRUE(pasted.Marked);
  EXPECT_FALSE(pasted.Editable);
  ASSERT_EQ(pasted.Objects.size(), 2u);
  // Objects 1 and 3 began at x = 10 and 30; they arrive together in one new group, shifted by the
  // usual 400.
  EXPECT_EQ(pasted.Objects[0]->Vertices[0].x, 10 + 400);
  EXPECT_EQ(pasted.Objects[1]->Vertices[0].x, 30 + 400);
  // The objects keep the flags they had in the editable group.
  EXPECT_TRUE(pasted.Objects[1]->Editable);
  EXPECT_TRUE(pasted.Objects[1]->Marked);
  EXPECT_EQ(pasted.Objects[1]->Status, 2);
}

TEST(Clipboard, EditModeWithTheEditableGroupUnmarkedCopiesNothing) {
  TDocument engine;
  TGroup& g = AddGroup(engine);
  AddObject(g, TShapeKind::Polyline, {{0, 0}, {1, 1}});
  engine.SetEditable(0);
  g.Objects[0]->Marked = true;
  CopyToClipboard(engine);
  EXPECT_FALSE(CanPaste(engine));
}

TEST(Clipboard, CutRemovesTheSelectionAndPasteBringsItBackOnTop) {
  TDocument engine;
  BuildRow(engine);
  engine.InsertPoint = false;
  engine.Objects[0]->Marked = true;
  CutToClipboard(engine);
  ASSERT_EQ(engine.Objects.size(), 2u);
  // The former group 1 has moved down to index 0, which its x of 100 shows.
  EXPECT_EQ(engine.Objects[0]->Objects[0]->Vertices[0].x, 100);
  PasteFromClipboard(engine);
  ASSERT_EQ(engine.Objects.size(), 3u);
  // The paste appends at the end of the list, which is the top of the drawing order, and not at
  // the old index 0.
  EXPECT_EQ(engine.Objects[2]->Objects[0]->Vertices[0].x, 0 + 400);
  EXPECT_EQ(engine.Objects[2]->Objects[0]->Pen.Width, 1);
}

TEST(Clipboard, CutInEditModeRemovesOnlyTheMarkedObjects) {
  TDocument engine;
  TGroup& g = AddGroup(engine);
  for (int i = 0; i < 3; ++i) AddObject(g, TShapeKind::Polyline, {{10.0 * i, 0}, {1, 1}});
  engine.SetEditable(0);
  g.Marked = true;
  g.Objects[0]->Marked = g.Objects[2]->Marked = true;
  CutToClipboard(engine);
  ASSERT_EQ(engine.Objects.size(), 1u);
  ASSERT_EQ(engine.Objects[0]->Objects.size(), 1u);
  // Objects 0 and 2 are gone and the one from x = 10 remains, so the group survives because it is
  // not empty.
  EXPECT_EQ(engine.Objects[0]->Objects[0]->Vertices[0].x, 10);
  ASSERT_EQ(engine.ClipBoard.size(), 1u);
  // Both cut objects share a single clipboard group instead of getting one each.
  EXPECT_EQ(engine.ClipBoard[0]->Objects.size(), 2u);
}

}  // namespace
