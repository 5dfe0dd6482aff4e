// `tessaro-cli write`: MdC and Unicode text written as a document and as SVG, at the quadrat
// height asked for, read back by the document reader and by real SVG readers; faults write nothing.
#include <gtest/gtest.h>

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <algorithm>
#include <cmath>

#include "HieroglyphicText.h"
#include "TestSupport.h"

namespace {

// The extent of a written document's outlines, in drawing units.
QRectF DocumentExtent(const QString& file) {
  TDocument engine;
  EXPECT_TRUE(engine.LoadFromFile(file).IsWhole());
  double left = INFINITY, top = INFINITY, right = -INFINITY, bottom = -INFINITY;
  for (const auto& g : engine.Objects)
    for (const auto& o : g->Objects)
      for (const TVertex& v : o->Vertices) {
        left = std::min(left, v.x);
        right = std::max(right, v.x);
        top = std::min(top, v.y);
        bottom = std::max(bottom, v.y);
      }
  return QRectF(QPointF(left, top), QPointF(right, bottom));
}

// The pixels that hold ink, as InkMismatch counts them.
QRect InkBox(const QImage& image) {
  QRect box;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) {
      const QRgb p = image.pixel(x, y);
      if (qAlpha(p) > 128 && qGray(p) < 200) box |= QRect(x, y, 1, 1);
    }
  return box;
}

class WriteCommand : public ::testing::Test {
 protected:
  void SetUp() override {
    EnsureGuiApplication();
    ASSERT_TRUE(dir.isValid());
  }
  QString Path(const char* name) const { return dir.filePath(QString::fromLatin1(name)); }
  int Run(const QStringList& args) {
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(QStringLiteral(TESSARO_CLI), args);
    EXPECT_TRUE(p.waitForFinished(120000));
    output = QString::fromUtf8(p.readAll());
    return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
  }
  // The SVG drawn to pixels by rsvg-convert, after xmllint has read it as XML.
  QImage Rendered(const QString& svg) {
    const TToolResult lint = RunTool(QStringLiteral("xmllint"), {QStringLiteral("--noout"), svg});
    EXPECT_EQ(lint.ExitCode, 0) << lint.Output.toStdString();
    const QString png = svg + QStringLiteral(".png");
    const TToolResult r = RunTool(QStringLiteral("rsvg-convert"), {QStringLiteral("-o"), png, svg});
    EXPECT_EQ(r.ExitCode, 0) << r.Output.toStdString();
    return QImage(png);
  }
  QTemporaryDir dir;
  QString output;
};

TEST_F(WriteCommand, WritesEachSignAsItsOwnGroupOfADocument) {
  ASSERT_EQ(Run({QStringLiteral("write"), QStringLiteral("i-mn:n-ra"), Path("text.tsd")}), 0) << output.toStdString();
  TDocument typed;
  ASSERT_TRUE(typed.LoadFromFile(Path("text.tsd")).IsWhole());
  ASSERT_EQ(typed.GetObjectCount(), 4);
  // Pasted Unicode gives the same drawing.
  ASSERT_EQ(Run({QStringLiteral("write"), QString::fromUtf16(u"\U000131CB\U000133E0\U00013430\U00013216\U000131F3"),
                 Path("pasted.tsd")}),
            0)
      << output.toStdString();
  QFile a(Path("text.tsd")), b(Path("pasted.tsd"));
  ASSERT_TRUE(a.open(QIODevice::ReadOnly) && b.open(QIODevice::ReadOnly));
  EXPECT_EQ(a.readAll(), b.readAll());
  // A cartouche and a damaged stretch are groups of their own.
  ASSERT_EQ(Run({QStringLiteral("write"), QStringLiteral("#b-i-#e-<-ra-mn->"), Path("royal.tsd")}), 0);
  TDocument royal;
  ASSERT_TRUE(royal.LoadFromFile(Path("royal.tsd")).IsWhole());
  ASSERT_EQ(royal.GetObjectCount(), 5);
  EXPECT_EQ(royal.Objects[0]->Objects[0]->Brush.Color, 0xFFD3D3D3u);  // shading, under the signs
}

TEST_F(WriteCommand, SvgIsReadByRealReadersAndRightToLeftIsItsMirrorImage) {
  // The ink is compared in cells of 4 pixels, so the quadrats must be many cells tall for a
  // mirrored sign to differ from the unmirrored one.
  const QStringList large{QStringLiteral("--height"), QStringLiteral("200")};
  ASSERT_EQ(Run(QStringList{QStringLiteral("write"), QStringLiteral("<-ra-mn-xpr->-nfr"), Path("ltr.svg")} + large), 0)
      << output.toStdString();
  ASSERT_EQ(Run(QStringList{QStringLiteral("write"), QStringLiteral("<-ra-mn-xpr->-nfr"), Path("rtl.svg"),
                            QStringLiteral("--rtl")} +
                large),
            0);
  ASSERT_EQ(Run(QStringList{QStringLiteral("write"), QStringLiteral("<-ra-mn-xpr->-nfr"), Path("col.svg"),
                            QStringLiteral("--columns")} +
                large),
            0);
  const QImage ltr = Rendered(Path("ltr.svg")), rtl = Rendered(Path("rtl.svg")), col = Rendered(Path("col.svg"));
  ASSERT_FALSE(ltr.isNull());
  ASSERT_FALSE(rtl.isNull());
  ASSERT_FALSE(col.isNull());
  EXPECT_GT(ltr.width(), 2 * ltr.height());
  EXPECT_GT(col.height(), 2 * col.width());
  EXPECT_LT(InkMismatch(ltr.mirrored(true, false), rtl), 0.02);
  EXPECT_GT(InkMismatch(ltr, rtl), 0.1);
}

TEST_F(WriteCommand, HeightSetsTheQuadratAndScalesSignsAndGapsAlike) {
  // The same texts laid out at the library's own size, the rule's unscaled reference.
  TSignLibrary library;
  library.LoadFromFile(QStringLiteral(TESSARO_DEFAULT_LIBRARY));
  THieroglyphWriter writer(library);
  const double natural = writer.QuadratHeight();
  ASSERT_GT(natural, 100);  // so that a default of 38 is a real change of size
  struct TCase {
    const char* text;
    QStringList options;
    double quadrat;
  };
  const QString height = QStringLiteral("--height"), columns = QStringLiteral("--columns");
  const TCase cases[] = {
      {"A1", {}, 38},  // 1 cm at 96 units per inch
      {"A1", {height, QStringLiteral("76")}, 76},
      {"G17-Aa1", {}, 38},
      {"G17-Aa1", {height, QStringLiteral("76")}, 76},
      // A cartouche, a stack and the gap between lines; columns; a fraction.
      {"<-ra-mn->!nfr:f", {height, QStringLiteral("12.5")}, 12.5},
      {"ra-mn!nfr", {columns, height, QStringLiteral("1e2")}, 100},
  };
  for (const TCase& c : cases) {
    const QString text = QString::fromLatin1(c.text);
    SCOPED_TRACE(text.toStdString() + " " + c.options.join(' ').toStdString());
    ASSERT_EQ(Run(QStringList{QStringLiteral("write"), text, Path("h.tsd")} + c.options), 0) << output.toStdString();
    const QRectF extent = DocumentExtent(Path("h.tsd"));
    TLayoutOptions options;
    options.Columns = c.options.contains(columns);
    TTextLayout layout;
    TMdcError error;
    ASSERT_TRUE(writer.LayOut(text, options, layout, error));
    const double k = c.quadrat / natural;
    EXPECT_NEAR(extent.left(), 0, 1e-6);
    EXPECT_NEAR(extent.top(), 0, 1e-6);
    EXPECT_NEAR(extent.width(), layout.Bounds.width() * k, 1e-4 * c.quadrat);
    EXPECT_NEAR(extent.height(), layout.Bounds.height() * k, 1e-4 * c.quadrat);
    // One line of full-height signs is a quadrat tall; A1 is the quadrat.
    if (!text.contains(QLatin1Char('!'))) {
      EXPECT_GE(extent.height(), c.quadrat - 1e-6);
      EXPECT_LE(extent.height(), c.quadrat * (text == QLatin1String("A1") ? 1 + 1e-9 : 1.05));
    }
  }
  // A real reader draws one unit as a pixel: the quadrat is 38 pixels tall, and twice that.
  ASSERT_EQ(Run({QStringLiteral("write"), QStringLiteral("G17-Aa1"), Path("default.svg")}), 0);
  ASSERT_EQ(Run({QStringLiteral("write"), QStringLiteral("G17-Aa1"), Path("double.svg"), height, QStringLiteral("76")}),
            0);
  const QRect small = InkBox(Rendered(Path("default.svg"))), large = InkBox(Rendered(Path("double.svg")));
  EXPECT_NEAR(small.height(), 38, 2);
  EXPECT_NEAR(large.height(), 76, 2);
  EXPECT_NEAR(large.width(), 2 * small.width(), 2);
}

TEST_F(WriteCommand, BadHeightsAreRefusedInOneLineAndWriteNothing) {
  const QStringList values[] = {{QStringLiteral("0")},   {QStringLiteral("-5")},    {QStringLiteral("nan")},
                                {QStringLiteral("inf")}, {QStringLiteral("abc")},   {QStringLiteral("100001")},
                                {QStringLiteral("")},    {QStringLiteral("--rtl")}, {}};
  for (const QStringList& value : values) {
    SCOPED_TRACE(value.join(' ').toStdString());
    QProcess p;
    p.start(QStringLiteral(TESSARO_CLI),
            QStringList{QStringLiteral("write"), QStringLiteral("A1"), Path("out.svg"), QStringLiteral("--height")} +
                value);
    ASSERT_TRUE(p.waitForFinished(120000));
    EXPECT_EQ(p.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(p.exitCode(), 2);
    EXPECT_EQ(p.readAllStandardOutput().toStdString(), "");
    EXPECT_EQ(p.readAllStandardError().toStdString(), "error: --height needs a number above zero and at most 100000\n");
    EXPECT_FALSE(QFile::exists(Path("out.svg")));
  }
}

TEST_F(WriteCommand, FaultsNameTheirPlaceAndWriteNothing) {
  const std::pair<QStringList, const char*> cases[] = {
      {{QStringLiteral("i-mn:n-qqq"), Path("out.svg"), QStringLiteral("--strict")},
       "error: unknown sign code \"qqq\" at 8\nerror: \"OUT\" was not written: --strict refuses codes that name no "
       "sign\n"},
      {{QStringLiteral("--file"), Path("missing.gly"), Path("out.tsd")}, nullptr},
      {{QStringLiteral("--file"), Path("missing.gly"), QStringLiteral("extra"), Path("out.tsd")}, nullptr},
      {{QStringLiteral("i-mn:"), Path("out.svg")}, "error: a sign is missing at 6\n"},
      {{QStringLiteral("<ra"), Path("out.tsd")}, "error: the cartouche opened at 1 is not closed\n"},
      {{QStringLiteral("- -"), Path("out.tsd")}, nullptr},
      {{QStringLiteral("ra"), Path("out.xyz")}, nullptr},
      {{QStringLiteral("ra")}, nullptr},
      {{QStringLiteral("ra"), Path("out.svg"), QStringLiteral("--sideways")}, nullptr},
  };
  for (const auto& [args, message] : cases) {
    EXPECT_NE(Run(QStringList{QStringLiteral("write")} + args), 0) << args.join(' ').toStdString();
    if (message) {
      EXPECT_EQ(output.toStdString(), QString::fromUtf8(message).replace("OUT", args.value(1)).toStdString());
    }
    EXPECT_FALSE(QFile::exists(Path("out.svg")));
    EXPECT_FALSE(QFile::exists(Path("out.tsd")));
    EXPECT_FALSE(QFile::exists(Path("out.xyz")));
  }
}

// A truncated default library is no silent loss: the text is written with the signs that could
// be read, the warning says how many, and the exit code is 1. One sign is "1 sign".
TEST_F(WriteCommand, TruncatedLibraryWarnsAndExitsOne) {
  QFile whole(QStringLiteral(TESSARO_DEFAULT_LIBRARY));
  ASSERT_TRUE(whole.open(QIODevice::ReadOnly));
  const QByteArray bytes = whole.readAll();
  QFile cut(Path("cut.tsl"));
  ASSERT_TRUE(cut.open(QIODevice::WriteOnly));
  cut.write(bytes.left(bytes.size() / 2));
  cut.close();
  const QStringList text{QStringLiteral("write"), QStringLiteral("A1"), Path("a.tsd")};
  EXPECT_EQ(Run(text + QStringList{QStringLiteral("--library"), Path("cut.tsl")}), 1);
  const QStringList lines = output.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
  ASSERT_EQ(lines.size(), 2) << output.toStdString();
  EXPECT_TRUE(lines[0].startsWith(QStringLiteral("warning: the library \"%1\" is damaged; ").arg(Path("cut.tsl"))))
      << output.toStdString();
  EXPECT_TRUE(lines[0].contains(QStringLiteral(" intact signs could be read, the header counts "))) << output.toStdString();
  EXPECT_EQ(lines[1], QStringLiteral("Wrote 1 sign to %1").arg(Path("a.tsd")));
  EXPECT_EQ(Run(text + QStringList{QStringLiteral("--library"), QStringLiteral(TESSARO_DEFAULT_LIBRARY)}), 0);
  EXPECT_EQ(output, QStringLiteral("Wrote 1 sign to %1\n").arg(Path("a.tsd")));
}

// Unknown codes are drawn as placeholders and named once each; the command still succeeds.
TEST_F(WriteCommand, UnknownCodesAreWarningsUnlessStrict) {
  ASSERT_EQ(Run({QStringLiteral("write"), QStringLiteral("qqq-i-Z99-qqq"), Path("out.tsd")}), 0) << output.toStdString();
  EXPECT_TRUE(output.startsWith(QStringLiteral("warning: unknown sign code \"qqq\" at 1 and 1 more times\n"
                                               "warning: unknown sign \"Z99\" at 7\n")))
      << output.toStdString();
  EXPECT_TRUE(QFile::exists(Path("out.tsd")));
  ASSERT_EQ(Run({QStringLiteral("write"), QStringLiteral("i-A347-sA"), Path("strict.tsd"), QStringLiteral("--strict")}),
            0)
      << output.toStdString();
  EXPECT_FALSE(output.contains(QStringLiteral("warning")));
}

// A .gly file, standard input and the argument give the same document for the same text; the
// file's direction and orientation lines count as --rtl and --columns. Standard input takes a text
// longer than any argument may be.
TEST_F(WriteCommand, GlyFilesAndStandardInputGiveTheTextsDocument) {
  const QByteArray text = "Htp-di-sw-(t*p):n . <-ra-mn-xpr-> #b-A347-N33A-#e-sA .. ! Hz-10";
  {
    QFile gly(Path("stela.gly"));
    ASSERT_TRUE(gly.open(QIODevice::WriteOnly));
    gly.write("++JSesh_title St\xE8le +s\n++JSesh_page_direction RIGHT_TO_LEFT +s\r\n"
              "++JSesh_page_orientation VERTICAL +s\nHtp-di-sw-(t*p):n . <-ra-mn-xpr->\n\n#b-A347-N33A-#e-sA .. !\n"
              "Hz-10\n");
  }
  ASSERT_EQ(Run({QStringLiteral("write"), QStringLiteral("--file"), Path("stela.gly"), Path("file.tsd")}), 0)
      << output.toStdString();
  ASSERT_EQ(Run({QStringLiteral("write"), QString::fromLatin1(text), Path("argument.tsd"), QStringLiteral("--rtl"),
                 QStringLiteral("--columns")}),
            0)
      << output.toStdString();
  auto bytes = [](const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
  };
  EXPECT_FALSE(bytes(Path("file.tsd")).isEmpty());
  EXPECT_EQ(bytes(Path("file.tsd")), bytes(Path("argument.tsd")));
  ASSERT_EQ(Run({QStringLiteral("write"), QString::fromLatin1(text), Path("plain.tsd")}), 0);
  EXPECT_NE(bytes(Path("file.tsd")), bytes(Path("plain.tsd")));

  // 136 KB of text through standard input: more than one argument holds.
  QByteArray longText;
  for (int i = 0; i < 8000; ++i) longText += "i-mn:n-ra-A1-G17-";
  longText += "nfr";
  QProcess p;
  p.setProcessChannelMode(QProcess::MergedChannels);
  p.start(QStringLiteral(TESSARO_CLI), {QStringLiteral("write"), QStringLiteral("-"), Path("long.tsd")});
  ASSERT_TRUE(p.waitForStarted());
  p.write(longText);
  p.closeWriteChannel();
  ASSERT_TRUE(p.waitForFinished(300000));
  EXPECT_EQ(p.exitCode(), 0) << p.readAll().toStdString();
  TDocument engine;
  ASSERT_TRUE(engine.LoadFromFile(Path("long.tsd")).IsWhole());
  EXPECT_GT(longText.size(), 128 * 1024);
  EXPECT_EQ(engine.GetObjectCount(), 48001);
}

TEST_F(WriteCommand, LibraryFindPrintsNamesAndValuesBestFirst) {
  ASSERT_EQ(Run({QStringLiteral("library"), QStringLiteral("find"), QStringLiteral(TESSARO_DEFAULT_LIBRARY),
                 QStringLiteral("m"), QStringLiteral("--limit"), QStringLiteral("3")}),
            0);
  EXPECT_EQ(output, QStringLiteral("G17\tm\nD38\tm\nF45a\tm\n"));
  ASSERT_EQ(Run({QStringLiteral("library"), QStringLiteral("find"), QStringLiteral(TESSARO_DEFAULT_LIBRARY),
                 QStringLiteral("sun")}),
            0);
  EXPECT_EQ(output, QString::fromUtf16(u"N5\tr\uA725\nN6\tr\uA725\n"));
  EXPECT_NE(Run({QStringLiteral("library"), QStringLiteral("find"), QStringLiteral(TESSARO_DEFAULT_LIBRARY),
                 QStringLiteral("zzzz")}),
            0);
  EXPECT_NE(Run({QStringLiteral("library"), QStringLiteral("find"), QStringLiteral(TESSARO_DEFAULT_LIBRARY),
                 QStringLiteral("m"), QStringLiteral("--limit"), QStringLiteral("0")}),
            0);
}

}  // namespace
