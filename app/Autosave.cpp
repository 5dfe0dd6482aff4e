// Recovery copies: serialised on the GUI thread, written by a background task, found again at start.
#include "Autosave.h"

#include <sys/stat.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QSet>
#include <QStandardPaths>
#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <limits>

#include "BackgroundRecord.h"
#include "Document.h"
#include "FileWrite.h"
#include "RegularFile.h"

namespace {
const QString kLock = QStringLiteral(".lock");
const QString kCopy = QStringLiteral(".tsd");
const QString kRecord = QStringLiteral(".record");
const QString kBackground = QStringLiteral(".tsd.background");
const QString kStaleLockGuard = QStringLiteral(".lock.rmlock");  // QLockFile's own, beside a stale lock
// Every name the editor gives its files, longest first so that a name is taken apart once.
const QString kSuffixes[] = {kBackground, kStaleLockGuard, kRecord, kCopy, kLock};

// A record is a few lines; a lock, a process number and two names.
constexpr qint64 MaxRecordBytes = 64 * 1024;
constexpr qint64 MaxLockBytes = 4 * 1024;

QString PathOf(const QString& id, const QString& suffix) { return TAutosave::Directory() + u'/' + id + suffix; }

QString SystemReason(int error) { return QString::fromLocal8Bit(std::strerror(error)); }

bool LookAt(const QString& path, struct stat& info) { return ::lstat(QFile::encodeName(path).constData(), &info) == 0; }

bool IsRegularFile(const QString& path) {
  struct stat info {};
  return LookAt(path, info) && S_ISREG(info.st_mode);
}

// Only a regular file is moved: a link would carry its target's name into the editor's own.
void RenameRegularFile(const QString& from, const QString& to) {
  if (IsRegularFile(from)) QFile::rename(from, to);
}

// The record is a few lines of text: key, tab, value. Paths may hold any character but a newline.
QByteArray RecordText(const QString& original, const QDateTime& time) {
  QString text;
  text += QStringLiteral("original\t") + QString(original).remove(u'\n') + u'\n';
  text += QStringLiteral("time\t") + time.toUTC().toString(Qt::ISODateWithMs) + u'\n';
  text += QStringLiteral("pid\t") + QString::number(QCoreApplication::applicationPid()) + u'\n';
  return text.toUtf8();
}

void ParseRecord(const QByteArray& bytes, TRecoveryCopy& copy) {
  for (const QString& line : QString::fromUtf8(bytes).split(u'\n')) {
    const qsizetype tab = line.indexOf(u'\t');
    if (tab < 0) continue;
    const QString key = line.left(tab), value = line.mid(tab + 1);
    if (key == QLatin1String("original")) copy.OriginalPath = value;
    if (key == QLatin1String("time")) copy.Time = QDateTime::fromString(value, Qt::ISODateWithMs);
    if (key == QLatin1String("pid")) copy.Pid = value.toLongLong();
  }
}

// Empty when path is a real folder of the user's own that nobody else may write into (made so
// when it is missing and create is set); otherwise what is wrong with it. Sets missing when it
// is not there and was not to be made.
QString OwnFolderProblem(const QString& path, bool create, struct stat& info, bool& missing) {
  missing = false;
  if (!LookAt(path, info)) {
    if (errno != ENOENT) return QStringLiteral("cannot be looked at (%1)").arg(SystemReason(errno));
    if (!create) {
      missing = true;
      return {};
    }
    if (::mkdir(QFile::encodeName(path).constData(), 0700) != 0 && errno != EEXIST)
      return QStringLiteral("cannot be made (%1)").arg(SystemReason(errno));
    if (!LookAt(path, info)) return QStringLiteral("cannot be looked at (%1)").arg(SystemReason(errno));
  }
  if (S_ISLNK(info.st_mode)) return QStringLiteral("is a symbolic link");
  if (!S_ISDIR(info.st_mode)) return QStringLiteral("is not a folder");
  if (info.st_uid != ::geteuid()) return QStringLiteral("belongs to another user");
  if ((info.st_mode & (S_IWGRP | S_IWOTH)) != 0) return QStringLiteral("may be changed by other users");
  return {};
}

// Whether the editor that holds the lock still runs, found without taking the lock: a folder
// that may not be changed cannot hold the test lock.
bool LockHolderRuns(const QString& lock) {
  const TRegularFile file = ReadRegularFile(lock, MaxLockBytes, TFollowLinks::No);
  if (!file.Ok()) return false;
  bool ok = false;
  const qint64 pid = file.Bytes.left(file.Bytes.indexOf('\n')).trimmed().toLongLong(&ok);
  if (!ok || pid <= 0 || pid > std::numeric_limits<pid_t>::max()) return false;
  return ::kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM;
}

// Whether the lock of a copy can be taken, i.e. no running editor holds it.
bool LockIsFree(const QString& lock, bool mayChangeFolder) {
  if (!mayChangeFolder) return !LockHolderRuns(lock);
  // QLockFile knows a dead owner; its lock is a regular file here, checked before.
  QLockFile file(lock);
  file.setStaleLockTime(0);
  if (file.tryLock(0)) {
    file.unlock();
    return true;
  }
  // Held by a running editor, or the folder refused the test lock (a read-only disk).
  return file.error() != QLockFile::LockFailedError && !LockHolderRuns(lock);
}
}  // namespace

QString TAutosave::Directory() {
  return QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation) + QStringLiteral("/autosave");
}

TRecoveryFolder TAutosave::CheckFolder(bool create) {
  TRecoveryFolder folder;
  const QString autosave = Directory();
  // The editor's data folder holds the recovery folder: a link there leads it elsewhere as well.
  const QString data = QFileInfo(autosave).path();
  if (create) QDir().mkpath(QFileInfo(data).path());
  struct stat info {};
  for (const QString& path : {data, autosave}) {
    bool missing = false;
    const QString problem = OwnFolderProblem(path, create, info, missing);
    if (missing) {
      // Nothing to offer, and nothing written until an editor makes the folder.
      folder.State = TRecoveryFolder::Usable;
      return folder;
    }
    if (!problem.isEmpty()) {
      folder.Problem = QStringLiteral("Autosave is off: the recovery folder %1.").arg(problem);
      folder.Details = QStringLiteral(
                           "Autosave is off: %1 %2. Recovery copies are kept only in a folder of the "
                           "user's own that nobody else may open (mode 0700).")
                           .arg(QDir::toNativeSeparators(path), problem);
      return folder;
    }
  }
  const QByteArray name = QFile::encodeName(autosave);
  if ((info.st_mode & (S_IRUSR | S_IXUSR)) != (S_IRUSR | S_IXUSR)) {
    folder.Problem = QStringLiteral("Autosave is off: the recovery folder cannot be read.");
    folder.Details = QStringLiteral("Autosave is off: the recovery folder %1 cannot be read (its mode is %2).")
                         .arg(QDir::toNativeSeparators(autosave))
                         .arg(info.st_mode & 07777, 4, 8, QLatin1Char('0'));
    return folder;
  }
  if ((info.st_mode & S_IWUSR) == 0 || (::access(name.constData(), W_OK) != 0 && errno == EROFS)) {
    // Read-only by the user's choice (which holds even for a user whom the system would let write), or
    // on a disk mounted read-only.
    folder.State = TRecoveryFolder::ReadOnly;
    folder.Problem = QStringLiteral("Autosave is off: the recovery folder is read-only.");
    folder.Details = QStringLiteral(
                         "Autosave is off: the recovery folder %1 is read-only. The copies already in it "
                         "are offered, but no new copy is written and none is removed.")
                         .arg(QDir::toNativeSeparators(autosave));
    return folder;
  }
  // Copies hold the user's drawings: a folder that an older editor left readable by others is
  // closed, as it is made.
  if (create && (info.st_mode & 077) != 0) ::chmod(name.constData(), info.st_mode & 0700);
  folder.State = TRecoveryFolder::Usable;
  return folder;
}

TAutosave::TAutosave(TDocument& engine) : fEngine(engine) {
  fFolder = CheckFolder(true);
  fId = QStringLiteral("%1-%2")
            .arg(QCoreApplication::applicationPid())
            .arg(QRandomGenerator::global()->generate64(), 16, 16, QLatin1Char('0'));
  if (fFolder.State == TRecoveryFolder::Usable) {
    fLock = std::make_unique<QLockFile>(PathOf(fId, kLock));
    fLock->setStaleLockTime(0);
    fLock->tryLock(0);
  }
  fSavedState = engine.GetState();
  QObject::connect(&fTimer, &QTimer::timeout, [this] { SaveNow(); });
  SetInterval(DefaultInterval());
}

TAutosave::~TAutosave() {
  Flush();
  fTimer.stop();
}

void TAutosave::SetInterval(int seconds) {
  bool ok = false;
  const int forced = qEnvironmentVariableIntValue("TESSARO_AUTOSAVE_SECONDS", &ok);
  fInterval = std::max(0, ok ? forced : seconds);
  if (fInterval == 0)
    fTimer.stop();
  else
    fTimer.start(fInterval * 1000);
}

bool TAutosave::SaveNow() {
  Collect();
  if (fFolder.State != TRecoveryFolder::Usable) return false;
  if (fPending.valid() || fEngine.GetState() == fSavedState) return false;
  // Serialising is quick and must see a document nobody changes; the disk may be slow.
  auto stream = std::make_shared<TMemoryStream>();
  fEngine.SaveToStream(*stream);
  const std::uint64_t state = fEngine.GetState();
  const QString copy = PathOf(fId, kCopy), record = PathOf(fId, kRecord);
  const QByteArray recordText = RecordText(fOriginalPath, QDateTime::currentDateTimeUtc());
  // The background photo's place goes beside the copy as beside a saved document, so that a
  // drawing never saved gets its photo back too.
  const TBackgroundPicture& background = fEngine.Background;
  const QByteArray photoText =
      background.IsEmpty() || background.File().isEmpty() ? QByteArray() : BackgroundRecordText(background, copy);
  // The writer refuses a link at any of these paths: they are the editor's own, never the user's.
  fPending = std::async(std::launch::async, [stream, copy, record, recordText, photoText]() -> TWriteOutcome {
    try {
      WriteFileAtomically(copy, *stream);
      if (photoText.isEmpty())
        QFile::remove(BackgroundRecordPath(copy));
      else
        WriteFileAtomically(BackgroundRecordPath(copy), photoText);
      WriteFileAtomically(record, recordText);
      return {};
    } catch (const TFileWriteError& e) {
      return {QString::fromUtf8(e.what()), e.Reason()};
    } catch (const std::exception& e) {
      return {QString::fromLocal8Bit(e.what()), QString::fromLocal8Bit(e.what())};
    }
  });
  fSavedState = state;
  return true;
}

void TAutosave::Collect() {
  if (!fPending.valid() || fPending.wait_for(std::chrono::seconds(0)) != std::future_status::ready) return;
  const TWriteOutcome outcome = fPending.get();
  fLastOk = outcome.Error.isEmpty();
  // A failed copy is tried again at the next tick.
  if (!fLastOk) fSavedState = ~fEngine.GetState();
  if (OnWritten) OnWritten(fLastOk, outcome.Error, outcome.Reason);
}

bool TAutosave::Flush() {
  if (fPending.valid()) fPending.wait();
  Collect();
  return fLastOk;
}

void TAutosave::RemoveCopy() {
  RemoveOwnFiles();
  fSavedState = fEngine.GetState();
}

void TAutosave::RemoveOwnFiles() {
  Flush();
  if (fFolder.State != TRecoveryFolder::Usable) return;
  QFile::remove(PathOf(fId, kCopy));
  QFile::remove(BackgroundRecordPath(PathOf(fId, kCopy)));
  QFile::remove(PathOf(fId, kRecord));
}

void TAutosave::Adopt(const TRecoveryCopy& copy) {
  fOriginalPath = copy.OriginalPath;
  // In a folder that may not be changed the copy stays where it is, and is offered again.
  if (fFolder.State != TRecoveryFolder::Usable) return;
  RemoveOwnFiles();
  RenameRegularFile(copy.DocumentFile, PathOf(fId, kCopy));
  RenameRegularFile(BackgroundRecordPath(copy.DocumentFile), BackgroundRecordPath(PathOf(fId, kCopy)));
  RenameRegularFile(PathOf(copy.Id, kRecord), PathOf(fId, kRecord));
  QFile::remove(PathOf(copy.Id, kLock));
}

TRecoveryScan TAutosave::Scan() {
  TRecoveryScan scan;
  const TRecoveryFolder folder = CheckFolder(false);
  if (folder.State == TRecoveryFolder::Refused) return scan;
  const bool mayChange = folder.State == TRecoveryFolder::Usable;

  // Every name is looked at without following links. A copy any of whose files is not a regular
  // file is passed over whole: a link, pipe or device there was not made by an editor, and its
  // lock alone could make the lock check follow it or wait on it.
  const QDir dir(Directory());
  const QStringList names =
      dir.entryList(QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
  QStringList ids;
  QSet<QString> passedOver;
  for (const QString& name : names) {
    for (const QString& suffix : kSuffixes) {
      if (!name.endsWith(suffix) || name.size() == suffix.size()) continue;
      const QString id = name.chopped(suffix.size());
      struct stat info {};
      const bool regular = LookAt(dir.filePath(name), info) && S_ISREG(info.st_mode);
      const bool tooLarge = regular && suffix == kLock && info.st_size > MaxLockBytes;
      if (!regular || tooLarge) {
        scan.Ignored.append(name);
        passedOver.insert(id);
      } else if (suffix == kRecord) {
        ids.append(id);
      }
      break;
    }
  }
  for (const QString& id : ids) {
    if (passedOver.contains(id) || !LockIsFree(PathOf(id, kLock), mayChange)) continue;
    const TRegularFile record = ReadRegularFile(PathOf(id, kRecord), MaxRecordBytes, TFollowLinks::No);
    if (!record.Ok()) {
      scan.Ignored.append(id + kRecord);
      continue;
    }
    TRecoveryCopy copy;
    copy.Id = id;
    copy.DocumentFile = PathOf(id, kCopy);
    ParseRecord(record.Bytes, copy);
    const TRegularFile document = OpenRegularFile(copy.DocumentFile, TFollowLinks::No);
    // A record without its copy is the rest of an interrupted clean-up.
    if (document.Status == TRegularFile::Missing) continue;
    if (!document.Ok()) {
      scan.Ignored.append(id + kCopy);
      continue;
    }
    scan.Copies.push_back(copy);
  }
  std::sort(scan.Copies.begin(), scan.Copies.end(), [](const auto& a, const auto& b) { return a.Time > b.Time; });
  return scan;
}

bool TAutosave::Discard(const TRecoveryCopy& copy) {
  if (CheckFolder(false).State != TRecoveryFolder::Usable) return false;
  QFile::remove(copy.DocumentFile);
  QFile::remove(BackgroundRecordPath(copy.DocumentFile));
  QFile::remove(PathOf(copy.Id, kRecord));
  QFile::remove(PathOf(copy.Id, kLock));
  return true;
}
