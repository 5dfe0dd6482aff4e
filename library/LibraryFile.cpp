// The library file: a 24-byte header and the signs as length-prefixed document streams.
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <cstring>

#include "DocumentStream.h"
#include "EngineHost.h"
#include "FileRead.h"
#include "FileWrite.h"
#include "Messages.h"
#include "NaturalCompare.h"
#include "SignLibrary.h"
#include "Win1252.h"

namespace {
constexpr char kLibMagic[] = "TsdLib";
constexpr std::size_t kLibMagicLength = 6;

// The 8-bit text of a header field; a damaged length byte never reads past the field.
QString HeaderText(const std::uint8_t* field, std::size_t capacity) {
  const std::size_t n = std::min<std::size_t>(field[0], capacity);
  return FromWin1252(reinterpret_cast<const char*>(field + 1), n);
}

TFileHeader ReadDocumentHeader(TMemoryStream& s) {
  s.SetPosition(0);
  return s.ReadValue<TFileHeader>();
}

// The share of signs written before the current one, as the progress label shows it.
QString ProgressText(int i, int maximum) {
  return QStringLiteral("Progress : %1 %").arg(RoundToInt(i / (maximum / 100.0)));
}

// Whether a sign record could begin at pos: a length that fits the bytes left, followed by a
// document header.
bool RecordStartsAt(const TMemoryStream& s, std::size_t pos) {
  if (s.Size() < pos || s.Size() - pos < 8 + sizeof(TFileHeader)) return false;
  std::int64_t length;
  std::memcpy(&length, s.Data() + pos, 8);
  if (length < static_cast<std::int64_t>(sizeof(TFileHeader)) ||
      static_cast<std::uint64_t>(length) > s.Size() - pos - 8)
    return false;
  TFileHeader header;
  std::memcpy(&header, s.Data() + pos + 8, sizeof header);
  return IsDocumentHeader(header);
}

// The next place after from where a sign record could begin, or the stream's size. Only the
// bytes of the document magic are looked at, so the search is quick.
std::size_t NextRecordAfter(const TMemoryStream& s, std::size_t from) {
  const std::uint8_t* data = s.Data();
  // The magic's first byte lies 8 bytes into a record; a record found is always past from.
  for (std::size_t at = from + 9; at < s.Size(); ++at) {
    const void* hit = std::memchr(data + at, 7, s.Size() - at);
    if (!hit) break;
    at = static_cast<std::size_t>(static_cast<const std::uint8_t*>(hit) - data);
    if (RecordStartsAt(s, at - 8)) return at - 8;
  }
  return s.Size();
}
}  // namespace

QString TSignLibrary::NameOf(TMemoryStream& sign) {
  const TFileHeader h = ReadDocumentHeader(sign);
  return HeaderText(h.Author, 50);
}

QString TSignLibrary::CategoryOf(TMemoryStream& sign) {
  const TFileHeader h = ReadDocumentHeader(sign);
  return HeaderText(h.Remarks, 100);
}

void TSignLibrary::Save(TMemoryStream& out, TEngineHost* progress) {
  static TEngineHost silent;
  TEngineHost& host = progress ? *progress : silent;
  fHeader.ObjectCount = static_cast<std::int32_t>(fNames.Count());
  fHeader.FileVersion = 1;
  fHeader.Contents[0] = kLibMagicLength;
  std::memcpy(fHeader.Contents + 1, kLibMagic, kLibMagicLength);
  fHeader.ThemeCount = static_cast<std::int32_t>(fCatalog.size());
  out.WriteValue(fHeader);

  const int maximum = fHeader.ObjectCount;
  host.ShowProgress(0, maximum);

  // Items are ordered by their names but written by position, so that a damaged library with
  // two signs of one name still writes both, and the count in the header matches the records.
  QStringList names;
  names.reserve(fNames.Count());
  for (qsizetype i = 0; i < fNames.Count(); ++i) names.append(NameOf(*fStreams[static_cast<std::size_t>(i)]));
  std::vector<qsizetype> order(static_cast<std::size_t>(names.size()));
  for (std::size_t i = 0; i < order.size(); ++i) order[i] = static_cast<qsizetype>(i);
  std::stable_sort(order.begin(), order.end(),
                   [&](qsizetype a, qsizetype b) { return NaturalCompare(names[a], names[b], true) < 0; });

  // Each sign is read into its own header and groups and written anew from them, so a damaged
  // sign is written as it was read.
  struct TProgressWindow {
    TEngineHost& Host;
    ~TProgressWindow() { Host.HideProgress(); }
  } window{host};
  TMemoryStream scratch;
  for (qsizetype i = 0; i < names.size(); ++i) {
    TMemoryStream& item = *fStreams[static_cast<std::size_t>(order[static_cast<std::size_t>(i)])];
    TFileHeader header;
    TGroupList groups;
    ReadDocumentStream(item, header, groups);
    scratch.Truncate();
    WriteDocumentStream(scratch, header, groups);
    out.WriteValue<std::int64_t>(static_cast<std::int64_t>(scratch.Size()));
    out.Write(scratch.Data(), scratch.Size());
    host.ShowProgress(static_cast<int>(i), maximum);
    host.ShowProgressText(ProgressText(static_cast<int>(i), maximum));
    host.ProcessEvents();
  }
}

void TSignLibrary::SaveToFile(const QString& file, TEngineHost* progress) {
  TMemoryStream s;
  Save(s, progress);
  // Written beside the old file and renamed over it, so a failure keeps the previous library.
  // The path is the user's choice, a link included.
  WriteFileAtomically(file, s, TLinkAtTarget::WriteThrough);
  fModified = false;
}

TLibraryLoadReport TSignLibrary::Load(TMemoryStream& aStream) {
  TLibraryLoadReport report;
  if (aStream.Remaining() < sizeof(TLibraryHeader)) return report;
  TLibraryHeader header = aStream.ReadValue<TLibraryHeader>();
  if (header.FileVersion != 1 || header.Contents[0] != kLibMagicLength ||
      std::memcmp(header.Contents + 1, kLibMagic, kLibMagicLength) != 0)
    return report;
  fHeader = header;
  Clear();
  report.Status = TLibraryLoadReport::Whole;
  report.SignsStored = header.ObjectCount;
  // A damaged record is passed over, by its length where that leads to the next record and
  // otherwise by looking for the next one, so the intact signs after it are kept. Only signs
  // that read whole are kept; the count in the header is not trusted to find the records.
  std::size_t pos = aStream.Position();
  while (pos < aStream.Size()) {
    std::size_t next = aStream.Size();
    if (RecordStartsAt(aStream, pos)) {
      std::int64_t length;
      std::memcpy(&length, aStream.Data() + pos, 8);
      const std::uint8_t* bytes = aStream.Data() + pos + 8;
      const auto n = static_cast<std::size_t>(length);
      if (IsWholeDocumentStream(bytes, n)) {
        auto item = std::make_unique<TMemoryStream>(bytes, n);
        const QString category = CategoryOf(*item);
        const QString name = NameOf(*item);
        fStreams.push_back(std::move(item));
        AddToCatalog(category, name);
        fNames.Add(name);
        pos += 8 + n;
        continue;
      }
      report.Status = TLibraryLoadReport::Damaged;
      if (pos + 8 + n == aStream.Size() || RecordStartsAt(aStream, pos + 8 + n)) next = pos + 8 + n;
    }
    report.Status = TLibraryLoadReport::Damaged;
    pos = next < aStream.Size() ? next : NextRecordAfter(aStream, pos);
  }
  report.SignsRead = static_cast<std::int32_t>(fNames.Count());
  if (report.SignsRead != header.ObjectCount) report.Status = TLibraryLoadReport::Damaged;
  aStream.SetPosition(pos);
  fLoad = report;
  return report;
}

namespace {
// After damage the loader looks on for the next intact record; junk that long without even the
// start of a sign's header ends the search, so an endless or huge damaged input is not held.
constexpr std::uint64_t kSearchWindow = 16u << 20;

// Reads a library as far as its structure carries: the header first, then record by record by
// their lengths; after damage, on while the bytes still hold the start of a sign.
void ReadLibraryInput(TInputFile& in, TMemoryStream& s) {
  if (!in.Fill(s, sizeof(TLibraryHeader))) return;
  TLibraryHeader header;
  std::memcpy(&header, s.Data(), sizeof header);
  if (header.FileVersion != 1 || header.Contents[0] != kLibMagicLength ||
      std::memcmp(header.Contents + 1, kLibMagic, kLibMagicLength) != 0)
    return;
  std::uint64_t pos = sizeof(TLibraryHeader);
  while (in.Fill(s, pos + 8 + sizeof(TFileHeader))) {
    std::int64_t length;
    std::memcpy(&length, s.Data() + pos, 8);
    TFileHeader sign;
    std::memcpy(&sign, s.Data() + pos + 8, sizeof sign);
    if (length < static_cast<std::int64_t>(sizeof(TFileHeader)) || !IsDocumentHeader(sign)) break;
    if (!in.Fill(s, pos + 8 + static_cast<std::uint64_t>(length))) return;
    pos += 8 + static_cast<std::uint64_t>(length);
  }
  // Damaged, or at its end: read on while each window of junk holds a document's magic.
  static constexpr char kSignMagic[] = "\x07Tessaro";
  constexpr std::size_t kSignMagicLength = 8;
  std::uint64_t searched = pos, lastFound = pos;
  for (;;) {
    const std::size_t size = s.Size();
    while (searched + kSignMagicLength <= size) {
      const auto* from = s.Data() + searched;
      const void* hit = std::memchr(from, 7, size - kSignMagicLength + 1 - searched);
      if (!hit) {
        searched = size - kSignMagicLength + 1;
        break;
      }
      searched += static_cast<std::uint64_t>(static_cast<const std::uint8_t*>(hit) - from);
      if (std::memcmp(s.Data() + searched, kSignMagic, kSignMagicLength) == 0) lastFound = searched;
      ++searched;
    }
    if (size - lastFound > kSearchWindow || !in.Fill(s, size + 1)) return;
  }
}
}  // namespace

TLibraryLoadReport TSignLibrary::LoadFromFile(const QString& aFile, TInputKinds kinds, QString* reason) {
  TInputFile in;
  QString why;
  TMemoryStream s;
  if (in.Open(aFile, kinds, why)) {
    ReadLibraryInput(in, s);
    why = in.ReadError();
    s.SetPosition(0);
    if (why.isEmpty()) return Load(s);
  }
  if (reason) *reason = why;
  fLoad = TLibraryLoadReport{};
  return fLoad;
}

QString LibraryStateText(const QString& file, const TLibraryLoadReport& report, const QString& reason) {
  const QString name = EchoText(QFileInfo(file).fileName());
  if (!reason.isEmpty())
    return QStringLiteral("The sign library %1 cannot be read (%2); no signs could be read from it.").arg(name, reason);
  switch (report.Status) {
    case TLibraryLoadReport::Whole:
      return {};
    case TLibraryLoadReport::NotALibrary:
      return QStringLiteral("%1 is not a sign library; no signs could be read from it.").arg(name);
    case TLibraryLoadReport::Damaged:
      break;
  }
  return QStringLiteral("The sign library %1 is damaged: %2 of its %3 signs could be read.")
      .arg(name)
      .arg(report.SignsRead)
      .arg(std::max(report.SignsStored, report.SignsRead));
}
