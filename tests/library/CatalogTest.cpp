// The catalogue: categories, lookups, adding and deleting signs, the thumbnail extents.
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QImage>
#include <cstring>
#include <functional>

#include "Document.h"
#include "LibraryBytes.h"
#include "SignLibrary.h"

namespace {
// Stores one triangle with corners (0,0), (x,0) and (0,y), so the sign measures x by y. The
// library takes the name from the document's author and the category from its remarks. The
// document loses its objects before and after, and keeps the sign's name and category as its
// author and remarks, so a test that needs others sets them after this call.
void AddSign(TDocument& e, TSignLibrary& library, const QString& name, const QString& category, double x, double y) {
  e.DeleteAllObjects();
  e.Objects.push_back(std::make_unique<TGroup>());
  auto o = std::make_unique<TShape>();
  o->Kind = TShapeKind::Polygon;
  o->Vertices = {TVertex{0, 0, 0, false, {}}, TVertex{x, 0, 0, false, {}}, TVertex{0, y, 0, false, {}}};
  e.Objects.back()->Objects.push_back(std::move(o));
  e.SetAuthor(name);
  e.SetRemarks(category);
  library.Add(e);
  e.DeleteAllObjects();
}
}  // namespace

// Categories are counted from 0 but the signs within one from 1, while IndexOf counts from 0 over
// the whole library: A3 is the second sign of "Birds" and has index 2.
TEST(Catalog, CategoriesAreCaseSensitiveAndKeepTheirOrder) {
  TDocument d;
  TSignLibrary e;
  AddSign(d, e, "A1", "Birds", 1, 1);
  AddSign(d, e, "A2", "birds", 1, 1);
  AddSign(d, e, "A3", "Birds", 1, 1);
  ASSERT_EQ(e.CategoryCount(), 2);
  EXPECT_EQ(e.CategoryName(0), "Birds");
  EXPECT_EQ(e.CategoryName(1), "birds");
  EXPECT_EQ(e.SignCount(0), 2);
  EXPECT_EQ(e.SignName(0, 1), "A1");
  EXPECT_EQ(e.SignName(0, 2), "A3");
  EXPECT_EQ(e.IndexOf("A3"), 2);
  EXPECT_EQ(e.IndexOf("a3"), -1);
  EXPECT_TRUE(e.IsModified());
}

TEST(Catalog, LongNameIsStoredAndListedCutToFifty) {
  TDocument d;
  TSignLibrary e;
  const QString name(60, QChar('n'));
  AddSign(d, e, name, "Long", 1, 1);
  EXPECT_EQ(e.Names()[0], name.left(50));
  EXPECT_EQ(e.SignName(0, 1), name.left(50));
}

// Removing A1 moves the later signs down by one, so G2 goes from index 2 to 1, and its stream must
// move with it.
TEST(Catalog, DeletingTheLastSignOfACategoryKeepsTheCategory) {
  TDocument d;
  TSignLibrary e;
  AddSign(d, e, "A1", "Man", 1, 1);
  AddSign(d, e, "G1", "Birds", 1, 1);
  AddSign(d, e, "G2", "Birds", 1, 1);
  e.Remove(0);
  ASSERT_EQ(e.CategoryCount(), 2);
  EXPECT_EQ(e.SignCount(0), 0);
  EXPECT_EQ(e.IndexOf("G2"), 1);
  EXPECT_EQ(TSignLibrary::NameOf(*e.SignStream(1)), "G2");
  EXPECT_EQ(e.Streams().size(), 2u);
  // The catalogue is rebuilt from the signs on the next load: the empty category is gone.
  TMemoryStream s;
  e.Save(s);
  // Saving leaves the position at the end; loading has to start from the first byte.
  s.SetPosition(0);
  e.Load(s);
  EXPECT_EQ(e.CategoryCount(), 1);
}

// The width is 300 + 5 = 305 and the height 120 - 20 = 100.
TEST(Catalog, ThumbnailExtentsIncludeTheStoredOffsets) {
  TDocument e;
  TSignLibrary library;
  e.SetOffset(5, -20);
  AddSign(e, library, "A1", "Man", 300, 120);
  // Cleared so that the check after reading can tell a leaked offset of 5 from the document's own.
  e.SetOffset(0, 0);
  const TLibrarySign sign = library.ReadSign("A1");
  EXPECT_EQ(e.OffsetX, 0);  // the sign's offsets measure the thumbnail but never become the view's
  EXPECT_DOUBLE_EQ(sign.ThumbnailWidth(), 305);
  EXPECT_DOUBLE_EQ(sign.ThumbnailHeight(), 100);
  EXPECT_THROW(library.ReadSign("nothing"), std::out_of_range);
}

TEST(Catalog, InsertingAppendsTheSignAtItsStoredPlace) {
  TDocument e;
  TSignLibrary library;
  AddSign(e, library, "A1", "Man", 300, 120);
  e.Objects.push_back(std::make_unique<TGroup>());
  library.InsertInto(e, "A1");
  ASSERT_EQ(e.GetObjectCount(), 2);
  EXPECT_EQ(e.Objects[1]->Objects[0]->Vertices[1].x, 300);
  // This author was left by AddSign, not brought in by the insertion.
  EXPECT_EQ(e.GetAuthor(), "A1");
}

// A wrong byte near the start and a stream cut to 150 bytes both give a sign without groups,
// whereas an unknown name throws.
TEST(Catalog, DamagedSignStreamGivesAnEmptyThumbnail) {
  QByteArray bytes = SignStream("A1", "Man", 3, 4);
  bytes[1] = 'X';
  TMemoryStream wrong(bytes.constData(), static_cast<std::size_t>(bytes.size()));
  EXPECT_TRUE(TSignLibrary::ReadSign(wrong).Groups.empty());
  TMemoryStream cut(bytes.constData(), 150);
  EXPECT_TRUE(TSignLibrary::ReadSign(cut).Groups.empty());
}

// Reading, drawing, inserting and saving signs never give the open document a sign's name,
// category or header; only insertion leaves the sign's view, which its callers set back.
TEST(Catalog, SignsNeverBecomeTheDocumentsHeader) {
  // QGuiApplication keeps references to argc and argv, so they must live as long as it does; it is
  // never deleted here, hence the statics.
  static int argc = 1;
  static char name[] = "test";
  static char* argv[] = {name, nullptr};
  if (!QGuiApplication::instance()) new QGuiApplication(argc, argv);  // drawing needs fonts
  struct TCase {
    const char* name;
    std::function<void(TDocument&, TSignLibrary&)> run;
    bool setsView;
  };
  const TCase cases[] = {
      {"thumbnail", [](TDocument&, TSignLibrary& library) { library.ReadSign("tti_p"); }, false},
      {"picture",
       [](TDocument&, TSignLibrary& library) {
         QImage b;
         library.DrawThumbnail(b, "tti_p");
       },
       false},
      {"preview",
       [](TDocument&, TSignLibrary& library) {
         QImage b;
         library.DrawPreview(b, 200, 90, "tti_p");
       },
       false},
      {"library save",
       [](TDocument&, TSignLibrary& library) {
         TMemoryStream s;
         library.Save(s);
       },
       false},
      {"library load",
       [](TDocument&, TSignLibrary& library) {
         TMemoryStream s;
         library.Save(s);
         s.SetPosition(0);
         library.Load(s);
       },
       false},
      {"insertion", [](TDocument& e, TSignLibrary& library) { library.InsertInto(e, "tti_p"); }, true},
  };
  for (const TCase& c : cases) {
    TDocument e;
    TSignLibrary library;
    // The sign is stored with this view, 1 and (7, 9). The document later gets 0.75 and (-3, 11),
    // so the checks can tell which of the two is in force.
    e.SetZoom(1);
    e.SetOffset(7, 9);
    AddSign(e, library, "tti_p", "Letters", 30, 40);
    // AddSign emptied the document and left the sign's name and category in it, so it gets a group
    // and a header of its own before the snapshot.
    e.Objects.push_back(std::make_unique<TGroup>());
    e.SetAuthor("Scribe");
    e.SetRemarks("Stela of Iry");
    e.SetZoom(0.75);
    e.SetOffset(-3, 11);
    TMemoryStream before;
    e.SaveToStream(before);
    c.run(e, library);
    EXPECT_EQ(e.GetAuthor(), "Scribe") << c.name;
    EXPECT_EQ(e.GetRemarks(), "Stela of Iry") << c.name;
    // The saved stream begins with the header, so it can be compared directly with the one in
    // memory. The match includes the group count, even after an insertion.
    EXPECT_EQ(std::memcmp(&e.FileHeader, before.Data(), sizeof(TFileHeader)), 0) << c.name;
    EXPECT_EQ(e.Zoom, c.setsView ? 1 : 0.75) << c.name;
    EXPECT_EQ(e.OffsetX, c.setsView ? 7 : -3) << c.name;
    EXPECT_EQ(e.OffsetY, c.setsView ? 9 : 11) << c.name;
    // What a save writes is the document's own header.
    e.SetZoom(0.75);
    // Insertion left the sign's view, so the document's own is put back before the two saves are
    // compared.
    e.SetOffset(-3, 11);
    TMemoryStream after;
    e.SaveToStream(after);
    // All but the group count, which insertion changes.
    EXPECT_EQ(std::memcmp(after.Data(), before.Data(), offsetof(TFileHeader, ObjCount)), 0) << c.name;
    // Resumes at byte 172, past the group count, and compares the 20 bytes up to 191.
    EXPECT_EQ(std::memcmp(after.Data() + 172, before.Data() + 172, 20), 0) << c.name;
  }
}
