// tessaro-cli library: add, list, extract, remove and sheet on real files.
#include <gtest/gtest.h>

#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include "Document.h"
#include "LibraryBytes.h"
#include "SignLibrary.h"

namespace {
// What one program run left behind. Code is -1 when the program did not finish or crashed, so it
// cannot be mistaken for the exit codes 0, 1 and 2 that the tests expect.
struct TRun {
  int Code;
  QString Out;
  QString Err;
};

// Runs a program to its end and collects both output channels. The default is the tool under test;
// another program can be passed to judge its results.
TRun Cli(const QStringList& args, const QString& program = TESSARO_CLI) {
  QProcess p;
  p.start(program, args);
  // Also taken when the program could not be started. A process still running after the minute is
  // killed as p is destroyed.
  if (!p.waitForFinished(60000)) return {-1, {}, "did not finish"};
  // An exit code means something only after a normal exit.
  return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, QString::fromUtf8(p.readAllStandardOutput()),
          QString::fromUtf8(p.readAllStandardError())};
}

// The one-line error message (Qt may add its own warnings around it).
bool HasError(const QString& err) {
  // The prefix must open a line, so the word inside a warning does not count.
  for (const QString& line : err.split('\n'))
    if (line.startsWith("error: ")) return true;
  return false;
}

// Gives each test its own folder, removed with its contents afterwards, and a small document
// "doc.tsd" in it to add as a sign.
class LibraryCli : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir.isValid());
    TDocument e;
    e.Objects.push_back(std::make_unique<TGroup>());
    auto o = std::make_unique<TShape>();
    o->Kind = TShapeKind::Polygon;
    // One triangle, whose three vertices are counted again after a sign is extracted.
    o->Vertices = {TVertex{0, 0, 0, false, {}}, TVertex{200, 0, 0, false, {}}, TVertex{0, 300, 0, false, {}}};
    e.Objects.back()->Objects.push_back(std::move(o));
    e.SaveToFile(Path("doc.tsd"));
  }
  QString Path(const char* name) const { return dir.filePath(name); }
  QTemporaryDir dir;
};
}  // namespace

TEST_F(LibraryCli, AddListExtractRemove) {
  const QString lib = Path("lib.tsl");
  // The library file does not exist yet; the first add creates it.
  EXPECT_EQ(Cli({"library", "add", lib, Path("doc.tsd"), "X1", "Tests"}).Code, 0);
  EXPECT_EQ(Cli({"library", "add", lib, Path("doc.tsd"), "X2", "Tests"}).Code, 0);
  const TRun again = Cli({"library", "add", lib, Path("doc.tsd"), "X1", "Tests"});
  EXPECT_EQ(again.Code, 1);
  EXPECT_TRUE(HasError(again.Err)) << again.Err.toStdString();
  // Still two signs, so the refused duplicate added nothing.
  EXPECT_EQ(Cli({"library", "list", lib}).Out, "Tests\t2\n");
  EXPECT_EQ(Cli({"library", "list", lib, "Tests"}).Out, "X1\nX2\n");

  ASSERT_EQ(Cli({"library", "extract", lib, "X2", Path("x2.tsd")}).Code, 0);
  TDocument e;
  e.LoadFromFile(Path("x2.tsd"));
  // A sign is a document whose author field carries its name and whose remarks carry its category,
  // so both come back on extraction.
  EXPECT_EQ(e.GetAuthor(), "X2");
  EXPECT_EQ(e.GetRemarks(), "Tests");
  EXPECT_EQ(e.GetVertexCount(), 3);

  EXPECT_EQ(Cli({"library", "remove", lib, "X1"}).Code, 0);
  EXPECT_EQ(Cli({"library", "list", lib, "Tests"}).Out, "X2\n");
  // The name is gone by now, and removing an unknown sign is an error, not a silent success.
  EXPECT_EQ(Cli({"library", "remove", lib, "X1"}).Code, 1);
}

TEST_F(LibraryCli, SheetIsAPngOfTheCategory) {
  const QString lib = Path("lib.tsl");
  for (const char* name : {"X1", "X2", "X3"})
    ASSERT_EQ(Cli({"library", "add", lib, Path("doc.tsd"), name, "Tests"}).Code, 0);
  ASSERT_EQ(Cli({"library", "sheet", lib, "Tests", Path("sheet.png")}).Code, 0);
  const QString identify = QStandardPaths::findExecutable("identify");
  // A missing tool fails the test instead of skipping it, so the picture's format cannot go
  // unchecked unnoticed.
  ASSERT_FALSE(identify.isEmpty()) << "ImageMagick identify is needed to judge the sheet";
  const TRun id = Cli({"-format", "%m %w %h", Path("sheet.png")}, identify);
  EXPECT_EQ(id.Code, 0) << id.Err.toStdString();
  // The format string has no line end, hence none is expected here.
  EXPECT_EQ(id.Out, "PNG 274 92");
}

// A sheet's size is capped whatever the library holds: a category beyond it is refused before
// any picture is made, naming the cap.
TEST_F(LibraryCli, SheetOfTooManySignsIsRefused) {
  TDocument e;
  TSignLibrary library;
  e.LoadFromFile(Path("doc.tsd"));
  e.SetRemarks(QStringLiteral("Many"));
  // One sign more than the 3600 a sheet may show. The library is built in memory because adding
  // through the tool would take 3601 processes. The names differ, as the tool refuses a name
  // already held.
  for (int i = 0; i < 3601; ++i) {
    e.SetAuthor(QStringLiteral("S%1").arg(i));
    library.Add(e);
  }
  library.SaveToFile(Path("many.tsl"));
  const TRun r = Cli({"library", "sheet", Path("many.tsl"), "Many", Path("many.png")});
  EXPECT_EQ(r.Code, 1);
  // The entire error output is compared, so any extra line would fail too.
  EXPECT_EQ(r.Err, "error: the category \"Many\" holds 3601 signs; a sheet shows at most 3600\n");
  EXPECT_FALSE(QFile::exists(Path("many.png")));
}

TEST_F(LibraryCli, BadInputIsRefusedAndWritesNothing) {
  QFile junk(Path("junk.tsl"));
  ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
  junk.write("not a library at all, just some bytes");
  // Closing flushes the bytes before another process reads the file.
  junk.close();
  // Each command has one thing wrong: a junk or missing library, a junk document, or a name that
  // cannot be stored. The name field is 51 bytes with one for the length, so 51 letters are one
  // too many, and the last name is a character outside 8-bit text.
  const QStringList cases[] = {
      {"library", "list", Path("junk.tsl")},
      {"library", "list", Path("missing.tsl")},
      {"library", "sheet", Path("junk.tsl"), "Tests", Path("out.png")},
      {"library", "add", Path("junk.tsl"), Path("doc.tsd"), "X1", "Tests"},
      {"library", "add", Path("new.tsl"), Path("junk.tsl"), "X1", "Tests"},
      {"library", "add", Path("new.tsl"), Path("doc.tsd"), QString(51, 'n'), "Tests"},
      {"library", "add", Path("new.tsl"), Path("doc.tsd"), QString::fromUtf8("\xea\x9c\xa3"), "Tests"},
  };
  for (const QStringList& args : cases) {
    const TRun r = Cli(args);
    EXPECT_EQ(r.Code, 1) << args.join(' ').toStdString();
    EXPECT_TRUE(HasError(r.Err)) << r.Err.toStdString();
  }
  EXPECT_FALSE(QFile::exists(Path("out.png")));
  EXPECT_FALSE(QFile::exists(Path("new.tsl")));
  // An unknown subcommand is a usage error with its own code, apart from the 1 given for bad
  // input.
  EXPECT_EQ(Cli({"library", "frobnicate"}).Code, 2);
}

namespace {
QByteArray ReadAll(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}
}  // namespace

// A library that did not read whole is never saved over: adding and removing fail with a message
// and leave the file as it was, while listing shows the intact signs and warns.
TEST_F(LibraryCli, DamagedLibraryIsNotChanged) {
  // Slot 0 stays empty so that records[i] holds sign Si.
  QByteArray records[6];
  for (int i = 1; i <= 5; ++i)
    records[i] = SignRecord(SignStream(QByteArray("S" + QByteArray::number(i)).constData(), "Set", i * 10, 5));
  QByteArray cut = records[3];
  // The length in front still counts the 40 bytes removed. The record shrinks from 383 bytes to
  // 343, so following its length lands 40 bytes inside the fourth record, and the reader has to
  // find that record's start another way.
  cut.remove(300, 40);
  // The first library has a broken record; the second has sound records under an impossible count
  // of -1.
  const QByteArray libraries[] = {
      LibraryHead(1, 5) + records[1] + records[2] + cut + records[4] + records[5],
      LibraryHead(1, -1) + records[1] + records[2] + records[3] + records[4] + records[5],
  };
  for (const QByteArray& bytes : libraries) {
    const QString lib = Path("damaged.tsl");
    QFile f(lib);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
    f.close();
    const QStringList changes[] = {
        {"library", "add", lib, Path("doc.tsd"), "NEW", "Set"},
        {"library", "remove", lib, "S1"},
    };
    for (const QStringList& args : changes) {
      const TRun r = Cli(args);
      EXPECT_EQ(r.Code, 1) << args.join(' ').toStdString();
      EXPECT_TRUE(HasError(r.Err)) << r.Err.toStdString();
      EXPECT_TRUE(r.Err.contains("damaged")) << r.Err.toStdString();
      // The unchanged bytes also mean that the second command meets the same damage as the first.
      EXPECT_TRUE(ReadAll(lib) == bytes) << args.join(' ').toStdString();
    }
    const TRun list = Cli({"library", "list", lib, "Set"});
    EXPECT_EQ(list.Code, 1);
    // Only the first library contains the cut record, so only there is S3 missing.
    EXPECT_EQ(list.Out, bytes.contains(cut) ? "S1\nS2\nS4\nS5\n" : "S1\nS2\nS3\nS4\nS5\n");
    EXPECT_TRUE(list.Err.contains("warning: ")) << list.Err.toStdString();
  }
}

// Every command that reads a damaged library does its work with the intact signs, warns once
// with how many could be read, and exits 1, as --help promises for damaged input.
TEST_F(LibraryCli, DamagedLibraryIsUsedWithAWarningAndExitsOne) {
  QByteArray records[4];
  for (int i = 1; i <= 3; ++i)
    records[i] = SignRecord(SignStream(QByteArray("S" + QByteArray::number(i)).constData(), "Set", i * 10, 5));
  const QString lib = Path("damaged.tsl");
  QFile f(lib);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  // The header promises four signs, but the last record is just the first 200 of 383 bytes,
  // leaving three intact.
  f.write(LibraryHead(1, 4) + records[1] + records[2] + records[3] + records[3].left(200));
  f.close();
  // Output names differ between the cases, so a file left by one command cannot pass for
  // another's.
  const struct {
    QStringList Args;
    const char* Written;  // the file the command makes, if any
  } cases[] = {
      {{"library", "list", lib}, nullptr},
      {{"library", "list", lib, "Set"}, nullptr},
      {{"library", "extract", lib, "S2", Path("s2.tsd")}, "s2.tsd"},
      {{"library", "find", lib, "S3"}, nullptr},
      {{"library", "sheet", lib, "Set", Path("set.png")}, "set.png"},
      {{"write", "S1", Path("w.svg"), "--library", lib}, "w.svg"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Args.join(' ').toStdString());
    const TRun r = Cli(c.Args);
    EXPECT_EQ(r.Code, 1);
    // Comparing the whole error output proves that the warning comes once and alone.
    EXPECT_EQ(r.Err, QStringLiteral("warning: the library \"%1\" is damaged; 3 intact signs could be read, the header "
                                    "counts 4\n")
                         .arg(lib));
    // Exit code 1 does not mean that nothing was made: the file must be there all the same.
    if (c.Written) {
      EXPECT_TRUE(QFile::exists(Path(c.Written)));
    }
  }
}
