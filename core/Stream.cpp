// The document stream: object records, groups, the whole document and its files.
#include <QFile>
#include <algorithm>
#include <cstring>
#include <new>

#include "Document.h"
#include "DocumentStream.h"
#include "FileRead.h"
#include "FileWrite.h"
#include "Win1252.h"

namespace {
constexpr char kMagic[] = "Tessaro";
constexpr std::size_t kMagicLength = 7;

// Writes a length-prefixed 8-bit text into a fixed field, zero-filling what it does not use.
void PutText(std::uint8_t* field, std::size_t capacity, const std::string& text) {
  const std::size_t n = std::min(text.size(), capacity);
  std::memset(field, 0, capacity + 1);
  field[0] = static_cast<std::uint8_t>(n);
  std::memcpy(field + 1, text.data(), n);
}

// A damaged length byte never reads past its own field.
std::string GetText(const std::uint8_t* field, std::size_t capacity) {
  const std::size_t n = std::min<std::size_t>(field[0], capacity);
  return std::string(reinterpret_cast<const char*>(field + 1), n);
}

void WriteUtf16(TMemoryStream& s, const QString& text) {
  s.WriteValue<std::int32_t>(static_cast<std::int32_t>(text.size()));
  s.Write(text.utf16(), static_cast<std::size_t>(text.size()) * 2);
}

// Reads `length` UTF-16 code units; a negative length is an empty text. When the stream holds
// fewer, what is there is kept and the read fails.
QString ReadUtf16(TMemoryStream& s, std::int32_t length) {
  if (length <= 0) return {};
  const std::size_t want = static_cast<std::size_t>(length);
  const std::size_t have = std::min(want, s.Remaining() / 2);
  QString text(static_cast<qsizetype>(have), Qt::Uninitialized);
  const std::size_t got = s.ReadSome(text.data(), have * 2) / 2;
  if (got < have) text.truncate(static_cast<qsizetype>(got));
  if (got < want) throw TReadError("text runs past the end of the stream");
  return text;
}

// Nearly every object of a document names the same font: keep one shared copy of the name
// instead of one per object.
QString SharedFontName(const QString& name) {
  thread_local QString last;
  if (name != last) last = name;
  return last;
}
}  // namespace

bool IsDocumentHeader(const TFileHeader& h) {
  return h.FileVersion == 1 && h.Contents[0] == kMagicLength && std::memcmp(h.Contents + 1, kMagic, kMagicLength) == 0;
}

// Object record ---------------------------------------------------------------------------

void TShape::SaveToStream(TMemoryStream& s) const {
  s.WriteValue(static_cast<std::uint8_t>(Kind));
  // The stored count is always the real number of vertices, so a file never contradicts itself.
  s.WriteValue<std::int32_t>(static_cast<std::int32_t>(Vertices.size()));
  s.Write(Vertices.data(), Vertices.size() * sizeof(TVertex));
  WriteUtf16(s, Text);
  s.WriteValue(Pen);
  s.WriteValue(Brush);
  s.WriteValue<std::uint32_t>(Font.Color);
  s.WriteValue<std::int32_t>(Font.Size);
  s.WriteValue<std::int32_t>(Font.Style);
  WriteUtf16(s, Font.Name);
}

std::size_t TShape::StreamSize() const {
  return 1 + 4 + Vertices.size() * sizeof(TVertex) + 4 + 2 * static_cast<std::size_t>(Text.size()) + sizeof(TPen) +
         sizeof(TBrush) + 12 + 4 + 2 * static_cast<std::size_t>(Font.Name.size());
}

void TShape::LoadFromStream(TMemoryStream& s, std::int32_t, std::int32_t) {
  Kind = static_cast<TShapeKind>(s.ReadValue<std::uint8_t>());
  const auto n = s.ReadValue<std::int32_t>();
  if (n < 0) throw TReadError("negative vertex count");
  // Never allocate more vertices than the stream can hold; keep the ones that are there.
  const std::size_t want = static_cast<std::size_t>(n);
  const std::size_t have = std::min(want, s.Remaining() / sizeof(TVertex));
  Vertices.assign(have, TVertex{});
  const std::size_t got = s.ReadSome(Vertices.data(), have * sizeof(TVertex)) / sizeof(TVertex);
  Vertices.resize(got);  // a file cut while it was read
  // The mark is stored as a byte that other writers may set to any value: every non-zero byte
  // means marked. Normalised through the raw bytes before anything reads the flag as a bool.
  auto* raw = reinterpret_cast<unsigned char*>(Vertices.data());
  for (std::size_t i = 0; i < got; ++i) {
    unsigned char& mark = raw[i * sizeof(TVertex) + offsetof(TVertex, Marked)];
    mark = mark != 0 ? 1 : 0;
  }
  ObjCount = static_cast<std::int32_t>(got);
  if (got < want) throw TReadError("vertices run past the end of the stream");
  TextLength = s.ReadValue<std::int32_t>();
  Text = ReadUtf16(s, TextLength);
  Pen = s.ReadValue<TPen>();
  Brush = s.ReadValue<TBrush>();
  Font.Color = s.ReadValue<std::uint32_t>();
  Font.Size = s.ReadValue<std::int32_t>();
  Font.Style = s.ReadValue<std::int32_t>();
  Font.Name = SharedFontName(ReadUtf16(s, s.ReadValue<std::int32_t>()));
}

// Group -----------------------------------------------------------------------------------

void TGroup::SaveToStream(TMemoryStream& s) {
  Header.FileVersion = 1;
  Header.ObjCount = static_cast<std::int32_t>(Objects.size());
  s.WriteValue(Header);
  for (auto& o : Objects) {
    // Reserve the size slot and fill it in afterwards: the same bytes as a scratch stream,
    // without copying every record twice.
    const std::size_t sizePos = s.Position();
    s.WriteValue<std::int64_t>(0);
    const std::size_t start = s.Position();
    o->SaveToStream(s);
    const std::size_t end = s.Position();
    o->ChunkSize = static_cast<std::int64_t>(end - start);
    s.SetPosition(sizePos);
    s.WriteValue<std::int64_t>(o->ChunkSize);
    s.SetPosition(end);
  }
  Modified = false;
}

std::size_t TGroup::StreamSize() const {
  std::size_t n = sizeof(TGroupHeader);
  for (const auto& o : Objects) n += 8 + o->StreamSize();
  return n;
}

void TGroup::LoadFromStream(TMemoryStream& s, std::int32_t OffsetX, std::int32_t OffsetY) {
  Header = s.ReadValue<TGroupHeader>();
  if (Header.FileVersion != 1) return;
  // The smallest record is a size, a kind, two counts, pen, brush and font numbers; a count the
  // bytes left cannot hold is not trusted for the reservation.
  constexpr std::size_t kMinRecord = 8 + 1 + 4 + 4 + sizeof(TPen) + sizeof(TBrush) + 12 + 4;
  const std::size_t fits = s.Remaining() / kMinRecord;
  // A group claiming more records than its bytes can hold is damaged; in it, a record without
  // vertices is junk with nothing to draw, and keeping each would cost several times its bytes.
  const bool overclaimed = Header.ObjCount > 0 && static_cast<std::size_t>(Header.ObjCount) > fits;
  if (Header.ObjCount > 0) Objects.reserve(std::min(static_cast<std::size_t>(Header.ObjCount), fits));
  for (std::int32_t i = 0; i < Header.ObjCount; ++i) {
    s.ReadValue<std::int64_t>();  // the chunk size checks and skips nothing
    auto object = std::make_unique<TShape>();
    // A record cut short keeps what it had read, as the vertices it holds.
    try {
      object->LoadFromStream(s, OffsetX, OffsetY);
    } catch (const TReadError&) {
      Objects.push_back(std::move(object));
      throw;
    }
    s.ReleaseRead();
    if (!overclaimed || !object->Vertices.empty()) Objects.push_back(std::move(object));
  }
  Modified = false;
}

// Document --------------------------------------------------------------------------------

namespace {
// The header as every writer stores it: magic text, version, group count, and its two texts cut
// to their fields and zero-filled.
void PrepareHeader(TFileHeader& header, std::int32_t groups) {
  header.FileVersion = 1;
  header.Contents[0] = kMagicLength;
  std::memcpy(header.Contents + 1, kMagic, kMagicLength);
  PutText(header.Author, 50, GetText(header.Author, 50));
  PutText(header.Remarks, 100, GetText(header.Remarks, 100));
  header.ObjCount = groups;
}
}  // namespace

TDocumentStreamWriter::TDocumentStreamWriter(QIODevice& device, const TFileHeader& header)
    : fDevice(device), fHeader(header) {
  PrepareHeader(fHeader, 0);
  fOk = fDevice.write(reinterpret_cast<const char*>(&fHeader), sizeof fHeader) == qint64(sizeof fHeader);
}

bool TDocumentStreamWriter::Add(TGroup& group) {
  if (!fOk) return false;
  group.SaveToStream(fScratch);
  ++fCount;
  // Groups are gathered into writes of about a megabyte: one call per group costs more than
  // the writing itself when the groups are small signs.
  if (fScratch.Size() >= (1u << 20)) Flush();
  return fOk;
}

void TDocumentStreamWriter::Flush() {
  if (fOk && fScratch.Size() > 0)
    fOk = fDevice.write(reinterpret_cast<const char*>(fScratch.Data()), qint64(fScratch.Size())) == qint64(fScratch.Size());
  fScratch.Truncate();
}

bool TDocumentStreamWriter::Finish() {
  Flush();
  if (!fOk) return false;
  PrepareHeader(fHeader, fCount);
  const qint64 end = fDevice.pos();
  fOk = fDevice.seek(0) &&
        fDevice.write(reinterpret_cast<const char*>(&fHeader), sizeof fHeader) == qint64(sizeof fHeader) &&
        fDevice.seek(end);
  return fOk;
}

void WriteDocumentStream(TMemoryStream& s, TFileHeader& header, TGroupList& groups) {
  PrepareHeader(header, static_cast<std::int32_t>(groups.size()));
  std::size_t total = sizeof(TFileHeader);
  for (const auto& g : groups) total += g->StreamSize();
  s.Reserve(total);  // one allocation for the whole document
  s.SetPosition(0);
  s.WriteValue(header);
  for (auto& g : groups) g->SaveToStream(s);
}

TLoadReport ReadDocumentStream(TMemoryStream& s, TFileHeader& header, TGroupList& groups, TOutOfMemory outOfMemory) {
  // Damage is tolerated: what was read before it stays, and the report says so.
  TLoadReport report;
  const std::size_t before = groups.size();
  try {
    s.SetPosition(0);
    header = s.ReadValue<TFileHeader>();
    if (!IsDocumentHeader(header)) return report;
    report.Status = TLoadReport::Whole;
    report.GroupsStored = header.ObjCount;
    for (std::int32_t i = 0; i < header.ObjCount; ++i) {
      groups.push_back(std::make_unique<TGroup>());
      groups.back()->LoadFromStream(s, 0, 0);
      // A group header of another version means the bytes are no longer groups: reading on
      // would make one empty group of every 8 bytes of junk.
      if (groups.back()->Header.FileVersion != 1) {
        report.Status = TLoadReport::Damaged;
        break;
      }
    }
    // A sound stream ends exactly where its last object ends (a file may have grown since its
    // size was taken).
    if (s.Have(1)) report.Status = TLoadReport::Damaged;
  } catch (const std::bad_alloc&) {
    if (outOfMemory == TOutOfMemory::Throws) {
      groups.resize(before);
      throw;
    }
    if (report.Status == TLoadReport::Whole) report.Status = TLoadReport::Damaged;
  } catch (const std::exception&) {
    if (report.Status == TLoadReport::Whole) report.Status = TLoadReport::Damaged;
  }
  report.GroupsRead = static_cast<std::int32_t>(groups.size() - before);
  return report;
}

namespace {
// A bounds-checked cursor over raw bytes for the checking walk.
struct TCursor {
  const std::uint8_t* Data;
  std::size_t Size, Pos = 0;
  bool Skip(std::uint64_t n) {
    if (n > Size - Pos) return false;
    Pos += static_cast<std::size_t>(n);
    return true;
  }
  template <typename T>
  bool Get(T& v) {
    if (sizeof(T) > Size - Pos) return false;
    std::memcpy(&v, Data + Pos, sizeof(T));
    Pos += sizeof(T);
    return true;
  }
};

// The reader's rules for one object record: a negative vertex count fails, a negative text or
// font-name length reads as empty.
bool SkipObjectRecord(TCursor& c) {
  std::int32_t n = 0, length = 0;
  if (!c.Skip(1) || !c.Get(n) || n < 0 || !c.Skip(static_cast<std::uint64_t>(n) * sizeof(TVertex))) return false;
  if (!c.Get(length) || !c.Skip(length > 0 ? 2 * static_cast<std::uint64_t>(length) : 0)) return false;
  if (!c.Skip(sizeof(TPen) + sizeof(TBrush) + 12) || !c.Get(length)) return false;
  return c.Skip(length > 0 ? 2 * static_cast<std::uint64_t>(length) : 0);
}
}  // namespace

bool IsWholeDocumentStream(const std::uint8_t* data, std::size_t size) {
  TCursor c{data, size};
  TFileHeader header;
  if (!c.Get(header) || !IsDocumentHeader(header)) return false;
  for (std::int32_t g = 0; g < header.ObjCount; ++g) {
    TGroupHeader group;
    if (!c.Get(group) || group.FileVersion != 1) return false;
    for (std::int32_t o = 0; o < group.ObjCount; ++o)
      if (!c.Skip(8) || !SkipObjectRecord(c)) return false;
  }
  return c.Pos == size;
}

const TFileHeader& TDocument::HeaderToStore() {
  PutText(FileHeader.Author, 50, Author);
  PutText(FileHeader.Remarks, 100, Remarks);
  FileHeader.Zoom = Zoom;
  FileHeader.OffsetX = OffsetX;
  FileHeader.OffsetY = OffsetY;
  return FileHeader;
}

void TDocument::SaveToStream(TMemoryStream& s) {
  HeaderToStore();
  WriteDocumentStream(s, FileHeader, Objects);
}

void TDocument::ApplyHeader() {
  Zoom = FileHeader.Zoom;
  OffsetX = FileHeader.OffsetX;
  OffsetY = FileHeader.OffsetY;
  Author = GetText(FileHeader.Author, 50);
  Remarks = GetText(FileHeader.Remarks, 100);
}

TLoadReport TDocument::LoadFromStream(TMemoryStream& s) {
  const TLoadReport report = ReadDocumentStream(s, FileHeader, Objects);
  // The header's view and texts are taken even from a stream that is not a document.
  if (s.Size() >= sizeof(TFileHeader)) ApplyHeader();
  return report;
}

void TDocument::SaveToFile(const QString& aFileName) {
  DeleteEmptyLayers();
  // The header as a stream of the document holds it.
  HeaderToStore();
  PrepareHeader(FileHeader, static_cast<std::int32_t>(Objects.size()));
  // Written beside the old file and renamed over it, so a failure keeps the previous file. The
  // path is the user's choice, a link included. The bytes go out a megabyte at a time: a wall's
  // hundreds of megabytes are never held a second time.
  WriteFileAtomically(
      aFileName,
      [this](QIODevice& device) {
        TDocumentStreamWriter writer(device, FileHeader);
        for (auto& g : Objects)
          if (!writer.Add(*g)) return false;
        return writer.Finish();
      },
      TLinkAtTarget::WriteThrough);
  for (auto& g : Objects) g->Modified = false;
}

TDocumentFileRead ReadDocumentFile(const QString& fileName, TInputKinds kinds, TFileHeader& header,
                                   TGroupList& groups) {
  TDocumentFileRead read;
  TInputFile in;
  read.Opened = in.Open(fileName, kinds, read.Reason);
  if (!read.Opened) return read;
  read.Reason.clear();  // why it was not a regular file, when it is a stream taken
  TMemoryStream s;
  if (in.IsRegular()) {
    // Read as the groups are built: the file's bytes are not held a second time, and the walk
    // of the structure is the loader's own.
    s.ReadThrough(in);
    read.HeaderRead = s.Have(sizeof(TFileHeader));
    read.Report = ReadDocumentStream(s, header, groups, TOutOfMemory::Throws);
    read.Reason = in.ReadError();
  } else if (ReadDocumentInput(in, s, read.Reason)) {
    // A stream is walked into memory first, as far as its structure carries.
    read.HeaderRead = s.Size() >= sizeof(TFileHeader);
    read.Report = ReadDocumentStream(s, header, groups, TOutOfMemory::Throws);
  }
  read.Read = read.Reason.isEmpty();
  return read;
}

TLoadReport TDocument::LoadFromFile(const QString& aFileName, TInputKinds kinds) {
  // Read beside the open document, so that a missing, unreadable or foreign file costs the user
  // nothing.
  TFileHeader header;
  TGroupList groups;
  const TDocumentFileRead read = ReadDocumentFile(aFileName, kinds, header, groups);
  if (!read.Opened || !read.Read)
    throw TFileError(QStringLiteral("Cannot %1 file \"%2\": %3")
                         .arg(read.Opened ? QStringLiteral("read") : QStringLiteral("open"), aFileName, read.Reason)
                         .toStdString());
  if (!read.HeaderRead || !IsDocumentHeader(header)) return TLoadReport{};

  DeleteAllObjects();
  fTmpWorld = fTmpGroup = fTmpObject = fTmpVertex = -1;
  FileHeader = header;
  Objects = std::move(groups);
  ApplyHeader();
  return read.Report;
}
