// The library panel: grid placement, search and preview, insertion, deletion, adding and files.
#include <QAction>
#include <QComboBox>
#include <QFile>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QTemporaryDir>
#include <QTest>

#include "AddSignDialog.h"
#include "DialogTestApp.h"
#include "LibraryPanel.h"

namespace {

// Drives the sign panel without a user: each question, file choice and message is replaced by an
// override that returns a preset value or records the text. SetUp stores five signs under Men and
// one under Women, all the same triangle, before it makes the panel, which shows the first
// category from the start. Zoom, placement and reading direction reach the panel through callbacks
// that read the fixture's fields when called, so a test changes a field and then inserts.
class TTestPanel : public TLibraryPanel {
 public:
  using TLibraryPanel::TLibraryPanel;
  QStringList Messages, Questions;
  QMessageBox::StandardButton Answer = QMessageBox::Yes;
  QString OpenName, SaveName;
  std::function<void(TAddSignDialog&)> AddSignDialogUser;
  // An empty name stands for a cancelled file dialog; otherwise the name goes out through f and
  // the result is true.
  bool ExecOpenLibraryDialog(QString& f) override { return !(f = OpenName).isEmpty(); }
  bool ExecSaveLibraryDialog(QString& f) override { return !(f = SaveName).isEmpty(); }
  QMessageBox::StandardButton AskDelete(const QString& text) override {
    Questions << text;
    return Answer;
  }
  QMessageBox::StandardButton AskSaveDamaged(const QString& text) override {
    Questions << text;
    return Answer;
  }
  void ShowMessage(const QString& text) override { Messages << text; }
  void ExecAddSignDialog(TAddSignDialog& dialog) override {
    // Runs before the hook, so a test can save without typing a category.
    dialog.CopyCategories();
    // Calling an empty std::function throws, so tests that set no hook must skip this.
    if (AddSignDialogUser) AddSignDialogUser(dialog);
  }
};

// A right triangle with its right angle at the sign's origin: mirroring it shows.
void AddTriangle(TDocument& e) {
  e.SetInsertObjectKind(1);
  // The order counts: later tests read vertex 1 as (10, 0) and use vertex 2, (0, 10), to find the
  // side with the right angle.
  for (const auto& [x, y] : {std::pair{0.0, 0.0}, {10.0, 0.0}, {0.0, 10.0}}) e.AddInsertObjectVertex(x, y, 0);
  e.AddInsertObject();
  e.ClearInsertObject();
}

class LibraryPanelTest : public DialogTest {
 protected:
  void SetUp() override {
    DialogTest::SetUp();
    for (const char* name : {"A1", "A2", "A3", "A4", "A5"}) {
      AddTriangle(*Engine);
      AddSign(*Engine, Library, QString::fromLatin1(name), QStringLiteral("Men"));
    }
    AddTriangle(*Engine);
    AddSign(*Engine, Library, QStringLiteral("B1"), QStringLiteral("Women"));
    // Drops the steps left from building the signs, so the tests begin with an empty undo list.
    Engine->ClearUndoList();
    Panel = std::make_unique<TTestPanel>(*Engine, Library);
    Panel->ZoomPercent = [this] { return Zoom; };
    Panel->PenWidth = [] { return 2.5; };
    Panel->InsertUpperLeft = [this] { return UpperLeft; };
    Panel->RightToLeft = [this] { return RightToLeft; };
    Panel->MoveActionExecute = [this] { ++MoveTools; };
    Panel->ViewSize = [] { return QSize(200, 100); };
    Panel->resize(222, 600);
  }
  std::unique_ptr<TTestPanel> Panel;
  int Zoom = 100, MoveTools = 0;
  bool UpperLeft = true, RightToLeft = false;
};

TEST(GridPlacement, ColumnsFitWithRoomToSpare) {
  const auto at = [](std::initializer_list<QPoint> p) { return std::vector<QPoint>(p); };
  const struct {
    int count, width, boxY;
    // Thumbnails are 90 pixels wide. A width of 270 would hold three of them exactly but gets two
    // columns, while 300 gets three. The first row starts at boxY - 121, so 218 gives 97.
    std::vector<QPoint> places;
  } cases[] = {
      {5, 222, 121, at({{0, 0}, {90, 0}, {0, 90}, {90, 90}, {0, 180}})},
      {3, 270, 121, at({{0, 0}, {90, 0}, {0, 90}})},
      {4, 300, 121, at({{0, 0}, {90, 0}, {180, 0}, {0, 90}})},
      {2, 222, 218, at({{0, 97}, {90, 97}})},  // below a shown preview
      {0, 222, 121, at({})},
  };
  for (const auto& c : cases) EXPECT_EQ(TLibraryPanel::GridPlacement(c.count, c.width, 0, c.boxY), c.places) << c.width;
}

TEST_F(LibraryPanelTest, StartsWithTheCategoriesAndTheFirstGrid) {
  ASSERT_EQ(Panel->CategoryBox->count(), 2);
  EXPECT_EQ(Panel->CategoryBox->currentText(), QStringLiteral("Men"));
  ASSERT_EQ(Panel->Thumbnails.size(), 5u);
  EXPECT_EQ(Panel->Thumbnails[4]->property("Tag").toInt(), 4);
  EXPECT_EQ(Panel->Thumbnails[4]->size(), QSize(90, 90));
  Panel->CategoryBox->setCurrentIndex(1);
  EXPECT_EQ(Panel->Thumbnails.size(), 1u);
  // Choosing a category previews no sign, so there is nothing to delete yet.
  EXPECT_FALSE(Panel->DeleteSignAction->isEnabled());
}

TEST_F(LibraryPanelTest, GridFollowsTheBoxWidth) {
  // The panel has to be visible, since Qt puts off layout and resize events for hidden widgets.
  Panel->show();
  for (const int width : {222, 330}) {
    Panel->resize(width, 600);
    QApplication::processEvents();
    // The expected places use the area's real width, which need not equal the panel's.
    const auto expected = TLibraryPanel::GridPlacement(5, Panel->ThumbnailArea->width(), 0, 121);
    for (std::size_t i = 0; i < 5; ++i) EXPECT_EQ(Panel->Thumbnails[i]->pos(), expected[i]) << width;
  }
  EXPECT_EQ(Panel->Thumbnails[2]->pos(), QPoint(180, 0));  // three columns at 330
}

TEST_F(LibraryPanelTest, SearchShowsThePreviewOfExactNamesOnly) {
  const struct {
    const char* text;
    bool found;
  } cases[] = {{"A1", true}, {"A1x", false}, {"a1", false}, {"", false}, {"B1", true}};
  // All rows use one panel, so A1x also shows that a miss hides the preview A1 opened. B1 is found
  // although Men is the chosen category.
  for (const auto& c : cases) {
    Panel->SearchEdit->setText(QString::fromLatin1(c.text));
    // The panel itself is never shown here, so isVisible() would be false for each row;
    // isVisibleTo() tells whether the frame would appear together with the panel.
    EXPECT_EQ(Panel->PreviewFrame->isVisibleTo(Panel.get()), c.found) << c.text;
    EXPECT_EQ(Panel->DeleteSignAction->isEnabled(), c.found) << c.text;
  }
  EXPECT_FALSE(Panel->SignPreview->pixmap().isNull());
}

TEST_F(LibraryPanelTest, InsertsInEachPlacementAsOneUndoStep) {
  // World x range and y range of the new sign; the view is panned by (30, 40) pixels at 50 %.
  // Right-to-left signs in the corner are moved the other way and then flipped by the engine's
  // mirror, whose line follows the pan and the zoom of the moment; in the centre of the
  // 200 × 100 pixel view, world (260, 180), they are flipped where they stand.
  const struct {
    // At 50 % a pixel spans two world units: the pan of (30, 40) gives the corner (60, 80), and a
    // sign 10 wide ends at 70. In the centre half its size comes off (260, 180), so x runs from
    // 255 to 265 and y starts at 175.
    bool upperLeft, rightToLeft;
    double minX, maxX, minY;
  } cases[] = {
      {true, false, 60, 70, 80},  // the view's upper left corner
      {true, true, 0, 10, 80},
      {false, false, 255, 265, 175},  // centred in the view
      {false, true, 255, 265, 175},
  };
  // The panel is told the zoom in percent, the engine below as the factor 0.5; the two have to
  // agree.
  Zoom = 50;
  for (const auto& c : cases) {
    Engine->DeleteAllObjects();
    AddSquare(*Engine, 100, 100, 50);
    Engine->ViewOffsetX = 30;
    Engine->ViewOffsetY = 40;
    Engine->SetZoom(0.5);
    // The same pan once more, negated and in world units: -30 / 0.5 is -60 and -40 / 0.5 is -80.
    Engine->SetOffset(-60, -80);
    // Leaves out the setup's own steps, so the list of one counted below is the insertion alone.
    Engine->ClearUndoList();
    UpperLeft = c.upperLeft;
    RightToLeft = c.rightToLeft;
    Panel->InsertLibSign(0);
    // Objects[1] is read next, so a missing sign has to end the test here.
    ASSERT_EQ(Engine->GetObjectCount(), 2);
    const TShape& sign = *Engine->Objects[1]->Objects[0];
    double minX = 1e9, maxX = -1e9, minY = 1e9;
    for (const TVertex& v : sign.Vertices) {
      minX = std::min(minX, v.x);
      maxX = std::max(maxX, v.x);
      minY = std::min(minY, v.y);
    }
    EXPECT_NEAR(minX, c.minX, 1e-9) << c.upperLeft << c.rightToLeft;
    EXPECT_NEAR(maxX, c.maxX, 1e-9) << c.upperLeft << c.rightToLeft;
    EXPECT_NEAR(minY, c.minY, 1e-9) << c.upperLeft << c.rightToLeft;
    // The right angle sits on the reading side: left for left-to-right, right when mirrored.
    EXPECT_NEAR(sign.Vertices[2].x, c.rightToLeft ? maxX : minX, 1e-9);
    EXPECT_TRUE(Engine->IsMarked(1));
    EXPECT_FALSE(Engine->IsMarked(0));
    EXPECT_EQ(sign.Pen.Width, 2.5);
    // Inserting must leave the user's zoom and pan as they were.
    EXPECT_EQ(Engine->GetZoom(), 0.5);
    EXPECT_EQ(std::pair(Engine->OffsetX, Engine->OffsetY), std::pair(-60, -80));
    EXPECT_EQ(Engine->UndoList.size(), 1u);
    // Undo removes the inserted shape, so sign must not be read after this call.
    Engine->Undo();
    EXPECT_EQ(Engine->GetObjectCount(), 1);
  }
}

TEST_F(LibraryPanelTest, UnpannedInsertKeepsStoredCoordinatesAndEnterInsertsThePreview) {
  Panel->SearchEdit->setText(QStringLiteral("A3"));
  QTest::keyClick(Panel->SearchEdit, Qt::Key_Return);
  ASSERT_EQ(Engine->GetObjectCount(), 1);
  EXPECT_EQ(MoveTools, 1);
  const TVertex& v = Engine->Objects[0]->Objects[0]->Vertices[1];
  // Without a pan the upper left corner is the world's origin, so the stored (10, 0) arrives
  // unchanged and can be compared exactly.
  EXPECT_EQ(std::pair(v.x, v.y), std::pair(10.0, 0.0));
  // A double click on a thumbnail inserts its sign.
  QTest::mouseDClick(Panel->Thumbnails[1], Qt::LeftButton);
  EXPECT_EQ(Engine->GetObjectCount(), 2);
  // Still the one from the Return key: a double click inserts without calling MoveActionExecute.
  EXPECT_EQ(MoveTools, 1);
}

TEST_F(LibraryPanelTest, DeletingAskedAndConfirmed) {
  // Starts on Women, so the return to index 0 after the deletion is a visible change.
  Panel->CategoryBox->setCurrentIndex(1);
  Panel->SearchEdit->setText(QStringLiteral("B1"));
  Panel->Answer = QMessageBox::No;
  Panel->DeleteSignActionExecute();
  EXPECT_EQ(Panel->Questions, QStringList{QStringLiteral("Do you really want to delete the item B1 ?")});
  // A1 to A5 hold indices 0 to 4. After No the sign is still there and still in the search field,
  // which gives the second call its target.
  EXPECT_EQ(Library.IndexOf(QStringLiteral("B1")), 5);
  Panel->Answer = QMessageBox::Yes;
  Panel->DeleteSignActionExecute();
  EXPECT_EQ(Library.IndexOf(QStringLiteral("B1")), -1);
  EXPECT_EQ(Panel->Messages, QStringList{QStringLiteral("Item B1 successfully deleted.")});
  EXPECT_TRUE(Panel->SearchEdit->text().isEmpty());
  EXPECT_FALSE(Panel->PreviewFrame->isVisibleTo(Panel.get()));
  EXPECT_FALSE(Panel->DeleteSignAction->isEnabled());
  EXPECT_EQ(MoveTools, 1);
  EXPECT_EQ(Panel->CategoryBox->count(), 2);  // the emptied category stays
  EXPECT_EQ(Panel->CategoryBox->currentIndex(), 0);
  EXPECT_EQ(Panel->Thumbnails.size(), 5u);
}

TEST_F(LibraryPanelTest, AddedSignShowsUpInTheGrid) {
  AddTriangle(*Engine);
  Panel->AddSignDialogUser = [](TAddSignDialog& dialog) {
    // Only the name is typed. The category is the first one offered, Men, whose grid is on
    // display, so a sixth thumbnail appears and no category is added.
    dialog.SignNameEdit->setText(QStringLiteral("A6"));
    dialog.SaveSign();
  };
  Panel->AddSignActionExecute();
  ASSERT_EQ(Panel->Thumbnails.size(), 6u);
  EXPECT_EQ(Panel->Thumbnails[5]->toolTip(), QStringLiteral("A6"));
  EXPECT_EQ(Panel->CategoryBox->count(), 2);
  // The dialog's success text ends up with the panel, whose ShowMessage recorded it.
  EXPECT_EQ(Panel->Messages,
            QStringList{QStringLiteral("Item successfully added\nDon't forget to save your library.")});
}

TEST_F(LibraryPanelTest, SaveNewAndLoadTheLibrary) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  Panel->SaveName = dir.filePath(QStringLiteral("signs.tsl"));
  Panel->SaveLibraryActionExecute();
  // Gives the new library a search text to clear.
  Panel->SearchEdit->setText(QStringLiteral("A1"));
  Panel->NewLibraryActionExecute();
  EXPECT_EQ(Panel->CategoryBox->count(), 0);
  EXPECT_TRUE(Panel->Thumbnails.empty());
  EXPECT_TRUE(Panel->SearchEdit->text().isEmpty());
  Panel->OpenName = dir.filePath(QStringLiteral("signs.TSL"));  // another extension: ignored
  Panel->LoadLibraryActionExecute();
  EXPECT_EQ(Panel->CategoryBox->count(), 0);
  Panel->OpenName = Panel->SaveName;
  Panel->LoadLibraryActionExecute();
  EXPECT_EQ(Panel->CategoryBox->count(), 2);
  EXPECT_EQ(Panel->Thumbnails.size(), 5u);
  // The file with the other extension was passed over without a message too.
  EXPECT_TRUE(Panel->Messages.isEmpty());
}

// A library that was damaged when it was read is saved only when the user says so; the
// question names how many signs the file will hold.
TEST_F(LibraryPanelTest, SavingADamagedLibraryAsksFirst) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString path = dir.filePath(QStringLiteral("signs.tsl"));
  Panel->SaveName = path;
  Panel->SaveLibraryActionExecute();
  EXPECT_TRUE(Panel->Questions.isEmpty());  // a whole library is saved without a word
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::ReadWrite));
  QByteArray bytes = file.readAll();
  bytes.chop(10);  // the last sign cut short
  // Emptied first, as writing the shorter data over the old would leave the last ten bytes in
  // place. Shrinking the file also moves the position back to its start for the write.
  file.resize(0);
  file.write(bytes);
  file.close();
  Panel->OpenName = path;
  Panel->LoadLibraryActionExecute();
  // Five of the six signs were read whole; the cut one is left out.
  ASSERT_EQ(Library.Names().Count(), 5);
  // Loading it said which library is damaged and how many signs could be read.
  ASSERT_EQ(Panel->Messages.size(), 1);
  EXPECT_TRUE(Panel->Messages[0].startsWith(QStringLiteral("The sign library signs.tsl is damaged: 5 of its ")))
      << Panel->Messages[0].toStdString();
  // No has to come first: the file must still hold the cut bytes then, and after Yes it has been
  // rewritten.
  for (const QMessageBox::StandardButton answer : {QMessageBox::No, QMessageBox::Yes}) {
    Panel->Questions.clear();
    Panel->Answer = answer;
    Panel->SaveLibraryActionExecute();
    ASSERT_EQ(Panel->Questions.size(), 1);
    EXPECT_TRUE(Panel->Questions[0].contains(QStringLiteral("damaged"))) << Panel->Questions[0].toStdString();
    EXPECT_TRUE(Panel->Questions[0].contains(QStringLiteral(" 5 signs"))) << Panel->Questions[0].toStdString();
    QFile saved(path);
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    // After No the file equals the damaged bytes, after Yes it differs from them.
    EXPECT_EQ(saved.readAll() == bytes, answer == QMessageBox::No);
  }
}

}  // namespace
