// Golden outputs of the SVG, EPS and PDF writers for a small document, written from the formats.
#include <gtest/gtest.h>

#include <QRegularExpression>

#include "Exports.h"
#include "TestSupport.h"

namespace {

// Compares the text of the three vector formats with expected lines and fragments. SetUp gives
// each test a fresh small document with its texts switched on; a test changes it if needed, calls
// SVGText, EPSText or PDFText, and either splits the result with SplitCrLf for ExpectLines or
// searches it for fragments. All this happens in memory, without files. The expected coordinates
// belong to the shapes of BuildSmallDocument, so a change there changes the golden lines of every
// format.
class TextExports : public ::testing::Test {
 protected:
  void SetUp() override {
    EnsureGuiApplication();  // the baselines follow the fonts' ascents
    BuildSmallDocument(engine);
    engine.IgnoreFontExport = false;
  }
  TDocument engine;
};

// The count is compared first because the loop indexes both lists by the expected size. Failures
// give the line number from 1, as an editor shows it.
void ExpectLines(const std::vector<std::string>& actual, const std::vector<std::string>& expected) {
  ASSERT_EQ(actual.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(actual[i], expected[i]) << "line " << i + 1;
}

// The smallest coordinates of the drawing, 0 and 0, land at 4, and 2 units are left beyond the
// largest ones: 4 + 100 + 2 = 106 wide and 4 + 130 + 2 = 136 high. Each id is the index of the
// group and of the shape within it, so "1_0" is the first shape of the second group.
TEST_F(TextExports, SvgGolden) {
  ExpectLines(
      SplitCrLf(SVGText(engine)),
      {R"x(<?xml version="1.0" standalone="no"?>)x",
       R"x(<!DOCTYPE svg PUBLIC "-//W3C//DTD SVG 1.1//EN" "http://www.w3.org/Graphics/SVG/1.1/DTD/svg11.dtd">)x",
       R"x(<svg width="106.000px" height="136.000px" xmlns="http://www.w3.org/2000/svg" version="1.1">)x",
       "<title>Created with Tessaro</title>", "<desc>Version 1</desc>",
       R"x(<polyline id="0_0" fill="none" stroke="rgb(255, 0, 0)" stroke-width="2.000" points="4.000,4.000 104.000,54.000" />)x",
       // Polygons are filled only, by the even-odd rule.
       R"x(<polygon id="1_0" fill="rgb(0, 0, 255)" fill-rule="evenodd" points="24.000,64.000 84.000,64.000 54.000,104.000" />)x",
       // The baseline lies the font's ascent below the box top at 114: Times New Roman is
       // Liberation Serif here, whose ascent of 0.891 em is 10.7 px at 12 px.
       R"x(<text id="1_1" x="14.000" y="124.700" fill="rgb(0, 0, 0)" style="font-family:'Times New Roman', serif; font-size:12px">Abc</text>)x",
       "</svg>"});
}

TEST_F(TextExports, SvgLeavesTextsOutWhileFontExportIsOffAndHalvesAtHalfZoom) {
  engine.IgnoreFontExport = true;
  engine.Objects[0]->Objects[0]->Pen.Width = 0.4;  // a thin polyline is drawn one unit wide
  // The widest pen stays 2, as in the golden document, so the two page sizes can be compared.
  engine.Objects[1]->Objects[0]->Pen.Width = 2;
  engine.Zoom = 0.5;
  const auto lines = SplitCrLf(SVGText(engine));
  // One line fewer than in the golden document, since the text element is gone.
  ASSERT_EQ(lines.size(), 8u);
  // The leading margin shrinks with the zoom from 4 to 2, while the 2 beyond the drawing stay: 2 +
  // 50 + 2 = 54 and 2 + 65 + 2 = 69.
  EXPECT_EQ(lines[2], R"x(<svg width="54.000px" height="69.000px" xmlns="http://www.w3.org/2000/svg" version="1.1">)x");
  EXPECT_EQ(
      lines[5],
      R"x(<polyline id="0_0" fill="none" stroke="rgb(255, 0, 0)" stroke-width="1.000" points="2.000,2.000 52.000,27.000" />)x");
  EXPECT_EQ(lines[7], "</svg>");
}

// EPS and PDF count y upwards: each point lies at the page's height, 136, less its y in the SVG.
TEST_F(TextExports, EpsGolden) {
  // The integer bounding box is rounded up, from 79.5 to 80, so that it encloses the page; the
  // exact size stands in the line after it. The flip turns y = 4 into 132 and y = 54 into 82.
  // Coordinates stay in pixels, because the scale of 0.750 converts them to points.
  ExpectLines(
      SplitCrLf(EPSText(engine)),
      {"%!PS-Adobe-3.0 EPSF-3.0", "%%Title: Tessaro document", "%%Creator: Tessaro",
       // 106 x 136 units of 1/96 inch are 79.5 x 102 points.
       "%%BoundingBox: 0 0 80 102", "%%HiResBoundingBox: 0 0 79.500 102.000", "%%EndComments", "%%BeginProlog",
       "/TessaroEncoding ISOLatin1Encoding 256 array copy def",
       "TessaroEncoding 39 /quotesingle put TessaroEncoding 45 /hyphen put TessaroEncoding 96 /grave put",
       "[128 /Euro 130 /quotesinglbase 131 /florin 132 /quotedblbase 133 /ellipsis 134 /dagger",
       " 135 /daggerdbl 136 /circumflex 137 /perthousand 138 /Scaron 139 /guilsinglleft 140 /OE",
       " 142 /Zcaron 145 /quoteleft 146 /quoteright 147 /quotedblleft 148 /quotedblright 149 /bullet",
       " 150 /endash 151 /emdash 152 /tilde 153 /trademark 154 /scaron 155 /guilsinglright 156 /oe",
       " 158 /zcaron 159 /Ydieresis]", "aload length 2 idiv { TessaroEncoding 3 1 roll put } repeat",
       "/findfont { //findfont exec dup length dict begin", " { 1 index /FID ne { def } { pop pop } ifelse } forall",
       " /Encoding TessaroEncoding def currentdict end /TessaroFont exch definefont } bind def", "%%EndProlog",
       "0.750 0.750 scale", "1.000 0.000 0.000 setrgbcolor", "2.000 setlinewidth", "4.000 132.000 moveto",
       "104.000 82.000 lineto", "stroke newpath", "0.000 0.000 1.000 setrgbcolor", "24.000 72.000 moveto",
       "84.000 72.000 lineto", "54.000 32.000 lineto", "closepath eofill newpath", "0.000 0.000 0.000 setrgbcolor",
       // The box top at 136 - 114 = 22 on the flipped page, less the ascent of 10.69.
       "14.000 11.310 moveto", "/Times-Roman findfont 12 scalefont setfont", "(Abc) show"});
}

// The PDF's lines with the length and the offsets replaced by placeholders; the placeholders'
// values are checked against the bytes of the file itself.
TEST_F(TextExports, EpsWithoutTextsHasNoProlog) {
  // The prolog only re-encodes fonts, so without texts the drawing starts right after the header
  // comments and ends with the polygon.
  engine.IgnoreFontExport = true;
  const auto lines = SplitCrLf(EPSText(engine));
  ASSERT_GT(lines.size(), 5u);
  EXPECT_EQ(lines[5], "%%EndComments");
  EXPECT_EQ(lines[6], "0.750 0.750 scale");
  EXPECT_EQ(lines[7], "1.000 0.000 0.000 setrgbcolor");
  EXPECT_EQ(lines.back(), "closepath eofill newpath");
}

TEST_F(TextExports, PdfGoldenWithOffsetsAndLengthOfTheWrittenBytes) {
  const QByteArray pdf = PDFText(engine);
  std::vector<std::string> lines = SplitCrLf(pdf);
  // Objects 1 to 3 are the information, the catalog and the page list. Fonts follow from 4, then
  // the page and its content stream, so one font puts these at 5 and 6. The cross-reference table
  // has 7 entries because it includes the free object 0. Entries in braces stand for values that
  // depend on byte positions.
  const std::vector<std::string> expected = {"%PDF-1.4",
                                             "1 0 obj",
                                             "<</Producer (Created by Tessaro) >>",
                                             "endobj",
                                             "2 0 obj",
                                             "<</Type /Catalog /Pages 3 0 R >>",
                                             "endobj",
                                             "3 0 obj",
                                             "<</Type /Pages",
                                             "/MediaBox [0 0 79.500 102.000]",
                                             "/Resources <<",
                                             "/Font <<",
                                             "/F1 4 0 R",
                                             ">>",
                                             "/ProcSet [/PDF /Text]",
                                             ">>",
                                             "/Kids [5 0 R]",
                                             "/Count 1",
                                             ">>",
                                             "endobj",
                                             "4 0 obj",
                                             "<<",
                                             "/Type /Font",
                                             "/Subtype /Type1",
                                             "/BaseFont /Times-Roman",
                                             "/Encoding /WinAnsiEncoding",
                                             ">>",
                                             "endobj",
                                             "5 0 obj",
                                             "<< /Type /Page",
                                             "   /Parent 3 0 R",
                                             "   /Contents 6 0 R",
                                             ">>",
                                             "endobj",
                                             "6 0 obj",
                                             "<< /Length {L}>>",
                                             "stream",
                                             "0.750 0 0 0.750 0 0 cm",
                                             "1.000 0.000 0.000 RG",
                                             "2.000 w",
                                             "4.000 132.000 m 104.000 82.000 l S",
                                             "0.000 0.000 1.000 rg",
                                             "24.000 72.000 m 84.000 72.000 l 54.000 32.000 l f*",
                                             "0.000 0.000 0.000 rg",
                                             "/F1 12 Tf",
                                             "BT",
                                             "14.000 11.310 Td",
                                             "(Abc) Tj",
                                             "ET",
                                             "endstream",
                                             "endobj",
                                             "xref",
                                             "0 7",
                                             "0000000000 65535 f",
                                             "{o1} 00000 n",
                                             "{o2} 00000 n",
                                             "{o3} 00000 n",
                                             "{o4} 00000 n",
                                             "{o5} 00000 n",
                                             "{o6} 00000 n",
                                             "trailer",
                                             "<< /Size 7",
                                             "   /Info 1 0 R",
                                             "   /Root 2 0 R",
                                             ">>",
                                             "startxref",
                                             "{x}",
                                             "%%EOF"};
  // Must hold before the loop, which indexes both lists with the same i.
  ASSERT_EQ(lines.size(), expected.size());
  const std::string std = pdf.toStdString();
  for (std::size_t i = 0; i < expected.size(); ++i) {
    const std::string& want = expected[i];
    if (want == "<< /Length {L}>>") {
      // The first "stream" line opens the content, and 8 skips its six letters and the CR LF. The
      // length runs up to "endstream", so it includes the CR LF after "ET".
      const std::size_t begin = std.find("stream\r\n") + 8, end = std.find("endstream\r\n");
      EXPECT_EQ(lines[i], "<< /Length " + std::to_string(end - begin) + ">>");
    } else if (want.starts_with("{o")) {
      // The digit after "{o" is the object number; a single digit is enough for six objects.
      const int k = want[2] - '0';
      // PDF requires entries of exactly 20 bytes: ten digits, a space, five digits, a space, the
      // letter and a two-byte line end. SplitCrLf has removed the last two.
      ASSERT_EQ(lines[i].size(), 18u);
      // The leading zeros do no harm, since std::stoul reads decimal by default.
      const std::size_t offset = std::stoul(lines[i].substr(0, 10));
      const std::string header = std::to_string(k) + " 0 obj\r\n";
      // The offset must point at the object's header in the complete file, so any byte added
      // before it without counting fails here.
      EXPECT_EQ(std.compare(offset, header.size(), header), 0) << "object " << k;
      // Without this, an offset into the middle of a longer number, such as the 1 of "11 0 obj",
      // would pass as object 1.
      EXPECT_TRUE(offset == 0 || std[offset - 1] == '\n');
      EXPECT_EQ(lines[i].substr(10), " 00000 n");
    } else if (want == "{x}") {
      // The number after startxref must be the position of the table itself; 6 is the length of
      // "xref" with its CR LF.
      EXPECT_EQ(std.compare(std::stoul(lines[i]), 6, "xref\r\n"), 0);
    } else {
      EXPECT_EQ(lines[i], want) << "line " << i + 1;
    }
  }
}

// Each text gets the standard font that its own font looks like. A font of the standard font's
// widths is set in it; any other is drawn as its outlines, with the same text invisible over
// them so that it can still be found; letters beyond Windows-1252 are outlines only.
TEST_F(TextExports, PdfAndEpsSetEachTextInItsStandardFontOrAsOutlines) {
  // Each case gives a text's font and style, the standard font expected for it, and whether the
  // text is drawn as outlines.
  struct TCase {
    const char* Font;
    int Style;
    const char* Text;
    const char* BaseFont;  // nullptr: no PDF font, outlines only
    bool Outlined;
  };
  const TCase cases[] = {
      {"Times New Roman", 0, "A", "Times-Roman", false},  // one-letter texts get a font too
      {"Arial", 1, "bold", "Helvetica-Bold", false},     {"Courier New", 4, "struck", "Courier", false},
      {"Noto Serif", 2, "italic", "Times-Italic", true}, {"Noto Sans", 0, "\ua723\u1e25", nullptr, true},
  };
  // Removes the "Abc" text, so that the first case is the first text and gets font F1.
  engine.Objects[1]->Objects.pop_back();
  TGroup& texts = AddGroup(engine);
  double y = 200;
  for (const TCase& c : cases) {
    // The boxes are 30 units apart and 20 high, so the texts do not overlap.
    TShape& t = AddObject(texts, TShapeKind::Text, {{0, y}, {50, y + 20}});
    t.Text = QString::fromUtf8(c.Text);
    t.Font.Name = QString::fromLatin1(c.Font);
    t.Font.Style = c.Style;
    y += 30;
  }
  // Five texts are in the document, but the last has no letter in Windows-1252 and is not counted.
  EXPECT_EQ(PDFTextCount(engine), 4);
  const std::string pdf = PDFText(engine).toStdString();
  // Four fonts take objects 4 to 7, which moves the page to 8 and its content to 9, with a table
  // size of 10.
  for (const char* s :
       {"/F1 4 0 R\r\n/F2 5 0 R\r\n/F3 6 0 R\r\n/F4 7 0 R\r\n>>", "/Kids [8 0 R]", "/Contents 9 0 R", "<< /Size 10"})
    EXPECT_NE(pdf.find(s), std::string::npos) << s;
  const std::string eps = EPSText(engine).toStdString();
  // Counts only the cases that have a PDF font, so it follows the numbering of the fonts in the
  // file.
  int font = 0;
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Font);
    if (c.BaseFont) {
      ++font;
      // Fonts start at object 4, so font 1 is object 1 + 3. The fonts are expected in the order in
      // which the texts first use them.
      const std::string object = std::to_string(font + 3) +
                                 " 0 obj\r\n<<\r\n/Type /Font\r\n/Subtype /Type1\r\n/BaseFont /" + c.BaseFont +
                                 "\r\n/Encoding /WinAnsiEncoding";
      EXPECT_NE(pdf.find(object), std::string::npos);
      const std::string shown = "(" + std::string(c.Text) + ") Tj";
      const std::size_t at = pdf.find(shown);
      ASSERT_NE(at, std::string::npos);
      // An outlined text's copy is invisible (render mode 3); a text in a standard font is not.
      const std::size_t begin = pdf.rfind("BT\r\n", at);
      EXPECT_EQ(pdf.substr(begin, at - begin).find("3 Tr") != std::string::npos, c.Outlined);
      // EPS gets no invisible copy: an outlined text must not appear as a string at all.
      EXPECT_EQ(eps.find("(" + std::string(c.Text) + ") show") == std::string::npos, c.Outlined);
      if (!c.Outlined) {
        // The cases leave the font size alone, so 14 is the size a new shape starts with.
        EXPECT_NE(eps.find("/" + std::string(c.BaseFont) + " findfont 14 scalefont setfont"), std::string::npos);
      }
    }
  }
  // The outlines are filled by the non-zero rule, as glyphs are meant to be.
  EXPECT_NE(pdf.find(" l\r\nh\r\nf\r\n"), std::string::npos);
  EXPECT_NE(eps.find("closepath\r\nfill newpath"), std::string::npos);
  // The same document again with its texts left out: no fonts and no resources. The page moves up
  // to object 4, its content to 5, and the table size falls to 6.
  engine.IgnoreFontExport = true;
  EXPECT_EQ(PDFTextCount(engine), 0);
  const std::string plain = PDFText(engine).toStdString();
  EXPECT_EQ(plain.find("/Resources"), std::string::npos);
  EXPECT_NE(plain.find("4 0 obj\r\n<< /Type /Page"), std::string::npos);
  EXPECT_NE(plain.find("<< /Size 6"), std::string::npos);
}

// A reader without the text's font takes one of its kind, and draws the style the screen does.
TEST_F(TextExports, SvgTextsNameTheirKindOfFontAndTheirStyle) {
  // Style runs from 0 to 4 here: plain, bold, italic, underlined, struck out. The closing quote in
  // each expected string proves that nothing follows, so a plain text must not carry a style.
  const struct {
    const char* Font;
    int Style;
    const char* Css;
  } cases[] = {
      {"Noto Sans", 0, "font-family:'Noto Sans', sans-serif; font-size:12px\""},
      {"Gentium Plus", 1, "font-family:'Gentium Plus', serif; font-size:12px; font-weight:bold\""},
      {"Liberation Mono", 2, "font-family:'Liberation Mono', monospace; font-size:12px; font-style:italic\""},
      {"Arial", 3, "font-family:'Arial', sans-serif; font-size:12px; text-decoration:underline\""},
      {"Times New Roman", 4, "font-family:'Times New Roman', serif; font-size:12px; text-decoration:line-through\""},
  };
  // One shape is reused for all cases; font name and style are both set in each round, so nothing
  // carries over from the round before.
  TShape& text = *engine.Objects[1]->Objects[1];
  for (const auto& c : cases) {
    text.Font.Name = QString::fromLatin1(c.Font);
    text.Font.Style = c.Style;
    EXPECT_TRUE(SVGText(engine).contains(c.Css)) << c.Css;
  }
}

// Each format has its own special characters. SVG replaces <, & and the quote in the font name by
// entities but leaves the backslash. EPS and PDF put a backslash before parentheses and
// backslashes and leave < and & alone. The same letter é takes two bytes in UTF-8 and the single
// byte E9 in Windows-1252.
TEST_F(TextExports, SpecialCharactersAreEscapedForEachFormat) {
  engine.Objects[1]->Objects[1]->Text = QStringLiteral("a<b & c(d\\e) \u00e9");
  engine.Objects[1]->Objects[1]->Font.Name = QStringLiteral("O'Brien & Co");
  const QByteArray svg = SVGText(engine);
  EXPECT_TRUE(svg.contains("font-family:'O&apos;Brien &amp; Co'"));
  EXPECT_TRUE(svg.contains(">a&lt;b &amp; c(d\\e) \xc3\xa9</text>"));            // UTF-8
  engine.Objects[1]->Objects[1]->Font.Name = QStringLiteral("Times New Roman");  // a standard font's
  EXPECT_TRUE(EPSText(engine).contains("(a<b & c\\(d\\\\e\\) \xe9) show"));      // Windows-1252
  EXPECT_TRUE(PDFText(engine).contains("(a<b & c\\(d\\\\e\\) \xe9) Tj"));
}

TEST_F(TextExports, LargeViewCoordinatesStayPlainNumbers) {
  // With the margin of 4 this becomes 20004.25. The drawing grows to the right only, so the y of
  // 54 stays as in the golden document.
  engine.Objects[0]->Objects[0]->Vertices[1].x = 20000.25;
  const QByteArray pdf = PDFText(engine);
  EXPECT_TRUE(pdf.contains("20004.250 "));
  // EPS and PDF readers expect plain decimals here; PDF has no exponent notation for numbers at
  // all.
  EXPECT_FALSE(pdf.contains("E00"));
  EXPECT_TRUE(SVGText(engine).contains("20004.250,54.000"));
}

TEST_F(TextExports, EmptyDocumentWritesHeadersOnly) {
  engine.DeleteAllObjects();
  const auto lines = SplitCrLf(SVGText(engine));
  // The two header lines, the opening tag, title, description and closing tag remain.
  ASSERT_EQ(lines.size(), 6u);
  // With nothing to enclose, the margins are left out as well, and the size is zero instead of 6
  // by 6.
  EXPECT_EQ(lines[2], R"x(<svg width="0.000px" height="0.000px" xmlns="http://www.w3.org/2000/svg" version="1.1">)x");
}

}  // namespace
