// Reading only regular files, bounded, and the atomic writer at a symbolic link.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <chrono>
#include <future>

#include "FileWrite.h"
#include "RegularFile.h"

namespace {
QByteArray Read(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}
void Write(const QString& path, const QByteArray& bytes) {
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(bytes);
}

class RegularFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir.isValid());
    Write(Path("plain"), "twelve bytes");
    ASSERT_TRUE(QDir().mkdir(Path("folder")));
    ASSERT_EQ(::mkfifo(QFile::encodeName(Path("pipe")).constData(), 0600), 0);
    ASSERT_TRUE(QFile::link(Path("plain"), Path("link")));
    ASSERT_TRUE(QFile::link(QStringLiteral("/dev/zero"), Path("zero")));
  }
  QString Path(const char* name) const { return dir.filePath(QString::fromLatin1(name)); }
  QTemporaryDir dir;
};

// Every call runs under a hang guard: a pipe opened for reading would wait for ever.
template <class F>
auto WithinDeadline(F call) {
  auto result = std::async(std::launch::async, call);
  if (result.wait_for(std::chrono::seconds(60)) != std::future_status::ready) {
    ADD_FAILURE() << "the read hung";
    std::_Exit(1);
  }
  return result.get();
}
}  // namespace

TEST_F(RegularFileTest, OnlyRegularFilesAreRead) {
  struct TCase {
    const char* name;
    TFollowLinks links;
    TRegularFile::TStatus status;
    const char* reason;  // part of what the user is told
    QByteArray bytes;
  };
  const TCase cases[] = {
      {"plain", TFollowLinks::No, TRegularFile::Ready, "", "twelve bytes"},
      {"missing", TFollowLinks::Yes, TRegularFile::Missing, "No such file", ""},
      {"folder", TFollowLinks::Yes, TRegularFile::NotRegular, "it is a folder", ""},
      {"pipe", TFollowLinks::Yes, TRegularFile::NotRegular, "it is a named pipe", ""},
      {"link", TFollowLinks::Yes, TRegularFile::Ready, "", "twelve bytes"},
      {"link", TFollowLinks::No, TRegularFile::NotRegular, "it is a symbolic link", ""},
      {"zero", TFollowLinks::Yes, TRegularFile::NotRegular, "it is a device", ""},
      {"zero", TFollowLinks::No, TRegularFile::NotRegular, "it is a symbolic link", ""},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(std::string(c.name) + (c.links == TFollowLinks::Yes ? " followed" : " not followed"));
    const TRegularFile got = WithinDeadline([&] { return ReadRegularFile(Path(c.name), 1024, c.links); });
    EXPECT_EQ(got.Status, c.status);
    EXPECT_TRUE(got.Reason.contains(QString::fromLatin1(c.reason))) << got.Reason.toStdString();
    EXPECT_EQ(got.Bytes, c.bytes);
    int fd = 7;
    const TRegularFile opened = WithinDeadline([&] { return OpenRegularFile(Path(c.name), c.links, &fd); });
    EXPECT_EQ(opened.Status, c.status);
    EXPECT_EQ(fd >= 0, c.status == TRegularFile::Ready);
    if (fd >= 0) ::close(fd);
  }
}

TEST_F(RegularFileTest, TheBoundIsCountedWhileReading) {
  // Twelve bytes: a bound of twelve takes them all, eleven cuts and says so.
  const TRegularFile whole = ReadRegularFile(Path("plain"), 12, TFollowLinks::No);
  EXPECT_EQ(whole.Status, TRegularFile::Ready);
  EXPECT_EQ(whole.Bytes, "twelve bytes");
  const TRegularFile cut = ReadRegularFile(Path("plain"), 11, TFollowLinks::No);
  EXPECT_EQ(cut.Status, TRegularFile::TooLarge);
  EXPECT_EQ(cut.Bytes, "twelve byte");
  // A file whose size says nothing of its length: the kernel's files report 0 and go on.
  const TRegularFile proc = ReadRegularFile(QStringLiteral("/proc/self/maps"), 16, TFollowLinks::Yes);
  EXPECT_EQ(proc.Status, TRegularFile::TooLarge);
  EXPECT_EQ(proc.Bytes.size(), 16);
}

TEST_F(RegularFileTest, TheWriterWritesThroughALinkOnlyWhenTheUserChoseThePath) {
  Write(Path("victim"), "left alone");
  ASSERT_TRUE(QFile::link(Path("victim"), Path("own")));
  try {
    WriteFileAtomically(Path("own"), QByteArray("new text"));
    ADD_FAILURE() << "a link at the program's own path was written through";
  } catch (const TFileWriteError& error) {
    EXPECT_TRUE(error.Reason().contains(QStringLiteral("symbolic link"))) << error.Reason().toStdString();
    EXPECT_TRUE(QString::fromUtf8(error.what()).contains(Path("own")));
  }
  EXPECT_EQ(Read(Path("victim")), "left alone");
  EXPECT_TRUE(QFileInfo(Path("own")).isSymLink());

  // A document the user keeps elsewhere behind a link is saved where the link leads.
  WriteFileAtomically(Path("own"), QByteArray("chosen"), TLinkAtTarget::WriteThrough);
  EXPECT_EQ(Read(Path("victim")), "chosen");
  EXPECT_TRUE(QFileInfo(Path("own")).isSymLink());

  // A plain file at the program's own path is replaced as before.
  WriteFileAtomically(Path("plain"), QByteArray("replaced"));
  EXPECT_EQ(Read(Path("plain")), "replaced");
}
