// The Options dialog: fonts, insertion point, tool box, object detection, snapping, alignment.
#include "OptionsDialog.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSettings>
#include <QSlider>
#include <QSpinBox>
#include <QVBoxLayout>

#include "Document.h"
#include "Settings.h"

namespace {
const QString kInsertPointKey = QStringLiteral("Options/InsertInUpperLeftCorner");

QWidget* WithNote(QCheckBox* box, const QString& note) {
  auto* w = new QWidget;
  auto* l = new QHBoxLayout(w);
  l->setContentsMargins(0, 0, 0, 0);
  l->addWidget(box);
  l->addWidget(new QLabel(note));
  l->addStretch();
  return w;
}
}  // namespace

TOptionsDialog::TOptionsDialog(TDocument& document, QWidget* parent) : QDialog(parent), fDocument(document) {
  setWindowTitle(QStringLiteral("Options"));
  setFixedSize(426, 296);
  cb_IgnoreFonts = new QCheckBox(QStringLiteral("Use internal font system"));
  cb_InsertPoint = new QCheckBox(QStringLiteral("Insert in upper left corner"));
  CheckBox1 = new QCheckBox(QStringLiteral("Show tool-box"));
  cb_HQRegions = new QCheckBox(QStringLiteral("High quality object detection"));
  cb_Snap = new QCheckBox(QStringLiteral("Snap to grid"));
  for (auto* b : {cb_IgnoreFonts, cb_InsertPoint, CheckBox1, cb_HQRegions}) b->setChecked(true);
  SnapSize = new QSlider(Qt::Horizontal);
  SnapSize->setRange(0, 10);
  SnapSize->setSingleStep(5);
  SnapSize->setPageStep(5);
  SnapSize->setTickInterval(5);
  SnapSize->setTickPosition(QSlider::TicksBelow);
  RadioButton1 = new QRadioButton(QStringLiteral("Left-to-right"));
  RadioButton2 = new QRadioButton(QStringLiteral("Right-to-left"));
  RadioButton1->setChecked(true);
  e_Autosave = new QSpinBox;
  e_Autosave->setRange(0, 24 * 3600);
  e_Autosave->setValue(120);
  e_Autosave->setSuffix(QStringLiteral(" s"));
  e_Autosave->setSpecialValueText(QStringLiteral("Off"));
  e_Autosave->setToolTip(QStringLiteral("How often a recovery copy of the drawing is written; 0 turns autosave off"));
  Button1 = new QPushButton(QStringLiteral("OK"));
  Button2 = new QPushButton(QStringLiteral("Cancel"));
  Button1->setDefault(true);

  auto* marks = new QHBoxLayout;
  marks->addWidget(new QLabel(QStringLiteral("0")));
  marks->addStretch();
  marks->addWidget(new QLabel(QStringLiteral("5")));
  marks->addStretch();
  marks->addWidget(new QLabel(QStringLiteral("10")));
  auto* snap = new QVBoxLayout;
  snap->addWidget(cb_Snap);
  snap->addWidget(SnapSize);
  snap->addLayout(marks);
  auto* alignment = new QGroupBox(QStringLiteral("Alignment"));
  auto* al = new QVBoxLayout(alignment);
  al->addWidget(RadioButton1);
  al->addWidget(RadioButton2);
  auto* columns = new QHBoxLayout;
  columns->addLayout(snap);
  columns->addWidget(alignment);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(Button1);
  buttons->addWidget(Button2);
  auto* top = new QVBoxLayout(this);
  top->addWidget(WithNote(cb_IgnoreFonts, QStringLiteral("(Activated by default)")));
  top->addWidget(cb_InsertPoint);
  top->addWidget(CheckBox1);
  top->addWidget(WithNote(cb_HQRegions, QStringLiteral("(Activated by default)")));
  top->addLayout(columns);
  auto* autosave = new QHBoxLayout;
  autosave->addWidget(new QLabel(QStringLiteral("Autosave every")));
  autosave->addWidget(e_Autosave);
  autosave->addStretch();
  top->addLayout(autosave);
  top->addLayout(buttons);

  connect(cb_IgnoreFonts, &QCheckBox::clicked, this, [this](bool ticked) {
    if (OnFontControls) OnFontControls(!ticked);
  });
  // The insertion point is in force, and remembered, from the moment it changes.
  connect(cb_InsertPoint, &QCheckBox::toggled, this, [](bool ticked) {
    if (QSettings* settings = RememberedSettings()) settings->setValue(kInsertPointKey, ticked);
  });
  connect(CheckBox1, &QCheckBox::clicked, this, [this] {
    if (OnToggleToolBox) OnToggleToolBox();
  });
  connect(cb_Snap, &QCheckBox::toggled, this, [this](bool ticked) {
    if (ticked) SnapSize->setValue(5);
  });
  connect(SnapSize, &QSlider::valueChanged, this, [this](int v) {
    // The bar offers the grid values only; a drag between them lands on the nearer one.
    const int snapped = (v + 2) / 5 * 5;
    if (snapped != v) {
      SnapSize->setValue(snapped);
      return;
    }
    if (v == 0) cb_Snap->setChecked(false);
  });
  connect(Button1, &QPushButton::clicked, this, &TOptionsDialog::Button1Click);
  connect(Button2, &QPushButton::clicked, this, &QDialog::reject);
}

int TOptionsDialog::SnapGrid() const { return cb_Snap->isChecked() ? SnapSize->value() : 0; }

void TOptionsDialog::RestoreSettings() {
  QSettings* settings = RememberedSettings();
  if (!settings) return;
  cb_InsertPoint->setChecked(settings->value(kInsertPointKey, true).toBool());
  fDocument.SetInsertPoint(cb_InsertPoint->isChecked());
}

void TOptionsDialog::Button1Click() {
  TDocument* engine = &fDocument;
  engine->IgnoreNormalFonts(cb_IgnoreFonts->isChecked());
  if (OnGrid) OnGrid(cb_Snap->isChecked() ? SnapSize->value() : 0);
  engine->SetInsertPoint(cb_InsertPoint->isChecked());
  engine->SetRealtimeRegions(cb_HQRegions->isChecked());
  if (OnAutosave) OnAutosave(e_Autosave->value());
  accept();
}
