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
// The toggle handler in the constructor writes under this key and RestoreSettings reads it; both
// must use the same string, or the choice is not found on the next run.
const QString kInsertPointKey = QStringLiteral("Options/InsertInUpperLeftCorner");

// Adding the box to the row's layout makes it a child of the row, so the row owns it. The row
// itself has no parent until the caller puts it in a layout.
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

// Controls are created and given their starting values first, then laid out, and connected last,
// so that none of the starting values sets off a handler. The layouts give the controls their
// parents, which delete them with the dialog.
TOptionsDialog::TOptionsDialog(TDocument& document, QWidget* parent) : QDialog(parent), fDocument(document) {
  setWindowTitle(QStringLiteral("Options"));
  setFixedSize(426, 296);
  InternalFontsBox = new QCheckBox(QStringLiteral("Use internal font system"));
  InsertInCornerBox = new QCheckBox(QStringLiteral("Insert in upper left corner"));
  ShowToolBoxBox = new QCheckBox(QStringLiteral("Show tool-box"));
  PreciseRegionsBox = new QCheckBox(QStringLiteral("High quality object detection"));
  SnapBox = new QCheckBox(QStringLiteral("Snap to grid"));
  for (auto* b : {InternalFontsBox, InsertInCornerBox, ShowToolBoxBox, PreciseRegionsBox}) b->setChecked(true);
  SnapSize = new QSlider(Qt::Horizontal);
  // Keys and page clicks move by 5 and so stay on 0, 5 and 10; a drag can stop in between, which
  // the valueChanged handler below corrects.
  SnapSize->setRange(0, 10);
  SnapSize->setSingleStep(5);
  SnapSize->setPageStep(5);
  SnapSize->setTickInterval(5);
  SnapSize->setTickPosition(QSlider::TicksBelow);
  LeftToRightButton = new QRadioButton(QStringLiteral("Left-to-right"));
  RightToLeftButton = new QRadioButton(QStringLiteral("Right-to-left"));
  LeftToRightButton->setChecked(true);
  AutosaveIntervalBox = new QSpinBox;
  AutosaveIntervalBox->setRange(0, 24 * 3600);
  AutosaveIntervalBox->setValue(120);
  AutosaveIntervalBox->setSuffix(QStringLiteral(" s"));
  // Qt shows the special text in place of the minimum, so "Off" stands for 0 only while the range
  // starts at 0.
  AutosaveIntervalBox->setSpecialValueText(QStringLiteral("Off"));
  AutosaveIntervalBox->setToolTip(
      QStringLiteral("How often a recovery copy of the drawing is written; 0 turns autosave off"));
  OkButton = new QPushButton(QStringLiteral("OK"));
  CancelButton = new QPushButton(QStringLiteral("Cancel"));
  OkButton->setDefault(true);

  auto* marks = new QHBoxLayout;
  marks->addWidget(new QLabel(QStringLiteral("0")));
  marks->addStretch();
  marks->addWidget(new QLabel(QStringLiteral("5")));
  marks->addStretch();
  marks->addWidget(new QLabel(QStringLiteral("10")));
  auto* snap = new QVBoxLayout;
  snap->addWidget(SnapBox);
  snap->addWidget(SnapSize);
  snap->addLayout(marks);
  auto* alignment = new QGroupBox(QStringLiteral("Alignment"));
  auto* al = new QVBoxLayout(alignment);
  // Both buttons become children of the group box, and radio buttons with one parent exclude each
  // other. Choosing either one therefore toggles RightToLeftButton, the only one of the two that
  // Collect reads.
  al->addWidget(LeftToRightButton);
  al->addWidget(RightToLeftButton);
  auto* columns = new QHBoxLayout;
  columns->addLayout(snap);
  columns->addWidget(alignment);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(OkButton);
  buttons->addWidget(CancelButton);
  auto* top = new QVBoxLayout(this);
  top->addWidget(WithNote(InternalFontsBox, QStringLiteral("(Activated by default)")));
  top->addWidget(InsertInCornerBox);
  top->addWidget(ShowToolBoxBox);
  top->addWidget(WithNote(PreciseRegionsBox, QStringLiteral("(Activated by default)")));
  top->addLayout(columns);
  auto* autosave = new QHBoxLayout;
  autosave->addWidget(new QLabel(QStringLiteral("Autosave every")));
  autosave->addWidget(AutosaveIntervalBox);
  autosave->addStretch();
  top->addLayout(autosave);
  top->addLayout(buttons);

  // Listens to clicked, which setChecked does not emit, so only the user's click reaches the main
  // window, at once and not at OK. The value is inverted: ticking the internal fonts hides the
  // font controls.
  connect(InternalFontsBox, &QCheckBox::clicked, this, [this](bool ticked) {
    if (OnFontControls) OnFontControls(!ticked);
  });
  // The insertion point is in force, and remembered, from the moment it changes.
  connect(InsertInCornerBox, &QCheckBox::toggled, this, [](bool ticked) {
    // Without a settings store the choice lasts for this run only.
    if (QSettings* settings = RememberedSettings()) settings->setValue(kInsertPointKey, ticked);
  });
  // The callback flips the tool box and is not told the new state, so it must run once per click;
  // on toggled, a setChecked from the program would flip it too.
  connect(ShowToolBoxBox, &QCheckBox::clicked, this, [this] {
    if (OnToggleToolBox) OnToggleToolBox();
  });
  // Ticking always starts from a spacing of 5, whatever the slider held. Unticking leaves the
  // slider alone, and Collect then reports 0.
  connect(SnapBox, &QCheckBox::toggled, this, [this](bool ticked) {
    if (ticked) SnapSize->setValue(5);
  });
  connect(SnapSize, &QSlider::valueChanged, this, [this](int v) {
    // The bar offers the grid values only; a drag between them lands on the nearer one.
    const int snapped = (v + 2) / 5 * 5;
    // setValue emits valueChanged again, so the nested call handles the grid value and this one
    // must stop. With v = 3, (3 + 2) / 5 * 5 is 5; with v = 2 it is 0, and the nested call unticks
    // the box.
    if (snapped != v) {
      SnapSize->setValue(snapped);
      return;
    }
    // A spacing of 0 means no snapping, so the box follows the slider down; moving the slider up
    // again does not tick it.
    if (v == 0) SnapBox->setChecked(false);
  });
  // After the controls' own handlers, so that the options hold where they settled.
  for (QAbstractButton* b :
       {static_cast<QAbstractButton*>(InternalFontsBox), static_cast<QAbstractButton*>(InsertInCornerBox),
        static_cast<QAbstractButton*>(SnapBox), static_cast<QAbstractButton*>(RightToLeftButton)})
    connect(b, &QAbstractButton::toggled, this, &TOptionsDialog::Collect);
  connect(SnapSize, &QSlider::valueChanged, this, &TOptionsDialog::Collect);
  connect(AutosaveIntervalBox, &QSpinBox::valueChanged, this, &TOptionsDialog::Collect);
  // The starting values were set before the connections, so no signal has filled fOptions yet.
  Collect();
  connect(OkButton, &QPushButton::clicked, this, &TOptionsDialog::ApplyAndClose);
  connect(CancelButton, &QPushButton::clicked, this, &QDialog::reject);
}

// Rereads every control behind fOptions, whichever one changed, so a single slot serves all the
// signals and their arguments are dropped. A slider at 10 with the box unticked gives a SnapGrid
// of 0.
void TOptionsDialog::Collect() {
  fOptions.InternalFonts = InternalFontsBox->isChecked();
  fOptions.InsertInCorner = InsertInCornerBox->isChecked();
  fOptions.RightToLeft = RightToLeftButton->isChecked();
  fOptions.SnapGrid = SnapBox->isChecked() ? SnapSize->value() : 0;
  fOptions.AutosaveInterval = AutosaveIntervalBox->value();
}

// With no settings store, both the box and the document stay as they are. A store without the key
// counts as ticked.
void TOptionsDialog::RestoreSettings() {
  QSettings* settings = RememberedSettings();
  if (!settings) return;
  InsertInCornerBox->setChecked(settings->value(kInsertPointKey, true).toBool());
  // Set here directly because the box's handlers only store the choice and refresh fOptions, and
  // do not run at all if the box already had this value.
  fDocument.SetInsertPoint(InsertInCornerBox->isChecked());
}

// Hands the controls' state to the document and the main window, then closes with Accepted. The
// callbacks may be unset, and calling an empty std::function throws, hence the checks. The font
// controls and the tool box are not touched here, since their clicks have already acted.
void TOptionsDialog::ApplyAndClose() {
  TDocument* engine = &fDocument;
  engine->IgnoreNormalFonts(InternalFontsBox->isChecked());
  if (OnGrid) OnGrid(SnapBox->isChecked() ? SnapSize->value() : 0);
  engine->SetInsertPoint(InsertInCornerBox->isChecked());
  engine->SetRealtimeRegions(PreciseRegionsBox->isChecked());
  if (OnAutosave) OnAutosave(AutosaveIntervalBox->value());
  accept();
}
