// The sign dialog: its three messages, and a successful save that reaches the category box.
#include <QComboBox>
#include <QLineEdit>

#include "AddSignDialog.h"
#include "DialogTestApp.h"

namespace {

// Saves the current drawing as a sign through a dialog that is never shown: the tests fill its
// edit fields, call SaveSign and look at the outcome. ShowMessage is overridden to collect the
// texts, as a real message box would wait for a click. SetUp leaves two signs in the library and
// three squares in the document, so a refusal shows as unchanged counts, and a save as one merged
// group and one call of each callback.
class TRecordingAddSignDialog : public TAddSignDialog {
 public:
  using TAddSignDialog::TAddSignDialog;
  QStringList Messages;
  void ShowMessage(const QString& text) override { Messages << text; }
};

class AddSignDialogTest : public DialogTest {
 protected:
  void SetUp() override {
    DialogTest::SetUp();
    AddSquare(*Engine, 0, 0, 10);
    AddSign(*Engine, Library, QStringLiteral("A1"), QStringLiteral("Men"));
    // AddSign empties the document, so the second sign needs a square of its own.
    AddSquare(*Engine, 0, 0, 10);
    AddSign(*Engine, Library, QStringLiteral("B1"), QStringLiteral("Women"));
    Cats.addItems({QStringLiteral("Men"), QStringLiteral("Women")});
    // Starts away from index 0, so that the return to it after a successful save can be seen.
    Cats.setCurrentIndex(1);
    // The drawing to save: three groups.
    AddSquare(*Engine, 0, 0, 10);
    AddSquare(*Engine, 20, 0, 10);
    AddSquare(*Engine, 40, 0, 10);
    Dialog = std::make_unique<TRecordingAddSignDialog>(*Engine, Library, &Cats);
    Dialog->UpdateGrid = [this] { ++GridUpdates; };
    Dialog->MoveActionExecute = [this] { ++MoveTools; };
    // Fills the dialog's own box from Cats, and so has to come after the items were added there.
    Dialog->CopyCategories();
  }
  QComboBox Cats;
  // Declared after Cats, whose address it is given, and therefore destroyed before it.
  std::unique_ptr<TRecordingAddSignDialog> Dialog;
  int GridUpdates = 0, MoveTools = 0;
};

TEST_F(AddSignDialogTest, ActivationOffersTheCategoriesAndFillsTheFirst) {
  ASSERT_EQ(Dialog->CategoryBox->count(), 2);
  EXPECT_EQ(Dialog->CategoryEdit->text(), QStringLiteral("Men"));
  Dialog->CategoryBox->setCurrentIndex(1);
  EXPECT_EQ(Dialog->CategoryEdit->text(), QStringLiteral("Women"));
}

TEST_F(AddSignDialogTest, RefusalsKeepTheLibraryAndTheDocument) {
  const QString missing =
      QStringLiteral("Your item needs a name and a category.\nPlease set \"Name\" and \"Category\"");
  const QString exists =
      QStringLiteral("The item A1 already exists!\nPlease change the item's name\nor delete the older version.");
  const QString control =
      QStringLiteral("The name and the category cannot hold control characters\n(such as TAB, newline or ESC).");
  const struct {
    const char* name;
    const char* category;
    QString message;
  } cases[] = {{"", "Men", missing},
               {"A2", "", missing},
               {"A1", "Men", exists},
               {"A2\tx", "Men", control},
               {"A2", "Men\x1b[2J", control}};
  for (const auto& c : cases) {
    Dialog->Messages.clear();
    // fromLatin1 keeps the tab and the escape character as they are, so the control characters
    // really arrive in the fields.
    Dialog->SignNameEdit->setText(QString::fromLatin1(c.name));
    Dialog->CategoryEdit->setText(QString::fromLatin1(c.category));
    Dialog->SaveSign();
    // Comparing the whole list also shows that a refusal speaks exactly once.
    EXPECT_EQ(Dialog->Messages, QStringList{c.message}) << c.name;
    EXPECT_EQ(Library.Names().Count(), 2);
    EXPECT_EQ(Engine->GetObjectCount(), 3);
    EXPECT_EQ(GridUpdates, 0);
  }
}

TEST_F(AddSignDialogTest, LongNameThatCollidesWhenCutIsRefused) {
  const QString stored(50, QLatin1Char('x'));
  // Removes the three squares from SetUp, so that the stored sign is made of one square only.
  Engine->DeleteAllObjects();
  AddSquare(*Engine, 0, 0, 10);
  AddSign(*Engine, Library, stored, QStringLiteral("Men"));
  AddSquare(*Engine, 0, 0, 10);
  // The full name has 51 characters and is not in the library; it collides only once it is cut to
  // 50.
  Dialog->SignNameEdit->setText(stored + QStringLiteral("y"));
  Dialog->CategoryEdit->setText(QStringLiteral("Men"));
  Dialog->SaveSign();
  ASSERT_EQ(Dialog->Messages.size(), 1);
  EXPECT_TRUE(Dialog->Messages[0].contains(QStringLiteral("already exists")));
  // A1, B1 and the stored sign: nothing was added.
  EXPECT_EQ(Library.Names().Count(), 3);
}

TEST_F(AddSignDialogTest, SavingMergesTheDrawingAndAddsANewCategory) {
  Dialog->SignNameEdit->setText(QStringLiteral("a1"));  // differs from A1 only in case: a new name
  Dialog->CategoryEdit->setText(QStringLiteral("Gods"));
  Dialog->SaveSign();
  EXPECT_EQ(Dialog->Messages,
            QStringList{QStringLiteral("Item successfully added\nDon't forget to save your library.")});
  EXPECT_EQ(Engine->GetObjectCount(), 1);
  EXPECT_EQ(Engine->Objects[0]->GetChunksCount(), 3);
  // The signs A1 and B1 hold indices 0 and 1, so a new one is appended at 2.
  ASSERT_EQ(Library.IndexOf(QStringLiteral("a1")), 2);
  ASSERT_EQ(Cats.count(), 3);
  EXPECT_EQ(Cats.itemText(2), QStringLiteral("Gods"));
  EXPECT_EQ(Cats.currentIndex(), 0);
  EXPECT_EQ(GridUpdates, 1);
  EXPECT_EQ(MoveTools, 1);
  EXPECT_EQ(Dialog->result(), QDialog::Accepted);
  // The stored sign holds the three squares as one group.
  TDocument& e = *Engine;
  // Emptied first, so the group found afterwards can only come from the library.
  e.DeleteAllObjects();
  Library.InsertInto(e, QStringLiteral("a1"));
  ASSERT_EQ(e.GetObjectCount(), 1);
  EXPECT_EQ(e.Objects[0]->GetChunksCount(), 3);
}

}  // namespace
