// The library catalogue: categories and names, adding and deleting signs, sign lookups.
#include <algorithm>
#include <cstring>
#include <stdexcept>

#include "Document.h"
#include "DocumentStream.h"
#include "SignLibrary.h"

namespace {
// The index error of a name that is not in the library.
std::size_t ItemOf(const THashedStringList& signs, const QString& name) {
  const qsizetype i = signs.IndexOf(name);
  if (i < 0) throw std::out_of_range("no library sign named " + name.toStdString());
  return static_cast<std::size_t>(i);
}
}  // namespace

QString TSignLibrary::CategoryName(std::int32_t category) const {
  if (category < 0 || category >= CategoryCount()) return {};
  return fCatalog[static_cast<std::size_t>(category)].Name;
}

std::int32_t TSignLibrary::SignCount(std::int32_t category) const {
  if (category < 0 || category >= CategoryCount()) return 0;
  return static_cast<std::int32_t>(fCatalog[static_cast<std::size_t>(category)].Names.size());
}

QString TSignLibrary::SignName(std::int32_t category, std::int32_t number) const {
  if (number < 1 || number > SignCount(category)) return {};
  return fCatalog[static_cast<std::size_t>(category)].Names[number - 1];
}

TMemoryStream* TSignLibrary::SignStream(std::int32_t index) const {
  if (index < 0 || static_cast<std::size_t>(index) >= fStreams.size()) return nullptr;
  return fStreams[static_cast<std::size_t>(index)].get();
}

void TSignLibrary::AddToCatalog(const QString& category, const QString& name) {
  for (TSignCategory& c : fCatalog)
    if (c.Name == category) {
      c.Names.append(name);
      return;
    }
  fCatalog.push_back(TSignCategory{QStringList{name}, category});
}

void TSignLibrary::Clear() {
  fStreams.clear();
  fStreams.shrink_to_fit();
  fCatalog.clear();
  fCatalog.shrink_to_fit();
  fNames.Clear();
  fModified = false;
  fLoad = TLibraryLoadReport{TLibraryLoadReport::Whole};
}

void TSignLibrary::Add(TDocument& document) {
  TMemoryStream scratch;
  document.SaveToStream(scratch);
  // The name and category are read back from the header: the 8-bit text the file will hold.
  const QString name = NameOf(scratch);
  const QString category = CategoryOf(scratch);
  fStreams.push_back(std::make_unique<TMemoryStream>(std::move(scratch)));
  fNames.Add(name);
  AddToCatalog(category, name);
  fModified = true;
}

void TSignLibrary::Remove(std::int32_t index) {
  if (index < 0 || index >= fNames.Count() || static_cast<std::size_t>(index) >= fStreams.size()) return;
  const QString name = fNames[index];
  fStreams.erase(fStreams.begin() + index);
  fStreams.shrink_to_fit();
  fModified = true;
  fNames.Delete(index);
  // An emptied category stays until the catalogue is rebuilt by the next load.
  for (TSignCategory& c : fCatalog)
    if (c.Names.removeOne(name)) return;
}

TLibrarySign TSignLibrary::ReadSign(const QString& name) const { return ReadSign(*fStreams.at(ItemOf(fNames, name))); }

TLibrarySign TSignLibrary::ReadSign(TMemoryStream& sign) {
  // The sign's header is kept apart: drawing a thumbnail leaves the document's header and view
  // alone. Damage leaves what was read.
  TLibrarySign out;
  ReadDocumentStream(sign, out.Header, out.Groups);
  return out;
}

namespace {
// The greatest x (or y) of every vertex of the sign, mapped without zoom and with the offsets
// stored in the sign; at least 0.
double ThumbExtent(const TGroupList& groups, const TFileHeader& sign, double P, bool height) {
  const TViewTransform unzoomed{1, static_cast<double>(sign.OffsetX), static_cast<double>(sign.OffsetY), P};
  double m = 0;
  for (const auto& g : groups)
    for (const auto& o : g->Objects)
      for (const TVertex& v : o->Vertices)
        m = std::max<double>(m, static_cast<float>(height ? unzoomed.Y(v) : unzoomed.X(v)));
  return m;
}
}  // namespace

double TLibrarySign::ThumbnailWidth() const { return ThumbExtent(Groups, Header, TSignLibrary::Perspective, false); }
double TLibrarySign::ThumbnailHeight() const { return ThumbExtent(Groups, Header, TSignLibrary::Perspective, true); }

void TSignLibrary::InsertInto(TDocument& document, const QString& name) const {
  // The sign's groups are appended to the document; only its view settings are taken over.
  TFileHeader sign;
  ReadDocumentStream(*fStreams.at(ItemOf(fNames, name)), sign, document.Objects);
  if (!IsDocumentHeader(sign)) return;
  document.Zoom = sign.Zoom;
  document.OffsetX = sign.OffsetX;
  document.OffsetY = sign.OffsetY;
}
