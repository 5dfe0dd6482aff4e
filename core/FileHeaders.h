// The fixed headers of documents, groups and sign libraries, and what reading them found.
#pragma once

#include <QString>
#include <cstddef>
#include <cstdint>

#include "ByteStream.h"
#include "FileRead.h"

// What reading a document stream found: a whole document, a damaged one of which the first
// GroupsRead of GroupsStored groups were kept, or bytes that are not a document at all.
struct TLoadReport {
  enum TStatus { Whole, Damaged, NotADocument };
  TStatus Status = NotADocument;
  std::int32_t GroupsRead = 0;
  std::int32_t GroupsStored = 0;
  bool IsWhole() const { return Status == Whole; }
};

// What reading a library found: every sign whole, damage of which SignsRead intact signs were
// kept (SignsStored is the header's count), or bytes that are not a library.
struct TLibraryLoadReport {
  enum TStatus { Whole, Damaged, NotALibrary };
  TStatus Status = NotALibrary;
  std::int32_t SignsRead = 0;
  std::int32_t SignsStored = 0;
  bool IsWhole() const { return Status == Whole; }
};

#pragma pack(push, 1)
struct TFileHeader {
  std::uint8_t Contents[12] = {};
  std::int32_t FileVersion = 0;
  std::uint8_t Author[51] = {};
  std::uint8_t Remarks[101] = {};
  std::int32_t ObjCount = 0;
  std::uint8_t Padding[4] = {};
  double Zoom = 0;
  std::int32_t OffsetX = 0;
  std::int32_t OffsetY = 0;
};
#pragma pack(pop)
static_assert(sizeof(TFileHeader) == 192 && offsetof(TFileHeader, FileVersion) == 12 &&
              offsetof(TFileHeader, Author) == 16 && offsetof(TFileHeader, Remarks) == 67 &&
              offsetof(TFileHeader, ObjCount) == 168 && offsetof(TFileHeader, Zoom) == 176 &&
              offsetof(TFileHeader, OffsetX) == 184 && offsetof(TFileHeader, OffsetY) == 188);

// Whether a header read from a stream is a document's: the magic text and version 1.
bool IsDocumentHeader(const TFileHeader& header);

struct TGroupHeader {
  std::int32_t FileVersion = 0;
  std::int32_t ObjCount = 0;
};
static_assert(sizeof(TGroupHeader) == 8);

// The 24-byte header of a sign-library file.
struct TLibraryHeader {
  std::uint8_t Contents[12] = {};
  std::int32_t FileVersion = 0;
  std::int32_t ThemeCount = 0;
  std::int32_t ObjectCount = 0;
};
static_assert(sizeof(TLibraryHeader) == 24 && offsetof(TLibraryHeader, FileVersion) == 12 &&
              offsetof(TLibraryHeader, ObjectCount) == 20);
