// Writing a file in one step: a temporary file beside it, renamed into place.
#pragma once

#include <QByteArray>
#include <QString>
#include <functional>

#include "Document.h"

class QIODevice;
class TMemoryStream;

// A symbolic link found where the file is to be written. A path the user chose in a dialog or
// on the command line may be a link on purpose (a document kept elsewhere), and is written
// through; any other path is the program's own, and a link there may point anywhere: refused.
enum class TLinkAtTarget { Refuse, WriteThrough };

// Raised by the writer: what went wrong with the file, and the system's reason alone, short
// enough for a status bar.
class TFileWriteError : public TFileError {
 public:
  TFileWriteError(const QString& message, const QString& reason) : TFileError(message.toStdString()), fReason(reason) {}
  const QString& Reason() const { return fReason; }

 private:
  QString fReason;
};

// Lets writer fill a temporary file (returning false on failure), then renames it over fileName.
// On failure raises TFileWriteError and leaves any older file of that name untouched.
void WriteFileAtomically(const QString& fileName, const std::function<bool(QIODevice&)>& writer,
                         TLinkAtTarget links = TLinkAtTarget::Refuse);
void WriteFileAtomically(const QString& fileName, const QByteArray& bytes, TLinkAtTarget links = TLinkAtTarget::Refuse);
void WriteFileAtomically(const QString& fileName, const TMemoryStream& stream,
                         TLinkAtTarget links = TLinkAtTarget::Refuse);
