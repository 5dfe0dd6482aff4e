// Reading outside inputs: the type is checked before any byte is read, so nothing waits on a
// FIFO or reads a device without end, and a structure stops the reading where it breaks.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "FileRead.h"
#include "Messages.h"
#include "TestDocument.h"

namespace {

class FileRead : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir.isValid());
    ASSERT_EQ(mkfifo(QFile::encodeName(Path("fifo")).constData(), 0600), 0);
    ASSERT_TRUE(QDir().mkdir(Path("folder")));
    QFile text(Path("text"));
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    text.write("A1-G17");
  }
  QString Path(const char* name) const { return dir.filePath(QLatin1String(name)); }
  QTemporaryDir dir;
};

TEST_F(FileRead, WholeInputsOfEveryKind) {
  const struct {
    const char* Name;
    QString File;
    TInputKinds Kinds;
    bool Read;
    const char* Said;  // the reason, or the bytes read
  } cases[] = {
      {"text", Path("text"), TInputKinds::RegularFiles, true, "A1-G17"},
      {"FIFO, editor", Path("fifo"), TInputKinds::RegularFiles, false, "not a regular file (it is a named pipe)"},
      {"FIFO, command line", Path("fifo"), TInputKinds::AlsoStreams, true, ""},
      {"directory", Path("folder"), TInputKinds::AlsoStreams, false, "not a regular file (it is a folder)"},
      {"zero, editor", "/dev/zero", TInputKinds::RegularFiles, false, "not a regular file (it is a device)"},
      {"zero, command line", "/dev/zero", TInputKinds::AlsoStreams, false, "it holds more than 1000 bytes"},
      {"missing", Path("missing"), TInputKinds::AlsoStreams, false, "No such file or directory"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    QByteArray bytes;
    QString reason;
    EXPECT_EQ(ReadWholeInput(c.File, bytes, reason, 1000, c.Kinds), c.Read);
    EXPECT_EQ(c.Read ? QString::fromLatin1(bytes) : reason, QLatin1String(c.Said));
  }
}

// A valid header followed by a gigabyte of nothing: only the header and what the first group
// header needs are held, and the loader finds the damage.
TEST_F(FileRead, DocumentReadingStopsWhereTheStructureBreaks) {
  TDocument e;
  e.Objects.push_back(MakeGroup({"A", "B"}));
  e.Objects.push_back(MakeGroup({"C"}));
  e.SaveToFile(Path("doc.tsd"));
  const qint64 size = QFile(Path("doc.tsd")).size();
  QFile::copy(Path("doc.tsd"), Path("sparse.tsd"));
  QFile sparse(Path("sparse.tsd"));
  ASSERT_TRUE(sparse.resize(qint64(1) << 30));
  const struct {
    const char* Name;
    TLoadReport::TStatus Status;
    qint64 AtMost;
  } cases[] = {{"doc.tsd", TLoadReport::Whole, size + 1}, {"sparse.tsd", TLoadReport::Damaged, size + (1 << 20)}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    TMemoryStream s;
    bool opened = false;
    QString reason;
    ASSERT_TRUE(ReadDocumentInput(dir.filePath(QLatin1String(c.Name)), s, opened, reason));
    EXPECT_LE(static_cast<qint64>(s.Capacity()), c.AtMost);
    TDocument loaded;
    EXPECT_EQ(loaded.LoadFromStream(s).Status, c.Status);
    EXPECT_EQ(loaded.GetObjectCount(), 2);
  }
}

TEST(EchoText, EscapesAndCuts) {
  const struct {
    QString In, Out;
  } cases[] = {
      {"plain", "plain"},
      {"esc\x1b[2Jx", "esc\\x1B[2Jx"},
      {QStringLiteral("a\u202Eb\u2066c"), "a\\u{202E}b\\u{2066}c"},
      {QStringLiteral("line\u2028break\\"), "line\\u{2028}break\\x5C"},
      {QString(80, 'x'), QString(80, 'x')},
      {QString(81, 'x'), QString(80, 'x') + QStringLiteral("…")},
      {QString(79, 'x') + "\x1b" + "yy", QString(79, 'x') + "\\x1B…"},
  };
  for (const auto& c : cases) EXPECT_EQ(EchoText(c.In), c.Out) << c.In.toStdString();
}
}  // namespace
