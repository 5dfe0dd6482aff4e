// `tessaro-cli write`: MdC and Unicode text written as a document and as SVG, read back by the
// document reader and by real SVG readers; faults write nothing.
#include <gtest/gtest.h>

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include "TestSupport.h"

namespace {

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
  TVectorEngine typed;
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
  TVectorEngine royal;
  ASSERT_TRUE(royal.LoadFromFile(Path("royal.tsd")).IsWhole());
  ASSERT_EQ(royal.GetObjectCount(), 5);
  EXPECT_EQ(royal.Objects[0]->Objects[0]->Brush.Color, 0xFFD3D3D3u);  // shading, under the signs
}

TEST_F(WriteCommand, SvgIsReadByRealReadersAndRightToLeftIsItsMirrorImage) {
  ASSERT_EQ(Run({QStringLiteral("write"), QStringLiteral("<-ra-mn-xpr->-nfr"), Path("ltr.svg")}), 0)
      << output.toStdString();
  ASSERT_EQ(
      Run({QStringLiteral("write"), QStringLiteral("<-ra-mn-xpr->-nfr"), Path("rtl.svg"), QStringLiteral("--rtl")}), 0);
  ASSERT_EQ(
      Run({QStringLiteral("write"), QStringLiteral("<-ra-mn-xpr->-nfr"), Path("col.svg"), QStringLiteral("--columns")}),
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

TEST_F(WriteCommand, FaultsNameTheirPlaceAndWriteNothing) {
  const std::pair<QStringList, const char*> cases[] = {
      {{QStringLiteral("i-mn:n-qqq"), Path("out.svg")}, "error: unknown sign code \"qqq\" at 8\n"},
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
      EXPECT_EQ(output.toStdString(), message);
    }
    EXPECT_FALSE(QFile::exists(Path("out.svg")));
    EXPECT_FALSE(QFile::exists(Path("out.tsd")));
    EXPECT_FALSE(QFile::exists(Path("out.xyz")));
  }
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
