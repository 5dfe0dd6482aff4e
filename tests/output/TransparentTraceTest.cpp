// A trace laid over a coloured plate: with a transparent background its holes show the plate on
// screen, in print and in every reader, and no polygon of a trace draws an outline anywhere.
#include <gtest/gtest.h>

#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryDir>
#include <cmath>
#include <functional>

#include "Exports.h"
#include "QPainterCanvas.h"
#include "TestSupport.h"
#include "TracedGroup.h"
#include "Tracer.h"

namespace {

constexpr TAlphaColor Plate = 0xffe08020u;
constexpr int Side = 60;

// A letter O: black from radius 10 to 20 around the picture's centre.
QImage RingPicture() {
  QImage picture(Side, Side, QImage::Format_RGB32);
  picture.fill(Qt::white);
  for (int y = 0; y < Side; ++y)
    for (int x = 0; x < Side; ++x) {
      const double r = std::hypot(x + 0.5 - Side / 2.0, y + 0.5 - Side / 2.0);
      if (r >= 10 && r <= 20) picture.setPixel(x, y, 0xff000000u);
    }
  return picture;
}

bool Near(QRgb a, TAlphaColor b) {
  return std::abs(qRed(a) - int((b >> 16) & 0xff)) < 40 && std::abs(qGreen(a) - int((b >> 8) & 0xff)) < 40 &&
         std::abs(qBlue(a) - int(b & 0xff)) < 40;
}

class TransparentTrace : public ::testing::Test {
 protected:
  void SetUp() override {
    EnsureGuiApplication();
    ASSERT_TRUE(dir.isValid());
  }

  // The plate in the first group, the trace in the second, at zoom 1: view pixels are world units.
  void Build(TTraceMethod method, bool transparent) {
    TTraceSettings settings;
    settings.SetMethod(method);
    const QImage picture = RingPicture();
    settings.SetWindow(0, 0, Side, Side);
    const TTraceResult tracer = Trace(picture, settings);
    ASSERT_GT(tracer.GetObjectCount(), 1);
    TShape& plate = AddObject(AddGroup(engine), TShapeKind::Polygon, {{0, 0}, {Side, 0}, {Side, Side}, {0, Side}});
    plate.Brush.Color = Plate;
    TTracedGroupOptions options;
    options.Transparent = transparent;
    engine.Objects.push_back(TracedGroup(tracer, options));
    engine.Zoom = 1;
  }

  QString Path(const QString& name) const { return dir.filePath(name); }

  QImage Run(const QString& program, const QStringList& args, const QString& png) {
    const TToolResult r = RunTool(program, args);
    EXPECT_EQ(r.ExitCode, 0) << program.toStdString() << ": " << r.Output.toStdString();
    return QImage(png).convertToFormat(QImage::Format_RGB32);
  }

  // The document as each reader draws it.
  QImage Rendered(const std::string& reader) {
    if (reader == "screen") {
      QImage image(Side, Side, QImage::Format_RGB32);
      image.fill(Qt::white);
      QPainter painter(&image);
      TQPainterCanvas canvas(painter);
      engine.Render(canvas);
      return image;
    }
    if (reader == "print") {
      // Printing draws through the same canvas onto a vector device, which pdftoppm then reads.
      {
        QPdfWriter writer(Path(QStringLiteral("print.pdf")));
        writer.setResolution(72);
        writer.setPageLayout(
            QPageLayout(QPageSize(QSizeF(Side, Side), QPageSize::Point), QPageLayout::Portrait, QMarginsF(0, 0, 0, 0)));
        QPainter painter(&writer);
        TQPainterCanvas canvas(painter);
        engine.Render(canvas);
      }
      return Run(QStringLiteral("pdftoppm"),
                 {QStringLiteral("-png"), QStringLiteral("-r"), QStringLiteral("72"), QStringLiteral("-singlefile"),
                  Path(QStringLiteral("print.pdf")), Path(QStringLiteral("print"))},
                 Path(QStringLiteral("print.png")));
    }
    if (reader == "png") {
      SaveBitmaps(engine, Path(QStringLiteral("t.png")));
      return QImage(Path(QStringLiteral("t.png"))).convertToFormat(QImage::Format_RGB32);
    }
    if (reader == "svg") {
      SaveToSVG(engine, Path(QStringLiteral("t.svg")));
      return Run(QStringLiteral("rsvg-convert"),
                 {QStringLiteral("-b"), QStringLiteral("white"), QStringLiteral("-o"), Path(QStringLiteral("svg.png")),
                  Path(QStringLiteral("t.svg"))},
                 Path(QStringLiteral("svg.png")));
    }
    if (reader == "pdf") {
      SaveToPDF(engine, Path(QStringLiteral("t.pdf")));
      return Run(QStringLiteral("pdftoppm"),
                 {QStringLiteral("-png"), QStringLiteral("-r"), QStringLiteral("96"), QStringLiteral("-singlefile"),
                  Path(QStringLiteral("t.pdf")), Path(QStringLiteral("pdf"))},
                 Path(QStringLiteral("pdf.png")));
    }
    SaveToEPS(engine, Path(QStringLiteral("t.eps")));
    return Run(QStringLiteral("gs"),
               {QStringLiteral("-q"), QStringLiteral("-dSAFER"), QStringLiteral("-dBATCH"), QStringLiteral("-dNOPAUSE"),
                QStringLiteral("-dEPSCrop"), QStringLiteral("-r96"), QStringLiteral("-sDEVICE=png16m"),
                QStringLiteral("-sOutputFile=") + Path(QStringLiteral("eps.png")), Path(QStringLiteral("t.eps"))},
               Path(QStringLiteral("eps.png")));
  }

  QTemporaryDir dir;
  TDocument engine;
};

const char* const Readers[] = {"screen", "print", "png", "svg", "pdf", "eps"};

TEST_F(TransparentTrace, HolesShowThePlateAndNothingIsFramedInEveryReader) {
  struct TCase {
    TTraceMethod Method;
    bool Transparent;
  };
  for (const TCase c : {TCase{TTraceMethod::Classic, true}, TCase{TTraceMethod::Precise, true},
                        TCase{TTraceMethod::Classic, false}, TCase{TTraceMethod::Precise, false}}) {
    engine.DeleteAllObjects();
    Build(c.Method, c.Transparent);
    // Transparent: the plate shows in the hole and around the ring. Otherwise the page
    // rectangle and the hole are the paper's white.
    const TAlphaColor ground = c.Transparent ? Plate : 0xffffffffu;
    for (const char* reader : Readers) {
      const QImage image = Rendered(reader);
      const std::string what = std::string(reader) + (c.Method == TTraceMethod::Classic ? " classic" : " precise") +
                               (c.Transparent ? " transparent" : " opaque");
      ASSERT_EQ(image.size(), QSize(Side, Side)) << what;
      EXPECT_TRUE(Near(image.pixel(30, 30), ground)) << what << " hole " << std::hex << image.pixel(30, 30);
      EXPECT_TRUE(Near(image.pixel(30, 14), 0xff000000u)) << what << " ink " << std::hex << image.pixel(30, 14);
      EXPECT_TRUE(Near(image.pixel(5, 5), ground)) << what << " corner " << std::hex << image.pixel(5, 5);
      // No outline: nothing dark away from the ring (a stroked page rectangle would frame it).
      int dark = 0;
      for (int y = 0; y < Side; ++y)
        for (int x = 0; x < Side; ++x) {
          const double r = std::hypot(x + 0.5 - Side / 2.0, y + 0.5 - Side / 2.0);
          if ((r < 8 || r > 22) && qGray(image.pixel(x, y)) < 100) ++dark;
        }
      EXPECT_EQ(dark, 0) << what;
    }
  }
}

// A polygon without an outline covers its own pixels and no more: a PDF line of width 0 is the
// device's thinnest line, which framed every polygon of a trace in its own colour.
TEST_F(TransparentTrace, AZeroWidthOutlineDrawsNothingInAnyReader) {
  TShape& paper = AddObject(AddGroup(engine), TShapeKind::Polygon, {{0, 0}, {Side, 0}, {Side, Side}, {0, Side}});
  paper.Brush.Color = 0xffffffffu;
  TShape& square = AddObject(AddGroup(engine), TShapeKind::Polygon, {{20, 20}, {40, 20}, {40, 40}, {20, 40}});
  square.Brush.Color = square.Pen.Color = 0xff000000u;
  square.Pen.Width = 0;
  engine.Zoom = 1;
  for (const char* reader : Readers) {
    const QImage image = Rendered(reader);
    int outside = 0;
    for (int y = 0; y < image.height(); ++y)
      for (int x = 0; x < image.width(); ++x)
        if ((x < 20 || x >= 40 || y < 20 || y >= 40) && qGray(image.pixel(x, y)) < 160) ++outside;
    EXPECT_EQ(outside, 0) << reader;
  }
}

}  // namespace
