// The "Format" tab (pen, brush, width, font) and the zoom bar.
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPainter>
#include <QSlider>
#include <QToolButton>
#include <QVBoxLayout>

#include "MainWindow.h"
#include "OptionsDialog.h"

namespace {
// A colour box: the named colours with swatches, the colour as ARGB in the item data.
QComboBox* ColorBox() {
  auto* box = new QComboBox;
  for (const QString& name : QColor::colorNames()) {
    const QColor c = QColor::fromString(name);
    QPixmap swatch(16, 16);
    swatch.fill(c);
    box->addItem(QIcon(swatch), name, QVariant::fromValue<uint>(c.rgba()));
  }
  box->setCurrentIndex(box->findText(QStringLiteral("black")));
  return box;
}

TAlphaColor ColorOf(const QComboBox* box) { return box->currentData().toUInt(); }
}  // namespace

QWidget* TMainWindow::CreateFormatTab() {
  auto* tab = new QWidget;
  PenColorBox = ColorBox();
  BrushColorBox = ColorBox();
  PenWidthSlider = new QSlider(Qt::Horizontal);
  PenWidthSlider->setRange(1, 100);  // tenths of a world unit: 0.1 to 10
  PenWidthSlider->setValue(5);
  PenWidthLabel = new QLabel(QLocale().toString(0.5, 'f', 3));
  FontFamilyBox = new QComboBox;
  FontSizeBox = new QComboBox;
  for (int size : {8, 10, 12, 14, 18, 20, 22, 24, 26, 28, 30, 36, 40}) FontSizeBox->addItem(QString::number(size));
  FontSizeBox->setCurrentIndex(FontSizeBox->findText(QStringLiteral("14")));
  auto* styles = new QWidget;
  auto* styleLayout = new QHBoxLayout(styles);
  styleLayout->setContentsMargins(0, 0, 0, 0);
  for (QAction* a : {SetBoldAction, SetItalicAction, SetUnderlineAction}) {
    auto* b = new QToolButton;
    b->setDefaultAction(a);
    WatchHint(b, a);
    styleLayout->addWidget(b);
  }
  styleLayout->addStretch();
  auto* fontLabel = new QLabel(QStringLiteral("Font"));
  auto* sizeLabel = new QLabel(QStringLiteral("Size"));
  FontControls = {FontFamilyBox, FontSizeBox, styles, fontLabel, sizeLabel};

  auto* layout = new QVBoxLayout(tab);
  layout->addWidget(new QLabel(QStringLiteral("Pen")));
  layout->addWidget(PenColorBox);
  layout->addWidget(new QLabel(QStringLiteral("Brush and font")));
  layout->addWidget(BrushColorBox);
  layout->addWidget(new QLabel(QStringLiteral("Width")));
  layout->addWidget(PenWidthSlider);
  layout->addWidget(PenWidthLabel);
  layout->addWidget(fontLabel);
  layout->addWidget(FontFamilyBox);
  layout->addWidget(sizeLabel);
  layout->addWidget(FontSizeBox);
  layout->addWidget(styles);
  layout->addWidget(new QLabel(QStringLiteral("Background opacity")));
  BackgroundOpacitySlider = new QSlider(Qt::Horizontal);
  BackgroundOpacitySlider->setRange(0, 100);
  BackgroundOpacitySlider->setValue(100);
  BackgroundOpacitySlider->setToolTip(QStringLiteral("How strongly the background picture shows, in percent"));
  auto* opacityValue = new QLabel(QStringLiteral("100 %"));
  auto* opacityRow = new QHBoxLayout;
  opacityRow->addWidget(BackgroundOpacitySlider, 1);
  opacityRow->addWidget(opacityValue);
  layout->addLayout(opacityRow);
  layout->addStretch();

  TDocument& e = *fEngine;
  connect(PenColorBox, &QComboBox::currentIndexChanged, this, [this, &e] {
    const TUndoStep step(e);
    e.SetPenColor(ColorOf(PenColorBox));
    RepaintViewport();
  });
  connect(BrushColorBox, &QComboBox::currentIndexChanged, this, [this, &e] {
    const TUndoStep step(e);
    e.SetBrushColor(ColorOf(BrushColorBox));
    RepaintViewport();
  });
  connect(PenWidthSlider, &QSlider::valueChanged, this, &TMainWindow::PenWidthChanged);
  connect(BackgroundOpacitySlider, &QSlider::valueChanged, this, [this, &e, opacityValue](int percent) {
    opacityValue->setText(QStringLiteral("%1 %").arg(percent));
    if (qRound(e.Background.Opacity() * 100) == percent) return;  // the slider only follows the picture
    e.Background.SetOpacity(percent / 100.0);
    // The opacity is kept with the document, so the document has a change to save.
    if (!e.Background.IsEmpty()) e.SetChanged();
    RepaintViewport();
  });
  connect(FontFamilyBox, &QComboBox::currentTextChanged, this, [this, &e](const QString& name) {
    const TUndoStep step(e);
    e.SetFontName(name);
    QFont f = InPlaceTextEdit->font();
    f.setFamily(name);
    InPlaceTextEdit->setFont(f);
  });
  connect(FontSizeBox, &QComboBox::currentTextChanged, this, [this, &e](const QString& text) {
    const int size = text.toInt();
    const TUndoStep step(e);
    e.SetFontSize(size);
    QFont f = InPlaceTextEdit->font();
    f.setPointSize(size);
    InPlaceTextEdit->setFont(f);
  });
  connect(ZoomPercentModel, &QSlider::valueChanged, this, &TMainWindow::ZoomPercentChanged);
  return tab;
}

TAlphaColor TMainWindow::BrushColor() const { return ColorOf(BrushColorBox); }

double TMainWindow::PenWidth() const { return PenWidthSlider->value() / 10.0; }

// Written and read back in the same locale, so the width drawn is the width shown.
double TMainWindow::PenWidthFromLabel() const {
  bool ok = false;
  const double v = QLocale().toDouble(PenWidthLabel->text(), &ok);
  return ok ? v : 1;
}

void TMainWindow::PenWidthChanged() {
  TDocument& e = *fEngine;
  // A selection that shows its own width here changes nothing, and takes no step.
  const TUndoStep step(e);
  PenWidthLabel->setText(QLocale().toString(PenWidth(), 'f', 3));
  e.SetPenWidth(PenWidthFromLabel());
  RepaintViewport();
}

int TMainWindow::ZoomPercent() const { return ZoomPercentModel->value(); }

int TMainWindow::SnapGrid() const { return OptionsDialog->SnapGrid(); }

void TMainWindow::ZoomPercentChanged() {
  TDocument& e = *fEngine;
  e.SetZoom(ZoomPercentModel->value() / 100.0);
  // The engine keeps its offset, so the world point at the view's top-left stays; the tools'
  // pixel offset follows it, so the pointer and the drawing stay in step.
  FollowEngineOffset();
  StatusText->setText(QStringLiteral("Zoom = %1 %").arg(QString::number(e.GetZoom() * 100, 'g', 15)));
  e.CreateRegionsForView();
  RepaintViewport();
}

void TMainWindow::FollowEngineOffset() {
  TDocument& e = *fEngine;
  e.ViewOffsetX = RoundToInt(-e.GetOffsetX() * e.GetZoom());
  e.ViewOffsetY = RoundToInt(-e.GetOffsetY() * e.GetZoom());
}

void TMainWindow::SetZoomPercent(int value) { ZoomPercentModel->setValue(value); }
