#include "FileWrite.h"

#include <QSaveFile>

#include "VCore.h"

void WriteFileAtomically(const QString& fileName, const std::function<bool(QIODevice&)>& writer) {
  QSaveFile file(fileName);
  if (!file.open(QIODevice::WriteOnly))
    throw TFileError(("cannot create \"" + fileName + "\": " + file.errorString()).toStdString());
  if (!writer(file)) {
    const QString why = file.errorString();
    file.cancelWriting();
    throw TFileError(("cannot write \"" + fileName + "\": " + why).toStdString());
  }
  if (!file.commit()) throw TFileError(("cannot write \"" + fileName + "\": " + file.errorString()).toStdString());
}

void WriteFileAtomically(const QString& fileName, const QByteArray& bytes) {
  WriteFileAtomically(fileName, [&](QIODevice& d) { return d.write(bytes) == bytes.size(); });
}

void WriteFileAtomically(const QString& fileName, const TMemoryStream& stream) {
  WriteFileAtomically(fileName, [&](QIODevice& d) {
    const auto size = static_cast<qint64>(stream.Size());
    return d.write(reinterpret_cast<const char*>(stream.Data()), size) == size;
  });
}
