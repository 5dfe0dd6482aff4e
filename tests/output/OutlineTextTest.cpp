// Texts with letters beyond Windows-1252 (the Egyptological ꜣ, ḥ and the like) reach the EPS, PDF
// and WMF readers as outlines, where their 8-bit fonts would print "?".
#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <cstdlib>

#include "Exports.h"
#include "TestSupport.h"

namespace {

// Draws a text through an export, turns the file into a PNG with an external reader and examines
// the pixels. Each text is drawn twice, once as it is and once with question marks in place of its
// special letters. Both share one text box, so the pages must have equal size and can be compared
// pixel by pixel. A reader that fell back to question marks would give two nearly equal pictures.
class OutlineText : public ::testing::Test {
 protected:
  void SetUp() override {
    EnsureGuiApplication();
    ASSERT_TRUE(dir.isValid());
    // The exported files and pictures stay on disk after the test.
    dir.setAutoRemove(false);
  }
  enum class TFormat { Pdf, Eps, Wmf };
  // The text alone as the reader shows it: pdftoppm for PDF, Ghostscript for EPS, wmf2svg and
  // rsvg-convert for WMF.
  QImage Rendered(const QString& text, TFormat format) {
    TDocument engine;
    engine.Zoom = 1;
    engine.IgnoreNormalFonts(false);  // texts are exported
    TShape& t = AddObject(AddGroup(engine), TShapeKind::Text, {{10, 10}, {300, 80}});
    t.Text = text;
    t.Font.Name = QStringLiteral("Times New Roman");
    t.Font.Size = 48;
    t.Brush.Color = 0xff000000u;
    // Each rendering gets a new number, so when a tool fails, no earlier picture can be read in
    // its place.
    const QString base = dir.filePath(QString::number(++files));
    if (format == TFormat::Pdf) {
      SaveToPDF(engine, base + QStringLiteral(".pdf"));
      const TToolResult check = RunTool(QStringLiteral("qpdf"), {QStringLiteral("--check"), base + ".pdf"});
      EXPECT_EQ(check.ExitCode, 0) << check.Output.toStdString();
      // With -singlefile pdftoppm adds .png to the output name itself, so it is given the bare
      // base. At 96 dots per inch one document unit at zoom 1 is one pixel.
      const TToolResult r =
          RunTool(QStringLiteral("pdftoppm"), {QStringLiteral("-png"), QStringLiteral("-r"), QStringLiteral("96"),
                                               QStringLiteral("-singlefile"), base + ".pdf", base});
      EXPECT_EQ(r.ExitCode, 0) << r.Output.toStdString();
    } else if (format == TFormat::Wmf) {
      SaveToWMF(engine, base + QStringLiteral(".wmf"));
      const TToolResult conv = RunTool(QStringLiteral("wmf2svg"), {QStringLiteral("-o"), base + ".svg", base + ".wmf"});
      EXPECT_EQ(conv.ExitCode, 0) << conv.Output.toStdString();
      // Without the white background the unpainted area would stay transparent and could count as
      // dark in Ink.
      const TToolResult r =
          RunTool(QStringLiteral("rsvg-convert"),
                  {QStringLiteral("-b"), QStringLiteral("white"), QStringLiteral("-o"), base + ".png", base + ".svg"});
      EXPECT_EQ(r.ExitCode, 0) << r.Output.toStdString();
    } else {
      SaveToEPS(engine, base + QStringLiteral(".eps"));
      const TToolResult r = RunTool(
          QStringLiteral("gs"), {QStringLiteral("-q"), QStringLiteral("-dSAFER"), QStringLiteral("-dBATCH"),
                                 QStringLiteral("-dNOPAUSE"), QStringLiteral("-dEPSCrop"), QStringLiteral("-r96"),
                                 QStringLiteral("-sDEVICE=png16m"), "-sOutputFile=" + base + ".png", base + ".eps"});
      EXPECT_EQ(r.ExitCode, 0) << r.Output.toStdString();
    }
    // If no PNG was made the image is null, and it stays null through the conversion, which the
    // test checks for.
    return QImage(base + QStringLiteral(".png")).convertToFormat(QImage::Format_RGB32);
  }
  static int Ink(const QImage& img) {
    // Counts the pixels darker than middle grey; a null image gives 0.
    int n = 0;
    for (int y = 0; y < img.height(); ++y)
      for (int x = 0; x < img.width(); ++x) n += qGray(img.pixel(x, y)) < 128;
    return n;
  }
  QTemporaryDir dir;
  int files = 0;
};

TEST_F(OutlineText, LettersBeyondWindows1252AreDrawnNotQuestionMarks) {
  const struct {
    const char16_t* text;
    const char* replaced;  // what an 8-bit font would have printed
  } cases[] = {{u"t\uA723", "t?"}, {u"\u1E25tp", "?tp"}, {u"\uA7BDmn-r\uA725", "?mn-r?"}};
  for (const TFormat format : {TFormat::Pdf, TFormat::Eps, TFormat::Wmf})
    for (const auto& c : cases) {
      const char* what = format == TFormat::Pdf ? " pdf" : format == TFormat::Eps ? " eps" : " wmf";
      const QImage drawn = Rendered(QString::fromUtf16(c.text), format);
      const QImage fallback = Rendered(QString::fromLatin1(c.replaced), format);
      ASSERT_FALSE(drawn.isNull());
      // Rules out a blank page, which would also differ from the question marks and so pass the
      // comparison below.
      EXPECT_GT(Ink(drawn), 100) << c.replaced << what;
      // The same page with other letters where the question marks were.
      ASSERT_EQ(drawn.size(), fallback.size());
      int differing = 0;
      for (int y = 0; y < drawn.height(); ++y)
        for (int x = 0; x < drawn.width(); ++x)
          differing += std::abs(qGray(drawn.pixel(x, y)) - qGray(fallback.pixel(x, y))) > 100;
      // A pixel counts only if its grey differs by more than 100 of 255, so faint differences at
      // the edges of letters are ignored.
      EXPECT_GT(differing, 40) << c.replaced << what;
    }
}

}  // namespace
