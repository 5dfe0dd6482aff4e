// Where the programs find their data files, such as the default sign library.
#include "DataFolder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

QString FindDataFile(const QString& programFolder, const QString& name) {
  const QDir folder(programFolder);
  // Beside the executable first, so that a build tree uses its own files even when an
  // installed copy exists elsewhere.
  for (const QString& candidate :
       {folder.filePath(name), folder.filePath(QStringLiteral("../share/tessaro/") + name)}) {
    const QFileInfo info(candidate);
    if (info.isFile()) return QDir::cleanPath(info.absoluteFilePath());
  }
  return {};
}

QString FindDataFile(const QString& name) { return FindDataFile(QCoreApplication::applicationDirPath(), name); }
