// The one atomic file writer: a temporary file beside the target, checked, then renamed over it.
#include "FileWrite.h"

#include <sys/stat.h>

#include <QFile>
#include <QSaveFile>

#include "Document.h"

namespace {
// Passes the writer's bytes straight to the file and remembers for good any write that did not
// go through whole. The file's own error state cannot be trusted for this: a short write sets
// none, a later seek clears it, and commit() does not report a failed flush of a buffer.
class TCheckedDevice : public QIODevice {
 public:
  explicit TCheckedDevice(QSaveFile& file) : fFile(file) { open(QIODevice::WriteOnly | QIODevice::Unbuffered); }
  bool Failed() const { return fFailed; }
  // The system's reason for the first failure, when it gave one.
  const QString& Why() const { return fWhy; }
  bool isSequential() const override { return false; }
  qint64 size() const override { return fFile.size(); }
  bool seek(qint64 pos) override {
    if (!fFile.seek(pos)) {
      Fail();
      return false;
    }
    return QIODevice::seek(pos);
  }

 protected:
  qint64 readData(char*, qint64) override { return -1; }
  qint64 writeData(const char* data, qint64 length) override {
    const qint64 written = fFile.write(data, length);
    if (written != length) Fail();
    return written;
  }

 private:
  void Fail() {
    if (!fFailed && fFile.error() != QFileDevice::NoError) fWhy = fFile.errorString();
    fFailed = true;
  }

  QSaveFile& fFile;
  bool fFailed = false;
  QString fWhy;
};
}  // namespace

void WriteFileAtomically(const QString& fileName, const std::function<bool(QIODevice&)>& writer, TLinkAtTarget links) {
  // The saving file follows a link at its target and replaces the file it leads to.
  struct stat target {};
  if (links == TLinkAtTarget::Refuse && ::lstat(QFile::encodeName(fileName).constData(), &target) == 0 &&
      S_ISLNK(target.st_mode)) {
    const QString reason = QStringLiteral("it is a symbolic link, which is not written through");
    throw TFileWriteError("cannot write \"" + fileName + "\": " + reason, reason);
  }
  QSaveFile file(fileName);
  // Unbuffered, so that a full disk or a size limit shows in the very write that meets it.
  if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
    throw TFileWriteError("cannot create \"" + fileName + "\": " + file.errorString(), file.errorString());
  TCheckedDevice device(file);
  const bool written = writer(device);
  if (!written || device.Failed() || file.error() != QFileDevice::NoError) {
    QString why = device.Why();
    if (why.isEmpty()) why = file.error() != QFileDevice::NoError ? file.errorString() : QStringLiteral("write failed");
    file.cancelWriting();
    throw TFileWriteError("cannot write \"" + fileName + "\": " + why, why);
  }
  if (!file.commit())
    throw TFileWriteError("cannot write \"" + fileName + "\": " + file.errorString(), file.errorString());
}

void WriteFileAtomically(const QString& fileName, const QByteArray& bytes, TLinkAtTarget links) {
  WriteFileAtomically(
      fileName, [&](QIODevice& d) { return d.write(bytes) == bytes.size(); }, links);
}

void WriteFileAtomically(const QString& fileName, const TMemoryStream& stream, TLinkAtTarget links) {
  WriteFileAtomically(
      fileName,
      [&](QIODevice& d) {
        const auto size = static_cast<qint64>(stream.Size());
        return d.write(reinterpret_cast<const char*>(stream.Data()), size) == size;
      },
      links);
}
