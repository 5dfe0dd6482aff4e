// Real readers judge every format, and each vector rendering matches the raster export.
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include "Exports.h"
#include "TestSupport.h"

namespace {

// Exports one drawing to every format, lets external programs turn the files back into pixels or
// text, and compares the result with the drawing. SetUp builds the document and then renders the
// reference picture from it. A vector test saves a file under Path, runs a converter through
// RunTool and passes the image to ExpectLooksLikeReference, which leaves the measuring to
// InkMismatch. GoogleTest makes a new fixture for each test, so each has its own folder and
// document, and file names may repeat between tests.
class Readers : public ::testing::Test {
 protected:
  // The order matters: the reference must be rendered last, after the shapes, their scaling and
  // the zoom are final. A fatal failure in here keeps the test body from running.
  void SetUp() override {
    EnsureGuiApplication();
    ASSERT_TRUE(dir.isValid());
    // Without text, so that font choices do not enter the pixel comparison.
    BuildSmallDocument(engine);
    // The text is the last shape of the second group, so this leaves the polygon.
    engine.Objects[1]->Objects.pop_back();
    TShape& thick = AddObject(AddGroup(engine), TShapeKind::Polyline, {{120, 10}, {180, 90}, {140, 95}});
    thick.Pen.Width = 5;
    thick.Pen.Color = 0xff202020u;
    // Exported from a view zoomed out to half, where the pen margin (kept in world units) and the
    // drawing (in view units) scale apart.
    for (auto& g : engine.Objects)
      for (auto& o : g->Objects)
        for (TVertex& v : o->Vertices) {
          v.x *= 3;
          v.y *= 3;
        }
    // Coordinates times 3 and a zoom of 0.5 draw the shapes at 1.5 times their size, so the 100
    // units of the first line span 150 pixels, while its pen of 2 is not tripled.
    engine.Zoom = 0.5;
    reference = RenderPicture(engine, false, false);
  }

  QString Path(const QString& name) const { return dir.filePath(name); }

  // Renders an SVG file to pixels with rsvg-convert; the metafile converters choose their own
  // page size, so their SVG is scaled to the reference picture's.
  QImage RasteriseSvg(const QString& svg, bool toReferenceSize = false) {
    // The suffix is appended and not exchanged, so "emf.svg" gives "emf.svg.png".
    const QString png = svg + QStringLiteral(".png");
    QStringList args = {QStringLiteral("-b"), QStringLiteral("white"), QStringLiteral("-o"), png, svg};
    if (toReferenceSize)
      args << QStringLiteral("-w") << QString::number(reference.width()) << QStringLiteral("-h")
           << QString::number(reference.height());
    const TToolResult r = RunTool(QStringLiteral("rsvg-convert"), args);
    EXPECT_EQ(r.ExitCode, 0) << r.Output.toStdString();
    // If the converter wrote nothing, this is a null image, which ExpectLooksLikeReference
    // reports.
    return QImage(png);
  }

  void ExpectLooksLikeReference(const QImage& rendered, const char* what) {
    // This returns from the helper only; the calling test goes on.
    ASSERT_FALSE(rendered.isNull()) << what;
    // The share of inked cells that disagree, so 0.15 allows 15 in 100. It covers differences in
    // edge smoothing between the renderers.
    const double mismatch = InkMismatch(rendered, reference);
    EXPECT_LT(mismatch, 0.15) << what;
    if (mismatch >= 0.15) {
      // Keep the files of a failing run for inspection.
      dir.setAutoRemove(false);
      // The other files are already in the folder; the reference exists only in memory until now.
      reference.save(dir.filePath(QStringLiteral("reference.png")));
      ADD_FAILURE() << "the pictures are kept in " << dir.path().toStdString();
    }
  }

  QTemporaryDir dir;
  TDocument engine;
  QImage reference;
};

TEST_F(Readers, SvgIsWellFormedAndRendersLikeTheScreen) {
  const QString svg = Path(QStringLiteral("d.svg"));
  SaveToSVG(engine, svg);
  const TToolResult lint = RunTool(QStringLiteral("xmllint"), {QStringLiteral("--noout"), svg});
  EXPECT_EQ(lint.ExitCode, 0) << lint.Output.toStdString();
  // No scaling is asked for, so the size written in the SVG is tested too, within the 3 pixels
  // that InkMismatch allows.
  ExpectLooksLikeReference(RasteriseSvg(svg), "svg");
}

TEST_F(Readers, PdfPassesQpdfAndRendersLikeTheScreen) {
  const QString pdf = Path(QStringLiteral("d.pdf"));
  SaveToPDF(engine, pdf);
  const TToolResult check = RunTool(QStringLiteral("qpdf"), {QStringLiteral("--check"), pdf});
  EXPECT_EQ(check.ExitCode, 0) << check.Output.toStdString();
  // A PDF point is 1/72 inch and the export writes 0.75 point per pixel, so 96 dots per inch bring
  // back one pixel per pixel: 75 points become 100 pixels. With -singlefile the program adds just
  // ".png" to the given name, which makes "pdf.png".
  const TToolResult ppm =
      RunTool(QStringLiteral("pdftoppm"), {QStringLiteral("-png"), QStringLiteral("-r"), QStringLiteral("96"),
                                           QStringLiteral("-singlefile"), pdf, Path(QStringLiteral("pdf"))});
  EXPECT_EQ(ppm.ExitCode, 0) << ppm.Output.toStdString();
  ExpectLooksLikeReference(QImage(Path(QStringLiteral("pdf.png"))), "pdf");
}

TEST_F(Readers, EpsRunsInGhostscriptAndRendersLikeTheScreen) {
  const QString eps = Path(QStringLiteral("d.eps"));
  SaveToEPS(engine, eps);
  const QString png = Path(QStringLiteral("eps.png"));
  // EPSCrop cuts the page to the file's bounding box. Without it the picture would have the size
  // of the default paper and fail the size comparison.
  const TToolResult gs =
      RunTool(QStringLiteral("gs"), {QStringLiteral("-q"), QStringLiteral("-dSAFER"), QStringLiteral("-dBATCH"),
                                     QStringLiteral("-dNOPAUSE"), QStringLiteral("-dEPSCrop"), QStringLiteral("-r96"),
                                     QStringLiteral("-sDEVICE=png16m"), QStringLiteral("-sOutputFile=") + png, eps});
  EXPECT_EQ(gs.ExitCode, 0) << gs.Output.toStdString();
  // RunTool merges both output channels, so an error that the interpreter only prints is caught
  // here as well.
  EXPECT_FALSE(gs.Output.contains("Error")) << gs.Output.toStdString();
  ExpectLooksLikeReference(QImage(png), "eps");
}

TEST_F(Readers, EmfConvertsAndRendersLikeTheScreen) {
  const QString emf = Path(QStringLiteral("d.emf"));
  SaveToEMF(engine, emf);
  const QString svg = Path(QStringLiteral("emf.svg"));
  const TToolResult conv =
      RunTool(QStringLiteral("emf2svg-conv"), {QStringLiteral("-i"), emf, QStringLiteral("-o"), svg});
  EXPECT_EQ(conv.ExitCode, 0) << conv.Output.toStdString();
  ExpectLooksLikeReference(RasteriseSvg(svg, true), "emf");
}

TEST_F(Readers, WmfConvertsAndRendersLikeTheScreen) {
  const QString wmf = Path(QStringLiteral("d.wmf"));
  SaveToWMF(engine, wmf);
  const QString svg = Path(QStringLiteral("wmf.svg"));
  const TToolResult conv = RunTool(QStringLiteral("wmf2svg"), {QStringLiteral("-o"), svg, wmf});
  EXPECT_EQ(conv.ExitCode, 0) << conv.Output.toStdString();
  // wmf2svg writes polylines without "fill:none", which SVG renderers then fill.
  QFile f(svg);
  ASSERT_TRUE(f.open(QIODevice::ReadWrite));
  QByteArray text = f.readAll();
  // Makes sure that there are polylines for the replacement below to act on.
  EXPECT_TRUE(text.contains("<polyline"));
  // Each replacement adds 11 characters and removes none. The new text therefore covers the old
  // one completely when written from the start, and the file needs no truncating.
  text.replace("stroke-dasharray:none;", "stroke-dasharray:none; fill:none;");
  f.seek(0);
  f.write(text);
  // Closing flushes the text before rsvg-convert opens the file by name.
  f.close();
  ExpectLooksLikeReference(RasteriseSvg(svg, true), "wmf");
}

TEST_F(Readers, IdentifyReadsEveryRasterFormat) {
  const std::pair<const char*, const char*> formats[] = {
      {"bmp", "BMP3"}, {"png", "PNG"}, {"tif", "TIFF"}, {"jpg", "JPEG"}, {"gif", "GIF"}};
  // The size in the form that identify prints, such as 160x210.
  const QString size = QStringLiteral("%1x%2").arg(reference.width()).arg(reference.height());
  for (auto [ext, name] : formats) {
    const QString file = Path(QStringLiteral("r.") + ext);
    SaveBitmaps(engine, file);
    const TToolResult id = RunTool(QStringLiteral("identify"), {file});
    EXPECT_EQ(id.ExitCode, 0) << id.Output.toStdString();
    // The spaces make the format name match as a whole word and not as part of another.
    EXPECT_TRUE(id.Output.contains(QByteArray(" ") + name + " ")) << id.Output.toStdString();
    EXPECT_TRUE(id.Output.contains(size.toLatin1())) << id.Output.toStdString();
    ExpectLooksLikeReference(QImage(file), ext);
  }
}

// A text with markup characters, string delimiters and a non-ASCII letter reads back whole.
TEST_F(Readers, SpecialTextSurvivesSvgEpsAndPdf) {
  const QString text = QStringLiteral("a<b & c(d\\e) \u00e9t\u00e9");
  // BuildSmallDocument appends to what is there, so the shapes of SetUp have to go first. It also
  // sets the zoom back to 1. The reference picture no longer fits the document after this, and the
  // test does not use it.
  engine.DeleteAllObjects();
  BuildSmallDocument(engine, text);
  // Otherwise the exports would leave the text out.
  engine.IgnoreFontExport = false;

  const QString svg = Path(QStringLiteral("t.svg"));
  SaveToSVG(engine, svg);
  // SVG elements live in a namespace, so a plain "text" would match nothing; local-name() compares
  // without it. The string() call decodes the entities, so "&lt;" comes back as "<".
  const TToolResult x = RunTool(QStringLiteral("xmllint"),
                                {QStringLiteral("--xpath"), QStringLiteral("string(//*[local-name()='text'])"), svg});
  EXPECT_EQ(x.ExitCode, 0) << x.Output.toStdString();
  EXPECT_EQ(QString::fromUtf8(x.Output).trimmed(), text);

  const QString pdf = Path(QStringLiteral("t.pdf"));
  SaveToPDF(engine, pdf);
  EXPECT_EQ(RunTool(QStringLiteral("qpdf"), {QStringLiteral("--check"), pdf}).ExitCode, 0);
  // The dash sends the extracted text to standard output, where RunTool collects it. The tool adds
  // line and page breaks, so the check asks for containment and not equality.
  const TToolResult p = RunTool(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")});
  EXPECT_TRUE(QString::fromUtf8(p.Output).contains(text)) << p.Output.toStdString();

  const QString eps = Path(QStringLiteral("t.eps"));
  SaveToEPS(engine, eps);
  const TToolResult g =
      RunTool(QStringLiteral("gs"),
              {QStringLiteral("-q"), QStringLiteral("-dSAFER"), QStringLiteral("-dBATCH"), QStringLiteral("-dNOPAUSE"),
               QStringLiteral("-sDEVICE=txtwrite"), QStringLiteral("-o"), QStringLiteral("-"), eps});
  EXPECT_TRUE(QString::fromUtf8(g.Output).contains(text)) << g.Output.toStdString();
}

}  // namespace
