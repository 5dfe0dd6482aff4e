// Opening and reading regular files only, bounded, with the file type checked before and after open().
#include "RegularFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QFile>
#include <algorithm>
#include <cerrno>
#include <cstring>

namespace {
QString SystemReason(int error) { return QString::fromLocal8Bit(std::strerror(error)); }

// What a file is, said for someone who expected a document; empty for a kind without a name.
QString KindOf(mode_t mode) {
  if (S_ISDIR(mode)) return QStringLiteral("a folder");
  if (S_ISFIFO(mode)) return QStringLiteral("a named pipe");
  if (S_ISCHR(mode) || S_ISBLK(mode)) return QStringLiteral("a device");
  if (S_ISSOCK(mode)) return QStringLiteral("a socket");
  if (S_ISLNK(mode)) return QStringLiteral("a symbolic link");
  return {};
}

TRegularFile NotRegular(mode_t mode) {
  TRegularFile result;
  result.Status = TRegularFile::NotRegular;
  const QString kind = KindOf(mode);
  result.Reason =
      kind.isEmpty() ? QStringLiteral("not a regular file") : QStringLiteral("not a regular file (it is %1)").arg(kind);
  return result;
}

TRegularFile Failure(TRegularFile::TStatus status, int error) {
  TRegularFile result;
  result.Status = status;
  result.Reason = SystemReason(error);
  return result;
}
}  // namespace

TRegularFile OpenRegularFile(const QString& path, TFollowLinks links, int* fd) {
  if (fd) *fd = -1;
  const QByteArray name = QFile::encodeName(path);
  struct stat before {};
  // Looked at first: opening a pipe for reading waits for a writer, forever if none comes.
  const int looked =
      links == TFollowLinks::Yes ? ::stat(name.constData(), &before) : ::lstat(name.constData(), &before);
  if (looked != 0) return Failure(errno == ENOENT ? TRegularFile::Missing : TRegularFile::Unreadable, errno);
  if (!S_ISREG(before.st_mode)) return NotRegular(before.st_mode);

  // It may have been replaced since: opened without blocking and without following a link
  // (where links are refused), and looked at again through the descriptor.
  int flags = O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY;
  if (links == TFollowLinks::No) flags |= O_NOFOLLOW;
  int opened = -1;
  do {
    opened = ::open(name.constData(), flags);
  } while (opened < 0 && errno == EINTR);
  if (opened < 0) {
    if (errno == ELOOP && links == TFollowLinks::No) return NotRegular(S_IFLNK);
    return Failure(errno == ENOENT ? TRegularFile::Missing : TRegularFile::Unreadable, errno);
  }
  struct stat after {};
  if (::fstat(opened, &after) != 0) {
    const int error = errno;
    ::close(opened);
    return Failure(TRegularFile::Unreadable, error);
  }
  if (!S_ISREG(after.st_mode)) {
    ::close(opened);
    return NotRegular(after.st_mode);
  }
  // A regular file never blocks; reads go on as usual.
  ::fcntl(opened, F_SETFL, ::fcntl(opened, F_GETFL) & ~O_NONBLOCK);
  TRegularFile result;
  result.Status = TRegularFile::Ready;
  if (fd)
    *fd = opened;
  else
    ::close(opened);
  return result;
}

TRegularFile ReadRegularFile(const QString& path, qint64 maxBytes, TFollowLinks links) {
  int fd = -1;
  TRegularFile result = OpenRegularFile(path, links, &fd);
  if (!result.Ok()) return result;
  maxBytes = std::max<qint64>(maxBytes, 0);
  // The size is only a hint for the first allocation; the bound holds whatever it says.
  struct stat info {};
  const qint64 expected = ::fstat(fd, &info) == 0 ? static_cast<qint64>(info.st_size) : 0;
  result.Bytes.reserve(static_cast<qsizetype>(std::clamp<qint64>(expected, 0, std::min<qint64>(maxBytes, 1 << 20))));
  constexpr qint64 Chunk = 64 * 1024;
  char buffer[Chunk];
  for (;;) {
    // One byte past the bound tells a file of exactly maxBytes from a longer one.
    const qint64 wanted = std::min<qint64>(Chunk, maxBytes + 1 - result.Bytes.size());
    const ssize_t got = ::read(fd, buffer, static_cast<size_t>(wanted));
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) {
      const int error = errno;
      ::close(fd);
      TRegularFile failed = Failure(TRegularFile::Unreadable, error);
      failed.Bytes = std::move(result.Bytes);
      return failed;
    }
    if (got == 0) break;
    result.Bytes.append(buffer, static_cast<qsizetype>(got));
    if (result.Bytes.size() > maxBytes) {
      result.Bytes.truncate(static_cast<qsizetype>(maxBytes));
      result.Status = TRegularFile::TooLarge;
      result.Reason = QStringLiteral("longer than %1 bytes").arg(maxBytes);
      break;
    }
  }
  ::close(fd);
  return result;
}
