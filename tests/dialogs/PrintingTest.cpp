// The print preview's paper and margin frame, and printing into a PDF file judged by pdftoppm.
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QPageLayout>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QSpinBox>
#include <QTemporaryDir>
#include <vector>

#include "Canvas.h"
#include "DialogTestApp.h"
#include "PrintPreview.h"
#include "Printing.h"

namespace {

// Records the frame and the polygons that the preview draws.
class TRecordingCanvas : public TCanvas {
 public:
  std::vector<TRectF> Frames;
  std::vector<TAlphaColor> FrameColors;
  std::vector<std::vector<TPointF>> Polygons;
  void StrokePolyline(std::span<const TPointF>) override {}
  void FillPolygon(std::span<const TPointF> p) override { Polygons.emplace_back(p.begin(), p.end()); }
  void FillText(const TRectF&, const QString&, bool, TTextAlign, TTextAlign) override {}
  void StrokeRect(const TRectF&) override {}
  void FillRect(const TRectF&) override {}
  void StrokeDashedRect(const TRectF& r, TAlphaColor c) override {
    Frames.push_back(r);
    FrameColors.push_back(c);
  }
  void DrawImage(const QImage&, const TRectF&, const TRectF&) override {}
};

// Prints through the dialog's Print button into a PDF file on an A4 page without margins.
class TPdfPreview : public TPrintPreview {
 public:
  TPdfPreview(TDocument& e, QString file) : TPrintPreview(e), File(std::move(file)) {}
  QString File;
  bool ExecPrintDialog(QPrinter& printer) override {
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(File);
    printer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF()));
    return true;
  }
};

using PreviewTest = DialogTest;

TEST_F(PreviewTest, FormatsSetThePaperAndItsShadow) {
  TPrintPreview preview(*Engine);
  EXPECT_EQ(preview.FormatBox->currentText(), QStringLiteral("A4"));
  EXPECT_EQ(preview.Paper->size(), QSize(210, 297));
  const struct {
    const char* name;
    QSize size;
  } cases[] = {{"Legal", {216, 356}}, {"Tabloid", {279, 432}}, {"B5", {182, 257}}, {"Statement", {140, 216}}};
  for (const auto& c : cases) {
    preview.FormatBox->setCurrentText(QString::fromLatin1(c.name));
    EXPECT_EQ(QSize(preview.PaperWidthBox->value(), preview.PaperHeightBox->value()), c.size) << c.name;
    EXPECT_EQ(preview.Paper->size(), c.size) << c.name;
    EXPECT_EQ(preview.PaperShadow->size(), c.size) << c.name;
  }
}

TEST_F(PreviewTest, MarginFrameAndDrawingInMillimetres) {
  TRecordingCanvas empty;
  DrawPrintPreview(*Engine, empty, 25, 25, 210, 297);
  EXPECT_TRUE(empty.Frames.empty());  // a blank paper without a group

  AddSquare(*Engine, 300, 200, 100);
  Engine->SetPenWidth(0);
  Engine->SetZoom(0.5);
  TRecordingCanvas canvas;
  DrawPrintPreview(*Engine, canvas, 25, 25, 210, 297);
  ASSERT_EQ(canvas.Frames.size(), 1u);
  const TRectF& f = canvas.Frames[0];
  EXPECT_EQ(std::tuple(f.Left, f.Top, f.Right, f.Bottom), std::tuple(25.0f, 25.0f, 185.0f, 272.0f));
  EXPECT_EQ(canvas.FrameColors[0] >> 16 & 0xff, 0xffu);
  ASSERT_EQ(canvas.Polygons.size(), 1u);
  // 100 world units at zoom 0.5 are 50 view pixels, 12.7 mm, from the margin corner.
  float minX = 1e9f, maxX = -1e9f, minY = 1e9f;
  for (const TPointF& p : canvas.Polygons[0]) {
    minX = std::min(minX, p.x);
    maxX = std::max(maxX, p.x);
    minY = std::min(minY, p.y);
  }
  EXPECT_NEAR(minX, 25, 1e-4);
  EXPECT_NEAR(minY, 25, 1e-4);
  EXPECT_NEAR(maxX - minX, 12.7, 1e-4);
  // The document is back where it was.
  EXPECT_EQ(Engine->Objects[0]->Objects[0]->Vertices[0].x, 300);
}

TEST(Resolution, ClosestTo300) {
  const struct {
    QList<int> supported;
    int chosen;
  } cases[] = {{{72, 150, 300, 600}, 300}, {{200, 360}, 360}, {{}, 300}, {{1200}, 1200}, {{250, 350}, 250}};
  for (const auto& c : cases) EXPECT_EQ(ClosestResolution(c.supported), c.chosen);
}

// The bounding box of the dark pixels of the first page rendered at 100 dpi.
QRect DarkBox(const QString& pdf, const QString& dir) {
  QProcess p;
  p.start(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QStringLiteral("100"), QStringLiteral("-gray"),
                                       QStringLiteral("-singlefile"), pdf, dir + QStringLiteral("/page")});
  EXPECT_TRUE(p.waitForFinished(30000)) << "pdftoppm is missing or hangs";
  EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
  const QImage page(dir + QStringLiteral("/page.pgm"));
  EXPECT_FALSE(page.isNull());
  EXPECT_NEAR(page.width(), 827, 1);  // A4 at 100 dpi
  EXPECT_NEAR(page.height(), 1169, 1);
  QRect box;
  for (int y = 0; y < page.height(); ++y)
    for (int x = 0; x < page.width(); ++x)
      if (qGray(page.pixel(x, y)) < 128) box |= QRect(x, y, 1, 1);
  return box;
}

TEST_F(PreviewTest, PrintsAHundredViewPixelsPerInchFromTheMargins) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  AddSquare(*Engine, 300, 200, 200);
  for (const double zoom : {1.0, 0.5}) {
    Engine->SetZoom(zoom);
    const QString pdf = dir.filePath(QStringLiteral("print.pdf"));
    TPdfPreview preview(*Engine, pdf);
    preview.LeftMarginBox->setValue(25);
    preview.TopMarginBox->setValue(10);
    preview.Print();
    ASSERT_TRUE(QFile::exists(pdf));
    const QRect box = DarkBox(pdf, dir.path());
    // 25 mm and 10 mm are 98.4 and 39.4 pixels at 100 dpi; 200 world units are 200 * zoom view
    // pixels, as many rendered pixels.
    EXPECT_NEAR(box.left(), 98.4, 1.5) << zoom;
    EXPECT_NEAR(box.top(), 39.4, 1.5) << zoom;
    EXPECT_NEAR(box.width(), 200 * zoom, 2) << zoom;
    EXPECT_NEAR(box.height(), 200 * zoom, 2) << zoom;
    EXPECT_EQ(Engine->Objects[0]->Objects[0]->Vertices[0].x, 300);
    EXPECT_FALSE(Engine->MarkedLayersExist());
  }
}

// Prints into a PDF file and leaves the paper to the preview, as a print dialog does when the
// user changes nothing.
class TPaperPreview : public TPrintPreview {
 public:
  TPaperPreview(TDocument& e, QString file) : TPrintPreview(e), File(std::move(file)) {}
  QString File;
  bool ExecPrintDialog(QPrinter& printer) override {
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(File);
    return true;
  }
};

// The first page's size in points, as pdfinfo reads it from the file.
QSizeF PdfPageSize(const QString& pdf) {
  QProcess p;
  p.start(QStringLiteral("pdfinfo"), {pdf});
  EXPECT_TRUE(p.waitForFinished(30000)) << "pdfinfo is missing or hangs";
  EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
  const QString out = QString::fromLocal8Bit(p.readAllStandardOutput());
  const QRegularExpressionMatch m =
      QRegularExpression(QStringLiteral("Page size:\\s+([0-9.]+) x ([0-9.]+) pts")).match(out);
  EXPECT_TRUE(m.hasMatch()) << out.toStdString();
  return {m.captured(1).toDouble(), m.captured(2).toDouble()};
}

TEST_F(PreviewTest, PrintsOnThePaperChosenInThePreview) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  AddSquare(*Engine, 300, 200, 200);
  const struct {
    const char* format;
    int width, height;  // typed into the boxes after the format was chosen; 0 keeps the format's
    double mmWidth, mmHeight;
  } cases[] = {{"A3", 0, 0, 297, 420},     {"Letter", 0, 0, 215.9, 279.4}, {"A5", 0, 0, 148, 210},
               {"B5", 0, 0, 182, 257},     {"Legal", 0, 0, 215.9, 355.6},  {"A4", 0, 0, 210, 297},
               {"A4", 300, 200, 300, 200}, {"A3", 150, 150, 150, 150}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.format << " " << c.width << " x " << c.height);
    const QString pdf = dir.filePath(QStringLiteral("paper.pdf"));
    QFile::remove(pdf);
    TPaperPreview preview(*Engine, pdf);
    preview.FormatBox->setCurrentText(QString::fromLatin1(c.format));
    if (c.width) {
      preview.PaperWidthBox->setValue(c.width);
      preview.PaperHeightBox->setValue(c.height);
    }
    preview.Print();
    ASSERT_TRUE(QFile::exists(pdf));
    const QSizeF pts = PdfPageSize(pdf);
    EXPECT_NEAR(pts.width(), c.mmWidth * 72 / 25.4, 1);
    EXPECT_NEAR(pts.height(), c.mmHeight * 72 / 25.4, 1);
  }
}

}  // namespace

namespace {
// A filled black rectangle drawn without a pen, so that no pen margin enters the placement.
void AddRectangle(TDocument& e, double x, double y, double w, double h) {
  e.SetPenWidth(0);
  e.SetBrushColor(0xff000000u);
  e.SetInsertObjectKind(1);
  for (const auto& [px, py] : {std::pair{x, y}, {x + w, y}, {x + w, y + h}, {x, y + h}})
    e.AddInsertObjectVertex(px, py, 0);
  e.AddInsertObject();
  e.ClearInsertObject();
}

struct TFitCase {
  double width, height, zoom;
  // On A4 with margins of 25 mm: the side that binds spans the room inside the margins.
  double right, bottom;  // mm; a negative value is not checked
};
constexpr TFitCase kFitCases[] = {{400, 100, 1, 185, -1},
                                  {400, 100, 0.25, 185, -1},
                                  {100, 400, 1, -1, 272},
                                  {1000, 3000, 0.1, -1, 272},
                                  {20, 10, 1, 185, -1}};
}  // namespace

// Fit to page scales the drawing, at any zoom, so that it fills the paper inside the margins.
TEST_F(PreviewTest, FitToPageFillsThePaperInsideTheMargins) {
  for (const TFitCase& c : kFitCases) {
    SCOPED_TRACE(testing::Message() << c.width << " x " << c.height << " at zoom " << c.zoom);
    Engine->DeleteAllObjects();
    AddRectangle(*Engine, 300, 200, c.width, c.height);
    Engine->SetZoom(c.zoom);
    TPrintPreview preview(*Engine);
    preview.FitToPage->setChecked(true);
    TRecordingCanvas canvas;
    DrawPrintPreview(*Engine, canvas, 25, 25, 210, 297, preview.MillimetresPerViewPixel());
    ASSERT_EQ(canvas.Polygons.size(), 1u);
    float minX = 1e9f, maxX = -1e9f, minY = 1e9f, maxY = -1e9f;
    for (const TPointF& p : canvas.Polygons[0]) {
      minX = std::min(minX, p.x);
      maxX = std::max(maxX, p.x);
      minY = std::min(minY, p.y);
      maxY = std::max(maxY, p.y);
    }
    EXPECT_NEAR(minX, 25, 0.01);
    EXPECT_NEAR(minY, 25, 0.01);
    if (c.right > 0) {
      EXPECT_NEAR(maxX, c.right, 0.01);
    }
    if (c.bottom > 0) {
      EXPECT_NEAR(maxY, c.bottom, 0.01);
    }
    EXPECT_LE(maxX, 185.01);
    EXPECT_LE(maxY, 272.01);
    EXPECT_NEAR((maxX - minX) / (maxY - minY), c.width / c.height, 1e-3);  // not distorted
  }
}

// The printed page matches the preview: pdftoppm finds the fitted drawing between the margins.
TEST_F(PreviewTest, FitToPagePrintsWhatThePreviewShows) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  for (const TFitCase& c : kFitCases) {
    SCOPED_TRACE(testing::Message() << c.width << " x " << c.height << " at zoom " << c.zoom);
    Engine->DeleteAllObjects();
    AddRectangle(*Engine, 300, 200, c.width, c.height);
    Engine->SetZoom(c.zoom);
    const QString pdf = dir.filePath(QStringLiteral("fit.pdf"));
    QFile::remove(pdf);
    TPdfPreview preview(*Engine, pdf);
    preview.FitToPage->setChecked(true);
    preview.Print();
    ASSERT_TRUE(QFile::exists(pdf));
    const QRect box = DarkBox(pdf, dir.path());
    const double pixelsPerMillimetre = 100 / 25.4;
    EXPECT_NEAR(box.left(), 25 * pixelsPerMillimetre, 1.5);
    EXPECT_NEAR(box.top(), 25 * pixelsPerMillimetre, 1.5);
    if (c.right > 0) {
      EXPECT_NEAR(box.right() + 1, c.right * pixelsPerMillimetre, 2);
    }
    if (c.bottom > 0) {
      EXPECT_NEAR(box.bottom() + 1, c.bottom * pixelsPerMillimetre, 2);
    }
    EXPECT_EQ(Engine->Objects[0]->Objects[0]->Vertices[0].x, 300);
  }
}
