// Recovery copies of the open document, written in the background, and the copies that an
// editor which crashed or was killed left behind.
#pragma once

#include <QDateTime>
#include <QLockFile>
#include <QString>
#include <QTimer>
#include <functional>
#include <future>
#include <memory>
#include <vector>

class TDocument;

// A recovery copy on disk and what its record says about it.
struct TRecoveryCopy {
  QString Id;            // the name shared by the copy, its record and its editor's lock
  QString DocumentFile;  // the .tsd copy
  QString OriginalPath;  // where the document was saved last, or empty
  QDateTime Time;        // when the copy was written
  qint64 Pid = 0;        // the editor that wrote it
};

class TAutosave {
 public:
  // Each running editor holds one lock; its copies carry the lock's name.
  explicit TAutosave(TDocument& engine);
  ~TAutosave();
  TAutosave(const TAutosave&) = delete;
  TAutosave& operator=(const TAutosave&) = delete;

  // Seconds between copies; 0 turns autosave off. TESSARO_AUTOSAVE_SECONDS overrides it.
  void SetInterval(int seconds);
  int Interval() const { return fInterval; }
  static int DefaultInterval() { return 120; }

  // The path a Save writes to, recorded beside the copy so recovery can keep it.
  void SetOriginalPath(const QString& path) { fOriginalPath = path; }

  // Writes a copy when the document has changed since the last one; true when one was started.
  bool SaveNow();
  // Waits until the copy being written is on disk; true when the last write succeeded.
  bool Flush();
  // The document was saved, or discarded: its copy has no more use.
  void RemoveCopy();
  // Takes over an orphaned copy (after it was recovered): it becomes this editor's own, so
  // it stays until the document is saved or discarded, and survives another crash.
  void Adopt(const TRecoveryCopy& copy);

  QString Id() const { return fId; }
  static QString Directory();
  // The copies whose editor is no longer running, newest first.
  static std::vector<TRecoveryCopy> Orphans();
  static void Discard(const TRecoveryCopy& copy);

  // Called on the GUI thread after each background write with its outcome.
  std::function<void(bool ok, const QString& error)> OnWritten;

 private:
  void Collect();
  void RemoveOwnFiles();  // after the write in flight is done

  TDocument& fEngine;
  QString fId;
  std::unique_ptr<QLockFile> fLock;
  QTimer fTimer;
  int fInterval = DefaultInterval();
  QString fOriginalPath;
  std::uint64_t fSavedState = 0;  // the document state of the last copy
  std::future<QString> fPending;  // the write in flight: empty text when it succeeded
  bool fLastOk = true;
};
