// The library catalogue: categories and names, adding and deleting signs, sign lookups.
#include <algorithm>
#include <cstring>
#include <stdexcept>

#include "Document.h"
#include "DocumentStream.h"

namespace {
// The index error of a name that is not in the library.
std::size_t ItemOf(const THashedStringList& signs, const QString& name) {
  const qsizetype i = signs.IndexOf(name);
  if (i < 0) throw std::out_of_range("no library sign named " + name.toStdString());
  return static_cast<std::size_t>(i);
}
}  // namespace

std::int32_t TDocument::GetLibraryIndexCount() const { return static_cast<std::int32_t>(LibraryIndex.size()); }

QString TDocument::GetLibraryIndexItem(std::int32_t ID) const {
  if (ID < 0 || ID >= GetLibraryIndexCount()) return {};
  return LibraryIndex[static_cast<std::size_t>(ID)].Cat;
}

std::int32_t TDocument::GetLibraryIndexCatCount(std::int32_t ID) const {
  if (ID < 0 || ID >= GetLibraryIndexCount()) return 0;
  return static_cast<std::int32_t>(LibraryIndex[static_cast<std::size_t>(ID)].Identifiers.size());
}

QString TDocument::SignName(std::int32_t Cat, std::int32_t ID) const {
  if (ID < 1 || ID > GetLibraryIndexCatCount(Cat)) return {};
  return LibraryIndex[static_cast<std::size_t>(Cat)].Identifiers[ID - 1];
}

TMemoryStream* TDocument::SignStream(std::int32_t ID) const {
  if (ID < 0 || static_cast<std::size_t>(ID) >= OLibrary.size()) return nullptr;
  return OLibrary[static_cast<std::size_t>(ID)].get();
}

std::int32_t TDocument::GetLibraryItemIndex(const QString& aName) const {
  return static_cast<std::int32_t>(Signs.IndexOf(aName));
}

void TDocument::AddLibraryIndexItem(const QString& ValueCat, const QString& ValueName) {
  for (TLibraryIndex& c : LibraryIndex)
    if (c.Cat == ValueCat) {
      c.Identifiers.append(ValueName);
      return;
    }
  LibraryIndex.push_back(TLibraryIndex{QStringList{ValueName}, ValueCat});
}

void TDocument::ClearLibraryIndex() {
  LibraryIndex.clear();
  LibraryIndex.shrink_to_fit();
}

void TDocument::ClearLibrary() {
  OLibrary.clear();
  OLibrary.shrink_to_fit();
  LibObjects.clear();
  ClearLibraryIndex();
  Signs.Clear();
  LibraryModified = false;
  LibraryLoad = TLibraryLoadReport{TLibraryLoadReport::Whole};
}

void TDocument::LibraryAddItem() {
  TMemoryStream scratch;
  SaveToStream(scratch);
  // The name and category are read back from the header: the 8-bit text the file will hold.
  const QString name = GetLibraryItemAuthor(scratch);
  const QString category = GetLibraryItemRemarks(scratch);
  OLibrary.push_back(std::make_unique<TMemoryStream>(std::move(scratch)));
  Signs.Add(name);
  AddLibraryIndexItem(category, name);
  LibraryModified = true;
}

void TDocument::LibraryDeleteItem(std::int32_t ID) {
  if (ID < 0 || ID >= Signs.Count() || static_cast<std::size_t>(ID) >= OLibrary.size()) return;
  const QString name = Signs[ID];
  OLibrary.erase(OLibrary.begin() + ID);
  OLibrary.shrink_to_fit();
  LibraryModified = true;
  Signs.Delete(ID);
  // An emptied category stays until the catalogue is rebuilt by the next load.
  for (TLibraryIndex& c : LibraryIndex)
    if (c.Identifiers.removeOne(name)) return;
}

void TDocument::LoadLibraryThumbByName(const QString& aName) {
  LibObjects.clear();
  LibSignFromStream(*OLibrary.at(ItemOf(Signs, aName)));
}

void TDocument::LibSignFromStream(TMemoryStream& aStream) {
  // The sign's header is kept apart: drawing a thumbnail leaves the document's header and view
  // alone. Damage leaves what was read.
  LibHeader = TFileHeader{};
  ReadDocumentStream(aStream, LibHeader, LibObjects);
}

namespace {
// The greatest x (or y) of every vertex of the thumbnail sign, mapped without zoom and with the
// offsets stored in the sign; at least 0.
double ThumbExtent(const TGroupList& groups, const TFileHeader& sign, double P, bool height) {
  const double offset = height ? sign.OffsetY : sign.OffsetX;
  double m = 0;
  for (const auto& g : groups)
    for (const auto& o : g->Objects)
      for (const TVertex& v : o->Vertices)
        m = std::max<double>(m, static_cast<float>(((height ? v.y : v.x) + offset) * P / (P + v.z)));
  return m;
}
}  // namespace

double TDocument::GetThumbSignBounds_Width() const {
  return ThumbExtent(LibObjects, LibHeader, PerspectiveOffset, false);
}
double TDocument::GetThumbSignBounds_Height() const {
  return ThumbExtent(LibObjects, LibHeader, PerspectiveOffset, true);
}

void TDocument::AddFromLibraryThumbByName(const QString& aName) {
  // The sign's groups are appended to the document. Its name and category never become the
  // document's; its zoom and offsets become the view's, as the callers measure the new group in
  // the sign's own terms and then set the view back.
  TFileHeader sign;
  ReadDocumentStream(*OLibrary.at(ItemOf(Signs, aName)), sign, Objects);
  if (!IsDocumentHeader(sign)) return;
  Zoom = sign.Zoom;
  OffsetX = sign.OffsetX;
  OffsetY = sign.OffsetY;
}
