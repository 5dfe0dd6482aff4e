// The library file: byte layout, natural order of saving, damaged files, the document kept.
#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "LibraryBytes.h"
#include "VCore.h"

namespace {
TMemoryStream StreamOf(const QByteArray& b) { return TMemoryStream(b.constData(), static_cast<std::size_t>(b.size())); }

QByteArray Saved(TVectorEngine& e) {
  TMemoryStream s;
  e.SaveLibraryToStream(s);
  return QByteArray(reinterpret_cast<const char*>(s.Data()), static_cast<qsizetype>(s.Size()));
}

QByteArray TwoSignLibrary() {
  return LibraryHead(2, 2) + SignRecord(SignStream("A1", "Man", 300, 120)) +
         SignRecord(SignStream("G1", "Birds", 100, 100));
}

QStringList Names(const TVectorEngine& e) { return e.Signs.Items(); }
}  // namespace

TEST(LibraryFile, TwoSignFixtureReadsAndWritesByteForByte) {
  TVectorEngine e;
  TMemoryStream in = StreamOf(TwoSignLibrary());
  e.LoadLibraryFromStream(in);
  EXPECT_EQ(Names(e), (QStringList{"A1", "G1"}));
  ASSERT_EQ(e.GetLibraryIndexCount(), 2);
  EXPECT_EQ(e.GetLibraryIndexItem(0), "Man");
  EXPECT_EQ(e.GetLibraryItemByID(1, 1), "G1");
  EXPECT_EQ(e.OLibrary[0]->Size(), 375u);
  EXPECT_EQ(Saved(e).toHex(), TwoSignLibrary().toHex());
}

TEST(LibraryFile, EmptyLibraryIsTheHeaderAlone) {
  TVectorEngine e;
  const QByteArray bytes = Saved(e);
  EXPECT_EQ(bytes.toHex(), LibraryHead(0, 0).toHex());
  TMemoryStream in = StreamOf(bytes);
  e.LoadLibraryFromStream(in);
  EXPECT_EQ(e.Signs.Count(), 0);
  EXPECT_EQ(e.GetLibraryIndexCount(), 0);
}

TEST(LibraryFile, SavesInNaturalOrderOfNames) {
  TVectorEngine e;
  TMemoryStream in = StreamOf(LibraryHead(1, 3) + SignRecord(SignStream("a1", "X", 1, 2)) +
                              SignRecord(SignStream("B10", "X", 1, 2)) + SignRecord(SignStream("B9", "X", 1, 2)));
  e.LoadLibraryFromStream(in);
  TMemoryStream out = StreamOf(Saved(e));
  e.LoadLibraryFromStream(out);
  EXPECT_EQ(Names(e), (QStringList{"B9", "B10", "a1"}));
}

// A damaged library may name two signs alike; saving must keep both, each with its own drawing.
TEST(LibraryFile, SignsOfOneNameAreAllSaved) {
  TVectorEngine e;
  TMemoryStream in = StreamOf(LibraryHead(1, 2) + SignRecord(SignStream("A1", "X", 10, 20)) +
                              SignRecord(SignStream("A1", "X", 30, 40)));
  e.LoadLibraryFromStream(in);
  const QByteArray first = Saved(e);
  TMemoryStream again = StreamOf(first);
  e.LoadLibraryFromStream(again);
  ASSERT_EQ(e.OLibrary.size(), 2u);
  EXPECT_FALSE(e.OLibrary[0]->SameBytes(*e.OLibrary[1]));
  EXPECT_EQ(Saved(e).toHex(), first.toHex());
}

// The drawing on the page must not be lost because the library was saved.
TEST(LibraryFile, SavingKeepsTheDocumentAndItsView) {
  TVectorEngine e;
  TMemoryStream in = StreamOf(TwoSignLibrary());
  e.LoadLibraryFromStream(in);
  e.Objects.push_back(std::make_unique<TLayers>());
  e.Objects.back()->Objects.push_back(std::make_unique<TObject2D>());
  e.SetZoom(0.37);
  e.SetOffset(-12, 40);
  e.SetAuthor("me");
  Saved(e);
  EXPECT_EQ(e.GetObjectCount(), 1);
  EXPECT_EQ(e.GetChunksCount(), 1);
  EXPECT_EQ(e.Zoom, 0.37);
  EXPECT_EQ(e.OffsetX, -12);
  EXPECT_EQ(e.OffsetY, 40);
  EXPECT_EQ(e.GetAuthor(), "me");
}

TEST(LibraryFile, BadMagicOrVersionLeavesThePreviousLibrary) {
  QByteArray wrongMagic = TwoSignLibrary();
  wrongMagic[3] = 'X';
  const QByteArray cases[] = {
      LibraryHead(1, 1, 2) + SignRecord(SignStream("Z1", "Other", 1, 1)),
      wrongMagic,
      QByteArray("TsdLib"),
      QByteArray(),
  };
  for (const QByteArray& bad : cases) {
    TVectorEngine e;
    TMemoryStream good = StreamOf(TwoSignLibrary());
    e.LoadLibraryFromStream(good);
    TMemoryStream in = StreamOf(bad);
    e.LoadLibraryFromStream(in);
    EXPECT_EQ(Names(e), (QStringList{"A1", "G1"})) << bad.toHex().left(40).constData();
    EXPECT_EQ(e.OLibrary.size(), 2u);
  }
}

// A record cut short stops the load; the signs before it stay, and items and names stay
// aligned, so a sign added afterwards is found under its own name.
TEST(LibraryFile, ShortSignRecordKeepsTheSignsBeforeIt) {
  const QByteArray first = SignRecord(SignStream("A1", "Man", 10, 10));
  const QByteArray second = SignRecord(SignStream("A2", "Man", 20, 20));
  QByteArray overlong = second;
  overlong[0] = char(0x7f);  // claims more bytes than the file holds
  const QByteArray cases[] = {
      LibraryHead(1, 2) + first + second.left(second.size() - 1),
      LibraryHead(1, 2) + first + overlong,
      LibraryHead(1, 2) + first + SignRecord(QByteArray(100, 'x')),  // too short for a header
      LibraryHead(1, 1000000) + first,
  };
  for (const QByteArray& bytes : cases) {
    TVectorEngine e;
    TMemoryStream in = StreamOf(bytes);
    e.LoadLibraryFromStream(in);
    EXPECT_EQ(Names(e), QStringList{"A1"});
    ASSERT_EQ(e.OLibrary.size(), 1u);
    e.SetAuthor("B1");
    e.SetRemarks("Woman");
    e.LibraryAddItem();
    EXPECT_EQ(TVectorEngine::GetLibraryItemAuthor(*e.GetLibraryItembyID(e.GetLibraryItemIndex("B1"))), "B1");
  }
}

TEST(LibraryFile, FileRoundTripAndFailedSaveKeepsThePreviousFile) {
  QTemporaryDir dir;
  const QString path = dir.filePath("lib.tsl");
  TVectorEngine e;
  TMemoryStream in = StreamOf(TwoSignLibrary());
  e.LoadLibraryFromStream(in);
  e.SaveLibraryToFile(path);
  e.ClearLibrary();
  e.LoadLibraryFromFile(path);
  EXPECT_EQ(Names(e), (QStringList{"A1", "G1"}));

  e.LoadLibraryFromFile(dir.filePath("missing.tsl"));
  EXPECT_EQ(Names(e), (QStringList{"A1", "G1"}));
  EXPECT_THROW(e.SaveLibraryToFile(dir.filePath("no/such/folder/lib.tsl")), std::exception);
}

// Every cut of a sound file loads without harm, and items and names stay aligned.
TEST(LibraryFile, EveryPrefixOfAFileLoadsSafely) {
  const QByteArray whole = TwoSignLibrary();
  for (qsizetype n = 0; n <= whole.size(); ++n) {
    TVectorEngine e;
    TMemoryStream in = StreamOf(whole.left(n));
    e.LoadLibraryFromStream(in);
    EXPECT_EQ(static_cast<qsizetype>(e.OLibrary.size()), e.Signs.Count());
    EXPECT_EQ(e.Signs.Count(), n == whole.size() ? 2 : n >= 24 + 8 + 375 ? 1 : 0) << n;
  }
}
