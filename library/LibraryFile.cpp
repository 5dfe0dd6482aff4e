// The library file: a 24-byte header and the signs as length-prefixed document streams.
#include <QFile>
#include <algorithm>
#include <cstring>

#include "NaturalCompare.h"
#include "FileWrite.h"
#include "VCore.h"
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

// The document, kept aside while the signs pass through the engine.
struct TSavedDocument {
  TLayersList Objects;
  TFileHeader FileHeader;
  double Zoom;
  std::int32_t OffsetX, OffsetY;
  std::string Author, Remarks;
};
}  // namespace

QString TVectorEngine::GetLibraryItemAuthor(TMemoryStream& aStream) {
  const TFileHeader h = ReadDocumentHeader(aStream);
  return HeaderText(h.Author, 50);
}

QString TVectorEngine::GetLibraryItemRemarks(TMemoryStream& aStream) {
  const TFileHeader h = ReadDocumentHeader(aStream);
  return HeaderText(h.Remarks, 100);
}

void TVectorEngine::SaveLibraryToStream(TMemoryStream& aStream) {
  LibraryHeader.ObjectCount = static_cast<std::int32_t>(Signs.Count());
  LibraryHeader.FileVersion = 1;
  LibraryHeader.Contents[0] = kLibMagicLength;
  std::memcpy(LibraryHeader.Contents + 1, kLibMagic, kLibMagicLength);
  LibraryHeader.ThemeCount = static_cast<std::int32_t>(LibraryIndex.size());
  aStream.WriteValue(LibraryHeader);

  const int maximum = LibraryHeader.ObjectCount;
  Host().ShowProgress(0, maximum);

  // Items are ordered by their names but written by position, so that a damaged library with
  // two signs of one name still writes both, and the count in the header matches the records.
  QStringList names;
  names.reserve(Signs.Count());
  for (qsizetype i = 0; i < Signs.Count(); ++i) names.append(GetLibraryItemAuthor(*OLibrary[static_cast<std::size_t>(i)]));
  std::vector<qsizetype> order(static_cast<std::size_t>(names.size()));
  for (std::size_t i = 0; i < order.size(); ++i) order[i] = static_cast<qsizetype>(i);
  std::stable_sort(order.begin(), order.end(),
                   [&](qsizetype a, qsizetype b) { return NaturalCompare(names[a], names[b], true) < 0; });

  // The user's drawing must survive the signs passing through the document.
  TSavedDocument saved{std::move(Objects), FileHeader, Zoom, OffsetX, OffsetY, Author, Remarks};
  Objects.clear();
  auto restore = [&] {
    Objects = std::move(saved.Objects);
    FileHeader = saved.FileHeader;
    Zoom = saved.Zoom;
    OffsetX = saved.OffsetX;
    OffsetY = saved.OffsetY;
    Author = saved.Author;
    Remarks = saved.Remarks;
  };
  try {
    TMemoryStream scratch;
    for (qsizetype i = 0; i < names.size(); ++i) {
      DeleteAllObjects();
      scratch.Clear();
      LoadFromStream(*OLibrary[static_cast<std::size_t>(order[static_cast<std::size_t>(i)])]);
      SaveToStream(scratch);
      aStream.WriteValue<std::int64_t>(static_cast<std::int64_t>(scratch.Size()));
      aStream.Write(scratch.Data(), scratch.Size());
      Host().ShowProgress(static_cast<int>(i), maximum);
      Host().ShowProgressText(ProgressText(static_cast<int>(i), maximum));
      Host().ProcessEvents();
    }
  } catch (...) {
    DeleteAllObjects();
    restore();
    Host().HideProgress();
    throw;
  }
  DeleteAllObjects();
  restore();
  Host().HideProgress();
}

void TVectorEngine::SaveLibraryToFile(const QString& aFile) {
  TMemoryStream s;
  SaveLibraryToStream(s);
  // Written beside the old file and renamed over it, so a failure keeps the previous library.
  WriteFileAtomically(aFile, s);
  LibraryModified = false;
}

void TVectorEngine::LoadLibraryFromStream(TMemoryStream& aStream) {
  // Damage is tolerated silently: the signs read before it stay loaded.
  try {
    LibraryHeader = aStream.ReadValue<TLibraryHeader>();
    if (LibraryHeader.FileVersion != 1 || LibraryHeader.Contents[0] != kLibMagicLength ||
        std::memcmp(LibraryHeader.Contents + 1, kLibMagic, kLibMagicLength) != 0)
      return;
    ClearLibrary();
    for (std::int32_t i = 0; i < LibraryHeader.ObjectCount; ++i) {
      const auto length = aStream.ReadValue<std::int64_t>();
      // Checked before allocating: a length can claim more than the file holds.
      if (length < 0 || static_cast<std::uint64_t>(length) > aStream.Remaining()) return;
      const std::size_t n = static_cast<std::size_t>(length);
      auto item = std::make_unique<TMemoryStream>(aStream.Data() + aStream.Position(), n);
      aStream.SetPosition(aStream.Position() + n);
      // A sign without a readable header is dropped, so items and names stay aligned.
      const QString category = GetLibraryItemRemarks(*item);
      const QString name = GetLibraryItemAuthor(*item);
      OLibrary.push_back(std::move(item));
      AddLibraryIndexItem(category, name);
      Signs.Add(name);
    }
  } catch (const std::exception&) {
  }
}

void TVectorEngine::LoadLibraryFromFile(const QString& aFile) {
  QFile f(aFile);
  if (!f.open(QIODevice::ReadOnly)) return;
  const QByteArray bytes = f.readAll();
  f.close();
  TMemoryStream s(bytes.constData(), static_cast<std::size_t>(bytes.size()));
  LoadLibraryFromStream(s);
}
