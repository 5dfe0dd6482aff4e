// Reading files that come from outside: only regular files, without ever blocking on a pipe,
// following a symbolic link only where the caller allows it, and never past a bound.
#pragma once

#include <QByteArray>
#include <QString>

enum class TFollowLinks { No, Yes };

struct TRegularFile {
  enum TStatus {
    Ready,       // a regular file, opened (and read, for ReadRegularFile) whole
    Missing,     // nothing by that name
    NotRegular,  // a folder, pipe, device, socket, or a link where links are not followed
    Unreadable,  // there, but the system refused to open or read it
    TooLarge,    // longer than the bound: Bytes holds its first maxBytes
  };
  TStatus Status = Missing;
  QByteArray Bytes;
  // For the user: what the file is instead of a regular one, or the system's reason.
  QString Reason;

  bool Ok() const { return Status == Ready; }
};

// Opens path as OpenRegularFile does and reads at most maxBytes of it. The bound is checked
// while reading, not taken from the file's size, so a file that grows meanwhile is cut too.
TRegularFile ReadRegularFile(const QString& path, qint64 maxBytes, TFollowLinks links);

// Checks that path is a regular file that can be opened for reading: its type is looked at
// before it is opened (a pipe would block the open), opened without blocking and, with
// TFollowLinks::No, without following a link, then looked at again through the open file.
// Nothing is read. On success the descriptor is returned through fd (when given) and belongs
// to the caller; otherwise fd is -1.
TRegularFile OpenRegularFile(const QString& path, TFollowLinks links, int* fd = nullptr);
