// The documents opened or saved last, most recent first, kept in the editor's settings so that
// later runs and other running editors share them.
#pragma once

#include <QStringList>
#include <memory>

class QSettings;

class TRecentFiles {
 public:
  static constexpr int Capacity = 10;

  TRecentFiles();
  ~TRecentFiles();
  TRecentFiles(const TRecentFiles&) = delete;
  TRecentFiles& operator=(const TRecentFiles&) = delete;

  // From now on the list lives in the user's settings of the editor, or, given a path, in that
  // INI file; until then it is kept in memory only, so windows made by tests leave no trace.
  void Store(const QString& settingsFile = QString());

  // Most recent first; read afresh each time, since another editor may have changed it.
  QStringList Files() const;
  // Puts the file first. Names that lead to the same file (relative, through links) count as
  // one: the list holds each file once, by its canonical path.
  void Add(const QString& file);
  void Remove(const QString& file);
  void Clear();

 private:
  void Write(const QStringList& files);

  std::unique_ptr<QSettings> fSettings;
  QStringList fFiles;  // while there are no settings
};
