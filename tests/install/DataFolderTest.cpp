// Where the programs look for their data: beside the executable, then in ../share/tessaro.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "DataFolder.h"

namespace {

struct TLayout {
  const char* Title;
  bool Beside;           // bin/Devozirozir.tsl is a file
  bool BesideIsFolder;   // bin/Devozirozir.tsl is a folder, not a file
  bool Shared;           // share/tessaro/Devozirozir.tsl is a file
  const char* Expected;  // relative to the tree's root; empty when nothing is found
};

void MakeFile(const QString& path) {
  ASSERT_TRUE(QDir().mkpath(QFileInfo(path).path()));
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write("x");
}

TEST(DataFolderTest, FindsTheFileBesideTheProgramFirstThenInTheSharedFolder) {
  const TLayout layouts[] = {
      {"build tree and installed copy", true, false, true, "bin/Devozirozir.tsl"},
      {"build tree only", true, false, false, "bin/Devozirozir.tsl"},
      {"installed only", false, false, true, "share/tessaro/Devozirozir.tsl"},
      {"a folder of that name beside", false, true, true, "share/tessaro/Devozirozir.tsl"},
      {"nowhere", false, false, false, ""},
  };
  for (const TLayout& layout : layouts) {
    SCOPED_TRACE(layout.Title);
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    const QDir tree(root.path());
    ASSERT_TRUE(tree.mkpath(QStringLiteral("bin")));
    if (layout.Beside) MakeFile(tree.filePath(QStringLiteral("bin/Devozirozir.tsl")));
    if (layout.BesideIsFolder) {
      ASSERT_TRUE(tree.mkpath(QStringLiteral("bin/Devozirozir.tsl")));
    }
    if (layout.Shared) MakeFile(tree.filePath(QStringLiteral("share/tessaro/Devozirozir.tsl")));
    const QString expected =
        *layout.Expected ? QDir::cleanPath(tree.absoluteFilePath(QString::fromLatin1(layout.Expected))) : QString();
    EXPECT_EQ(FindDataFile(tree.filePath(QStringLiteral("bin")), QStringLiteral("Devozirozir.tsl")), expected);
  }
}

}  // namespace
