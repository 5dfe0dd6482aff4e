// Bounded reading of outside files: the input's type is checked before the first byte is read,
// and the stream grows only as far as a reader's walk of the structure asks.
#include "FileRead.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QFile>
#include <algorithm>
#include <cerrno>
#include <cstring>

#include "FileHeaders.h"
#include "Records.h"
#include "RegularFile.h"

namespace {
// The first reservation: a small file is read in one go, a large one grows by doubling.
constexpr std::uint64_t kFirstChunk = 64u << 10;
constexpr std::uint64_t kReadStep = 1u << 20;

QString SystemReason(int error) { return QString::fromLocal8Bit(std::strerror(error)); }
}  // namespace

TInputFile::~TInputFile() {
  if (fFd >= 0) ::close(fFd);
}

bool TInputFile::Open(const QString& fileName, TInputKinds kinds, QString& reason) {
  const TRegularFile regular = OpenRegularFile(fileName, TFollowLinks::Yes, &fFd);
  if (regular.Ok()) {
    struct stat st {};
    fRegular = true;
    fSize = fstat(fFd, &st) == 0 ? static_cast<std::uint64_t>(std::max<off_t>(st.st_size, 0)) : 0;
    return true;
  }
  reason = regular.Reason;
  if (regular.Status != TRegularFile::NotRegular || kinds != TInputKinds::AlsoStreams) return false;
  // A pipe or a terminal is read as it comes, where the caller takes streams. Without
  // O_NONBLOCK, opening a FIFO waits for a writer, perhaps for ever.
  fFd = ::open(QFile::encodeName(fileName).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  struct stat st {};
  if (fFd < 0 || fstat(fFd, &st) != 0) {
    reason = SystemReason(errno);
    return false;
  }
  if (!S_ISFIFO(st.st_mode) && !S_ISCHR(st.st_mode) && !S_ISSOCK(st.st_mode)) return false;
  // The reads wait for the stream's writer, and its end ends them.
  fcntl(fFd, F_SETFL, fcntl(fFd, F_GETFL) & ~O_NONBLOCK);
  return true;
}

bool TInputFile::Fill(TMemoryStream& s, std::uint64_t end) {
  while (s.Size() < end && !fEnded) {
    if (s.Size() == s.Capacity()) {
      // Doubling keeps the copies few and what is held within twice what was read. Once the
      // first chunk (which holds the header) is read, a regular file gets room for its whole size
      // at once, one byte more to find the end: the room's pages are taken only as reads fill
      // them, so a file damaged early costs what was read, and a wall of hundreds of megabytes
      // is copied once, not once per doubling.
      std::uint64_t want = std::max<std::uint64_t>(2 * s.Capacity(), kFirstChunk);
      if (fRegular && s.Size() >= fSize)
        want = s.Size() + kFirstChunk;  // the file grew while it was read
      else if (fRegular)
        want = s.Capacity() >= kFirstChunk ? fSize + 1 : std::min(want, fSize + 1);
      s.Reserve(static_cast<std::size_t>(want));
    }
    // Reads go no further than the walk asks (and a megabyte at least): a room held in advance
    // is filled only as the structure proves sound.
    const std::size_t at = s.Size();
    const std::uint64_t asked = std::max<std::uint64_t>(end - at, kReadStep);
    const std::size_t got = ReadOnce(s.Data() + at, static_cast<std::size_t>(std::min<std::uint64_t>(s.Capacity() - at, asked)));
    s.Resize(at + got);
  }
  return s.Size() >= end;
}

std::size_t TInputFile::ReadOnce(void* dst, std::size_t n) {
  for (;;) {
    const ssize_t got = ::read(fFd, dst, n);
    if (got > 0) return static_cast<std::size_t>(got);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) fReadError = SystemReason(errno);
    fEnded = true;
    return 0;
  }
}

std::size_t TInputFile::ReadInto(void* dst, std::size_t n) {
  auto* out = static_cast<std::uint8_t*>(dst);
  std::size_t done = 0;
  while (done < n && !fEnded) done += ReadOnce(out + done, n - done);
  fOffset += done;
  return done;
}

namespace {
// The document's structure, walked over bytes read on demand; each step says whether the bytes
// it needs are there and hold what the loader accepts.
class TDocumentWalk {
 public:
  TDocumentWalk(TInputFile& in, TMemoryStream& s) : fIn(in), fStream(s) {}

  // Whether the whole document was found; either way the stream holds what the loader needs.
  bool Walk() {
    TFileHeader header;
    if (!Get(header) || !IsDocumentHeader(header)) return false;
    for (std::int32_t g = 0; g < header.ObjCount; ++g) {
      TGroupHeader group;
      if (!Get(group) || group.FileVersion != 1) return false;
      for (std::int32_t o = 0; o < group.ObjCount; ++o)
        if (!Skip(8) || !Record()) return false;
    }
    // One byte more shows bytes after the document's end, which make it damaged.
    fIn.Fill(fStream, fPos + 1);
    return true;
  }

 private:
  bool Skip(std::uint64_t n) {
    if (!fIn.Fill(fStream, fPos + n)) return false;
    fPos += n;
    return true;
  }
  template <typename T>
  bool Get(T& v) {
    if (!fIn.Fill(fStream, fPos + sizeof(T))) return false;
    std::memcpy(&v, fStream.Data() + fPos, sizeof(T));
    fPos += sizeof(T);
    return true;
  }
  // The loader's rules for one object record: a negative vertex count fails, a negative text
  // or font-name length reads as empty.
  bool Record() {
    std::int32_t n = 0, length = 0;
    if (!Skip(1) || !Get(n) || n < 0 || !Skip(static_cast<std::uint64_t>(n) * sizeof(TVertex))) return false;
    if (!Get(length) || !Skip(length > 0 ? 2 * static_cast<std::uint64_t>(length) : 0)) return false;
    if (!Skip(sizeof(TPen) + sizeof(TBrush) + 12) || !Get(length)) return false;
    return Skip(length > 0 ? 2 * static_cast<std::uint64_t>(length) : 0);
  }

  TInputFile& fIn;
  TMemoryStream& fStream;
  std::uint64_t fPos = 0;
};
}  // namespace

bool ReadDocumentInput(const QString& fileName, TMemoryStream& s, bool& opened, QString& reason, TInputKinds kinds) {
  TInputFile in;
  s.Clear();
  opened = in.Open(fileName, kinds, reason);
  return opened && ReadDocumentInput(in, s, reason);
}

bool ReadDocumentInput(TInputFile& in, TMemoryStream& s, QString& reason) {
  s.Clear();
  TDocumentWalk(in, s).Walk();
  if (!in.ReadError().isEmpty()) {
    reason = in.ReadError();
    return false;
  }
  s.SetPosition(0);
  // Documents are read once, front to back.
  s.SetReadOnce();
  return true;
}

bool ReadWholeInput(const QString& fileName, QByteArray& bytes, QString& reason, std::uint64_t limit,
                    TInputKinds kinds) {
  TInputFile in;
  bytes.clear();
  if (!in.Open(fileName, kinds, reason)) return false;
  TMemoryStream s;
  // One byte past the limit tells an input that is too long from one that just fits.
  const bool tooLong = in.Fill(s, limit + 1);
  if (!in.ReadError().isEmpty()) {
    reason = in.ReadError();
    return false;
  }
  if (tooLong) {
    reason = QStringLiteral("it holds more than %1 bytes").arg(limit);
    return false;
  }
  bytes = QByteArray(reinterpret_cast<const char*>(s.Data()), static_cast<qsizetype>(s.Size()));
  return true;
}
