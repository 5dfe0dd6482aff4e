// The sign dialog: stores the current drawing as a new sign of the loaded library.
#include "AddSignDialog.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>

#include "ControlCharacters.h"
#include "Document.h"
#include "SignLibrary.h"

// Each showing refills the categories from the caller's box, and SaveSign then checks the input,
// stamps name and category on the document, adds it to the library and refills the caller's box.
// The engine and library are held by reference and must outlive the dialog; categories may be
// null, which leaves the list empty and skips the refill.
TAddSignDialog::TAddSignDialog(TDocument& engine, TSignLibrary& library, QComboBox* categories, QWidget* parent)
    : QDialog(parent), fEngine(engine), fLibrary(library), fCategories(categories) {
  setWindowTitle(QStringLiteral("Save sign ..."));
  setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
  setFixedSize(256, 242);
  NameLabel = new QLabel(QStringLiteral("Name :"), this);
  NameLabel->move(24, 16);
  SignNameEdit = new QLineEdit(this);
  SignNameEdit->setGeometry(24, 40, 201, 22);
  CategoryLabel = new QLabel(QStringLiteral("Category :"), this);
  CategoryLabel->move(24, 72);
  CategoryBox = new QComboBox(this);
  CategoryBox->setGeometry(24, 96, 201, 22);
  CategoryEdit = new QLineEdit(this);
  CategoryEdit->setGeometry(24, 136, 201, 22);
  SaveButton = new QPushButton(QStringLiteral("Save sign"), this);
  SaveButton->setGeometry(24, 192, 80, 22);
  SaveButton->setDefault(true);
  CancelButton = new QPushButton(QStringLiteral("Cancel"), this);
  CancelButton->setGeometry(144, 192, 80, 22);
  // This signal also fires when code changes the index, which is why CopyCategories blocks it
  // while filling.
  connect(CategoryBox, &QComboBox::currentIndexChanged, this, [this] { CategoryChosen(); });
  connect(SaveButton, &QPushButton::clicked, this, [this] { SaveSign(); });
  connect(CancelButton, &QPushButton::clicked, this, &QDialog::reject);
}

void TAddSignDialog::showEvent(QShowEvent* event) {
  CopyCategories();
  QDialog::showEvent(event);
}

void TAddSignDialog::CopyCategories() {
  // Clearing the box and adding its first item both move the current index. With signals blocked
  // CategoryChosen does not run on a half-filled list; it is called once by hand below.
  const QSignalBlocker block(CategoryBox);
  CategoryBox->clear();
  if (fCategories)
    for (int i = 0; i < fCategories->count(); ++i) CategoryBox->addItem(fCategories->itemText(i));
  if (CategoryBox->count() > 0) {
    CategoryBox->setCurrentIndex(0);
    CategoryChosen();
  }
}

void TAddSignDialog::CategoryChosen() {
  // The index is -1 while nothing is selected; the text already typed then stays.
  if (CategoryBox->currentIndex() >= 0) CategoryEdit->setText(CategoryBox->currentText());
}

void TAddSignDialog::SaveSign() {
  const QString name = SignNameEdit->text();
  if (name.isEmpty() || CategoryEdit->text().isEmpty()) {
    ShowMessage(QStringLiteral("Your item needs a name and a category.\nPlease set \"Name\" and \"Category\""));
    return;
  }
  // A TAB or newline would split the sign's line in listings; an ESC would drive a terminal.
  if (HasControlCharacters(name) || HasControlCharacters(CategoryEdit->text())) {
    ShowMessage(
        QStringLiteral("The name and the category cannot hold control characters\n(such as TAB, "
                       "newline or ESC)."));
    return;
  }
  // The sign's name travels in the document's author field and its category in the remarks. Both
  // are set before the duplicate check because that check reads the author back in its stored
  // form: a new 60-character name whose first 50 match a stored sign passes the first lookup and
  // is caught by the second.
  fEngine.SetAuthor(name);
  fEngine.SetRemarks(CategoryEdit->text());
  // The library keeps the name as stored (8-bit, cut to 50 characters): a long name that is new in
  // full can still collide with a stored one, and a second sign of that name could not be reached.
  if (fLibrary.IndexOf(name) >= 0 || fLibrary.IndexOf(fEngine.GetAuthor()) >= 0) {
    ShowMessage(QStringLiteral("The item ") + name +
                QStringLiteral(" already exists!\nPlease change the item's name\nor delete the older version."));
    return;
  }
  // Placed after the last check that can return, so refused input reaches neither this call nor
  // the library.
  fEngine.DocToOneLayer();
  fLibrary.Add(fEngine);
  // The hooks are optional, and calling an empty std::function would throw.
  if (MoveActionExecute) MoveActionExecute();
  ShowMessage(QStringLiteral("Item successfully added\nDon't forget to save your library."));
  if (fCategories) {
    // Keeps the box's own listeners quiet while it is emptied and refilled, so the grid is rebuilt
    // through UpdateGrid once the list is complete.
    const QSignalBlocker block(fCategories);
    fCategories->clear();
    for (std::int32_t i = 0; i < fLibrary.CategoryCount(); ++i) fCategories->addItem(fLibrary.CategoryName(i));
    if (fCategories->count() > 0) fCategories->setCurrentIndex(0);
  }
  if (UpdateGrid) UpdateGrid();
  // Reached only after a successful add; the earlier returns leave the dialog open so that the
  // input can be corrected.
  accept();
}

void TAddSignDialog::ShowMessage(const QString& text) {
  if (Notify)
    Notify(text);
  else
    QMessageBox::information(this, windowTitle(), text);
}
