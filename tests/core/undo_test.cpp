// Undo and redo: the snapshot limit, the non-linear history, the clean mark.
#include <gtest/gtest.h>

#include "TestDocument.h"

namespace {

class UndoTest : public ::testing::Test {
 protected:
  TDocument engine;
  // An edit: a command takes its snapshot, then changes the document.
  void Edit(const char* name) {
    engine.UpdateUndoList();
    engine.Objects.push_back(MakeGroup({name}));
  }
};

TEST_F(UndoTest, UndoRestoresAndRedoReturns) {
  Edit("A");
  Edit("B");
  engine.Objects[1]->Mark();
  engine.SetEditable(0);
  engine.SetOffset(7, 8);
  engine.Undo();
  EXPECT_EQ(GroupNames(engine), QStringLiteral("A"));
  EXPECT_EQ(engine.Get2DActiveLayer(), -1);
  EXPECT_FALSE(engine.MarkedLayersExist());
  EXPECT_EQ(engine.OffsetX, 0);
  engine.Redo();
  EXPECT_EQ(GroupNames(engine), QStringLiteral("AB"));
  EXPECT_EQ(engine.OffsetX, 7);
  EXPECT_FALSE(engine.CanRedo());
  EXPECT_TRUE(engine.CanUndo());
}

TEST_F(UndoTest, KeepsTheNewestTenSnapshots) {
  const char* names[] = {"0", "1", "2", "3", "4", "5", "6", "7", "8", "9", "a"};
  for (const char* n : names) Edit(n);
  EXPECT_EQ(engine.UndoList.size(), 10u);
  while (engine.CanUndo()) engine.Undo();
  // The first snapshot (the empty document) is gone; the oldest kept one holds group "0".
  EXPECT_EQ(GroupNames(engine), QStringLiteral("0"));
  EXPECT_EQ(engine.RedoList.size(), 10u);
}

TEST_F(UndoTest, HistoryIsNotASingleLine) {
  Edit("A");      // undo: []
  engine.Undo();  // document [], redo: [A]
  Edit("B");      // undo: [], document [B]; redo keeps [A]
  engine.Redo();  // document [A], undo: [] and [B]
  EXPECT_EQ(GroupNames(engine), QStringLiteral("A"));
  engine.Undo();
  EXPECT_EQ(GroupNames(engine), QStringLiteral("B"));
}

// "Modified" means changed since the clean mark (the last open or save), whatever the lists hold.
TEST_F(UndoTest, ModifiedMeansAwayFromTheCleanMark) {
  EXPECT_FALSE(engine.IsModified());
  Edit("A");
  EXPECT_TRUE(engine.IsModified());
  engine.Undo();
  EXPECT_FALSE(engine.CanUndo());
  EXPECT_FALSE(engine.IsModified());  // back at the clean state
  engine.Redo();
  EXPECT_TRUE(engine.IsModified());
  engine.SetClean();  // saved here, with [A]
  EXPECT_FALSE(engine.IsModified());
  engine.Undo();
  EXPECT_TRUE(engine.IsModified());
  engine.Redo();
  EXPECT_FALSE(engine.IsModified());
  engine.SetChanged();  // an edit without an undo step
  EXPECT_TRUE(engine.IsModified());
  engine.ClearUndoList();
  engine.ClearRedoList();
  engine.Undo();  // nothing to undo: nothing happens
  EXPECT_EQ(GroupNames(engine), QStringLiteral("A"));
}

// The history is not a single line: the clean mark belongs to a state, not to a position.
TEST_F(UndoTest, CleanMarkFollowsTheStateAcrossBranches) {
  Edit("A");
  engine.SetClean();  // document [A], undo: []
  engine.Undo();      // document [], redo: [A]
  Edit("B");          // document [B], undo: [] ; redo keeps [A]
  EXPECT_TRUE(engine.IsModified());
  engine.Redo();  // document [A] again, the saved one
  EXPECT_EQ(GroupNames(engine), QStringLiteral("A"));
  EXPECT_FALSE(engine.IsModified());
  engine.Undo();  // [B]
  EXPECT_TRUE(engine.IsModified());
}

// When the saved state falls off the bounded list, no undo can bring the document back to it.
TEST_F(UndoTest, CleanStateLostWhenItFallsOffTheList) {
  engine.SetClean();  // the empty document is saved
  const char* names[] = {"0", "1", "2", "3", "4", "5", "6", "7", "8", "9", "a"};
  for (const char* n : names) Edit(n);
  while (engine.CanUndo()) {
    engine.Undo();
    EXPECT_TRUE(engine.IsModified()) << GroupNames(engine).toStdString();
  }
  // Within the bound it comes back.
  engine.ClearUndoList();
  engine.ClearRedoList();
  engine.SetClean();
  for (int i = 0; i < 10; ++i) Edit("x");
  while (engine.CanUndo()) engine.Undo();
  EXPECT_FALSE(engine.IsModified());
}

TEST_F(UndoTest, CapacityChanges) {
  Edit("A");
  engine.Undo();
  Edit("B");
  engine.SetUndoLimit(20);
  EXPECT_TRUE(engine.CanUndo());
  EXPECT_TRUE(engine.CanRedo());
  engine.SetUndoLimit(5);
  EXPECT_FALSE(engine.CanUndo());
  EXPECT_FALSE(engine.CanRedo());
  EXPECT_EQ(engine.GetUndoLimit(), 5);
  for (int i = 0; i < 8; ++i) Edit("x");
  EXPECT_EQ(engine.UndoList.size(), 5u);
}

}  // namespace
