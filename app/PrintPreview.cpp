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

struct TPaperFormat {
  const char* Name;
  int Width, Height;
  QPageSize::PageSizeId Id;  // the printer's paper of that name and size
};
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

constexpr int kLargestPaper = 432;

QSpinBox* NumberBox(int minimum, int maximum, int value) {
  auto* box = new QSpinBox;
  box->setRange(minimum, maximum);
  box->setValue(value);
  box->setSingleStep(5);
  return box;
}

}  // namespace

TPrintPreview::TPrintPreview(TDocument& engine, QWidget* parent) : QDialog(parent), fEngine(engine) {
  setWindowTitle(QStringLiteral("Preview"));
  setFixedSize(499, 390);
  ComboBox1 = new QComboBox;
  for (const TPaperFormat& f : kFormats) ComboBox1->addItem(QString::fromLatin1(f.Name));
  ComboBox1->setCurrentText(QStringLiteral("A4"));
  // Up to 432 rather than 400, so that the format list's Tabloid height fits its box.
  NumberBox3 = NumberBox(10, kLargestPaper, 210);
  NumberBox4 = NumberBox(10, kLargestPaper, 297);
  NumberBox1 = NumberBox(0, 400, 25);
  NumberBox2 = NumberBox(0, 400, 25);
  auto* left = new QWidget;
  // As wide as its longest caption needs, which depends on the desktop's font.
  left->setMinimumWidth(137);
  left->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
  auto* form = new QVBoxLayout(left);
  form->addWidget(new QLabel(QStringLiteral("Format:")));
  form->addWidget(ComboBox1);
  for (const auto& [label, box] : {std::pair{"Width (mm):", NumberBox3},
                                   {"Height (mm):", NumberBox4},
                                   {"Left (mm):", NumberBox1},
                                   {"Top (mm):", NumberBox2}}) {
    form->addWidget(new QLabel(QString::fromLatin1(label)));
    form->addWidget(box);
    connect(box, &QSpinBox::valueChanged, this, [this] { NumberBox1Change(); });
  }
  FitToPage = new QCheckBox(QStringLiteral("Fit to page"));
  FitToPage->setToolTip(QStringLiteral("Scale the drawing to fill the paper inside the margins"));
  form->addWidget(FitToPage);
  connect(FitToPage, &QCheckBox::toggled, this, [this] { Preview->update(); });
  form->addStretch();

  auto* page = new QWidget;
  Rectangle2 = new QWidget(page);
  Rectangle2->setAutoFillBackground(true);
  Rectangle2->setPalette(QPalette(QColor(172, 172, 172)));
  Rectangle1 = new QWidget(page);
  Rectangle1->setAutoFillBackground(true);
  Rectangle1->setPalette(QPalette(Qt::white));
  Rectangle1->move(9, 8);
  Rectangle2->move(9 + 7, 8 + 8);
  Preview = new QWidget(Rectangle1);
  Preview->installEventFilter(this);
  auto* scroll = new QScrollArea;
  scroll->setWidget(page);

  Button2 = new QPushButton(QStringLiteral("Print"));
  Button3 = new QPushButton(QStringLiteral("Cancel"));
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(Button2);
  buttons->addWidget(Button3);
  auto* top = new QHBoxLayout;
  top->addWidget(left);
  top->addWidget(scroll, 1);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(top, 1);
  layout->addLayout(buttons);

  connect(ComboBox1, &QComboBox::currentIndexChanged, this, [this] { ComboBox1Change(); });
  connect(Button2, &QPushButton::clicked, this, [this] { Button2Click(); });
  connect(Button3, &QPushButton::clicked, this, &QDialog::reject);
  NumberBox1Change();
}

void TPrintPreview::ApplyPaper(QPrinter& printer) const {
  const int w = NumberBox3->value(), h = NumberBox4->value();
  // The named paper while the boxes hold its size, else a paper of the typed size.
  QPageSize size(QSizeF(std::min(w, h), std::max(w, h)), QPageSize::Millimeter, QString(), QPageSize::ExactMatch);
  for (const TPaperFormat& f : kFormats)
    if (ComboBox1->currentText() == QLatin1String(f.Name) && w == f.Width && h == f.Height) size = QPageSize(f.Id);
  printer.setPageSize(size);
  printer.setPageOrientation(w > h ? QPageLayout::Landscape : QPageLayout::Portrait);
}

QSize TPrintPreview::FormatSize(const QString& name) {
  for (const TPaperFormat& f : kFormats)
    if (name == QLatin1String(f.Name)) return {f.Width, f.Height};
  return {};
}

void TPrintPreview::ComboBox1Change() {
  const QSize size = FormatSize(ComboBox1->currentText());
  if (size.isEmpty()) return;
  NumberBox3->setValue(size.width());
  NumberBox4->setValue(size.height());
}

void TPrintPreview::NumberBox1Change() {
  const QSize paper(NumberBox3->value(), NumberBox4->value());
  Rectangle1->resize(paper);
  Rectangle2->resize(paper);
  Preview->resize(paper);
  if (QWidget* page = Rectangle1->parentWidget()) page->resize(paper + QSize(9 + 7 + 9, 8 + 8 + 8));
  Preview->update();
}

bool TPrintPreview::eventFilter(QObject* watched, QEvent* event) {
  if (watched == Preview && event->type() == QEvent::Paint) {
    QPainter painter(Preview);
    TQPainterCanvas canvas(painter);
    DrawPrintPreview(fEngine, canvas, NumberBox1->value(), NumberBox2->value(), NumberBox3->value(),
                     NumberBox4->value(), MillimetresPerViewPixel());
    return true;
  }
  return QDialog::eventFilter(watched, event);
}

bool TPrintPreview::ExecPrintDialog(QPrinter& printer) {
  QPrintDialog dialog(&printer, this);
  return dialog.exec() == QDialog::Accepted;
}

void TPrintPreview::Button2Click() {
  QPrinter printer(QPrinter::HighResolution);
  // The paper shown in the preview is the one printed, unless the print dialog changes it.
  ApplyPaper(printer);
  if (ExecPrintDialog(printer)) {
    const double zoom = fEngine.GetZoom();
    const double scale = MillimetresPerViewPixel();
    try {
      PrintDocument(fEngine, printer, NumberBox1->value() / scale / zoom, NumberBox2->value() / scale / zoom, scale);
    } catch (const std::exception& error) {
      ShowMessage(QString::fromLocal8Bit(error.what()));
    }
  }
  reject();
}

double TPrintPreview::MillimetresPerViewPixel() const {
  if (!FitToPage->isChecked()) return kMillimetresPerViewPixel;
  const double fit =
      FitToPageScale(fEngine, NumberBox1->value(), NumberBox2->value(), NumberBox3->value(), NumberBox4->value());
  return fit > 0 ? fit : kMillimetresPerViewPixel;
}

void TPrintPreview::ShowMessage(const QString& text) { QMessageBox::information(this, windowTitle(), text); }
