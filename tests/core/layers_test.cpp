// Groups: order inside the group, deletion, marquee marking, style toggles, pen width, bounds.
#include <gtest/gtest.h>

#include "TestDocument.h"

namespace {

// Exercises group operations through the state they leave behind: the order of Objects, the Marked
// and Modified flags, and the pen, brush and font values. Most tests build a small group of
// lettered objects, mark some, call one operation and read the order back as a string with Names.
// The last entry of Objects is the top of the drawing order. Closed and open (editable) groups
// follow different rules for pen width and marquee marking, so SetEditable splits those tests in
// two. The engine only supplies the view for the bounds.
class LayersTest : public ::testing::Test {
 protected:
  TDocument engine;
};

struct OrderCase {
  const char* objects;
  const char* marked;
  void (TGroup::*op)();
  const char* expected;
};

TEST_F(LayersTest, OrderOperationsWalkTowardsTheirTarget) {
  // Marked objects do not keep their mutual order. For "ABCD" with A and C marked, RaiseToTop
  // moves C to the end first (ABDC) and then A (BDCA); LowerToBottom starts from the other end, so
  // C lands below A.
  const OrderCase cases[] = {
      {"ABC", "AB", &TGroup::LowerOneStep, "BAC"}, {"ABC", "BC", &TGroup::RaiseOneStep, "ACB"},
      {"ABCD", "AC", &TGroup::RaiseToTop, "BDCA"}, {"ABCD", "AC", &TGroup::LowerToBottom, "CABD"},
      {"ABC", "C", &TGroup::RaiseOneStep, "ABC"},  {"ABC", "B", &TGroup::LowerOneStep, "BAC"},
  };
  for (const OrderCase& c : cases) {
    TGroup g;
    for (const char* p = c.objects; *p; ++p) {
      auto o = std::make_unique<TShape>();
      o->Text = QString(QLatin1Char(*p));
      o->Marked = std::strchr(c.marked, *p) != nullptr;
      g.Objects.push_back(std::move(o));
    }
    (g.*c.op)();
    EXPECT_EQ(Names(g), QString::fromLatin1(c.expected)) << c.objects << " marked " << c.marked;
    // Holds even where a marked object had nowhere to go, as C in "ABC".
    EXPECT_TRUE(g.Modified);
  }
}

TEST_F(LayersTest, ModifiedOnlyWhenAMarkedObjectIsMet) {
  auto g = MakeGroup({"A", "B"});
  g->RaiseOneStep();
  EXPECT_FALSE(g->Modified);
  g->Objects[1]->Mark();
  g->RaiseOneStep();  // cannot move: already on top
  EXPECT_TRUE(g->Modified);
  EXPECT_EQ(Names(*g), QStringLiteral("AB"));

  auto h = MakeGroup({"A", "B"});
  // Unlike the order operations, deletion sets Modified even when nothing is marked and nothing is
  // removed.
  h->DeleteSelectedSignChunks();
  EXPECT_TRUE(h->Modified);
  EXPECT_EQ(h->GetChunksCount(), 2);
  h->Objects[0]->Mark();
  h->DeleteSelectedSignChunks();
  EXPECT_EQ(Names(*h), QStringLiteral("B"));
}

TEST_F(LayersTest, StyleTogglesWorkPerObject) {
  auto g = MakeGroup({"A", "B"});
  g->Objects[0]->Font.Style = 1;
  // The styles are exclusive codes, not bits to combine. SetBold turns 1 back to 0 and 0 into 1,
  // while SetItalic replaces a 1 by 2 instead of adding to it.
  g->SetBold();
  EXPECT_EQ(g->Objects[0]->Font.Style, 0);
  EXPECT_EQ(g->Objects[1]->Font.Style, 1);
  g->SetItalic();
  EXPECT_EQ(g->Objects[0]->Font.Style, 2);
  EXPECT_EQ(g->Objects[1]->Font.Style, 2);
  g->SetUnderline();
  EXPECT_EQ(g->Objects[1]->Font.Style, 3);
  EXPECT_FALSE(g->Modified);
}

TEST_F(LayersTest, PenWidthAndColoursFollowEditability) {
  auto g = MakeGroup({"A", "B"});
  // A closed group passes the width to both objects although neither is marked.
  g->SetPenWidth(2.5);
  EXPECT_EQ(g->Objects[0]->Pen.Width, 2.5);
  EXPECT_EQ(g->Objects[1]->Pen.Width, 2.5);
  g->SetEditable(true);
  EXPECT_TRUE(g->Objects[1]->Editable);
  g->SetPenWidth(4);  // open group, nothing marked: nothing changes
  EXPECT_EQ(g->Objects[0]->Pen.Width, 2.5);
  g->Objects[1]->Mark();
  g->SetPenWidth(4);
  EXPECT_EQ(g->Objects[0]->Pen.Width, 2.5);
  EXPECT_EQ(g->Objects[1]->Pen.Width, 4);
  EXPECT_EQ(g->GetMaxPenWidth(), 4);

  g->SetEditablePenColor(0xffff0000u);
  // The brush colour reaches the unmarked A as well, while the pen colour above stops at the
  // marked B.
  g->SetBrushColor(0xff00ff00u);
  EXPECT_EQ(g->Objects[0]->Pen.Color, 0xff000000u);
  EXPECT_EQ(g->Objects[1]->Pen.Color, 0xffff0000u);
  EXPECT_EQ(g->Objects[0]->Brush.Color, 0xff00ff00u);
  EXPECT_EQ(TGroup().GetMaxPenWidth(), 0);
}

TEST_F(LayersTest, MarqueeMarksClosedGroupsAndObjectsOfOpenOnes) {
  auto g = MakeGroup({"A", "B"});
  g->Region = TRectF{10, 10, 20, 20};
  g->MarkInArea(TRectF{20, 0, 30, 5});  // touches the right edge only, but lies above
  EXPECT_FALSE(g->Marked);
  g->MarkInArea(TRectF{20, 15, 30, 25});  // touches the right edge: closed test
  EXPECT_TRUE(g->Marked);
  // One unit past the edge at 20 misses, and a miss clears the mark set by the previous marquee.
  g->MarkInArea(TRectF{21, 15, 30, 25});
  EXPECT_FALSE(g->Marked);

  g->SetEditable(true);
  g->Objects[0]->Region = TRectF{0, 0, 5, 5};
  g->Objects[1]->Region = TRectF{50, 50, 60, 60};
  g->MarkInArea(TRectF{100, 100, 110, 110});
  EXPECT_FALSE(g->Marked);
  // This misses the group's own Region, which starts at 10, but overlaps A's, which ends at 5. In
  // an open group the objects decide, and one hit marks the group too.
  g->MarkInArea(TRectF{4, 4, 8, 8});
  EXPECT_TRUE(g->Marked);
  EXPECT_TRUE(g->Objects[0]->Marked);
  EXPECT_FALSE(g->Objects[1]->Marked);
}

TEST_F(LayersTest, BoundsUnionInTheBoundsForm) {
  engine.SetZoom(1);
  TGroup g;
  EXPECT_EQ(g.GetBounds(engine.View()), TRectF{});
  g.Objects.push_back(MakeObject(TShapeKind::Polyline, {{10, 20}, {30, 40}}));
  // The largest x is 30 and the largest y is 60, so Right is 5 + 30 = 35 and Bottom is 20 + 60 =
  // 80. Neither is the edge of the drawing.
  g.Objects.push_back(MakeObject(TShapeKind::Polyline, {{5, 30}, {25, 60}}));
  // Left/Top: the smallest corner; width/height: the largest x and y of any object.
  EXPECT_EQ(g.GetBounds(engine.View()), (TRectF{5, 20, 35, 80}));
}

}  // namespace
