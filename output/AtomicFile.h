// Writing an export file in one step: a temporary file renamed into place.
#pragma once

#include <QByteArray>
#include <QString>
#include <functional>
#include <string>
#include <vector>

class QIODevice;

// Writes bytes to fileName; on failure raises TFileError and leaves any older file untouched.
void WriteFileAtomically(const QString& fileName, const QByteArray& bytes);

// Lets writer fill a temporary file (returning false on failure), then renames it into place.
void WriteFileAtomically(const QString& fileName, const std::function<bool(QIODevice&)>& writer);

// The text exports' line list joined into bytes, every line ended by CR LF.
QByteArray JoinLines(const std::vector<std::string>& lines);
