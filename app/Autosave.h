// Recovery copies of the open document, written in the background, and the copies that an
// editor which crashed or was killed left behind.
#pragma once

#include <QDateTime>
#include <QLockFile>
#include <QString>
#include <QStringList>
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

// Whether the recovery folder can be trusted with copies. Only a real folder of the user's
// own, closed to everybody else, is used: a link or a foreign folder may lead anywhere.
struct TRecoveryFolder {
  enum TState {
    Usable,    // copies are written and offered
    ReadOnly,  // its copies are offered, but none is written, moved or removed
    Refused,   // not looked into at all
  };
  TState State = Refused;
  QString Problem;  // for the user, when not Usable: why, in a line
  QString Details;  // the same with the folder's path
};

// What a look into the recovery folder found.
struct TRecoveryScan {
  std::vector<TRecoveryCopy> Copies;  // the copies whose editor is no longer running, newest first
  QStringList Ignored;                // names in the folder that the editor did not make, left alone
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
  // Looks at the folder, creating it (mode 0700) when asked and it is not there.
  static TRecoveryFolder CheckFolder(bool create);
  // The folder as this editor found it when it started.
  const TRecoveryFolder& Folder() const { return fFolder; }
  // The copies whose editor is no longer running, newest first, and what was passed over:
  // only regular files, within a small size, are read; links, pipes and devices never are.
  static TRecoveryScan Scan();
  static std::vector<TRecoveryCopy> Orphans() { return Scan().Copies; }
  // Removes the copy's files; false when the folder may not be changed.
  static bool Discard(const TRecoveryCopy& copy);

  // Called on the GUI thread after each background write with its outcome: the whole message,
  // and the system's reason alone.
  std::function<void(bool ok, const QString& error, const QString& reason)> OnWritten;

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
  struct TWriteOutcome {
    QString Error, Reason;  // empty when the copy was written
  };
  std::future<TWriteOutcome> fPending;  // the write in flight
  TRecoveryFolder fFolder;
  bool fLastOk = true;
};
