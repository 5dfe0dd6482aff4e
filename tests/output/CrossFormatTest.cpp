// One drawing in every export format, each file drawn by a reader that is not ours and laid over
// the PNG export at 96 dpi: the formats must agree on fill rule, outlines, letters, fonts,
// baselines, extent and physical size. The table printed per format shows which writer is off.
//
// 96 dpi is the PNG export's own resolution (one drawing unit, one pixel), so the reference is
// compared as written, never resampled, and the one-pixel tolerance is one drawing unit.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QRect>
#include <QRegularExpression>
#include <QSizeF>
#include <QTemporaryDir>
#include <QUrl>
#include <cmath>
#include <cstdio>
#include <map>
#include <numbers>
#include <string>
#include <vector>

#include "Exports.h"
#include "TestSupport.h"

namespace {

constexpr TAlphaColor Ink = 0xff000000u;
constexpr double Dpi = 96;
// Share of the inked pixels that may differ by more than one pixel: anti-aliasing and the
// readers' own glyph rasterisers stay well below it; a writer's fault is far above it.
constexpr double MaxDifferingShare = 0.01;
// Ink this close to a picture's edge has been cut off (the margin is the widest pen, 6 here).
constexpr int EdgeBand = 2;

// Each with all the letters of Egyptological transliteration beyond Windows-1252 (ꞽ ꜣ ꜥ ḥ ḫ ẖ ḳ
// ṯ ḏ) and with descenders.
const QString SansText = QString::fromUtf16(u"\uA7BD\uA723\uA725 \u1E25\u1E2B\u1E96 \u1E33\u1E6F\u1E0F pgy");
const QString SerifText =
    QString::fromUtf16(u"\u1E0F\u1E25wtj \u1E2Bn\u1E6F \uA723b\u1E0Fw \uA7BD\uA725\u1E33\u1E96 gyp");
// Plain ASCII, which PDF keeps as text: in a family with Helvetica's widths, so that the standard
// font a page format names for it lies on the same pixels, and without a kerning pair, which a
// page format's plain string does not apply.
const QString PlainText = QStringLiteral("Stele of Ptahhotep");

TShape& AddText(TGroup& group, const QString& text, const char* font, double top) {
  // A one-line box as tall as the font size, as the writers place it: descenders hang below it.
  constexpr int Size = 28;
  TShape& t = AddObject(group, TShapeKind::Text, {{15, top}, {400, top + Size}});
  t.Text = text;
  t.Font.Name = QString::fromLatin1(font);
  t.Font.Size = Size;
  t.Brush.Color = Ink;
  return t;
}

// A five-pointed star drawn as one self-crossing ring (even-odd leaves its centre empty), with a
// pen that must not outline it; a square with a hole reached by a zero-width bridge; a thick
// polyline; texts in a sans-serif, a plain ASCII and a serif font, the last at the very bottom.
void BuildDrawing(TDocument& engine) {
  TGroup& shapes = AddGroup(engine);
  std::vector<std::pair<double, double>> star;
  for (int k = 0; k < 5; ++k) {
    const double a = (-90.0 + 144.0 * k) * std::numbers::pi / 180.0;
    star.emplace_back(75 + 65 * std::cos(a), 80 + 65 * std::sin(a));
  }
  TShape& s = AddObject(shapes, TShapeKind::Polygon, star);
  s.Brush.Color = s.Pen.Color = Ink;
  s.Pen.Width = 4;
  // Outer square clockwise, in along the bridge, the hole the other way round, out again.
  TShape& square = AddObject(shapes, TShapeKind::Polygon,
                             {{165, 20},
                              {265, 20},
                              {265, 120},
                              {165, 120},
                              {165, 70},
                              {190, 70},
                              {190, 95},
                              {240, 95},
                              {240, 45},
                              {190, 45},
                              {190, 70},
                              {165, 70}});
  square.Brush.Color = square.Pen.Color = Ink;
  square.Pen.Width = 0;
  TShape& line = AddObject(shapes, TShapeKind::Polyline, {{395, 25}, {300, 25}, {300, 115}, {395, 115}});
  line.Pen.Color = Ink;
  line.Pen.Width = 6;
  TGroup& texts = AddGroup(engine);
  AddText(texts, SansText, "Noto Sans", 150);
  AddText(texts, PlainText, "Liberation Sans", 190);
  AddText(texts, SerifText, "Noto Serif", 230);
  engine.Zoom = 1;
  engine.OffsetX = engine.OffsetY = 0;
  engine.IgnoreNormalFonts(false);
}

// Ink: a pixel more than half dark once laid on white.
std::vector<char> InkMask(const QImage& image) {
  const QImage img = image.convertToFormat(QImage::Format_ARGB32);
  std::vector<char> ink(static_cast<std::size_t>(img.width()) * static_cast<std::size_t>(img.height()));
  for (int y = 0; y < img.height(); ++y)
    for (int x = 0; x < img.width(); ++x) {
      const QRgb p = img.pixel(x, y);
      const int a = qAlpha(p);
      ink[static_cast<std::size_t>(y) * img.width() + x] = (qGray(p) * a + 255 * (255 - a)) / 255 < 128;
    }
  return ink;
}

QRect InkBox(const QImage& image) {
  const std::vector<char> ink = InkMask(image);
  QRect box;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x)
      if (ink[static_cast<std::size_t>(y) * image.width() + x]) box |= QRect(x, y, 1, 1);
  return box;
}

struct TInkComparison {
  int Union = 0;      // pixels inked in either picture
  int Differing = 0;  // inked in one with no ink within one pixel in the other
  double Share() const { return Union == 0 ? 1.0 : double(Differing) / Union; }
};

// Both pictures anchored at their top-left corner; a pixel outside a picture has no ink. The
// picture of the differences (red: only in the format, blue: only in the PNG export) goes to diff.
TInkComparison CompareInk(const QImage& rendered, const QImage& reference, QImage& diff) {
  const int w = std::max(rendered.width(), reference.width()), h = std::max(rendered.height(), reference.height());
  const std::vector<char> a = InkMask(rendered), b = InkMask(reference);
  auto at = [](const std::vector<char>& m, const QImage& img, int x, int y) {
    return x >= 0 && y >= 0 && x < img.width() && y < img.height() &&
           m[static_cast<std::size_t>(y) * img.width() + x] != 0;
  };
  auto near = [&](const std::vector<char>& m, const QImage& img, int x, int y) {
    for (int dy = -1; dy <= 1; ++dy)
      for (int dx = -1; dx <= 1; ++dx)
        if (at(m, img, x + dx, y + dy)) return true;
    return false;
  };
  TInkComparison c;
  diff = QImage(w, h, QImage::Format_RGB32);
  diff.fill(Qt::white);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const bool inA = at(a, rendered, x, y), inB = at(b, reference, x, y);
      if (!inA && !inB) continue;
      ++c.Union;
      if (inA && !near(b, reference, x, y)) {
        ++c.Differing;
        diff.setPixel(x, y, qRgb(230, 0, 0));
      } else if (inB && !near(a, rendered, x, y)) {
        ++c.Differing;
        diff.setPixel(x, y, qRgb(0, 0, 230));
      } else {
        diff.setPixel(x, y, qRgb(160, 160, 160));
      }
    }
  return c;
}

// Whether ink comes within EdgeBand pixels of the picture's border: something was cut off.
bool InkAtEdge(const QImage& image) {
  const std::vector<char> ink = InkMask(image);
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x)
      if (ink[static_cast<std::size_t>(y) * image.width() + x] &&
          (x < EdgeBand || y < EdgeBand || x >= image.width() - EdgeBand || y >= image.height() - EdgeBand))
        return true;
  return false;
}

// The horizontal and vertical resolution a PNG file declares in its pHYs chunk, in dots per
// metre, or (0, 0) without one.
std::pair<quint32, quint32> PngDotsPerMetre(const QString& file) {
  QFile f(file);
  if (!f.open(QIODevice::ReadOnly)) return {0, 0};
  const QByteArray bytes = f.readAll();
  auto u32 = [&](qsizetype at) {
    return quint32(quint8(bytes[at])) << 24 | quint32(quint8(bytes[at + 1])) << 16 |
           quint32(quint8(bytes[at + 2])) << 8 | quint32(quint8(bytes[at + 3]));
  };
  for (qsizetype at = 8; at + 8 <= bytes.size();) {
    const quint32 length = u32(at);
    if (bytes.mid(at + 4, 4) == "pHYs" && length == 9 && at + 17 <= bytes.size() && bytes[at + 16] == 1)
      return {u32(at + 8), u32(at + 12)};
    at += 12 + static_cast<qsizetype>(length);
  }
  return {0, 0};
}

// A length of an OpenDocument attribute ("2.487cm") in inches; NaN when it has no known unit.
double Inches(const QString& length) {
  static const QRegularExpression re(QStringLiteral("^(-?[0-9.]+)(cm|mm|in|pt)$"));
  const QRegularExpressionMatch m = re.match(length);
  if (!m.hasMatch()) return std::nan("");
  const double v = m.captured(1).toDouble();
  const QString unit = m.captured(2);
  return unit == QLatin1String("cm")   ? v / 2.54
         : unit == QLatin1String("mm") ? v / 25.4
         : unit == QLatin1String("in") ? v
                                       : v / 72;
}

class CrossFormat : public ::testing::Test {
 protected:
  void SetUp() override {
    EnsureGuiApplication();
    ASSERT_TRUE(dir.isValid());
    BuildDrawing(engine);
  }

  QString Path(const QString& name) const { return dir.filePath(name); }

  // Runs a reader that must succeed and write the file named last.
  QImage Read(const QString& program, const QStringList& args, const QString& png) {
    const TToolResult r = RunTool(program, args);
    EXPECT_EQ(r.ExitCode, 0) << program.toStdString() << ": " << r.Output.toStdString();
    EXPECT_FALSE(r.Output.contains("Error")) << program.toStdString() << ": " << r.Output.toStdString();
    const QImage image(png);
    EXPECT_FALSE(image.isNull()) << program.toStdString() << " wrote no picture " << png.toStdString();
    return image;
  }

  // LibreOffice, the metafile reader: it opens a picture at the size the file declares, in the
  // middle of an A4 page. It saves that as a flat drawing, whose frame gives the declared size;
  // the drawing is then given a page of the frame's size with the frame at its corner, and
  // LibreOffice draws that page as a PNG at 96 dpi. Its own profile keeps parallel runs apart.
  void ReadMetafiles(const QStringList& formats) {
    const QString profile = QStringLiteral("-env:UserInstallation=") +
                            QUrl::fromLocalFile(Path(QStringLiteral("lo-profile"))).toString(QUrl::FullyEncoded);
    auto convert = [&](const char* to, const QStringList& files) {
      return RunTool(QStringLiteral("soffice"),
                     QStringList{profile, QStringLiteral("--headless"), QStringLiteral("--norestore"),
                                 QStringLiteral("--convert-to"), QString::fromLatin1(to), QStringLiteral("--outdir"),
                                 Path(QStringLiteral("lo"))} +
                         files);
    };
    QStringList files;
    for (const QString& f : formats) files << Path(f + QLatin1Char('.') + f);
    TToolResult r = convert("fodg", files);
    ASSERT_EQ(r.ExitCode, 0) << r.Output.toStdString();
    QStringList pages;
    for (const QString& f : formats) {
      QFile in(Path(QStringLiteral("lo/") + f + QStringLiteral(".fodg")));
      ASSERT_TRUE(in.open(QIODevice::ReadOnly))
          << "LibreOffice did not open the " << f.toStdString() << " file: " << r.Output.toStdString();
      QString doc = QString::fromUtf8(in.readAll());
      static const QRegularExpression frameTag(QStringLiteral("<draw:frame [^>]*>"));
      const QRegularExpressionMatch frame = frameTag.match(doc);
      ASSERT_TRUE(frame.hasMatch()) << f.toStdString() << ": no picture frame";
      auto attribute = [&](const char* name) {
        const QRegularExpression re(QStringLiteral(" %1=\"([^\"]*)\"").arg(QLatin1String(name)));
        return re.match(frame.captured()).captured(1);
      };
      const QString width = attribute("svg:width"), height = attribute("svg:height");
      declared[f] = QSizeF(Inches(width) * Dpi, Inches(height) * Dpi);
      QString placed = frame.captured();
      placed.replace(QRegularExpression(QStringLiteral(" svg:x=\"[^\"]*\"")), QStringLiteral(" svg:x=\"0cm\""));
      placed.replace(QRegularExpression(QStringLiteral(" svg:y=\"[^\"]*\"")), QStringLiteral(" svg:y=\"0cm\""));
      doc.replace(frame.capturedStart(), frame.capturedLength(), placed);
      doc.replace(QRegularExpression(QStringLiteral("fo:page-width=\"[^\"]*\"")),
                  QStringLiteral("fo:page-width=\"%1\"").arg(width));
      doc.replace(QRegularExpression(QStringLiteral("fo:page-height=\"[^\"]*\"")),
                  QStringLiteral("fo:page-height=\"%1\"").arg(height));
      doc.replace(QRegularExpression(QStringLiteral("fo:margin-(top|bottom|left|right)=\"[^\"]*\"")),
                  QStringLiteral("fo:margin-\\1=\"0cm\""));
      QFile out(Path(QStringLiteral("lo/") + f + QStringLiteral("-page.fodg")));
      ASSERT_TRUE(out.open(QIODevice::WriteOnly));
      out.write(doc.toUtf8());
      out.close();
      pages << out.fileName();
    }
    r = convert("png", pages);
    QDir(Path(QStringLiteral("lo-profile"))).removeRecursively();  // megabytes, and nothing to inspect
    ASSERT_EQ(r.ExitCode, 0) << r.Output.toStdString();
    for (const QString& f : formats) {
      rendered[f] = QImage(Path(QStringLiteral("lo/") + f + QStringLiteral("-page.png")));
      EXPECT_FALSE(rendered[f].isNull()) << "LibreOffice drew no " << f.toStdString()
                                         << " page: " << r.Output.toStdString();
    }
  }

  QTemporaryDir dir;
  TDocument engine;
  std::map<QString, QImage> rendered;
  std::map<QString, QSizeF> declared;  // the metafiles' sizes as LibreOffice read them, in pixels at 96 dpi
};

TEST_F(CrossFormat, EveryReaderDrawsWhatThePngExportShows) {
  const QString png = Path(QStringLiteral("png.png"));
  SaveBitmaps(engine, png);
  const QImage reference(png);
  ASSERT_FALSE(reference.isNull());
  // 96 dpi is 3779.5 dots per metre; PNG keeps whole dots per metre.
  const auto [dpmX, dpmY] = PngDotsPerMetre(png);
  EXPECT_NEAR(dpmX, Dpi / 0.0254, 1) << "the PNG export does not declare 96 dpi";
  EXPECT_NEAR(dpmY, Dpi / 0.0254, 1) << "the PNG export does not declare 96 dpi";

  SaveToSVG(engine, Path(QStringLiteral("svg.svg")));
  SaveToEPS(engine, Path(QStringLiteral("eps.eps")));
  SaveToPDF(engine, Path(QStringLiteral("pdf.pdf")));
  SaveToEMF(engine, Path(QStringLiteral("emf.emf")));
  SaveToWMF(engine, Path(QStringLiteral("wmf.wmf")));

  const QString r = QString::number(Dpi);
  rendered[QStringLiteral("svg")] =
      Read(QStringLiteral("rsvg-convert"),
           {QStringLiteral("--dpi-x"), r, QStringLiteral("--dpi-y"), r, QStringLiteral("-o"),
            Path(QStringLiteral("svg.png")), Path(QStringLiteral("svg.svg"))},
           Path(QStringLiteral("svg.png")));
  rendered[QStringLiteral("eps")] =
      Read(QStringLiteral("gs"),
           {QStringLiteral("-q"), QStringLiteral("-dSAFER"), QStringLiteral("-dBATCH"), QStringLiteral("-dNOPAUSE"),
            QStringLiteral("-dEPSCrop"), QStringLiteral("-r") + r, QStringLiteral("-sDEVICE=pngalpha"),
            QStringLiteral("-dTextAlphaBits=4"), QStringLiteral("-dGraphicsAlphaBits=4"),
            QStringLiteral("-sOutputFile=") + Path(QStringLiteral("eps.png")), Path(QStringLiteral("eps.eps"))},
           Path(QStringLiteral("eps.png")));
  rendered[QStringLiteral("pdf")] =
      Read(QStringLiteral("pdftoppm"),
           {QStringLiteral("-png"), QStringLiteral("-r"), r, QStringLiteral("-singlefile"),
            Path(QStringLiteral("pdf.pdf")), Path(QStringLiteral("pdf"))},
           Path(QStringLiteral("pdf.png")));
  ReadMetafiles({QStringLiteral("emf"), QStringLiteral("wmf")});

  std::string table = "format  size at 96 dpi  ink box              differing / inked  share   edges\n";
  char line[200];
  const QRect referenceBox = InkBox(reference);
  std::snprintf(line, sizeof line, "png     %4dx%-4d       %3d,%3d %3dx%-3d      (the reference)            %s\n",
                reference.width(), reference.height(), referenceBox.x(), referenceBox.y(), referenceBox.width(),
                referenceBox.height(), InkAtEdge(reference) ? "CUT" : "clear");
  table += line;
  EXPECT_FALSE(InkAtEdge(reference)) << "the PNG export cuts ink off at an edge";
  bool failed = InkAtEdge(reference);
  for (const char* name : {"svg", "eps", "pdf", "emf", "wmf"}) {
    const QString format = QString::fromLatin1(name);
    const QImage& image = rendered[format];
    if (image.isNull()) {
      table += format.toStdString() + "     no picture\n";
      failed = true;
      continue;
    }
    QImage diff;
    const TInkComparison c = CompareInk(image, reference, diff);
    const bool cut = InkAtEdge(image);
    const QRect box = InkBox(image);
    std::snprintf(line, sizeof line, "%-6s  %4dx%-4d       %3d,%3d %3dx%-3d      %6d / %-6d    %5.2f %%  %s\n", name,
                  image.width(), image.height(), box.x(), box.y(), box.width(), box.height(), c.Differing, c.Union,
                  100 * c.Share(), cut ? "CUT" : "clear");
    table += line;
    EXPECT_NEAR(image.width(), reference.width(), 1) << name << ": another physical width than the PNG export's";
    EXPECT_NEAR(image.height(), reference.height(), 1) << name << ": another physical height than the PNG export's";
    if (declared.count(format)) {
      EXPECT_NEAR(declared[format].width(), reference.width(), 1) << name << ": the declared width";
      EXPECT_NEAR(declared[format].height(), reference.height(), 1) << name << ": the declared height";
    }
    EXPECT_LE(c.Share(), MaxDifferingShare) << name << ": " << c.Differing << " of " << c.Union
                                            << " inked pixels differ from the PNG export by more than a pixel";
    EXPECT_FALSE(cut) << name << ": ink reaches the picture's edge";
    const bool bad = c.Share() > MaxDifferingShare || cut || std::abs(image.width() - reference.width()) > 1 ||
                     std::abs(image.height() - reference.height()) > 1;
    if (bad) diff.save(Path(format + QStringLiteral("-diff.png")));
    failed = failed || bad;
  }
  // Printed always, so that a passing run shows its margins too.
  std::printf("%s", table.c_str());
  if (failed) {
    dir.setAutoRemove(false);
    std::printf(
        "the files, the readers' pictures and the differences (red: only in the format, blue: only in "
        "the PNG export) are kept in %s\n",
        dir.path().toLocal8Bit().constData());
  }
}

TEST_F(CrossFormat, PdfKeepsThePlainTextAsText) {
  const QString pdf = Path(QStringLiteral("pdf.pdf"));
  SaveToPDF(engine, pdf);
  const TToolResult text = RunTool(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")});
  EXPECT_EQ(text.ExitCode, 0) << text.Output.toStdString();
  EXPECT_TRUE(QString::fromUtf8(text.Output).contains(PlainText)) << text.Output.toStdString();
}

}  // namespace
