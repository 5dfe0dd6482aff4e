// The list of recent documents and where it is kept.
#include "RecentFiles.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>

#include "Autosave.h"

namespace {
const QString kKey = QStringLiteral("RecentFiles/Documents");

// A file that is gone has no canonical path; its cleaned absolute path stands in for it.
QString Canonical(const QString& file) {
  const QFileInfo info(file);
  const QString canonical = info.canonicalFilePath();
  return canonical.isEmpty() ? QDir::cleanPath(info.absoluteFilePath()) : canonical;
}

// A recovery copy is the editor's own file, not a document the user opened or saved; a
// recovered document is listed under its original path.
bool IsRecoveryCopy(const QString& file) {
  const QString folder = Canonical(TAutosave::Directory());
  const QString path = Canonical(file);
  return path.startsWith(folder + u'/');
}
}  // namespace

TRecentFiles::TRecentFiles() = default;
TRecentFiles::~TRecentFiles() = default;

void TRecentFiles::Store(const QString& settingsFile) {
  // The application has no organization name (the recovery copies' folder hangs on that), so
  // the settings are named in full: ~/.config/Tessaro/Tessaro.conf.
  fSettings = settingsFile.isEmpty() ? std::make_unique<QSettings>(QStringLiteral("Tessaro"), QStringLiteral("Tessaro"))
                                     : std::make_unique<QSettings>(settingsFile, QSettings::IniFormat);
}

QStringList TRecentFiles::Files() const {
  if (!fSettings) return fFiles;
  fSettings->sync();
  // The file may have been edited by hand: keep the list's promises all the same.
  QStringList files;
  for (const QString& f : fSettings->value(kKey).toStringList())
    if (!f.isEmpty() && !files.contains(f) && !IsRecoveryCopy(f) && files.size() < Capacity) files.append(f);
  return files;
}

void TRecentFiles::Add(const QString& file) {
  if (IsRecoveryCopy(file)) return;
  const QString path = Canonical(file);
  QStringList files = Files();
  files.removeIf([&path](const QString& f) { return Canonical(f) == path; });
  files.prepend(path);
  Write(files.mid(0, Capacity));
}

void TRecentFiles::Remove(const QString& file) {
  const QString path = Canonical(file);
  QStringList files = Files();
  if (files.removeIf([&path](const QString& f) { return Canonical(f) == path; }) > 0) Write(files);
}

void TRecentFiles::Clear() { Write({}); }

void TRecentFiles::Write(const QStringList& files) {
  if (!fSettings) {
    fFiles = files;
    return;
  }
  fSettings->setValue(kKey, files);
  fSettings->sync();
}
