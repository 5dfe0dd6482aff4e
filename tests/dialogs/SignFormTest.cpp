// The sign dialog: its three messages, and a successful save that reaches the category box.
#include <QComboBox>
#include <QLineEdit>

#include "AddSignDialog.h"
#include "DialogTestApp.h"

namespace {

// Drives the sign dialog without opening a message box: the subclass collects each message text in
// a list that the tests can compare. The fixture stores two signs in the library and leaves three
// loose squares in the document as the drawing to save. The tests type a name and a category, call
// the button's handler directly, and then check the messages, the library, the document and the
// callback counters together.
class TRecordingSignForm : public TAddSignDialog {
 public:
  using TAddSignDialog::TAddSignDialog;
  QStringList Messages;
  void ShowMessage(const QString& text) override { Messages << text; }
};

class SignFormTest : public DialogTest {
 protected:
  void SetUp() override {
    DialogTest::SetUp();
    // Each sign is made from the square added just before it. These squares do not stay in the
    // document, as the count of 3 in the refusal test shows.
    AddSquare(*Engine, 0, 0, 10);
    AddSign(*Engine, Library, QStringLiteral("A1"), QStringLiteral("Men"));
    AddSquare(*Engine, 0, 0, 10);
    AddSign(*Engine, Library, QStringLiteral("B1"), QStringLiteral("Women"));
    Cats.addItems({QStringLiteral("Men"), QStringLiteral("Women")});
    // Starts on the second category, so that the index 0 expected after a save proves a change.
    Cats.setCurrentIndex(1);
    // The drawing to save: three groups.
    AddSquare(*Engine, 0, 0, 10);
    AddSquare(*Engine, 20, 0, 10);
    AddSquare(*Engine, 40, 0, 10);
    Form = std::make_unique<TRecordingSignForm>(*Engine, Library, &Cats);
    Form->UpdateGrid = [this] { ++GridUpdates; };
    Form->MoveActionExecute = [this] { ++MoveTools; };
    // Runs last, because activation has to find both categories to offer.
    Form->FormActivate();
  }
  // Declared before Form and so destroyed after it, since the form is given a pointer to this box.
  QComboBox Cats;
  std::unique_ptr<TRecordingSignForm> Form;
  int GridUpdates = 0, MoveTools = 0;
};

TEST_F(SignFormTest, ActivationOffersTheCategoriesAndFillsTheFirst) {
  ASSERT_EQ(Form->ComboBox1->count(), 2);
  EXPECT_EQ(Form->e_Remarks->text(), QStringLiteral("Men"));
  Form->ComboBox1->setCurrentIndex(1);
  EXPECT_EQ(Form->e_Remarks->text(), QStringLiteral("Women"));
}

TEST_F(SignFormTest, RefusalsKeepTheLibraryAndTheDocument) {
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
    // One form serves all cases, so the list is emptied to make the comparison below mean exactly
    // one message per click.
    Form->Messages.clear();
    Form->e_Author->setText(QString::fromLatin1(c.name));
    Form->e_Remarks->setText(QString::fromLatin1(c.category));
    Form->Button1Click();
    EXPECT_EQ(Form->Messages, QStringList{c.message}) << c.name;
    EXPECT_EQ(Library.Names().Count(), 2);
    EXPECT_EQ(Engine->GetObjectCount(), 3);
    EXPECT_EQ(GridUpdates, 0);
  }
}

TEST_F(SignFormTest, LongNameThatCollidesWhenCutIsRefused) {
  const QString stored(50, QLatin1Char('x'));
  Engine->DeleteAllObjects();
  AddSquare(*Engine, 0, 0, 10);
  AddSign(*Engine, Library, stored, QStringLiteral("Men"));
  AddSquare(*Engine, 0, 0, 10);
  // 51 characters: cut to 50, the name equals the stored one.
  Form->e_Author->setText(stored + QStringLiteral("y"));
  Form->e_Remarks->setText(QStringLiteral("Men"));
  Form->Button1Click();
  ASSERT_EQ(Form->Messages.size(), 1);
  EXPECT_TRUE(Form->Messages[0].contains(QStringLiteral("already exists")));
  EXPECT_EQ(Library.Names().Count(), 3);
}

TEST_F(SignFormTest, SavingMergesTheDrawingAndAddsANewCategory) {
  Form->e_Author->setText(QStringLiteral("a1"));  // differs from A1 only in case: a new name
  Form->e_Remarks->setText(QStringLiteral("Gods"));
  Form->Button1Click();
  EXPECT_EQ(Form->Messages, QStringList{QStringLiteral("Item successfully added\nDon't forget to save your library.")});
  EXPECT_EQ(Engine->GetObjectCount(), 1);
  EXPECT_EQ(Engine->Objects[0]->GetChunksCount(), 3);
  // A1 and B1 hold the indexes 0 and 1, so the new sign comes third.
  ASSERT_EQ(Library.IndexOf(QStringLiteral("a1")), 2);
  ASSERT_EQ(Cats.count(), 3);
  EXPECT_EQ(Cats.itemText(2), QStringLiteral("Gods"));
  EXPECT_EQ(Cats.currentIndex(), 0);
  EXPECT_EQ(GridUpdates, 1);
  EXPECT_EQ(MoveTools, 1);
  EXPECT_EQ(Form->result(), QDialog::Accepted);
  // The stored sign holds the three squares as one group.
  TDocument& e = *Engine;
  // Empties the document, so that the one group counted below can only come from the library.
  e.DeleteAllObjects();
  Library.InsertInto(e, QStringLiteral("a1"));
  ASSERT_EQ(e.GetObjectCount(), 1);
  EXPECT_EQ(e.Objects[0]->GetChunksCount(), 3);
}

}  // namespace
