// The print preview dialog: paper format, margins, a miniature of the page, and printing.
#include "PrintPreview.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPageLayout>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QScrollArea>
#include <QSpinBox>
#include <QVBoxLayout>
#include <algorithm>
#include <array>
#include <stdexcept>

#include "Document.h"
#include "Printing.h"
#include "QPainterCanvas.h"

namespace {

// Width and Height are whole millimetres in portrait, the shorter side first. Name is both the
// text in the format list and the key by which FormatSize and ApplyPaper find the entry, so it
// must be unique.
struct TPaperFormat {
  const char* Name;
  int Width, Height;
  QPageSize::PageSizeId Id;  // the printer's paper of that name and size
};
// B4 and B5 have the JIS sizes, which are larger than the ISO ones (B4 is 257 x 364 here, 250 x
// 353 in ISO), so their ids must be the Jis ones too.
constexpr std::array<TPaperFormat, 10> kFormats{{{"Letter", 216, 279, QPageSize::Letter},
                                                 {"Tabloid", 279, 432, QPageSize::Tabloid},
                                                 {"Legal", 216, 356, QPageSize::Legal},
                                                 {"Statement", 140, 216, QPageSize::Statement},
                                                 {"Executive", 184, 267, QPageSize::ExecutiveStandard},
                                                 {"A3", 297, 420, QPageSize::A3},
                                                 {"A4", 210, 297, QPageSize::A4},
                                                 {"A5", 148, 210, QPageSize::A5},
                                                 {"B4", 257, 364, QPageSize::JisB4},
                                                 {"B5", 182, 257, QPageSize::JisB5}}};

// The longest side in kFormats, Tabloid's height. A longer format would be clamped by the paper
// boxes, and ApplyPaper would then no longer recognise its size.
constexpr int kLargestPaper = 432;

// The range has to come before the value: a new QSpinBox stops at 99 and would cut 210 down to
// that. The step of 5 applies to the arrows only; any whole millimetre can be typed.
QSpinBox* MillimetreBox(int minimum, int maximum, int value) {
  auto* box = new QSpinBox;
  box->setRange(minimum, maximum);
  box->setValue(value);
  box->setSingleStep(5);
  return box;
}

}  // namespace

// A4 is selected before FormatBox is connected, so FormatChanged does not run for it and the paper
// boxes are given 210 and 297 by hand. The two must agree.
TPrintPreview::TPrintPreview(TDocument& engine, QWidget* parent) : QDialog(parent), fEngine(engine) {
  setWindowTitle(QStringLiteral("Preview"));
  setFixedSize(499, 390);
  FormatBox = new QComboBox;
  for (const TPaperFormat& f : kFormats) FormatBox->addItem(QString::fromLatin1(f.Name));
  FormatBox->setCurrentText(QStringLiteral("A4"));
  // Up to 432 rather than 400, so that the format list's Tabloid height fits its box.
  PaperWidthBox = MillimetreBox(10, kLargestPaper, 210);
  PaperHeightBox = MillimetreBox(10, kLargestPaper, 297);
  LeftMarginBox = MillimetreBox(0, 400, 25);
  TopMarginBox = MillimetreBox(0, 400, 25);
  auto* left = new QWidget;
  // As wide as its longest caption needs, which depends on the desktop's font.
  left->setMinimumWidth(137);
  // Keeps the column at its own width, so that the scroll area takes the rest of the row.
  left->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
  auto* fields = new QVBoxLayout(left);
  fields->addWidget(new QLabel(QStringLiteral("Format:")));
  fields->addWidget(FormatBox);
  for (const auto& [label, box] : {std::pair{"Width (mm):", PaperWidthBox},
                                   {"Height (mm):", PaperHeightBox},
                                   {"Left (mm):", LeftMarginBox},
                                   {"Top (mm):", TopMarginBox}}) {
    fields->addWidget(new QLabel(QString::fromLatin1(label)));
    fields->addWidget(box);
    // The margins go through PaperChanged as well; for them only its repaint matters.
    connect(box, &QSpinBox::valueChanged, this, [this] { PaperChanged(); });
  }
  FitToPage = new QCheckBox(QStringLiteral("Fit to page"));
  FitToPage->setToolTip(QStringLiteral("Scale the drawing to fill the paper inside the margins"));
  fields->addWidget(FitToPage);
  // The paper keeps its size, so a repaint is enough; the paint asks for the scale anew.
  connect(FitToPage, &QCheckBox::toggled, this, [this] { Preview->update(); });
  fields->addStretch();

  auto* page = new QWidget;
  // Created before Paper because later siblings are stacked on top; the other way round the shadow
  // would cover the sheet.
  PaperShadow = new QWidget(page);
  PaperShadow->setAutoFillBackground(true);
  PaperShadow->setPalette(QPalette(QColor(172, 172, 172)));
  Paper = new QWidget(page);
  Paper->setAutoFillBackground(true);
  Paper->setPalette(QPalette(Qt::white));
  Paper->move(9, 8);
  // The shadow lies 7 to the right of the paper and 8 below it. PaperChanged repeats these numbers
  // when it sizes the page, so change both together.
  PaperShadow->move(9 + 7, 8 + 8);
  Preview = new QWidget(Paper);
  // The drawing is painted from eventFilter, which spares a widget class of its own.
  Preview->installEventFilter(this);
  auto* scroll = new QScrollArea;
  // The scroll area takes ownership of the page and, not being set to resize it, leaves its size
  // to PaperChanged.
  scroll->setWidget(page);

  PrintButton = new QPushButton(QStringLiteral("Print"));
  CancelButton = new QPushButton(QStringLiteral("Cancel"));
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(PrintButton);
  buttons->addWidget(CancelButton);
  auto* top = new QHBoxLayout;
  top->addWidget(left);
  top->addWidget(scroll, 1);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(top, 1);
  layout->addLayout(buttons);

  connect(FormatBox, &QComboBox::currentIndexChanged, this, [this] { FormatChanged(); });
  connect(PrintButton, &QPushButton::clicked, this, [this] { Print(); });
  connect(CancelButton, &QPushButton::clicked, this, &QDialog::reject);
  // Nothing has sized the paper, shadow and page yet, as the boxes got their values before they
  // were connected.
  PaperChanged();
}

// The size is built with the shorter side first and the orientation says which way it lies: typing
// 297 x 210 gives a 210 x 297 paper in landscape. A square counts as portrait.
void TPrintPreview::ApplyPaper(QPrinter& printer) const {
  const int w = PaperWidthBox->value(), h = PaperHeightBox->value();
  // The named paper while the boxes hold its size, else a paper of the typed size.
  QPageSize size(QSizeF(std::min(w, h), std::max(w, h)), QPageSize::Millimeter, QString(), QPageSize::ExactMatch);
  // Name and both sides must match. With A4 still selected but the width typed as 200, the printer
  // gets a custom 200 x 297 paper.
  for (const TPaperFormat& f : kFormats)
    if (FormatBox->currentText() == QLatin1String(f.Name) && w == f.Width && h == f.Height) size = QPageSize(f.Id);
  printer.setPageSize(size);
  printer.setPageOrientation(w > h ? QPageLayout::Landscape : QPageLayout::Portrait);
}

QSize TPrintPreview::FormatSize(const QString& name) {
  for (const TPaperFormat& f : kFormats)
    if (name == QLatin1String(f.Name)) return {f.Width, f.Height};
  // An unknown name gives an invalid size, which FormatChanged detects with isEmpty.
  return {};
}

// Each box that changes runs PaperChanged by itself. Going from A4 to A3 passes through 297 x 297
// before it settles at 297 x 420.
void TPrintPreview::FormatChanged() {
  const QSize size = FormatSize(FormatBox->currentText());
  if (size.isEmpty()) return;
  PaperWidthBox->setValue(size.width());
  PaperHeightBox->setValue(size.height());
}

// One pixel of the miniature stands for one millimetre, so the box values serve directly as widget
// sizes.
void TPrintPreview::PaperChanged() {
  const QSize paper(PaperWidthBox->value(), PaperHeightBox->value());
  Paper->resize(paper);
  PaperShadow->resize(paper);
  Preview->resize(paper);
  // Leaves room for the offset, the shadow and a border on the far side: A4 needs 235 x 321. A
  // smaller page would clip the shadow.
  if (QWidget* page = Paper->parentWidget()) page->resize(paper + QSize(9 + 7 + 9, 8 + 8 + 8));
  // A changed margin leaves all sizes as they were, so the resizes alone would not cause a
  // repaint.
  Preview->update();
}

// Paints the miniature in place of Preview's own paint event; returning true keeps that event from
// reaching the widget. Qt allows a painter on a widget only during its paint event, so other
// methods call Preview->update() instead of drawing.
bool TPrintPreview::eventFilter(QObject* watched, QEvent* event) {
  if (watched == Preview && event->type() == QEvent::Paint) {
    QPainter painter(Preview);
    TQPainterCanvas canvas(painter);
    DrawPrintPreview(fEngine, canvas, LeftMarginBox->value(), TopMarginBox->value(), PaperWidthBox->value(),
                     PaperHeightBox->value(), MillimetresPerViewPixel());
    return true;
  }
  return QDialog::eventFilter(watched, event);
}

// The dialog works on the printer passed in, so the user's changes there override what ApplyPaper
// set.
bool TPrintPreview::ExecPrintDialog(QPrinter& printer) {
  QPrintDialog dialog(&printer, this);
  return dialog.exec() == QDialog::Accepted;
}

void TPrintPreview::Print() {
  QPrinter printer(QPrinter::HighResolution);
  // The paper shown in the preview is the one printed, unless the print dialog changes it.
  ApplyPaper(printer);
  if (ExecPrintDialog(printer)) {
    const double zoom = fEngine.GetZoom();
    const double scale = MillimetresPerViewPixel();
    try {
      // The borders are wanted in the document's own units: dividing millimetres by the scale
      // gives view pixels, and dividing by the zoom undoes the view's magnification. At a scale of
      // 0.25 and a zoom of 2, a 25 mm margin is 100 view pixels, or 50 units.
      PrintDocument(fEngine, printer, LeftMarginBox->value() / scale / zoom, TopMarginBox->value() / scale / zoom,
                    scale);
    } catch (const std::exception& error) {
      // PrintDocument throws when the printer cannot be started; the exception must not escape
      // into Qt's event loop, which called this slot.
      ShowMessage(QString::fromLocal8Bit(error.what()));
    }
  }
  // Reached after printing, after an error and after a cancelled print dialog alike, so the
  // dialog's result does not tell whether anything was printed.
  reject();
}

// Both the miniature and Print take their scale from here, which keeps them alike.
double TPrintPreview::MillimetresPerViewPixel() const {
  if (!FitToPage->isChecked()) return kMillimetresPerViewPixel;
  const double fit = FitToPageScale(fEngine, LeftMarginBox->value(), TopMarginBox->value(), PaperWidthBox->value(),
                                    PaperHeightBox->value());
  // The fit is 0 for an empty document or when the margins leave no room, as with a left margin of
  // 105 on a width of 210. The fixed scale then steps in, which also keeps Print from dividing by
  // zero.
  return fit > 0 ? fit : kMillimetresPerViewPixel;
}

void TPrintPreview::ShowMessage(const QString& text) { QMessageBox::information(this, windowTitle(), text); }
