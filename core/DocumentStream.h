// Document streams read into and written from a given header and group list, so that signs can
// pass through without touching the engine's own document, and a cheap check of whole streams.
#pragma once

#include <cstddef>
#include <cstdint>

#include "Document.h"

class QIODevice;

// How a reader takes running out of memory part way: as damage, keeping what was read (a sign,
// an undo step), or as the failure it is, which a file's reader must not call damage.
enum class TOutOfMemory { KeepsWhatWasRead, Throws };

// Reads a document stream from position 0: its header into header (unchanged when the stream is
// too short to hold one) and its groups appended to groups. Damage keeps what was read.
TLoadReport ReadDocumentStream(TMemoryStream& s, TFileHeader& header, TGroupList& groups,
                               TOutOfMemory outOfMemory = TOutOfMemory::KeepsWhatWasRead);

// What reading a document file found.
struct TDocumentFileRead {
  bool Opened = false;  // false: missing, not of a kind taken, or not to be opened
  bool Read = false;    // false: opened, but a read failed
  QString Reason;       // why it could not be opened or read
  bool HeaderRead = false;  // the file held a header's bytes, which are in header
  TLoadReport Report;
};

// Reads a document file into header and groups as ReadDocumentStream reads a stream: a regular
// file through a window as the groups are built, a stream (pipe, terminal) walked into memory
// first as far as its structure carries. Running out of memory throws std::bad_alloc, the
// groups as they were.
TDocumentFileRead ReadDocumentFile(const QString& fileName, TInputKinds kinds, TFileHeader& header,
                                   TGroupList& groups);

// Writes header and groups from position 0. The header's magic text, version and group count
// are set as every writer sets them, and its two texts are cut to their fields and zero-filled.
void WriteDocumentStream(TMemoryStream& s, TFileHeader& header, TGroupList& groups);

// Writes a document to a device one group at a time, so that a drawing made on the fly need
// never be held whole: the bytes are those WriteDocumentStream gives for the same header and
// groups. The header goes first, its group count filled in by Finish.
class TDocumentStreamWriter {
 public:
  TDocumentStreamWriter(QIODevice& device, const TFileHeader& header);
  // Appends a group; false once the device has refused a write.
  bool Add(TGroup& group);
  // Writes the group count into the header; false when any write failed.
  bool Finish();

 private:
  void Flush();

  QIODevice& fDevice;
  TFileHeader fHeader;
  TMemoryStream fScratch;
  std::int32_t fCount = 0;
  bool fOk = true;
};

// Whether the bytes are exactly one document stream that the reader would read whole. Walks the
// records without allocating anything.
bool IsWholeDocumentStream(const std::uint8_t* data, std::size_t size);
