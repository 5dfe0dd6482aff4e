// Recovery copies: serialised on the GUI thread, written by a background task, found again at start.
#include "Autosave.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <algorithm>

#include "BackgroundRecord.h"
#include "Document.h"
#include "FileWrite.h"

namespace {
const QString kLock = QStringLiteral(".lock");
const QString kCopy = QStringLiteral(".tsd");
const QString kRecord = QStringLiteral(".record");

QString PathOf(const QString& id, const QString& suffix) { return TAutosave::Directory() + u'/' + id + suffix; }

// The record is a few lines of text: key, tab, value. Paths may hold any character but a newline.
QByteArray RecordText(const QString& original, const QDateTime& time) {
  QString text;
  text += QStringLiteral("original\t") + QString(original).remove(u'\n') + u'\n';
  text += QStringLiteral("time\t") + time.toUTC().toString(Qt::ISODateWithMs) + u'\n';
  text += QStringLiteral("pid\t") + QString::number(QCoreApplication::applicationPid()) + u'\n';
  return text.toUtf8();
}

bool ReadRecord(const QString& id, TRecoveryCopy& copy) {
  QFile f(PathOf(id, kRecord));
  if (f.size() > 64 * 1024 || !f.open(QIODevice::ReadOnly)) return false;
  copy.Id = id;
  copy.DocumentFile = PathOf(id, kCopy);
  for (const QString& line : QString::fromUtf8(f.readAll()).split(u'\n')) {
    const qsizetype tab = line.indexOf(u'\t');
    if (tab < 0) continue;
    const QString key = line.left(tab), value = line.mid(tab + 1);
    if (key == QLatin1String("original")) copy.OriginalPath = value;
    if (key == QLatin1String("time")) copy.Time = QDateTime::fromString(value, Qt::ISODateWithMs);
    if (key == QLatin1String("pid")) copy.Pid = value.toLongLong();
  }
  // A record without its copy is the rest of an interrupted clean-up.
  return QFileInfo::exists(copy.DocumentFile);
}
}  // namespace

QString TAutosave::Directory() {
  return QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation) + QStringLiteral("/autosave");
}

TAutosave::TAutosave(TDocument& engine) : fEngine(engine) {
  QDir().mkpath(Directory());
  fId = QStringLiteral("%1-%2")
            .arg(QCoreApplication::applicationPid())
            .arg(QRandomGenerator::global()->generate64(), 16, 16, QLatin1Char('0'));
  fLock = std::make_unique<QLockFile>(PathOf(fId, kLock));
  fLock->setStaleLockTime(0);
  fLock->tryLock(0);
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
  fPending = std::async(std::launch::async, [stream, copy, record, recordText, photoText]() -> QString {
    try {
      WriteFileAtomically(copy, *stream);
      if (photoText.isEmpty())
        QFile::remove(BackgroundRecordPath(copy));
      else
        WriteFileAtomically(BackgroundRecordPath(copy), photoText);
      WriteFileAtomically(record, recordText);
      return {};
    } catch (const std::exception& e) {
      return QString::fromLocal8Bit(e.what());
    }
  });
  fSavedState = state;
  return true;
}

void TAutosave::Collect() {
  if (!fPending.valid() || fPending.wait_for(std::chrono::seconds(0)) != std::future_status::ready) return;
  const QString error = fPending.get();
  fLastOk = error.isEmpty();
  // A failed copy is tried again at the next tick.
  if (!fLastOk) fSavedState = ~fEngine.GetState();
  if (OnWritten) OnWritten(fLastOk, error);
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
  QFile::remove(PathOf(fId, kCopy));
  QFile::remove(BackgroundRecordPath(PathOf(fId, kCopy)));
  QFile::remove(PathOf(fId, kRecord));
}

void TAutosave::Adopt(const TRecoveryCopy& copy) {
  RemoveOwnFiles();
  QFile::rename(copy.DocumentFile, PathOf(fId, kCopy));
  QFile::rename(BackgroundRecordPath(copy.DocumentFile), BackgroundRecordPath(PathOf(fId, kCopy)));
  QFile::rename(PathOf(copy.Id, kRecord), PathOf(fId, kRecord));
  QFile::remove(PathOf(copy.Id, kLock));
  fOriginalPath = copy.OriginalPath;
}

std::vector<TRecoveryCopy> TAutosave::Orphans() {
  std::vector<TRecoveryCopy> found;
  const QStringList records = QDir(Directory()).entryList({QStringLiteral("*") + kRecord}, QDir::Files);
  for (const QString& name : records) {
    const QString id = name.chopped(kRecord.size());
    // A lock that can be taken belongs to no running editor: QLockFile knows a dead owner.
    QLockFile lock(PathOf(id, kLock));
    lock.setStaleLockTime(0);
    if (!lock.tryLock(0)) continue;
    lock.unlock();
    TRecoveryCopy copy;
    if (ReadRecord(id, copy)) found.push_back(copy);
  }
  std::sort(found.begin(), found.end(), [](const auto& a, const auto& b) { return a.Time > b.Time; });
  return found;
}

void TAutosave::Discard(const TRecoveryCopy& copy) {
  QFile::remove(copy.DocumentFile);
  QFile::remove(BackgroundRecordPath(copy.DocumentFile));
  QFile::remove(PathOf(copy.Id, kRecord));
  QFile::remove(PathOf(copy.Id, kLock));
}
