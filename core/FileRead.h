// Reading outside files into memory without trusting them: no waiting on a FIFO, no reading of
// directories or devices by the editor, and never more bytes than the file's structure calls for.
#pragma once

#include <QByteArray>
#include <QString>
#include <cstddef>
#include <cstdint>

#include "ByteStream.h"

// What a reader takes: regular files only (the editor, which must never hang on a FIFO or a
// device), or also inputs that can be read only once from front to back (the command line:
// /dev/stdin, a pipe, "<(cat doc.tsd)").
enum class TInputKinds { RegularFiles, AlsoStreams };

// One input file, read into a stream from its start as far as a reader asks, or through one
// (TMemoryStream::ReadThrough) as its reader goes.
class TInputFile : public TByteSource {
 public:
  TInputFile() = default;
  TInputFile(const TInputFile&) = delete;
  TInputFile& operator=(const TInputFile&) = delete;
  ~TInputFile() override;

  // Opens without blocking and checks the type of what was opened; false, with the reason,
  // for what cannot be opened, a directory, or anything the kinds do not take.
  bool Open(const QString& fileName, TInputKinds kinds, QString& reason);
  // Makes the stream hold the input's first `end` bytes, reading on as needed (and some bytes
  // ahead); false when the input ends, or fails, before: the stream then holds all there was.
  bool Fill(TMemoryStream& s, std::uint64_t end);
  // Reads on to the end of the input.
  void FillAll(TMemoryStream& s) { Fill(s, UINT64_MAX); }
  // The system's reason when a read failed, empty while none did.
  const QString& ReadError() const { return fReadError; }
  // A regular file, whose size is known; otherwise a stream that can be read only once.
  bool IsRegular() const { return fRegular; }

  std::size_t ReadInto(void* dst, std::size_t n) override;
  // What a regular file holds past the bytes read by its size when opened; nothing is known of
  // a stream.
  std::uint64_t Left() const override { return fRegular && fSize > fOffset ? fSize - fOffset : 0; }

 private:
  // One read of at most n bytes, again when a signal cut it short; none at the input's end or on
  // a failed read, which end the input.
  std::size_t ReadOnce(void* dst, std::size_t n);

  int fFd = -1;
  bool fRegular = false;
  bool fEnded = false;
  std::uint64_t fSize = 0;    // of a regular file
  std::uint64_t fOffset = 0;  // the bytes ReadInto has read
  QString fReadError;
};

// Reads a document as far as its structure carries: the header first, then group by group and
// record by record. Reading stops where the structure ends or breaks, one byte further at most,
// so the loader finds the same damage without the rest of a huge or endless input in memory.
// False, with the reason, when the input cannot be opened or read; opened tells which.
bool ReadDocumentInput(const QString& fileName, TMemoryStream& s, bool& opened, QString& reason,
                       TInputKinds kinds = TInputKinds::RegularFiles);
// The same for an input already opened and not yet read.
bool ReadDocumentInput(TInputFile& in, TMemoryStream& s, QString& reason);

// Reads a whole input that has no structure to walk (a text) into bytes, at most `limit` of
// them: false, with the reason, when it cannot be opened or read, is not of a kind taken, or
// holds more than the limit (an endless device among them).
bool ReadWholeInput(const QString& fileName, QByteArray& bytes, QString& reason, std::uint64_t limit,
                    TInputKinds kinds = TInputKinds::RegularFiles);
