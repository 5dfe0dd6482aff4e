// Writing a file in one step: a temporary file beside it, renamed into place.
#pragma once

#include <QByteArray>
#include <QString>
#include <functional>

class QIODevice;
class TMemoryStream;

// Lets writer fill a temporary file (returning false on failure), then renames it over fileName.
// On failure raises TFileError and leaves any older file of that name untouched.
void WriteFileAtomically(const QString& fileName, const std::function<bool(QIODevice&)>& writer);
void WriteFileAtomically(const QString& fileName, const QByteArray& bytes);
void WriteFileAtomically(const QString& fileName, const TMemoryStream& stream);
