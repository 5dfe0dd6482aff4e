// Undo and redo: the snapshot limit, the non-linear history, the modified state.
#include <gtest/gtest.h>

#include "TestDocument.h"

namespace {

class UndoTest : public ::testing::Test {
 protected:
  TVectorEngine engine;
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
  Edit("A");  // undo: []
  engine.Undo();  // document [], redo: [A]
  Edit("B");  // undo: [], document [B]; redo keeps [A]
  engine.Redo();  // document [A], undo: [] and [B]
  EXPECT_EQ(GroupNames(engine), QStringLiteral("A"));
  engine.Undo();
  EXPECT_EQ(GroupNames(engine), QStringLiteral("B"));
}

TEST_F(UndoTest, ModifiedWhileEitherListHoldsASnapshot) {
  EXPECT_FALSE(engine.IsModified());
  Edit("A");
  EXPECT_TRUE(engine.IsModified());
  engine.Undo();
  EXPECT_FALSE(engine.CanUndo());
  EXPECT_TRUE(engine.IsModified());
  engine.ClearRedoList();
  EXPECT_FALSE(engine.IsModified());
  engine.Undo();  // nothing to undo: nothing happens
  EXPECT_EQ(engine.GetObjectCount(), 0);
}

TEST_F(UndoTest, CapacityChanges) {
  Edit("A");
  engine.Undo();
  Edit("B");
  engine.Set_Redo_Undo_Max(20);
  EXPECT_TRUE(engine.CanUndo());
  EXPECT_TRUE(engine.CanRedo());
  engine.Set_Redo_Undo_Max(5);
  EXPECT_FALSE(engine.CanUndo());
  EXPECT_FALSE(engine.CanRedo());
  EXPECT_EQ(engine.Get_Redo_Undo_Max(), 5);
  for (int i = 0; i < 8; ++i) Edit("x");
  EXPECT_EQ(engine.UndoList.size(), 5u);
}

}  // namespace
