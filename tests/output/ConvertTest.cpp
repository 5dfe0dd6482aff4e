// The command-line converter: zoom and text options, and no output file on failure.
#include <gtest/gtest.h>

#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include "TestSupport.h"

namespace {

class Convert : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir.isValid());
    TDocument engine;
    BuildSmallDocument(engine);
    engine.Zoom = 1;
    engine.SaveToFile(Path("doc.tsd"));
  }
  QString Path(const char* name) const { return dir.filePath(QString::fromLatin1(name)); }
  int Run(const QStringList& args, const QString& command = QStringLiteral("convert")) {
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(QStringLiteral(TESSARO_CLI), QStringList{command} + args);
    EXPECT_TRUE(p.waitForFinished(60000));
    output = p.readAll();
    return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
  }
  QByteArray Read(const char* name) {
    QFile f(Path(name));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
  }
  QTemporaryDir dir;
  QByteArray output;
};

TEST_F(Convert, ExportsByExtensionWithTheFilesZoomOrTheGivenOne) {
  ASSERT_EQ(Run({Path("doc.tsd"), Path("a.svg")}), 0) << output.toStdString();
  EXPECT_TRUE(Read("a.svg").contains("width=\"106.000px\" height=\"136.000px\""));
  EXPECT_FALSE(Read("a.svg").contains("<text"));
  ASSERT_EQ(
      Run({Path("doc.tsd"), Path("b.SVG"), QStringLiteral("--zoom"), QStringLiteral("0.5"), QStringLiteral("--texts")}),
      0)
      << output.toStdString();
  // At half zoom the text's box (top at 55 + 2, after the margin) is written at its full 12 px,
  // whose tails reach Liberation Serif's ascent and descent, 0.891 + 0.216 em, below the top:
  // 57 + 13.284, plus the margin of 2, passes the bottom of the box at 67.
  const QRegularExpressionMatch size =
      QRegularExpression(QStringLiteral("width=\"([0-9.]+)px\" height=\"([0-9.]+)px\""))
          .match(QString::fromUtf8(Read("b.SVG")));
  ASSERT_TRUE(size.hasMatch());
  EXPECT_EQ(size.captured(1), QStringLiteral("54.000"));
  EXPECT_NEAR(size.captured(2).toDouble(), 57 + 13.284 + 2, 0.02);
  EXPECT_TRUE(Read("b.SVG").contains("<text id=\"1_1\""));
  for (const char* name : {"c.pdf", "c.eps", "c.emf", "c.wmf", "c.png", "c.gif", "c.jpg", "c.bmp", "c.tif"}) {
    EXPECT_EQ(Run({Path("doc.tsd"), Path(name)}), 0) << name << output.toStdString();
    EXPECT_FALSE(Read(name).isEmpty()) << name;
  }
}

TEST_F(Convert, FailuresLeaveNoOutputFile) {
  {
    QFile junk(Path("junk.tsd"));
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    junk.write(QByteArray(300, 'x'));
  }
  const QStringList bad[] = {
      {Path("doc.tsd"), Path("out.xyz")},
      {Path("missing.tsd"), Path("out.svg")},
      {Path("junk.tsd"), Path("out.svg")},
      {Path("doc.tsd"), Path("out.svg"), QStringLiteral("--zoom"), QStringLiteral("0")},
      // Every view coordinate overflows: refused, not written as zeros or non-numbers.
      {Path("doc.tsd"), Path("out.svg"), QStringLiteral("--zoom"), QStringLiteral("1e308")},
      {Path("doc.tsd"), Path("out.svg"), QStringLiteral("--zoom"), QStringLiteral("1e37")},
      {Path("doc.tsd"), Path("out.svg"), QStringLiteral("--zoom")},
      {Path("doc.tsd")},
  };
  for (const QStringList& args : bad) {
    EXPECT_NE(Run(args), 0) << args.join(' ').toStdString();
    // One line of error; Qt's own warnings about the environment do not count.
    int lines = 0;
    for (const QByteArray& line : output.split('\n')) lines += !line.isEmpty() && !line.startsWith("QStandardPaths:");
    EXPECT_EQ(lines, 1) << output.toStdString();
    EXPECT_FALSE(QFile::exists(Path("out.svg")));
    EXPECT_FALSE(QFile::exists(Path("out.xyz")));
  }
}

TEST_F(Convert, AZoomThatOverflowsTheViewIsRefusedByRenderToo) {
  EXPECT_NE(Run({Path("doc.tsd"), Path("out.png"), QStringLiteral("--zoom"), QStringLiteral("1e308")},
                QStringLiteral("render")),
            0);
  EXPECT_TRUE(output.contains("zoom is too large")) << output.toStdString();
  EXPECT_FALSE(QFile::exists(Path("out.png")));
  // A large zoom that keeps the drawing within range still converts.
  ASSERT_EQ(Run({Path("doc.tsd"), Path("big.svg"), QStringLiteral("--zoom"), QStringLiteral("1e30")}), 0)
      << output.toStdString();
  const QByteArray big = Read("big.svg");
  EXPECT_TRUE(big.contains("<polygon id=\"1_0\"")) << big.toStdString();
  EXPECT_FALSE(big.contains("nan") || big.contains("inf") || big.contains("points=\"0.000,0.000")) << big.toStdString();
}

}  // namespace
