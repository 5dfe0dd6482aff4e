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
// Builds the dialog that asks for a ruling and draws that ruling into the document. The controls
// hold the only copy of the settings: the preview reads them through callbacks, and InsertLines
// reads them once when the button is clicked. For each line InsertLines gets the vertices from
// RulingLine, passes them through the document's one insert object and adds that to the group of
// the lines before it.
constexpr double kCell = 550;  // one group cell, and the distance between lines
constexpr double kThick = 25;  // thickness of a thick line
constexpr double kFirst = 10;  // offset of the first line from the origin
}  // namespace

// A thin line is two points; a thick one is an outline that repeats its first vertex at the end to
// close itself. For rows, thick, k = 1 and maxGroups = 3, p is 560 and len is 1650, so the outline
// runs (0, 560), (1650, 560), (1650, 585), (0, 585) and back to (0, 560).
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
  RowsButton = new QRadioButton(QStringLiteral("Rows"));
  ColumnsButton = new QRadioButton(QStringLiteral("Columns"));
  RowsButton->setChecked(true);
  LineCountBox = new QSpinBox;
  LineCountBox->setRange(1, 30);
  LineCountBox->setValue(1);
  MaxGroupsBox = new QSpinBox;
  MaxGroupsBox->setRange(1, 1000);
  MaxGroupsBox->setValue(3);
  ThickLinesBox = new QCheckBox(QStringLiteral("Thick lines"));
  ThickLinesBox->setChecked(true);
  InsertButton = new QPushButton(QStringLiteral("Insert"));
  CancelButton = new QPushButton(QStringLiteral("Cancel"));
  Preview = new TLinePreview([this] { return RowsButton->isChecked(); }, [this] { return LineCountBox->value(); },
                             [this] { return MaxGroupsBox->value(); });

  auto* left = new QWidget;
  // As wide as its longest caption needs, which depends on the desktop's font.
  left->setMinimumWidth(153);
  left->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
  auto* ll = new QVBoxLayout(left);
  auto* alignment = new QGroupBox(QStringLiteral("Alignment"));
  auto* al = new QVBoxLayout(alignment);
  al->addWidget(RowsButton);
  al->addWidget(ColumnsButton);
  ll->addWidget(alignment);
  auto* form = new QFormLayout;
  form->setRowWrapPolicy(QFormLayout::WrapAllRows);
  form->addRow(QStringLiteral("Number of rows or columns"), LineCountBox);
  form->addRow(QStringLiteral("Maximum of groups"), MaxGroupsBox);
  ll->addLayout(form);
  ll->addWidget(ThickLinesBox);
  ll->addStretch();
  ll->addWidget(InsertButton);
  ll->addWidget(CancelButton);
  auto* top = new QHBoxLayout(this);
  top->setContentsMargins(0, 0, 0, 0);
  top->addWidget(left);
  top->addWidget(Preview, 1);

  // Connected after the defaults are set and Preview exists, so setting up the controls triggers
  // no repaint. Listening to Rows alone is enough: the two radio buttons exclude each other, so
  // choosing Columns toggles Rows as well.
  connect(RowsButton, &QRadioButton::toggled, this, &TLineWizard::ShowPreview);
  connect(LineCountBox, &QSpinBox::valueChanged, this, &TLineWizard::ShowPreview);
  connect(MaxGroupsBox, &QSpinBox::valueChanged, this, &TLineWizard::ShowPreview);
  connect(InsertButton, &QPushButton::clicked, this, &TLineWizard::InsertLines);
  connect(CancelButton, &QPushButton::clicked, this, &QDialog::reject);
}

void TLineWizard::ShowPreview() { Preview->update(); }

void TLineWizard::InsertLines() {
  TDocument& e = fDocument;
  const int n = LineCountBox->value();
  const int m = MaxGroupsBox->value();
  const bool rows = RowsButton->isChecked();
  const bool thick = ThickLinesBox->isChecked();
  // Called once before the first change and not inside the loop, so the whole ruling is a single
  // undo step.
  e.UpdateUndoList();
  e.SetPenWidth(1);
  e.SetPenColor(0xFF000000u);
  for (int k = 0; k <= n; ++k) {
    // From the second line on, the group of the previous lines takes the new one.
    if (k > 0) e.SetEditable(e.GetObjectCount() - 1);
    // The same insert object serves every line, so it is emptied first; otherwise the vertices of
    // line k - 1 would run on into line k. Thick lines also use kind 0, the one the polyline
    // command sets, since their outline closes itself.
    e.ClearInsertObject();
    e.SetInsertObjectKind(0);
    for (const TWorldPoint& p : RulingLine(rows, thick, k, m)) e.AddInsertObjectVertex(p.x, p.y, 0);
    e.AddInsertObject();
  }
  // The loop leaves the shared group editable; closing it keeps later insertions from landing in
  // the ruling.
  e.SetAllUneditable();
  e.UnMarkAllObjects();
  e.CreateRegions();
  e.ClearInsertObject();
  e.Host().RepaintViewport();
  accept();
}
