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

TAddSignDialog::TAddSignDialog(TDocument& engine, TSignLibrary& library, QComboBox* categories, QWidget* parent)
    : QDialog(parent), fEngine(engine), fLibrary(library), fCategories(categories) {
  setWindowTitle(QStringLiteral("Save sign ..."));
  setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
  setFixedSize(256, 242);
  Label1 = new QLabel(QStringLiteral("Name :"), this);
  Label1->move(24, 16);
  e_Author = new QLineEdit(this);
  e_Author->setGeometry(24, 40, 201, 22);
  Label2 = new QLabel(QStringLiteral("Category :"), this);
  Label2->move(24, 72);
  ComboBox1 = new QComboBox(this);
  ComboBox1->setGeometry(24, 96, 201, 22);
  e_Remarks = new QLineEdit(this);
  e_Remarks->setGeometry(24, 136, 201, 22);
  Button1 = new QPushButton(QStringLiteral("Save sign"), this);
  Button1->setGeometry(24, 192, 80, 22);
  Button1->setDefault(true);
  Button2 = new QPushButton(QStringLiteral("Cancel"), this);
  Button2->setGeometry(144, 192, 80, 22);
  connect(ComboBox1, &QComboBox::currentIndexChanged, this, [this] { ComboBox1Change(); });
  connect(Button1, &QPushButton::clicked, this, [this] { Button1Click(); });
  connect(Button2, &QPushButton::clicked, this, &QDialog::reject);
}

void TAddSignDialog::showEvent(QShowEvent* event) {
  FormActivate();
  QDialog::showEvent(event);
}

void TAddSignDialog::FormActivate() {
  const QSignalBlocker block(ComboBox1);
  ComboBox1->clear();
  if (fCategories)
    for (int i = 0; i < fCategories->count(); ++i) ComboBox1->addItem(fCategories->itemText(i));
  if (ComboBox1->count() > 0) {
    ComboBox1->setCurrentIndex(0);
    ComboBox1Change();
  }
}

void TAddSignDialog::ComboBox1Change() {
  if (ComboBox1->currentIndex() >= 0) e_Remarks->setText(ComboBox1->currentText());
}

void TAddSignDialog::Button1Click() {
  const QString name = e_Author->text();
  if (name.isEmpty() || e_Remarks->text().isEmpty()) {
    ShowMessage(QStringLiteral("Your item needs a name and a category.\nPlease set \"Name\" and \"Category\""));
    return;
  }
  // A TAB or newline would split the sign's line in listings; an ESC would drive a terminal.
  if (HasControlCharacters(name) || HasControlCharacters(e_Remarks->text())) {
    ShowMessage(
        QStringLiteral("The name and the category cannot hold control characters\n(such as TAB, "
                       "newline or ESC)."));
    return;
  }
  fEngine.SetAuthor(name);
  fEngine.SetRemarks(e_Remarks->text());
  // The library keeps the name as stored (8-bit, cut to 50 characters): a long name that is new in
  // full can still collide with a stored one, and a second sign of that name could not be reached.
  if (fLibrary.IndexOf(name) >= 0 || fLibrary.IndexOf(fEngine.GetAuthor()) >= 0) {
    ShowMessage(QStringLiteral("The item ") + name +
                QStringLiteral(" already exists!\nPlease change the item's name\nor delete the older version."));
    return;
  }
  fEngine.DocToOneLayer();
  fLibrary.Add(fEngine);
  if (MoveActionExecute) MoveActionExecute();
  ShowMessage(QStringLiteral("Item successfully added\nDon't forget to save your library."));
  if (fCategories) {
    const QSignalBlocker block(fCategories);
    fCategories->clear();
    for (std::int32_t i = 0; i < fLibrary.CategoryCount(); ++i) fCategories->addItem(fLibrary.CategoryName(i));
    if (fCategories->count() > 0) fCategories->setCurrentIndex(0);
  }
  if (UpdateGrid) UpdateGrid();
  accept();
}

void TAddSignDialog::ShowMessage(const QString& text) {
  if (Notify)
    Notify(text);
  else
    QMessageBox::information(this, windowTitle(), text);
}
