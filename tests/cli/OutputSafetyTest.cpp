// Every command that writes a file, run as a user would run it: on a full disk or under a file
// size limit it fails with a message and leaves the old file byte for byte; an output that is
// one of its inputs, or of the wrong type, is refused.
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QTemporaryDir>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <map>

#include "../core/DrawingFixture.h"
#include "Document.h"
#include "SignLibrary.h"

namespace {
struct TRun {
  int Code;
  QString Err;
};

// Runs the tool; limitKiB > 0 runs it under that file-size limit with SIGXFSZ ignored, so that
// writes beyond it fail with EFBIG instead of killing the process.
TRun Cli(const QStringList& args, int limitKiB = 0) {
  QProcess p;
  if (limitKiB > 0)
    p.start("bash", QStringList{"-c", QStringLiteral("ulimit -f %1; trap '' XFSZ; exec \"$0\" \"$@\"").arg(limitKiB),
                                TESSARO_CLI} +
                        args);
  else
    p.start(TESSARO_CLI, args);
  if (!p.waitForFinished(120000)) return {-1, "did not finish"};
  return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, QString::fromUtf8(p.readAllStandardError())};
}

QByteArray Bytes(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

void Write(const QString& path, const QByteArray& bytes) {
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  ASSERT_EQ(f.write(bytes), bytes.size());
}

bool HasError(const QString& err) {
  for (const QString& line : err.split('\n'))
    if (line.startsWith("error: ")) return true;
  return false;
}

// A zigzag polygon of many vertices: every output of it is far larger than 8 KiB.
void AddZigzag(TDocument& e, int points) {
  e.Objects.push_back(std::make_unique<TGroup>());
  auto o = std::make_unique<TShape>();
  o->Kind = TShapeKind::Polygon;
  o->Pen.Width = 2;
  o->Brush.Color = 0xff3060a0u;
  for (int i = 0; i < points; ++i)
    o->Vertices.push_back(TVertex{10.0 + i * 900.0 / points, 10.0 + (i % 2) * 500 + std::sin(i) * 80, 0, false, {}});
  o->Vertices.push_back(TVertex{910, 700, 0, false, {}});
  o->Vertices.push_back(TVertex{10, 700, 0, false, {}});
  e.Objects.back()->Objects.push_back(std::move(o));
}

// A grid of squares in many colours: its pictures are large, and quick to draw.
void AddSquares(TDocument& e) {
  e.Objects.push_back(std::make_unique<TGroup>());
  for (int y = 0; y < 30; ++y)
    for (int x = 0; x < 40; ++x) {
      auto o = std::make_unique<TShape>();
      o->Kind = TShapeKind::Polygon;
      o->Brush.Color = 0xff000000u | static_cast<std::uint32_t>((x * 37 + y * 91) * 2654435761u >> 8 & 0xffffff);
      const double l = 10 + x * 20, t = 10 + y * 20;
      o->Vertices = {TVertex{l, t, 0, false, {}}, TVertex{l + 15, t, 0, false, {}},
                     TVertex{l + 15, t + 15, 0, false, {}}, TVertex{l, t + 15, 0, false, {}}};
      e.Objects.back()->Objects.push_back(std::move(o));
    }
}

// The inputs: a large document, a library of 24 signs in one category, a small library of three
// signs to change (it must fit a small disk), and a picture that traces into many polygons.
class OutputSafety : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { EnsureGuiApplication(); }
  void SetUp() override {
    ASSERT_TRUE(inputs.isValid());
    TDocument e;
    TSignLibrary library;
    AddZigzag(e, 3000);
    e.SetZoom(1);
    e.SaveToFile(In("doc.tsd"));
    e.DeleteAllObjects();
    AddSquares(e);
    e.SaveToFile(In("picture.tsd"));
    e.DeleteAllObjects();
    AddZigzag(e, 300);
    for (int i = 1; i <= 24; ++i) {
      e.SetAuthor(QStringLiteral("S%1").arg(i));
      e.SetRemarks("Set");
      library.Add(e);
      if (i == 3) library.SaveToFile(In("small.tsl"));
    }
    library.SaveToFile(In("lib.tsl"));
    QImage picture(240, 240, QImage::Format_RGB32);
    picture.fill(Qt::white);
    QPainter p(&picture);
    for (int y = 0; y < 12; ++y)
      for (int x = 0; x < 12; ++x)
        if ((x + y) % 2) p.fillRect(x * 20, y * 20, 20, 20, QColor::fromHsv((x * 30 + y * 7) % 360, 255, 160));
    p.end();
    ASSERT_TRUE(picture.save(In("picture.png")));
  }
  QString In(const char* name) const { return inputs.filePath(name); }

  // Each command with the file it writes, inside folder; for the library commands that file is
  // the library itself, copied there first.
  struct TCommand {
    QString name;
    QStringList args;
    QString target;
  };
  std::vector<TCommand> Commands(const QString& folder) const {
    std::vector<TCommand> list;
    const auto out = [&](const char* file) { return QDir(folder).filePath(file); };
    // Pictures are drawn from the squares: filling a polygon of thousands of spikes takes seconds.
    for (const char* ext : {"svg", "eps", "pdf", "emf", "wmf", "png", "bmp", "tif", "jpg", "gif"}) {
      const QString target = out(qPrintable(QStringLiteral("out.%1").arg(ext)));
      const char* input = QByteArray("png bmp tif jpg gif").contains(ext) ? "picture.tsd" : "doc.tsd";
      list.push_back({QStringLiteral("convert to %1").arg(ext), {"convert", In(input), target, "--zoom", "1"}, target});
    }
    list.push_back({"render", {"render", In("picture.tsd"), out("render.png")}, out("render.png")});
    list.push_back({"trace to tsd", {"trace", In("picture.png"), out("trace.tsd")}, out("trace.tsd")});
    list.push_back({"trace to svg", {"trace", In("picture.png"), out("trace.svg")}, out("trace.svg")});
    list.push_back({"library extract", {"library", "extract", In("lib.tsl"), "S3", out("sign.tsd")}, out("sign.tsd")});
    list.push_back({"library sheet", {"library", "sheet", In("lib.tsl"), "Set", out("sheet.png")}, out("sheet.png")});
    list.push_back({"library add", {"library", "add", out("lib.tsl"), In("doc.tsd"), "NEW", "Set"}, out("lib.tsl")});
    list.push_back({"library remove", {"library", "remove", out("lib.tsl"), "S2"}, out("lib.tsl")});
    return list;
  }

  // Puts the old target in place: a copy of the library, or a few bytes for other outputs.
  void PlaceOldTarget(const TCommand& c) {
    if (c.target.endsWith(".tsl"))
      Write(c.target, Bytes(In("small.tsl")));
    else
      Write(c.target, "the old file\n");
  }

  QTemporaryDir inputs;
};
}  // namespace

// Without a limit every command writes more than the limit used below, so each limited run
// really meets the limit.
TEST_F(OutputSafety, EveryCommandWritesMoreThanTheLimit) {
  QTemporaryDir dir;
  for (const TCommand& c : Commands(dir.path())) {
    PlaceOldTarget(c);
    const TRun r = Cli(c.args);
    EXPECT_EQ(r.Code, 0) << c.name.toStdString() << ": " << r.Err.toStdString();
    EXPECT_GT(QFileInfo(c.target).size(), 8 * 1024) << c.name.toStdString();
  }
}

TEST_F(OutputSafety, FileSizeLimitFailsTheCommandAndKeepsTheOldFile) {
  QTemporaryDir dir;
  for (const TCommand& c : Commands(dir.path())) {
    PlaceOldTarget(c);
    const QByteArray old = Bytes(c.target);
    const TRun r = Cli(c.args, 8);
    EXPECT_NE(r.Code, 0) << c.name.toStdString();
    EXPECT_TRUE(HasError(r.Err)) << c.name.toStdString() << ": " << r.Err.toStdString();
    EXPECT_TRUE(Bytes(c.target) == old) << c.name.toStdString();
  }
  // No temporary file is left behind.
  QStringList expected;
  for (const TCommand& c : Commands(dir.path())) expected << QFileInfo(c.target).fileName();
  expected.removeDuplicates();
  expected.sort();
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files, QDir::Name), expected);
}

TEST_F(OutputSafety, FullDiskFailsTheCommandAndKeepsTheOldFile) {
  QTemporaryDir dir;
  const QByteArray folder = QFile::encodeName(dir.path());
  if (mount("tessaro-test", folder.constData(), "tmpfs", 0, "size=64k") != 0)
    GTEST_SKIP() << "cannot mount a small tmpfs here (" << std::strerror(errno)
                 << "); the file-size limit test covers this";
  for (const TCommand& c : Commands(dir.path())) {
    for (const QString& f : QDir(dir.path()).entryList(QDir::Files)) QFile::remove(dir.filePath(f));
    PlaceOldTarget(c);
    const QByteArray old = Bytes(c.target);
    // Fill what is left of the disk.
    {
      QFile filler(dir.filePath("filler"));
      ASSERT_TRUE(filler.open(QIODevice::WriteOnly | QIODevice::Unbuffered));
      const QByteArray block(1024, 'f');
      while (filler.write(block) == block.size()) {
      }
    }
    const TRun r = Cli(c.args);
    EXPECT_NE(r.Code, 0) << c.name.toStdString();
    EXPECT_TRUE(HasError(r.Err)) << c.name.toStdString() << ": " << r.Err.toStdString();
    EXPECT_TRUE(Bytes(c.target) == old) << c.name.toStdString();
  }
  umount(folder.constData());
}

// An output that is one of the inputs, through a hard or a symbolic link, is refused before
// anything is written; so is an output of a type the command does not write.
TEST_F(OutputSafety, OutputOverAnInputOrOfTheWrongTypeIsRefused) {
  QTemporaryDir dir;
  const auto at = [&](const char* name) { return dir.filePath(name); };
  Write(at("lib.tsl"), Bytes(In("lib.tsl")));
  Write(at("doc.tsd"), Bytes(In("doc.tsd")));
  Write(at("picture.png"), Bytes(In("picture.png")));
  ASSERT_TRUE(QFile::link(at("lib.tsl"), at("lib-link.tsd")));
  ASSERT_EQ(::link(QFile::encodeName(at("lib.tsl")).constData(), QFile::encodeName(at("lib-hard.png")).constData()), 0);
  ASSERT_EQ(::link(QFile::encodeName(at("doc.tsd")).constData(), QFile::encodeName(at("doc-hard.svg")).constData()), 0);
  ASSERT_TRUE(QFile::link(at("doc.tsd"), at("doc-link.png")));
  ASSERT_TRUE(QFile::link(at("picture.png"), at("picture-link.svg")));
  const QStringList cases[] = {
      {"library", "extract", at("lib.tsl"), "S1", at("lib.tsl")},
      {"library", "extract", at("lib.tsl"), "S1", at("lib-link.tsd")},
      {"library", "extract", at("lib.tsl"), "S1", at("sign.png")},
      {"library", "sheet", at("lib.tsl"), "Set", at("lib.tsl")},
      {"library", "sheet", at("lib.tsl"), "Set", at("lib-hard.png")},
      {"library", "sheet", at("lib.tsl"), "Set", at("sheet.tsd")},
      {"library", "add", at("doc-link.png"), at("doc.tsd"), "NEW", "Set"},
      {"convert", at("doc.tsd"), at("doc-hard.svg")},
      {"render", at("doc.tsd"), at("doc-link.png")},
      {"trace", at("picture.png"), at("picture-link.svg")},
  };
  const QStringList files = QDir(dir.path()).entryList(QDir::Files | QDir::System, QDir::Name);
  std::map<QString, QByteArray> before;
  for (const QString& f : files) before[f] = Bytes(dir.filePath(f));
  for (const QStringList& args : cases) {
    const TRun r = Cli(args);
    EXPECT_NE(r.Code, 0) << args.join(' ').toStdString();
    EXPECT_TRUE(HasError(r.Err)) << args.join(' ').toStdString() << ": " << r.Err.toStdString();
  }
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::System, QDir::Name), files);
  for (const QString& f : files) EXPECT_TRUE(Bytes(dir.filePath(f)) == before[f]) << f.toStdString();
}
