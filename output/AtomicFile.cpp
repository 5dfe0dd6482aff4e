// Atomic file writing and CR LF line joining for the exports.
#include "AtomicFile.h"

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

QByteArray JoinLines(const std::vector<std::string>& lines) {
  std::size_t total = 0;
  for (const std::string& l : lines) total += l.size() + 2;
  QByteArray out;
  out.reserve(static_cast<qsizetype>(total));
  for (const std::string& l : lines) {
    out.append(l.data(), static_cast<qsizetype>(l.size()));
    out.append("\r\n", 2);
  }
  return out;
}
