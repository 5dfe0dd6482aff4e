// Hostile inputs and options, run as a user would run the tool: each gets its exit code and one
// clear line on stderr, without noise from Qt or the image libraries; junk never costs much
// more memory than its size, and running out of memory is said, not an abort.
#include <gtest/gtest.h>

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <sys/stat.h>

#include <cstring>
#include <limits>

#include "Document.h"
#include "SignLibrary.h"

namespace {
struct TRun {
  int Code;
  QString Out, Err;
};

// Runs the tool; a limit (in KiB) applies to the child alone through the shell's ulimit, whose
// flag names it: -v is RLIMIT_AS, -d is RLIMIT_DATA.
TRun Cli(const QStringList& args, const char* limitFlag = nullptr, qint64 limitKiB = 0) {
  QProcess p;
  if (limitFlag)
    p.start("bash", QStringList{"-c", QStringLiteral("ulimit %1 %2; exec \"$0\" \"$@\"").arg(limitFlag).arg(limitKiB),
                                TESSARO_CLI} +
                        args);
  else
    p.start(TESSARO_CLI, args);
  if (!p.waitForFinished(120000)) return {-1, {}, "did not finish"};
  return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, QString::fromUtf8(p.readAllStandardOutput()),
          QString::fromUtf8(p.readAllStandardError())};
}

QStringList Lines(const QString& text) { return text.split('\n', Qt::SkipEmptyParts); }

// What must never reach the user: library chatter, bare exception names, aborts.
void ExpectNoNoise(const TRun& r) {
  for (const char* noise : {"QStandardPaths", "libpng", "libtiff", "qt.gui", "QPainter", "Polygon too complex",
                            "Unknown error", "bad_alloc", "terminate called"})
    EXPECT_FALSE(r.Err.contains(QLatin1String(noise))) << "noise \"" << noise << "\" in: " << r.Err.toStdString();
}

void Write(const QString& path, const QByteArray& bytes) {
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  ASSERT_EQ(f.write(bytes), bytes.size());
}

QByteArray Bytes(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A document header; the counts and the group bytes after it are the caller's.
QByteArray DocumentHeader(std::int32_t groups) {
  TFileHeader h;
  h.Contents[0] = 7;
  std::memcpy(h.Contents + 1, "Tessaro", 7);
  h.FileVersion = 1;
  h.ObjCount = groups;
  h.Zoom = 1;
  return QByteArray(reinterpret_cast<const char*>(&h), sizeof h);
}

QByteArray Int32(std::int32_t v) { return QByteArray(reinterpret_cast<const char*>(&v), 4); }

// Junk that once cost 11 times its size: a header claiming 2^31 groups, then zero bytes.
QByteArray JunkGroups(qsizetype size) { return DocumentHeader(0x7fffffff) + QByteArray(size, '\0'); }
// One group claiming 2^31 objects, then zero bytes: each 65 bytes read as an empty object.
QByteArray JunkObjects(qsizetype size) {
  return DocumentHeader(1) + Int32(1) + Int32(0x7fffffff) + QByteArray(size, '\0');
}

class HostileInput : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir.isValid());
    TDocument e;
    for (int g = 0; g < 3; ++g) {
      e.Objects.push_back(std::make_unique<TGroup>());
      auto o = std::make_unique<TShape>();
      o->Kind = TShapeKind::Polygon;
      o->Vertices = {TVertex{10, 10 + g * 50.0, 0, false, {}}, TVertex{200, 10, 0, false, {}},
                     TVertex{10, 300, 0, false, {}}};
      e.Objects.back()->Objects.push_back(std::move(o));
    }
    e.SaveToFile(Path("doc.tsd"));
    // Cut inside the second group's object: the first group is whole, the third is lost.
    const QByteArray doc = Bytes(Path("doc.tsd"));
    Write(Path("damaged.tsd"), doc.left(sizeof(TFileHeader) + (doc.size() - sizeof(TFileHeader)) / 3 + 40));
    QImage picture(60, 40, QImage::Format_RGB32);
    picture.fill(Qt::white);
    QPainter(&picture).fillRect(10, 8, 20, 22, Qt::black);
    ASSERT_TRUE(picture.save(Path("p.png")));
  }
  QString Path(const char* name) const { return dir.filePath(name); }
  QTemporaryDir dir;
};

// Out-of-range options are refused by name and range, never replaced by a default.
TEST_F(HostileInput, OptionsOutOfRangeAreRefusedNamingTheRange) {
  const struct {
    QStringList Options;
    const char* Message;
  } cases[] = {
      {{"--threshold", "999"}, "--threshold needs a whole number from 1 to 23"},
      {{"--threshold", "0"}, "--threshold needs a whole number from 1 to 23"},
      {{"--denoise", "99"}, "--denoise needs a whole number from 0 to 4"},
      {{"--denoise", "-1"}, "--denoise needs a whole number from 0 to 4"},
      {{"--scale", "0"}, "--scale needs a number above 0.1 and at most 10"},
      {{"--scale", "1e9"}, "--scale needs a number above 0.1 and at most 10"},
      {{"--scale", "nan"}, "--scale needs a number above 0.1 and at most 10"},
      {{"--minimum", "0"}, "--minimum needs a whole number of 1 or more"},
      {{"--reduction", "-1"}, "--reduction needs a number of 0 or more"},
      {{"--reduction", "inf"}, "--reduction needs a number of 0 or more"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Options.join(' ').toStdString());
    const TRun r = Cli(QStringList{"trace", Path("p.png"), Path("out.tsd")} + c.Options);
    EXPECT_EQ(r.Code, 2);
    ASSERT_EQ(Lines(r.Err).size(), 1) << r.Err.toStdString();
    EXPECT_TRUE(r.Err.startsWith(QStringLiteral("error: ") + c.Message)) << r.Err.toStdString();
    EXPECT_FALSE(QFile::exists(Path("out.tsd")));
  }
  // The edges of the ranges are accepted.
  const TRun edge = Cli({"trace", Path("p.png"), Path("out.tsd"), "--threshold", "23", "--denoise", "4", "--scale",
                         "10", "--minimum", "1", "--reduction", "0"});
  EXPECT_EQ(edge.Code, 0) << edge.Err.toStdString();
}

// A damaged document is written as far as it could be read, with a warning of what was lost,
// and the exit code says so.
TEST_F(HostileInput, DamagedDocumentsAreWrittenWithAWarningAndExitOne) {
  const struct {
    QStringList Args;
    const char* Output;
  } cases[] = {
      {{"convert", Path("damaged.tsd"), Path("out.svg")}, "out.svg"},
      {{"render", Path("damaged.tsd"), Path("out.png")}, "out.png"},
      {{"library", "add", Path("lib.tsl"), Path("damaged.tsd"), "S1", "Cat"}, "lib.tsl"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Args.join(' ').toStdString());
    const TRun r = Cli(c.Args);
    EXPECT_EQ(r.Code, 1);
    ASSERT_EQ(Lines(r.Err).size(), 1) << r.Err.toStdString();
    EXPECT_TRUE(r.Err.startsWith("warning: ")) << r.Err.toStdString();
    EXPECT_TRUE(r.Err.contains("2 of its 3 groups were read, the last of them perhaps in part; the rest is lost"))
        << r.Err.toStdString();
    EXPECT_TRUE(QFile::exists(Path(c.Output)));
    ExpectNoNoise(r);
  }
  // The sign holds the group that could be read.
  TSignLibrary e;
  ASSERT_TRUE(e.LoadFromFile(Path("lib.tsl")).IsWhole());
  EXPECT_EQ(e.IndexOf("S1"), 0);
  // The whole document still exits 0.
  EXPECT_EQ(Cli({"convert", Path("doc.tsd"), Path("whole.svg")}).Code, 0);
}

// Names travel to terminals and tab-separated listings: control characters are refused on the
// way in and escaped on the way out.
TEST_F(HostileInput, ControlCharactersNeverReachTheTerminal) {
  for (const char* name : {"tab\there", "new\nline", "esc\x1b[31mape", "bell\a"}) {
    SCOPED_TRACE(name);
    for (const bool asCategory : {false, true}) {
      const TRun r =
          Cli({"library", "add", Path("lib.tsl"), Path("doc.tsd"), asCategory ? "S" : name, asCategory ? name : "Cat"});
      EXPECT_EQ(r.Code, 1);
      ASSERT_EQ(Lines(r.Err).size(), 1) << r.Err.toStdString();
      EXPECT_TRUE(r.Err.contains("holds control characters")) << r.Err.toStdString();
      EXPECT_FALSE(r.Err.contains(QChar(0x1b)));
      EXPECT_FALSE(QFile::exists(Path("lib.tsl")));
    }
  }
  // A library written by another program may hold them anyway.
  TDocument e;
  e.LoadFromFile(Path("doc.tsd"));
  e.SetAuthor(QStringLiteral("A\x1b]0;owned\a\\B"));
  e.SetRemarks(QStringLiteral("C\tD\x1b[2J"));
  TSignLibrary library;
  library.Add(e);
  library.SaveToFile(Path("foreign.tsl"));
  const TRun categories = Cli({"library", "list", Path("foreign.tsl")});
  EXPECT_EQ(categories.Code, 0);
  EXPECT_EQ(categories.Out, "C\\x09D\\x1B[2J\t1\n");
  const TRun signs = Cli({"library", "list", Path("foreign.tsl"), QStringLiteral("C\tD\x1b[2J")});
  EXPECT_EQ(signs.Code, 0);
  EXPECT_EQ(signs.Out, "A\\x1B]0;owned\\x07\\x5CB\n");
}

// What a message repeats of its input is escaped and cut: no ESC or bidirectional override
// reaches the terminal, and a 100 KB query comes back as 80 characters and "…".
TEST_F(HostileInput, MessagesEchoInputEscapedAndCut) {
  const QString rlo = QString(QChar(0x202E)), longQuery(100000, QLatin1Char('q'));
  const struct {
    QStringList Args;
    QString Line;
  } cases[] = {
      {{"fr\x1b[31mob"}, "error: unknown command \"fr\\x1B[31mob\"; see tessaro-cli --help\n"},
      {{"info", "--x" + rlo + "y"}, "error: unknown option \"--x\\u{202E}y\" for info; see tessaro-cli --help\n"},
      {{"library", "find", QStringLiteral(TESSARO_DATA_DIR "/two_sign.tsl"), longQuery},
       "error: no sign matches \"" + QString(80, QLatin1Char('q')) + "…\"\n"},
      {{"library", "list", QStringLiteral(TESSARO_DATA_DIR "/two_sign.tsl"), "a\tb" + rlo},
       "error: no category \"a\\x09b\\u{202E}\"\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Line.toStdString());
    const TRun r = Cli(c.Args);
    EXPECT_NE(r.Code, 0);
    EXPECT_EQ(r.Err, c.Line);
  }
}

// Numbers that are not finite or beyond a limit are refused naming both.
TEST_F(HostileInput, OptionNumbersMustBeFiniteAndWithinTheirLimit) {
  const QString lib = QStringLiteral(TESSARO_DATA_DIR "/two_sign.tsl");
  const struct {
    QStringList Args;
    const char* Line;
  } cases[] = {
      {{"convert", Path("doc.tsd"), Path("o.svg"), "--zoom", "inf"}, "error: --zoom needs a finite number above zero\n"},
      {{"render", Path("doc.tsd"), Path("o.png"), "--zoom", "nan"}, "error: --zoom needs a finite number above zero\n"},
      {{"library", "find", lib, "a", "--limit", "99999999999"},
       "error: --limit needs a finite whole number from 1 to 2147483647\n"},
      {{"library", "find", lib, "a", "--limit", "inf"},
       "error: --limit needs a finite whole number from 1 to 2147483647\n"},
      {{"library", "find", lib, "a", "--limit", "2.5"},
       "error: --limit needs a finite whole number from 1 to 2147483647\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Args.join(' ').toStdString());
    const TRun r = Cli(c.Args);
    EXPECT_EQ(r.Code, 2);
    EXPECT_EQ(r.Err, QLatin1String(c.Line));
  }
}

// An infinite pen is drawn at its bound: convert and render exit 0 after one warning.
TEST_F(HostileInput, InfinitePenWarnsOnceAndExportsEverything) {
  TDocument e;
  e.LoadFromFile(Path("doc.tsd"));
  e.Objects[1]->Objects[0]->Pen.Width = std::numeric_limits<double>::infinity();
  e.SaveToFile(Path("pen.tsd"));
  for (const char* out : {"pen.svg", "pen.pdf", "pen.png"}) {
    SCOPED_TRACE(out);
    const TRun r = Cli({QString::fromLatin1(out).endsWith("png") ? "render" : "convert", Path("pen.tsd"), Path(out)});
    EXPECT_EQ(r.Code, 0);
    EXPECT_EQ(r.Err, QStringLiteral("warning: in \"%1\", 1 object has a pen width that is not a number, below zero "
                                    "or above 1000; it is drawn and measured with a width from 0 to 1000, and the "
                                    "stored width is kept\n")
                         .arg(Path("pen.tsd")));
    EXPECT_GT(QFileInfo(Path(out)).size(), 0);
  }
}

// Cut-short pictures are refused, as a decoder would otherwise draw the missing part blank.
TEST_F(HostileInput, TruncatedPicturesAreRefused) {
  const QByteArray gif = Bytes(QStringLiteral(TESSARO_DATA_DIR "/shapes.gif"));
  ASSERT_FALSE(gif.isEmpty());
  QByteArray jpeg;
  {
    QImage picture(300, 200, QImage::Format_RGB32);
    picture.fill(Qt::white);
    QPainter painter(&picture);
    for (int i = 0; i < 10; ++i) painter.fillRect(10 + i * 28, 20 + (i % 3) * 50, 20, 30, Qt::black);
    painter.end();
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    ASSERT_TRUE(picture.save(&buffer, "JPEG", 90));
  }
  const struct {
    const char* Name;
    QByteArray Bytes;
    const char* CutShort;  // the format named in the refusal; nothing for a picture that traces
  } cases[] = {
      {"whole.gif", gif, nullptr},
      {"cut.gif", gif.left(gif.size() * 2 / 3), "GIF"},
      {"notrailer.gif", gif.left(gif.size() - 1), nullptr},
      {"whole.jpg", jpeg, nullptr},
      {"cut.jpg", jpeg.left(jpeg.size() * 2 / 3), "JPEG"},
      {"noend.jpg", jpeg.left(jpeg.size() - 2), "JPEG"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    const QString path = dir.filePath(c.Name);
    Write(path, c.Bytes);
    const TRun r = Cli({"trace", path, Path("out.tsd")});
    if (c.CutShort) {
      EXPECT_EQ(r.Code, 1);
      EXPECT_EQ(r.Err,
                QStringLiteral("error: The picture \"%1\" is damaged: the %2 file ends before its picture does.\n")
                    .arg(path, c.CutShort));
    } else {
      EXPECT_EQ(r.Code, 0) << r.Err.toStdString();
      EXPECT_TRUE(r.Err.isEmpty()) << r.Err.toStdString();
    }
    ExpectNoNoise(r);
  }
}

// A polygon beyond the raster engine's 65535 points is filled by the odd-even rule, not drawn
// empty with a warning: a square walked round once or three times is filled, twice is not.
TEST_F(HostileInput, PolygonsOfManyPointsAreFilled) {
  const struct {
    int Loops;
    bool Filled;
  } cases[] = {{1, true}, {2, false}, {3, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Loops);
    TDocument e;
    e.Objects.push_back(std::make_unique<TGroup>());
    auto o = std::make_unique<TShape>();
    o->Kind = TShapeKind::Polygon;
    o->Brush.Color = 0xffff0000u;
    constexpr int kSide = 25000;  // points per side: 100,000 per loop
    for (int loop = 0; loop < c.Loops; ++loop)
      for (int side = 0; side < 4; ++side)
        for (int i = 0; i < kSide; ++i) {
          const double t = 400.0 * i / kSide;
          const double x[] = {t, 400, 400 - t, 0}, y[] = {0, t, 400, 400 - t};
          o->Vertices.push_back(TVertex{10 + x[side], 10 + y[side], 0, false, {}});
        }
    e.Objects.back()->Objects.push_back(std::move(o));
    e.SetZoom(1);
    e.SaveToFile(Path("many.tsd"));
    const TRun r = Cli({"render", Path("many.tsd"), Path("many.png")});
    ASSERT_EQ(r.Code, 0) << r.Err.toStdString();
    EXPECT_TRUE(r.Err.isEmpty()) << r.Err.toStdString();
    const QImage picture(Path("many.png"));
    ASSERT_FALSE(picture.isNull());
    for (const QPoint at : {QPoint(210, 210), QPoint(30, 30), QPoint(390, 390)})
      EXPECT_EQ(picture.pixelColor(at), c.Filled ? QColor(Qt::red) : QColor(Qt::white)) << at.x() << "," << at.y();
  }
}

// What the tool needs to start and read a small document under an address-space limit, to
// within 2 MiB: the limits below are set from it, so the test does not depend on how large
// this machine's libraries are.
qint64 StartupKiB(const QString& doc) {
  auto fits = [&](qint64 kib) { return Cli({"info", doc}, "-v", kib).Code == 0; };
  qint64 high = 32 * 1024;
  while (!fits(high))
    if ((high *= 2) > 4 * 1024 * 1024) return -1;
  qint64 low = high / 2;
  while (high - low > 2048) {
    const qint64 mid = (low + high) / 2;
    (fits(mid) ? high : low) = mid;
  }
  return high;
}

// Junk costs at most about three times its size; below what a document needs, the tool says it
// ran out of memory in one line instead of aborting, and leaves damage for damage.
TEST_F(HostileInput, JunkStaysWithinThreeTimesItsSizeAndMemoryRunsOutCleanly) {
  const qint64 base = StartupKiB(Path("doc.tsd"));
  ASSERT_GT(base, 0);
  constexpr qsizetype kSize = 24 * 1024 * 1024;
  Write(Path("groups.tsd"), JunkGroups(kSize));
  Write(Path("objects.tsd"), JunkObjects(kSize));
  {
    // A sound document of one polygon whose vertices fill the size.
    TDocument e;
    e.Objects.push_back(std::make_unique<TGroup>());
    auto o = std::make_unique<TShape>();
    o->Kind = TShapeKind::Polygon;
    o->Vertices.assign(kSize / sizeof(TVertex), TVertex{1, 2, 0, false, {}});
    e.Objects.back()->Objects.push_back(std::move(o));
    e.SaveToFile(Path("vertices.tsd"));
  }
  const qint64 threeTimes = base + 3 * kSize / 1024;
  // The groups' junk breaks the structure at its first group header, and the objects' junk is
  // empty records, which a group claiming more than its bytes hold does not keep: a file read as
  // it is built costs neither, and even a starved run finds the damage. The vertices must be held.
  const struct {
    const char* Name;
    const char* Said;     // how a run with three times the size ends, empty for well
    const char* Starved;  // how a run with less memory than the file ends
  } junks[] = {{"groups.tsd", "damaged", "damaged"},
               {"objects.tsd", "damaged", "damaged"},
               {"vertices.tsd", "", "error: out of memory"}};
  for (const auto& [junk, said, starvedSays] : junks) {
    SCOPED_TRACE(junk);
    for (const QString& command : {QStringLiteral("info"), QStringLiteral("convert")}) {
      QStringList args{command, Path(junk)};
      if (command == "convert") args << Path("junk.svg");
      const TRun r = Cli(args, "-v", threeTimes);
      EXPECT_EQ(r.Code, *said ? 1 : 0) << r.Err.toStdString();
      if (*said) {
        EXPECT_EQ(Lines(r.Err).size(), 1) << r.Err.toStdString();
        EXPECT_TRUE(r.Err.contains(QLatin1String(said))) << r.Err.toStdString();
      } else {
        EXPECT_TRUE(r.Err.isEmpty()) << r.Err.toStdString();
      }
      ExpectNoNoise(r);
    }
    // Too little even to hold the file.
    for (const QString& command : {QStringLiteral("info"), QStringLiteral("convert")}) {
      QStringList args{command, Path(junk)};
      if (command == "convert") args << Path("junk.svg");
      const TRun starved = Cli(args, "-v", base + kSize / 2 / 1024);
      EXPECT_EQ(starved.Code, 1);
      EXPECT_EQ(Lines(starved.Err).size(), 1) << starved.Err.toStdString();
      EXPECT_TRUE(starved.Err.contains(QLatin1String(starvedSays))) << starved.Err.toStdString();
      ExpectNoNoise(starved);
    }
  }
}

// The peak resident memory of one run of the tool, in KiB, or -1 when it did not exit 0.
qint64 PeakKiB(const QStringList& args) {
  QProcess p;
  p.start(TESSARO_PEAK_MEMORY, QStringList{TESSARO_CLI} + args);
  if (!p.waitForFinished(120000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) return -1;
  return p.readAllStandardOutput().trimmed().toLongLong();
}

// A sound document of nothing but empty objects is the costliest per byte to hold: each record
// of 65 bytes becomes an object. Reading and exporting it stays within about three times its
// size above what the tool needs to start.
TEST_F(HostileInput, ManyEmptyObjectsCostAboutThreeTimesTheirSize) {
  TDocument e;
  e.Objects.push_back(std::make_unique<TGroup>());
  for (int i = 0; i < 400000; ++i) {
    e.Objects.back()->Objects.push_back(std::make_unique<TShape>());
    e.Objects.back()->Objects.back()->Font.Name.clear();  // the smallest record
  }
  e.SaveToFile(Path("empty.tsd"));
  e.DeleteAllObjects();
  const qint64 size = QFileInfo(Path("empty.tsd")).size() / 1024;
  ASSERT_GT(size, 24000);
  const qint64 base = PeakKiB({"info", Path("doc.tsd")});
  ASSERT_GT(base, 0);
  for (const QStringList& args :
       {QStringList{"info", Path("empty.tsd")}, QStringList{"convert", Path("empty.tsd"), Path("empty.svg")}}) {
    const qint64 peak = PeakKiB(args);
    ASSERT_GT(peak, 0) << args.join(' ').toStdString();
    EXPECT_LE(peak - base, size * 7 / 2) << args.join(' ').toStdString() << ": " << peak - base << " KiB for " << size
                                         << " KiB";
  }
}

// A run of the tool under the peak-memory launcher, with bytes fed through a pipe to its stdin
// when given: exit code, peak in KiB (-1 when it did not finish) and what it said on stderr.
struct TPeakRun {
  int Code = -1;
  qint64 PeakKiB = -1;
  QString Err;
};
TPeakRun PeakRun(const QStringList& args, const QByteArray& input = {}) {
  QProcess p;
  // The launcher sends the child's output to /dev/null; its messages come from a second run.
  p.start(TESSARO_PEAK_MEMORY, QStringList{TESSARO_CLI} + args);
  if (!input.isEmpty()) p.write(input);
  p.closeWriteChannel();
  if (!p.waitForFinished(60000)) {
    p.kill();
    p.waitForFinished();
    return {};
  }
  TPeakRun r{p.exitCode(), p.readAllStandardOutput().trimmed().toLongLong(), {}};
  QProcess said;
  said.start(TESSARO_CLI, args);
  if (!input.isEmpty()) said.write(input);
  said.closeWriteChannel();
  if (said.waitForFinished(60000)) r.Err = QString::fromUtf8(said.readAllStandardError());
  return r;
}

// Special files through every command that reads a document or a library: nothing waits on a
// FIFO, reads a device or a sparse file whole, or calls a document read through a pipe damaged.
// The peak memory stays near what a small document needs, whatever the file's size.
TEST_F(HostileInput, SpecialFilesAreReadByTheirStructureOrRefused) {
  const QString fifo = Path("fifo.tsd"), folder = Path("folder.tsd"), sparse = Path("sparse.tsd"),
                sparseDoc = Path("sparsedoc.tsd"), sparseLib = Path("sparselib.tsl");
  ASSERT_EQ(mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
  ASSERT_TRUE(QDir().mkdir(folder));
  constexpr qint64 k2G = qint64(2) << 30;
  Write(sparse, {});
  ASSERT_TRUE(QFile::resize(sparse, k2G));
  Write(sparseDoc, Bytes(Path("doc.tsd")));
  ASSERT_TRUE(QFile::resize(sparseDoc, k2G));
  Write(sparseLib, QByteArray("\x06TsdLib\0\0\0\0\0\1\0\0\0\0\0\0\0\2\0\0\0", 24));
  ASSERT_TRUE(QFile::resize(sparseLib, k2G));
  const QByteArray doc = Bytes(Path("doc.tsd"));
  const qint64 base = PeakRun({"info", Path("doc.tsd")}).PeakKiB;
  ASSERT_GT(base, 0);

  const struct {
    const char* Name;
    QStringList Args;
    QByteArray Piped;  // fed through a pipe to /dev/stdin
    int Code;
    const char* Said;  // a part of stderr; empty for nothing at all
  } cases[] = {
      {"FIFO info", {"info", fifo}, {}, 1, "too short to hold a document header"},
      {"FIFO convert", {"convert", fifo, Path("o.svg")}, {}, 1, "is not a Tessaro document"},
      {"FIFO library", {"library", "list", fifo}, {}, 1, "is not a Tessaro library"},
      {"zero info", {"info", "/dev/zero"}, {}, 1, "not a Tessaro document"},
      {"zero convert", {"convert", "/dev/zero", Path("o.svg")}, {}, 1, "is not a Tessaro document"},
      {"zero library", {"library", "list", "/dev/zero"}, {}, 1, "is not a Tessaro library"},
      {"directory info", {"info", folder}, {}, 1, "not a regular file (it is a folder)"},
      {"directory convert", {"convert", folder, Path("o.svg")}, {}, 1, "not a regular file (it is a folder)"},
      {"directory library", {"library", "list", folder}, {}, 1, "not a regular file (it is a folder)"},
      {"sparse info", {"info", sparse}, {}, 1, "not a Tessaro document"},
      {"sparse convert", {"convert", sparse, Path("o.svg")}, {}, 1, "is not a Tessaro document"},
      {"sparse library", {"library", "list", sparse}, {}, 1, "is not a Tessaro library"},
      {"sparse document info", {"info", sparseDoc}, {}, 1, "damaged"},
      {"sparse document convert", {"convert", sparseDoc, Path("o.svg")}, {}, 1, "3 groups were read"},
      {"sparse library list", {"library", "list", sparseLib}, {}, 1, "is damaged; 0 intact signs"},
      {"pipe info", {"info", "/dev/stdin"}, doc, 0, ""},
      {"pipe convert", {"convert", "/dev/stdin", Path("o.svg")}, doc, 0, ""},
      {"pipe library", {"library", "list", "/dev/stdin"}, Bytes(QStringLiteral(TESSARO_DATA_DIR "/two_sign.tsl")), 0,
       ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    const TPeakRun r = PeakRun(c.Args, c.Piped);
    ASSERT_GT(r.PeakKiB, 0) << "did not finish";
    EXPECT_EQ(r.Code, c.Code) << r.Err.toStdString();
    if (*c.Said) {
      EXPECT_TRUE(r.Err.contains(QLatin1String(c.Said))) << r.Err.toStdString();
    } else {
      EXPECT_TRUE(r.Err.isEmpty()) << r.Err.toStdString();
    }
    EXPECT_LE(Lines(r.Err).size(), 1) << r.Err.toStdString();
    EXPECT_LT(r.PeakKiB - base, 64 * 1024) << r.PeakKiB << " KiB against " << base;
  }
}

// A PNG that claims a size: the reader learns the size from it, but there is nothing to decode.
QByteArray PngClaiming(quint32 width, quint32 height) {
  auto be = [](quint32 v) {
    const char b[4] = {char(v >> 24), char(v >> 16), char(v >> 8), char(v)};
    return QByteArray(b, 4);
  };
  auto chunk = [&](const QByteArray& body) {
    quint32 crc = 0xffffffffu;
    for (const char ch : body) {
      crc ^= static_cast<unsigned char>(ch);
      for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xedb88320u & (0u - (crc & 1)));
    }
    return be(static_cast<quint32>(body.size() - 4)) + body + be(~crc);
  };
  return QByteArray("\x89PNG\r\n\x1a\n", 8) +
         chunk(QByteArray("IHDR") + be(width) + be(height) + QByteArray("\x08\x02\x00\x00\x00", 5)) +
         chunk(QByteArray("IDAT") + QByteArray("\x78\x9c\x03\x00", 4)) + chunk(QByteArray("IEND"));
}

// The process's own limits bind before the machine's free memory: the picture is refused at
// the start, naming the limit.
TEST_F(HostileInput, TraceRefusesPicturesBeyondTheProcessLimits) {
  const qint64 base = StartupKiB(Path("doc.tsd"));
  ASSERT_GT(base, 0);
  Write(Path("big.png"), PngClaiming(10000, 8000));  // some hundreds of MB to trace
  const struct {
    const char* Flag;
    const char* Limit;
  } cases[] = {
      {"-v", "(RLIMIT_AS)"},
      {"-d", "(RLIMIT_DATA)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Flag);
    const TRun r = Cli({"trace", Path("big.png"), Path("out.tsd")}, c.Flag, base + 64 * 1024);
    EXPECT_EQ(r.Code, 1);
    ASSERT_EQ(Lines(r.Err).size(), 1) << r.Err.toStdString();
    EXPECT_TRUE(r.Err.contains("10000 x 8000 pixels")) << r.Err.toStdString();
    EXPECT_TRUE(r.Err.contains(c.Limit)) << r.Err.toStdString();
    ExpectNoNoise(r);
  }
}
}  // namespace
