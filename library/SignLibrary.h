// The sign library: a collection of named signs in categories, kept apart from any document. A
// sign is a whole document stream whose header holds the sign's name (Author) and category
// (Remarks); the .tsl file is those streams after a 24-byte header.
#pragma once

#include <QHash>
#include <QImage>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <memory>
#include <vector>

#include "ByteStream.h"
#include "FileHeaders.h"
#include "FileRead.h"
#include "Group.h"

class TDocument;
class TEngineHost;

// One category of the library: its name and the names of its signs in the order added.
struct TSignCategory {
  QStringList Names;
  QString Name;
};
using TSignCatalog = std::vector<TSignCategory>;

// A case-sensitive string list with a hashed lookup; with duplicates the first one is found.
class THashedStringList {
 public:
  qsizetype Count() const { return fItems.size(); }
  const QString& operator[](qsizetype i) const { return fItems[i]; }
  const QStringList& Items() const { return fItems; }
  void Add(const QString& s) {
    if (!fIndex.contains(s)) fIndex.insert(s, fItems.size());
    fItems.append(s);
  }
  void Delete(qsizetype i) {
    fItems.removeAt(i);
    fItems.squeeze();
    fIndex.clear();
    for (qsizetype k = fItems.size(); k-- > 0;) fIndex.insert(fItems[k], k);
  }
  void Clear() {
    fItems.clear();
    fIndex.clear();
  }
  qsizetype IndexOf(const QString& s) const { return fIndex.value(s, -1); }

 private:
  QStringList fItems;
  QHash<QString, qsizetype> fIndex;
};

// One sign as read from its stream: its own header (name, category, the zoom and offsets it was
// stored with) and its groups. Reading it never touches a document.
struct TLibrarySign {
  TFileHeader Header;
  TGroupList Groups;
  // The greatest x (or y) of its vertices, mapped without zoom and with the stored offsets; at
  // least 0. The thumbnail scale is chosen from these.
  double ThumbnailWidth() const;
  double ThumbnailHeight() const;
};

// What the editor tells the user about a library it read: empty when it was read whole;
// otherwise which library is missing, unreadable, no library, or damaged, and how many signs
// could be read. reason is the one LoadFromFile gave.
QString LibraryStateText(const QString& file, const TLibraryLoadReport& report, const QString& reason);

class TSignLibrary {
 public:
  // Thumbnails map depth as a document's view does; no document ever changes its perspective.
  static constexpr double Perspective = 1000;

  TSignLibrary() = default;
  TSignLibrary(const TSignLibrary&) = delete;
  TSignLibrary& operator=(const TSignLibrary&) = delete;

  // The file. Saving orders the signs by name (natural order) and tells progress to the host, when
  // there is one; loading keeps the intact signs of a damaged file and says what it found.
  void Save(TMemoryStream& out, TEngineHost* progress = nullptr);
  void SaveToFile(const QString& file, TEngineHost* progress = nullptr);
  TLibraryLoadReport Load(TMemoryStream& in);
  // A file that cannot be opened or read, or is not of a kind taken, reads as no library; reason
  // then says why.
  TLibraryLoadReport LoadFromFile(const QString& file, TInputKinds kinds = TInputKinds::RegularFiles,
                                  QString* reason = nullptr);
  // How the loaded library was read; saving a damaged one writes only the signs that were kept.
  const TLibraryLoadReport& LoadReport() const { return fLoad; }
  // Changed since it was loaded, saved or cleared.
  bool IsModified() const { return fModified; }

  // The name (Author) and category (Remarks) in the header of a sign's stream.
  static QString NameOf(TMemoryStream& sign);
  static QString CategoryOf(TMemoryStream& sign);

  // The catalogue. Categories count from 0, the signs of a category from 1.
  std::int32_t CategoryCount() const { return static_cast<std::int32_t>(fCatalog.size()); }
  QString CategoryName(std::int32_t category) const;
  std::int32_t SignCount(std::int32_t category) const;
  QString SignName(std::int32_t category, std::int32_t number) const;

  // Every sign by its index: names and streams run side by side, in the order added.
  const THashedStringList& Names() const { return fNames; }
  const std::vector<std::unique_ptr<TMemoryStream>>& Streams() const { return fStreams; }
  // The index of the sign of this name, -1 for none.
  std::int32_t IndexOf(const QString& name) const { return static_cast<std::int32_t>(fNames.IndexOf(name)); }
  // The stream of the sign at index, null outside the library.
  TMemoryStream* SignStream(std::int32_t index) const;

  void Clear();
  // Stores the document as a new sign, named and filed by the document's Author and Remarks.
  void Add(TDocument& document);
  // Removes the sign at index; an emptied category stays until the next load.
  void Remove(std::int32_t index);

  // The named sign, read; std::out_of_range when there is none. Damage keeps what was read.
  TLibrarySign ReadSign(const QString& name) const;
  static TLibrarySign ReadSign(TMemoryStream& sign);
  // Appends the named sign's groups to the document. Its name and category never become the
  // document's; its zoom and offsets become the view's, as the callers measure the new groups in
  // the sign's own terms and then set the view back. std::out_of_range when there is none.
  void InsertInto(TDocument& document, const QString& name) const;

  // The 90 × 90 thumbnail with the sign's name over it; white when the sign cannot be found or
  // read. Returns the scale the sign was drawn at (0 when it was not drawn).
  double DrawThumbnail(QImage& picture, const QString& name) const;
  // The sign alone at the thumbnail's scale in a picture of the given size; returns the scale.
  double DrawPreview(QImage& picture, double width, double height, const QString& name) const;

 private:
  void AddToCatalog(const QString& category, const QString& name);

  std::vector<std::unique_ptr<TMemoryStream>> fStreams;
  TSignCatalog fCatalog;
  THashedStringList fNames;
  TLibraryHeader fHeader;
  bool fModified = false;
  TLibraryLoadReport fLoad{TLibraryLoadReport::Whole};
};
