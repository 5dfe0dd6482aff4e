// tessaro-cli trace: the document it writes holds the group the tracing dialog would insert.
#include <gtest/gtest.h>

#include <QFile>
#include <QPointF>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <cmath>

#include "Document.h"
#include "TracingFixtures.h"

namespace {
// Runs the command-line tool as a separate process on small pictures saved to a temporary
// directory, then compares what it prints and writes with a trace of the same picture made inside
// the test process. RunCli hands back the exit code and both output streams, and a document is
// read again through TDocument, while exports go to outside programs that parse or draw them. The
// settings built in a test have to mirror the options passed to the tool and the tool's own
// defaults, or the two traces differ. Each test has its own directory, so no file passes from one
// test to another.
struct TCliRun {
  int code;
  QString out, err;
};

// The tool's path comes from the TESSARO_CLI macro, which the build has to define. The check
// inside is an EXPECT because an ASSERT cannot be used in a function that returns a value. After a
// failed start or a timeout the test is therefore marked as failed but goes on with whatever code
// and output the process holds.
TCliRun RunCli(const QStringList& args) {
  QProcess p;
  p.start(TESSARO_CLI, QStringList{"trace"} + args);
  EXPECT_TRUE(p.waitForFinished(120000));
  return {p.exitCode(), QString::fromUtf8(p.readAllStandardOutput()), QString::fromUtf8(p.readAllStandardError())};
}

// Two separate black blocks on white. FillBlack includes both corners, so they measure 21 x 23 and
// 11 x 11 pixels and lie nine white columns apart.
QImage Picture() {
  QImage img = WhitePicture(60, 40);
  FillBlack(img, 10, 8, 30, 30);
  FillBlack(img, 40, 10, 50, 20);
  return img;
}

TEST(TraceCommand, WritesTheBackgroundAndThePolygonsAsOneGroup) {
  QTemporaryDir dir;
  const QString pic = dir.filePath("p.png"), out = dir.filePath("p.tsd");
  ASSERT_TRUE(Picture().save(pic));
  const TCliRun run = RunCli({pic, out, "--denoise", "0"});
  ASSERT_EQ(run.code, 0) << run.err.toStdString();

  TTraceSettings settings;
  settings.SetDenoise(0);
  // No minimum size is passed to the tool, so this value has to agree with the one the tool uses
  // by itself.
  settings.SetMinimumSize(1);
  const TTraceResult t = TraceWhole(settings, Picture());
  int points = 0;
  for (int i = 0; i < t.GetObjectCount(); ++i) points += t.GetVertexCount(i);
  // The printed counts cover the traced outlines alone. The background rectangle is left out here,
  // although it adds one shape to the group below.
  EXPECT_EQ(run.out.trimmed(), QStringLiteral("%1 polygons and %2 points").arg(t.GetObjectCount()).arg(points));

  TDocument engine;
  engine.LoadFromFile(out);
  ASSERT_EQ(engine.GetObjectCount(), 1);
  const TGroup& group = *engine.Objects[0];
  ASSERT_EQ(group.GetChunksCount(), t.GetObjectCount() + 1);
  const TShape& background = *group.Objects[0];
  EXPECT_EQ(background.Kind, TShapeKind::Polygon);
  EXPECT_EQ(background.Brush.Color, t.GetObjectColor(0));
  // The default method's page is two pixels smaller than the picture each way: 60 x 40 gives 58 x
  // 38.
  const double w = 58, h = 38;
  // The rectangle is stored closed, so its first corner comes again as the fifth vertex.
  const double corners[5][2] = {{0, 0}, {w, 0}, {w, h}, {0, h}, {0, 0}};
  ASSERT_EQ(background.GetVertexCount(), 5);
  for (int v = 0; v < 5; ++v) {
    EXPECT_EQ(background.Vertices[v].x, corners[v][0]);
    EXPECT_EQ(background.Vertices[v].y, corners[v][1]);
  }
  for (int i = 0; i < t.GetObjectCount(); ++i) {
    // Shape 0 is the background, so outline i of the trace is shape i + 1 of the group.
    const TShape& o = *group.Objects[static_cast<std::size_t>(i) + 1];
    EXPECT_EQ(o.Kind, TShapeKind::Polygon);
    EXPECT_EQ(o.Brush.Color, t.GetObjectColor(i));
    // This has to stop the test on a mismatch, since the loop below indexes both outlines by the
    // same v.
    ASSERT_EQ(o.GetVertexCount(), t.GetVertexCount(i));
    for (int v = 0; v < o.GetVertexCount(); ++v) {
      EXPECT_EQ(o.Vertices[v].x, t.GetVertex_X(i, v));
      EXPECT_EQ(o.Vertices[v].y, t.GetVertex_Y(i, v));
    }
  }
}

TEST(TraceCommand, ExportsByExtension) {
  QTemporaryDir dir;
  const QString pic = dir.filePath("p.bmp"), out = dir.filePath("p.svg");
  ASSERT_TRUE(Picture().save(pic));
  const TCliRun run = RunCli({pic, out});
  ASSERT_EQ(run.code, 0) << run.err.toStdString();
  QProcess xmllint;
  xmllint.start("xmllint", {"--noout", out});
  // The wait also returns false when the program cannot be started, hence the hint about the
  // package.
  ASSERT_TRUE(xmllint.waitForFinished(60000)) << "xmllint is missing (Debian libxml2-utils)";
  // An exit code means nothing after a crash, so the way the process ended is checked as well.
  EXPECT_EQ(xmllint.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(xmllint.exitCode(), 0) << xmllint.readAllStandardError().toStdString();
}

TEST(TraceCommand, EachMethodWritesDocumentsAndExports) {
  QTemporaryDir dir;
  const QString pic = dir.filePath("p.png");
  QImage img = Picture();
  for (int y = 14; y < 22; ++y)  // a hole, whose white outline must come after the ink around it
    for (int x = 16; x < 24; ++x) img.setPixel(x, y, 0xffffffffu);
  ASSERT_TRUE(img.save(pic));
  const struct {
    const char* method;
    TTraceMethod value;
    const char* threshold;
  } methods[] = {{"classic", TTraceMethod::Classic, "8"}, {"precise", TTraceMethod::Precise, "auto"}};
  for (const auto& m : methods) {
    TTraceSettings settings;
    settings.SetMethod(m.value);
    // For "8" no number is set here, so the comparison also relies on 8 being the default
    // threshold of the settings.
    settings.SetAutomaticThreshold(QString(m.threshold) == "auto");
    // The runs below pass no --denoise, so this has to match the tool's default.
    settings.SetDenoise(1);
    settings.SetMinimumSize(1);
    const TTraceResult t = TraceWhole(settings, img);
    ASSERT_GT(t.GetObjectCount(), 2) << m.method;
    int points = 0;
    for (int i = 0; i < t.GetObjectCount(); ++i) points += t.GetVertexCount(i);

    const QString tsd = dir.filePath(QStringLiteral("%1.tsd").arg(m.method));
    const TCliRun run = RunCli({pic, tsd, "--method", m.method, "--threshold", m.threshold});
    ASSERT_EQ(run.code, 0) << run.err.toStdString();
    QString expected = QStringLiteral("%1 polygons and %2 points").arg(t.GetObjectCount()).arg(points);
    // The second line is expected only when the cut was chosen automatically. It shows the cut on
    // the threshold's scale, a tenth of the intensity: a cut of 127 reads "12.7 (intensity cut
    // 127)".
    if (t.IsAutomaticThreshold())
      expected += QStringLiteral("\nautomatic threshold %1 (intensity cut %2)")
                      .arg(QString::number(t.GetCut() / 10.0, 'f', 1))
                      .arg(t.GetCut());
    EXPECT_EQ(run.out.trimmed(), expected) << m.method;

    TDocument engine;
    engine.LoadFromFile(tsd);
    ASSERT_EQ(engine.GetObjectCount(), 1) << m.method;
    const TGroup& group = *engine.Objects[0];
    ASSERT_EQ(group.GetChunksCount(), t.GetObjectCount() + 1) << m.method;
    EXPECT_EQ(group.Objects[0]->Brush.Color, t.GetBackgroundColor());
    // Vertex 2 is the corner opposite the origin, so it carries the page's full width and height.
    EXPECT_EQ(group.Objects[0]->Vertices[2].x, t.GetImageWidth());
    EXPECT_EQ(group.Objects[0]->Vertices[2].y, t.GetImageHeight());
    bool fractions = false;
    for (int i = 0; i < t.GetObjectCount(); ++i) {
      const TShape& o = *group.Objects[static_cast<std::size_t>(i) + 1];
      EXPECT_EQ(o.Brush.Color, t.GetObjectColor(i));
      ASSERT_EQ(o.GetVertexCount(), t.GetVertexCount(i));
      for (int v = 0; v < o.GetVertexCount(); ++v) {
        // QPointF compares approximately, so tiny rounding differences in the coordinates do not
        // fail the test.
        EXPECT_EQ(QPointF(o.Vertices[v].x, o.Vertices[v].y), t.GetVertex(i, v));
        fractions = fractions || o.Vertices[v].x != std::floor(o.Vertices[v].x);
      }
    }
    // Precise outlines keep their curves' fractions; the classic method has whole pixels only.
    EXPECT_EQ(fractions, m.value == TTraceMethod::Precise);

    const QString svg = dir.filePath(QStringLiteral("%1.svg").arg(m.method));
    ASSERT_EQ(RunCli({pic, svg, "--method", m.method, "--threshold", m.threshold}).code, 0);
    QFile f(svg);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // Each shape becomes one polygon element, the background included, hence the one extra.
    EXPECT_EQ(QString::fromUtf8(f.readAll()).count(QStringLiteral("<polygon ")), t.GetObjectCount() + 1) << m.method;
    QProcess xmllint;
    xmllint.start("xmllint", {"--noout", svg});
    ASSERT_TRUE(xmllint.waitForFinished(60000)) << "xmllint is missing (Debian libxml2-utils)";
    EXPECT_EQ(xmllint.exitCode(), 0) << xmllint.readAllStandardError().toStdString();
  }
}

// The command line takes exactly the thresholds that the dialog's list offers.
TEST(TraceCommand, ThresholdRangeIsTheTracers) {
  QTemporaryDir dir;
  const QString pic = dir.filePath("p.png");
  ASSERT_TRUE(Picture().save(pic));
  // Both ends of the range, the value just outside each, and one ordinary value.
  for (int threshold : {MinThreshold - 1, MinThreshold, 8, MaxThreshold, MaxThreshold + 1}) {
    // Every threshold gets its own file. With a shared name, the file of an accepted value would
    // still exist when a refused one is checked.
    const QString out = dir.filePath(QStringLiteral("t%1.tsd").arg(threshold + 1));
    const TCliRun run = RunCli({pic, out, "--threshold", QString::number(threshold)});
    const bool inRange = threshold >= MinThreshold && threshold <= MaxThreshold;
    EXPECT_EQ(run.code == 0, inRange) << threshold << ": " << run.err.toStdString();
    EXPECT_EQ(QFile::exists(out), inRange) << threshold;
    if (!inRange) {
      EXPECT_TRUE(run.err.contains(QStringLiteral("from %1 to %2").arg(MinThreshold).arg(MaxThreshold)))
          << run.err.toStdString();
    }
  }
}

// --transparent: no page rectangle, and the hole of a letter O is empty in the SVG reader's
// picture, like the paper around the letter.
TEST(TraceCommand, TransparentTraceLeavesThePageOutAndHolesEmpty) {
  QTemporaryDir dir;
  QImage img = WhitePicture(60, 60);
  for (int y = 0; y < 60; ++y)
    for (int x = 0; x < 60; ++x) {
      // Distances are taken from pixel centres, so the ring covers columns and rows 10 to 49 and
      // is symmetric about (30, 30).
      const double r = std::hypot(x + 0.5 - 30, y + 0.5 - 30);
      if (r >= 10 && r <= 20) img.setPixel(x, y, 0xff000000u);
    }
  const QString pic = dir.filePath("o.png");
  ASSERT_TRUE(img.save(pic));
  for (const char* method : {"classic", "precise"}) {
    const QString tsd = dir.filePath(QStringLiteral("%1.tsd").arg(method));
    const TCliRun run = RunCli({pic, tsd, "--transparent", "--method", method});
    ASSERT_EQ(run.code, 0) << run.err.toStdString();
    TDocument engine;
    engine.LoadFromFile(tsd);
    ASSERT_EQ(engine.GetObjectCount(), 1);
    ASSERT_EQ(engine.Objects[0]->GetChunksCount(), 1) << method << ": the ring with its hole, nothing else";
    EXPECT_EQ(engine.Objects[0]->Objects[0]->Brush.Color, TraceBlack);

    const QString svg = dir.filePath(QStringLiteral("%1.svg").arg(method)), png = svg + ".png";
    ASSERT_EQ(RunCli({pic, svg, "--method", method, "--transparent"}).code, 0);
    QProcess rsvg;
    rsvg.start("rsvg-convert", {"-o", png, svg});
    ASSERT_TRUE(rsvg.waitForFinished(60000)) << "rsvg-convert is missing (Debian librsvg2-bin)";
    ASSERT_EQ(rsvg.exitCode(), 0) << rsvg.readAllStandardError().toStdString();
    const QImage drawn(png);
    ASSERT_FALSE(drawn.isNull());
    // The export starts at the drawing's extent, the ring's left and top edge.
    const QPoint at = QPoint(30, 30) - QPoint(img.width() - drawn.width(), img.height() - drawn.height()) / 2;
    // The drawing is cropped to the ring, so the centre moves by half of what was cut off: a 40 x
    // 40 drawing of the 60 x 60 picture puts it at (20, 20).
    EXPECT_EQ(qAlpha(drawn.pixel(at)), 0) << method << " hole";
    // Fifteen pixels above the centre is the middle of the band between the radii 10 and 20.
    EXPECT_EQ(qAlpha(drawn.pixel(at + QPoint(0, -15))), 255) << method << " ink";
    // This corner is about 26 pixels from the centre, well outside the outer radius of 20.
    EXPECT_EQ(qAlpha(drawn.pixel(1, 1)), 0) << method << " around the ring";
  }
}

TEST(TraceCommand, RefusesBadInputWithoutWritingAFile) {
  QTemporaryDir dir;
  const QString junk = dir.filePath("junk.png"), out = dir.filePath("out.tsd");
  {
    // The inner block closes the file, so its bytes are on disk before the tool opens it.
    QFile f(junk);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // The name promises a PNG but the bytes lack its signature, so the picture cannot be decoded.
    f.write(QByteArray(300, '\x17'));
  }
  const QString pic = dir.filePath("p.png"), blank = dir.filePath("blank.png");
  ASSERT_TRUE(Picture().save(pic));
  ASSERT_TRUE(WhitePicture(30, 20).save(blank));
  // Besides unreadable pictures, the cases cover a missing value, a window of three numbers, text
  // where a number belongs, and an unknown method or extension.
  const QStringList cases[] = {
      {blank, out, "--transparent"},  // paper alone: an empty group is no document
      {junk, out},
      {dir.filePath("missing.png"), out},
      {pic, out, "--threshold"},
      {pic, out, "--window", "1,2,3"},
      {pic, out, "--scale", "x"},
      {pic, dir.filePath("out.xyz")},
      {pic, out, "--method", "fast"},
      {pic, out, "--threshold", "automatic"},
      {pic, out, "--transparent", "--threshold"},
  };
  for (const QStringList& args : cases) {
    const TCliRun run = RunCli(args);
    EXPECT_NE(run.code, 0) << args.join(' ').toStdString();
    // Qt may write its own notices first; the tool's message is a line of its own.
    EXPECT_TRUE(run.err.contains(QRegularExpression("^(error|usage): ", QRegularExpression::MultilineOption)))
        << run.err.toStdString();
  }
  // The cases share one output name, apart from the one with the unknown extension, so a single
  // look at the end shows whether any of them wrote a file.
  EXPECT_FALSE(QFile::exists(out));
  EXPECT_FALSE(QFile::exists(dir.filePath("out.xyz")));
}
}  // namespace
