// The engine: counts, marking, edit mode, stacking order, deletion, merging, pen widths, sizes.
#include <gtest/gtest.h>

#include "TestDocument.h"

namespace {

// The framework builds a new fixture for each test, so each starts with a default document. Within
// a test, Build replaces the groups, which lets table loops call it once per case.
class EngineTest : public ::testing::Test {
 protected:
  TDocument engine;
  // Groups named by letter, each holding one object with that letter as its text.
  void Build(const char* names, const char* marked = "") {
    engine.DeleteAllObjects();
    for (const char* p = names; *p; ++p) {
      // The temporary string lives until the end of this statement, and MakeGroup copies the
      // letter into a QString, so no pointer to it is left behind.
      auto g = MakeGroup({std::string(1, *p).c_str()});
      // The loop stops before the terminator, so strchr looks only for real letters, and an empty
      // marked list marks nothing.
      g->Marked = std::strchr(marked, *p) != nullptr;
      engine.Objects.push_back(std::move(g));
    }
  }
};

TEST_F(EngineTest, EmptyDocument) {
  EXPECT_EQ(engine.GetObjectCount(), 0);
  EXPECT_EQ(engine.GetChunksCount(), 0);
  EXPECT_EQ(engine.GetVertexCount(), 0);
  EXPECT_EQ(engine.GetMarkedWorldsCount(), 0);
  // -1 stands for no open group, since 0 is a valid index.
  EXPECT_EQ(engine.Get2DActiveLayer(), -1);
  EXPECT_FALSE(engine.MarkedLayersExist());
  EXPECT_EQ(engine.GetMaxPenWidth(), 0.0);
  EXPECT_FALSE(engine.IsModified());
  EXPECT_EQ(engine.Zoom, 0.1);
  EXPECT_EQ(engine.PasteOffset, 400);
  EXPECT_TRUE(engine.IgnoreFontExport);
  EXPECT_TRUE(engine.RealtimeRegions);
  EXPECT_TRUE(engine.InsertPoint);
}

// Names run from bottom to top, the order in which groups are drawn. The member pointer lets one
// table drive all four stacking operations.
struct StackCase {
  const char* names;
  const char* marked;
  void (TDocument::*op)();
  const char* expected;
};

TEST_F(EngineTest, StackingOrderOfClosedGroups) {
  // Marked groups sent to an end come out reversed: raising A and B of ABC gives CBA, as if B went
  // up first (ACB) and then A. A marked group already at the end stays within the list: raising B
  // and C one step only swaps them, giving ACB.
  const StackCase cases[] = {
      {"ABC", "BC", &TDocument::RaiseOneStep, "ACB"},  {"ABC", "AB", &TDocument::RaiseToTop, "CBA"},
      {"ABC", "BC", &TDocument::LowerToBottom, "CBA"}, {"ABC", "AB", &TDocument::LowerOneStep, "BAC"},
      {"ABC", "A", &TDocument::RaiseOneStep, "BAC"},   {"ABC", "", &TDocument::RaiseToTop, "ABC"},
      {"ABCD", "B", &TDocument::RaiseToTop, "ACDB"},   {"ABCD", "C", &TDocument::LowerToBottom, "CABD"},
  };
  for (const StackCase& c : cases) {
    Build(c.names, c.marked);
    (engine.*c.op)();
    EXPECT_EQ(GroupNames(engine), QString::fromLatin1(c.expected)) << c.names << " marked " << c.marked;
  }
}

TEST_F(EngineTest, StackingInsideAnOpenGroup) {
  engine.Objects.push_back(MakeGroup({"A", "B", "C"}));
  engine.Objects.push_back(MakeGroup({"X"}));
  engine.SetEditable(0);
  engine.Objects[0]->Mark();
  engine.Objects[0]->Objects[0]->Mark();
  engine.RaiseOneStep();
  EXPECT_EQ(Names(*engine.Objects[0]), QStringLiteral("BAC"));
  // A group is named by its first object, so the open group now reads B. It still lies below X
  // although it is marked too; had the group itself moved, this would read XB.
  EXPECT_EQ(GroupNames(engine), QStringLiteral("BX"));
}

TEST_F(EngineTest, MarkingInGroupAndEditMode) {
  Build("ABC");
  engine.MarkAllObjects();
  EXPECT_EQ(engine.GetMarkedWorldsCount(), 3);
  engine.InverseMarkedObjects();
  EXPECT_EQ(engine.GetMarkedWorldsCount(), 0);
  engine.MarkLayer(1);
  EXPECT_TRUE(engine.IsMarked(1));
  engine.MarkLayer(7);  // past the end: ignored
  EXPECT_EQ(engine.GetMarkedWorldsCount(), 1);

  // Edit mode: the opened group starts unmarked; marking acts on objects, group flags stay.
  engine.SetEditable(2);
  EXPECT_EQ(engine.Get2DActiveLayer(), 2);
  // Group 1 was marked just before, so zero shows that opening group 2 clears the marks of the
  // other groups as well.
  EXPECT_EQ(engine.GetMarkedWorldsCount(), 0);
  EXPECT_TRUE(engine.Objects[2]->Objects[0]->Editable);
  // This group flag is set so the checks below can tell it apart from object marks: it must be the
  // only one counted after marking all, and must survive unmarking all.
  engine.Objects[0]->Mark();
  engine.MarkAllObjects();
  for (auto& g : engine.Objects) EXPECT_TRUE(g->Objects[0]->Marked);
  EXPECT_EQ(engine.GetMarkedWorldsCount(), 1);
  // A vertex carries its own mark, which unmarking must clear along with the object's.
  engine.Objects[1]->Objects[0]->Vertices[0].Marked = true;
  engine.UnMarkAllObjects();
  EXPECT_FALSE(engine.Objects[1]->Objects[0]->Marked);
  EXPECT_FALSE(engine.Objects[1]->Objects[0]->Vertices[0].Marked);
  EXPECT_TRUE(engine.Objects[0]->Marked);

  // Status and DrawMarker are moved off their resting values first, otherwise the release would
  // have nothing visible to reset.
  engine.Objects[1]->Objects[0]->Status = 2;
  engine.Objects[1]->Objects[0]->DrawMarker = false;
  engine.ReleaseObjects();
  EXPECT_EQ(engine.Objects[1]->Objects[0]->Status, 0);
  EXPECT_TRUE(engine.Objects[1]->Objects[0]->DrawMarker);

  // Marking a group leaves edit mode.
  engine.MarkLayer(0);
  EXPECT_EQ(engine.Get2DActiveLayer(), -1);
  engine.SetEditable(1);
  engine.SetAllUneditable();
  EXPECT_EQ(engine.Get2DActiveLayer(), -1);
  EXPECT_FALSE(engine.Objects[1]->Objects[0]->Editable);
}

TEST_F(EngineTest, MarkAreaUsesTheStoredRectangle) {
  Build("AB");
  // Regions are assigned by hand, so no geometry or zoom enters the test. The mark rectangle
  // overlaps the first region only from 5 to 10, which shows that touching is enough and enclosing
  // is not needed.
  engine.Objects[0]->Region = TRectF{0, 0, 10, 10};
  engine.Objects[1]->Region = TRectF{50, 50, 60, 60};
  engine.SetMarkRect(TRectF{5, 5, 20, 20});
  engine.MarkArea();
  EXPECT_TRUE(engine.IsMarked(0));
  EXPECT_FALSE(engine.IsMarked(1));
}

TEST_F(EngineTest, DeletingSelectedGroupsAndObjects) {
  Build("ABC", "AC");
  engine.DeleteSelectedObjects();
  EXPECT_EQ(GroupNames(engine), QStringLiteral("B"));
  EXPECT_EQ(engine.GetLayerID(), -1);
  EXPECT_EQ(engine.GetVertexID(), -1);

  // Emptying the only group in edit mode keeps it; with more groups the empty one goes.
  engine.SetEditable(0);
  engine.Objects[0]->Mark();
  engine.Objects[0]->Objects[0]->Mark();
  engine.DeleteSelectedObjects();
  EXPECT_EQ(engine.GetObjectCount(), 1);
  EXPECT_EQ(engine.GetChunksCount(), 0);

  Build("AB");
  engine.SetEditable(1);
  engine.Objects[1]->Mark();
  engine.Objects[1]->Objects[0]->Mark();
  engine.DeleteSelectedObjects();
  EXPECT_EQ(GroupNames(engine), QStringLiteral("A"));
}

TEST_F(EngineTest, DocToOneLayerCopiesAllObjectsInDrawingOrder) {
  engine.Objects.push_back(MakeGroup({"1", "2"}));
  engine.Objects.push_back(MakeGroup({"3"}));
  // Kept only to compare addresses. It must not be dereferenced after the merge, which replaces
  // the groups that owned the object.
  const TShape* first = engine.Objects[0]->Objects[0].get();
  engine.DocToOneLayer();
  ASSERT_EQ(engine.GetObjectCount(), 1);
  EXPECT_EQ(Names(*engine.Objects[0]), QStringLiteral("123"));
  EXPECT_NE(engine.Objects[0]->Objects[0].get(), first);
  EXPECT_FALSE(engine.Objects[0]->Marked);

  // Merging an empty document still leaves one group, with no objects in it.
  engine.DeleteAllObjects();
  engine.DocToOneLayer();
  EXPECT_EQ(engine.GetObjectCount(), 1);
  EXPECT_EQ(engine.GetChunksCount(), 0);
}

TEST_F(EngineTest, PenWidths) {
  // A largest width between 0 and 1 is reported as 1, so 0.3 and 0.5 give 1.0, while a document
  // with only zero widths stays at 0.
  const struct { double a, b, expected; } cases[] = {{0.3, 0.5, 1.0}, {0.3, 2.5, 2.5}, {0, 0, 0}, {1.5, 0.2, 1.5}};
  for (const auto& c : cases) {
    Build("AB");
    engine.Objects[0]->Objects[0]->Pen.Width = c.a;
    engine.Objects[1]->Objects[0]->Pen.Width = c.b;
    EXPECT_EQ(engine.GetMaxPenWidth(), c.expected) << c.a << ", " << c.b;
  }
  // This reads the document left by the last pass of the loop, so it depends on the order of the
  // cases.
  EXPECT_EQ(engine.GetObjectLineWidth(0), 1.5);  // not clamped

  Build("AB", "B");
  engine.SetPenWidth(3);
  EXPECT_EQ(engine.Objects[0]->Objects[0]->Pen.Width, 0);
  EXPECT_EQ(engine.Objects[1]->Objects[0]->Pen.Width, 3);
  // The width also goes to the object used for inserting, while the unmarked group keeps its 0.
  EXPECT_EQ(engine.InsertObject->Pen.Width, 3);
}

TEST_F(EngineTest, SizeQueriesUseTheTrueViewBox) {
  engine.SetZoom(0.5);
  auto g = std::make_unique<TGroup>();
  g->Objects.push_back(MakeObject(TShapeKind::Polygon, {{100, 100}, {140, 300}}));
  g->Objects.push_back(MakeObject(TShapeKind::Polygon, {{120, 200}, {160, 220}}));
  engine.Objects.push_back(std::move(g));
  // The box spans both objects, x from 100 to 160 and y from 100 to 300, and is scaled by the
  // zoom: 60 * 0.5 = 30 and 200 * 0.5 = 100.
  EXPECT_DOUBLE_EQ(engine.GetObjectWidth(0), 30);
  EXPECT_DOUBLE_EQ(engine.GetObjectHeight(0), 100);
  EXPECT_TRUE(engine.ObjectHeightExists(0));
  engine.Objects.push_back(std::make_unique<TGroup>());
  EXPECT_EQ(engine.GetObjectHeight(1), 0);
  EXPECT_FALSE(engine.ObjectHeightExists(1));
}

TEST_F(EngineTest, AuthorAndRemarksAreCutWindows1252) {
  engine.SetAuthor(QString(60, QLatin1Char('a')));
  EXPECT_EQ(engine.Author.size(), 50u);
  engine.SetRemarks(QStringLiteral("Stèle – ḥtp €"));
  // The accented e, the dash and the euro sign exist in Windows-1252 and survive the round trip;
  // the dotted h does not and becomes a question mark.
  EXPECT_EQ(engine.GetRemarks(), QStringLiteral("Stèle – ?tp €"));
}

}  // namespace
