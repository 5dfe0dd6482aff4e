// The catalogue: categories, lookups, adding and deleting signs, the thumbnail extents.
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QImage>
#include <cstring>
#include <functional>

#include "Document.h"
#include "LibraryBytes.h"

namespace {
void AddSign(TDocument& e, const QString& name, const QString& category, double x, double y) {
  e.DeleteAllObjects();
  e.Objects.push_back(std::make_unique<TGroup>());
  auto o = std::make_unique<TShape>();
  o->Kind = TShapeKind::Polygon;
  o->Vertices = {TVertex{0, 0, 0, false, {}}, TVertex{x, 0, 0, false, {}}, TVertex{0, y, 0, false, {}}};
  e.Objects.back()->Objects.push_back(std::move(o));
  e.SetAuthor(name);
  e.SetRemarks(category);
  e.LibraryAddItem();
  e.DeleteAllObjects();
}
}  // namespace

TEST(Catalog, CategoriesAreCaseSensitiveAndKeepTheirOrder) {
  TDocument e;
  AddSign(e, "A1", "Birds", 1, 1);
  AddSign(e, "A2", "birds", 1, 1);
  AddSign(e, "A3", "Birds", 1, 1);
  ASSERT_EQ(e.GetLibraryIndexCount(), 2);
  EXPECT_EQ(e.GetLibraryIndexItem(0), "Birds");
  EXPECT_EQ(e.GetLibraryIndexItem(1), "birds");
  EXPECT_EQ(e.GetLibraryIndexCatCount(0), 2);
  EXPECT_EQ(e.SignName(0, 1), "A1");
  EXPECT_EQ(e.SignName(0, 2), "A3");
  EXPECT_EQ(e.GetLibraryItemIndex("A3"), 2);
  EXPECT_EQ(e.GetLibraryItemIndex("a3"), -1);
  EXPECT_TRUE(e.LibraryModified);
}

TEST(Catalog, LongNameIsStoredAndListedCutToFifty) {
  TDocument e;
  const QString name(60, QChar('n'));
  AddSign(e, name, "Long", 1, 1);
  EXPECT_EQ(e.Signs[0], name.left(50));
  EXPECT_EQ(e.SignName(0, 1), name.left(50));
}

TEST(Catalog, DeletingTheLastSignOfACategoryKeepsTheCategory) {
  TDocument e;
  AddSign(e, "A1", "Man", 1, 1);
  AddSign(e, "G1", "Birds", 1, 1);
  AddSign(e, "G2", "Birds", 1, 1);
  e.LibraryDeleteItem(0);
  ASSERT_EQ(e.GetLibraryIndexCount(), 2);
  EXPECT_EQ(e.GetLibraryIndexCatCount(0), 0);
  EXPECT_EQ(e.GetLibraryItemIndex("G2"), 1);
  EXPECT_EQ(TDocument::GetLibraryItemAuthor(*e.SignStream(1)), "G2");
  EXPECT_EQ(e.OLibrary.size(), 2u);
  // The catalogue is rebuilt from the signs on the next load: the empty category is gone.
  TMemoryStream s;
  e.SaveLibraryToStream(s);
  s.SetPosition(0);
  e.LoadLibraryFromStream(s);
  EXPECT_EQ(e.GetLibraryIndexCount(), 1);
}

TEST(Catalog, ThumbnailExtentsIncludeTheStoredOffsets) {
  TDocument e;
  e.SetOffset(5, -20);
  AddSign(e, "A1", "Man", 300, 120);
  e.SetOffset(0, 0);
  e.LoadLibraryThumbByName("A1");
  EXPECT_EQ(e.OffsetX, 0);  // the sign's offsets measure the thumbnail but never become the view's
  EXPECT_DOUBLE_EQ(e.GetThumbSignBounds_Width(), 305);
  EXPECT_DOUBLE_EQ(e.GetThumbSignBounds_Height(), 100);
  EXPECT_THROW(e.LoadLibraryThumbByName("nothing"), std::out_of_range);
}

TEST(Catalog, InsertingAppendsTheSignAtItsStoredPlace) {
  TDocument e;
  AddSign(e, "A1", "Man", 300, 120);
  e.Objects.push_back(std::make_unique<TGroup>());
  e.AddFromLibraryThumbByName("A1");
  ASSERT_EQ(e.GetObjectCount(), 2);
  EXPECT_EQ(e.Objects[1]->Objects[0]->Vertices[1].x, 300);
  EXPECT_EQ(e.GetAuthor(), "A1");
}

TEST(Catalog, DamagedSignStreamGivesAnEmptyThumbnail) {
  TDocument e;
  QByteArray bytes = SignStream("A1", "Man", 3, 4);
  bytes[1] = 'X';
  TMemoryStream wrong(bytes.constData(), static_cast<std::size_t>(bytes.size()));
  e.LibSignFromStream(wrong);
  EXPECT_TRUE(e.LibObjects.empty());
  TMemoryStream cut(bytes.constData(), 150);
  e.LibSignFromStream(cut);
  EXPECT_TRUE(e.LibObjects.empty());
}

// Reading, drawing, inserting and saving signs never give the open document a sign's name,
// category or header; only insertion leaves the sign's view, which its callers set back.
TEST(Catalog, SignsNeverBecomeTheDocumentsHeader) {
  static int argc = 1;
  static char name[] = "test";
  static char* argv[] = {name, nullptr};
  if (!QGuiApplication::instance()) new QGuiApplication(argc, argv);  // drawing needs fonts
  struct TCase {
    const char* name;
    std::function<void(TDocument&)> run;
    bool setsView;
  };
  const TCase cases[] = {
      {"thumbnail", [](TDocument& e) { e.LoadLibraryThumbByName("tti_p"); }, false},
      {"picture",
       [](TDocument& e) {
         QImage b;
         e.DrawLibPic(b, "tti_p");
       },
       false},
      {"preview",
       [](TDocument& e) {
         QImage b;
         e.DrawPreview(b, 200, 90, "tti_p");
       },
       false},
      {"library save",
       [](TDocument& e) {
         TMemoryStream s;
         e.SaveLibraryToStream(s);
       },
       false},
      {"library load",
       [](TDocument& e) {
         TMemoryStream s;
         e.SaveLibraryToStream(s);
         s.SetPosition(0);
         e.LoadLibraryFromStream(s);
       },
       false},
      {"insertion", [](TDocument& e) { e.AddFromLibraryThumbByName("tti_p"); }, true},
  };
  for (const TCase& c : cases) {
    TDocument e;
    e.SetZoom(1);
    e.SetOffset(7, 9);
    AddSign(e, "tti_p", "Letters", 30, 40);
    e.Objects.push_back(std::make_unique<TGroup>());
    e.SetAuthor("Scribe");
    e.SetRemarks("Stela of Iry");
    e.SetZoom(0.75);
    e.SetOffset(-3, 11);
    TMemoryStream before;
    e.SaveToStream(before);
    c.run(e);
    EXPECT_EQ(e.GetAuthor(), "Scribe") << c.name;
    EXPECT_EQ(e.GetRemarks(), "Stela of Iry") << c.name;
    EXPECT_EQ(std::memcmp(&e.FileHeader, before.Data(), sizeof(TFileHeader)), 0) << c.name;
    EXPECT_EQ(e.Zoom, c.setsView ? 1 : 0.75) << c.name;
    EXPECT_EQ(e.OffsetX, c.setsView ? 7 : -3) << c.name;
    EXPECT_EQ(e.OffsetY, c.setsView ? 9 : 11) << c.name;
    // What a save writes is the document's own header.
    e.SetZoom(0.75);
    e.SetOffset(-3, 11);
    TMemoryStream after;
    e.SaveToStream(after);
    // All but the group count, which insertion changes.
    EXPECT_EQ(std::memcmp(after.Data(), before.Data(), offsetof(TFileHeader, ObjCount)), 0) << c.name;
    EXPECT_EQ(std::memcmp(after.Data() + 172, before.Data() + 172, 20), 0) << c.name;
  }
}
