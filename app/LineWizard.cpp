// The line wizard: the dialog and the insertion of the ruling as one group.
#include "LineWizard.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include "Document.h"
#include "LinePreview.h"

namespace {
constexpr double kCell = 550;  // one group cell, and the distance between lines
constexpr double kThick = 25;  // thickness of a thick line
constexpr double kFirst = 10;  // offset of the first line from the origin
}  // namespace

std::vector<TWorldPoint> RulingLine(bool rows, bool thick, int k, int maxGroups) {
  const double p = kFirst + kCell * k;
  const double len = kCell * maxGroups;
  std::vector<TWorldPoint> v;
  if (rows)
    v = thick ? std::vector<TWorldPoint>{{0, p}, {len, p}, {len, p + kThick}, {0, p + kThick}, {0, p}}
              : std::vector<TWorldPoint>{{0, p}, {len, p}};
  else
    v = thick ? std::vector<TWorldPoint>{{p, 0}, {p, len}, {p + kThick, len}, {p + kThick, 0}, {p, 0}}
              : std::vector<TWorldPoint>{{p, 0}, {p, len}};
  return v;
}

TLineWizard::TLineWizard(TDocument& document, QWidget* parent) : QDialog(parent), fDocument(document) {
  setWindowTitle(QStringLiteral("Line wizard"));
  setFixedSize(640, 480);
  RadioButton1 = new QRadioButton(QStringLiteral("Rows"));
  RadioButton2 = new QRadioButton(QStringLiteral("Columns"));
  RadioButton1->setChecked(true);
  NumberBox1 = new QSpinBox;
  NumberBox1->setRange(1, 30);
  NumberBox1->setValue(1);
  NumberBox2 = new QSpinBox;
  NumberBox2->setRange(1, 1000);
  NumberBox2->setValue(3);
  cb_Boxes = new QCheckBox(QStringLiteral("Thick lines"));
  cb_Boxes->setChecked(true);
  Button1 = new QPushButton(QStringLiteral("Insert"));
  Button2 = new QPushButton(QStringLiteral("Cancel"));
  PaintBox1 = new TLinePreview([this] { return RadioButton1->isChecked(); }, [this] { return NumberBox1->value(); },
                               [this] { return NumberBox2->value(); });

  auto* left = new QWidget;
  // As wide as its longest caption needs, which depends on the desktop's font.
  left->setMinimumWidth(153);
  left->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
  auto* ll = new QVBoxLayout(left);
  auto* alignment = new QGroupBox(QStringLiteral("Alignment"));
  auto* al = new QVBoxLayout(alignment);
  al->addWidget(RadioButton1);
  al->addWidget(RadioButton2);
  ll->addWidget(alignment);
  auto* form = new QFormLayout;
  form->setRowWrapPolicy(QFormLayout::WrapAllRows);
  form->addRow(QStringLiteral("Number of rows or columns"), NumberBox1);
  form->addRow(QStringLiteral("Maximum of groups"), NumberBox2);
  ll->addLayout(form);
  ll->addWidget(cb_Boxes);
  ll->addStretch();
  ll->addWidget(Button1);
  ll->addWidget(Button2);
  auto* top = new QHBoxLayout(this);
  top->setContentsMargins(0, 0, 0, 0);
  top->addWidget(left);
  top->addWidget(PaintBox1, 1);

  connect(RadioButton1, &QRadioButton::toggled, this, &TLineWizard::ShowPreview);
  connect(NumberBox1, &QSpinBox::valueChanged, this, &TLineWizard::ShowPreview);
  connect(NumberBox2, &QSpinBox::valueChanged, this, &TLineWizard::ShowPreview);
  connect(Button1, &QPushButton::clicked, this, &TLineWizard::Button1Click);
  connect(Button2, &QPushButton::clicked, this, &QDialog::reject);
}

void TLineWizard::ShowPreview() { PaintBox1->update(); }

void TLineWizard::Button1Click() {
  TDocument& e = fDocument;
  const int n = NumberBox1->value();
  const int m = NumberBox2->value();
  const bool rows = RadioButton1->isChecked();
  const bool thick = cb_Boxes->isChecked();
  e.UpdateUndoList();
  e.SetPenWidth(1);
  e.SetPenColor(0xFF000000u);
  for (int k = 0; k <= n; ++k) {
    // From the second line on, the group of the previous lines takes the new one.
    if (k > 0) e.SetEditable(e.GetObjectCount() - 1);
    e.ClearInsertObject();
    e.SetInsertObjectKind(0);
    for (const TWorldPoint& p : RulingLine(rows, thick, k, m)) e.AddInsertObjectVertex(p.x, p.y, 0);
    e.AddInsertObject();
  }
  e.SetAllUneditable();
  e.UnMarkAllObjects();
  e.CreateRegions();
  e.ClearInsertObject();
  e.Host().RepaintViewport();
  accept();
}
