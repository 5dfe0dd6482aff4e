// The library file: byte layout, natural order of saving, damaged files, the document kept.
#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "Document.h"
#include "LibraryBytes.h"
#include "SignLibrary.h"

namespace {
TMemoryStream StreamOf(const QByteArray& b) { return TMemoryStream(b.constData(), static_cast<std::size_t>(b.size())); }

QByteArray Saved(TSignLibrary& e, TEngineHost* progress = nullptr) {
  TMemoryStream s;
  e.Save(s, progress);
  return QByteArray(reinterpret_cast<const char*>(s.Data()), static_cast<qsizetype>(s.Size()));
}

QByteArray TwoSignLibrary() {
  return LibraryHead(2, 2) + SignRecord(SignStream("A1", "Man", 300, 120)) +
         SignRecord(SignStream("G1", "Birds", 100, 100));
}

QStringList Names(const TSignLibrary& e) { return e.Names().Items(); }
}  // namespace

TEST(LibraryFile, TwoSignFixtureReadsAndWritesByteForByte) {
  TSignLibrary e;
  TMemoryStream in = StreamOf(TwoSignLibrary());
  e.Load(in);
  EXPECT_EQ(Names(e), (QStringList{"A1", "G1"}));
  ASSERT_EQ(e.CategoryCount(), 2);
  EXPECT_EQ(e.CategoryName(0), "Man");
  EXPECT_EQ(e.SignName(1, 1), "G1");
  EXPECT_EQ(e.Streams()[0]->Size(), 375u);
  EXPECT_EQ(Saved(e).toHex(), TwoSignLibrary().toHex());
}

TEST(LibraryFile, EmptyLibraryIsTheHeaderAlone) {
  TSignLibrary e;
  const QByteArray bytes = Saved(e);
  EXPECT_EQ(bytes.toHex(), LibraryHead(0, 0).toHex());
  TMemoryStream in = StreamOf(bytes);
  e.Load(in);
  EXPECT_EQ(e.Names().Count(), 0);
  EXPECT_EQ(e.CategoryCount(), 0);
}

TEST(LibraryFile, SavesInNaturalOrderOfNames) {
  TSignLibrary e;
  TMemoryStream in = StreamOf(LibraryHead(1, 3) + SignRecord(SignStream("a1", "X", 1, 2)) +
                              SignRecord(SignStream("B10", "X", 1, 2)) + SignRecord(SignStream("B9", "X", 1, 2)));
  e.Load(in);
  TMemoryStream out = StreamOf(Saved(e));
  e.Load(out);
  EXPECT_EQ(Names(e), (QStringList{"B9", "B10", "a1"}));
}

// A damaged library may name two signs alike; saving must keep both, each with its own drawing.
TEST(LibraryFile, SignsOfOneNameAreAllSaved) {
  TSignLibrary e;
  TMemoryStream in = StreamOf(LibraryHead(1, 2) + SignRecord(SignStream("A1", "X", 10, 20)) +
                              SignRecord(SignStream("A1", "X", 30, 40)));
  e.Load(in);
  const QByteArray first = Saved(e);
  TMemoryStream again = StreamOf(first);
  e.Load(again);
  ASSERT_EQ(e.Streams().size(), 2u);
  EXPECT_FALSE(e.Streams()[0]->SameBytes(*e.Streams()[1]));
  EXPECT_EQ(Saved(e).toHex(), first.toHex());
}

// The drawing on the page must not be lost because the library was saved.
TEST(LibraryFile, SavingKeepsTheDocumentAndItsView) {
  TDocument e;
  TSignLibrary library;
  TMemoryStream in = StreamOf(TwoSignLibrary());
  library.Load(in);
  e.Objects.push_back(std::make_unique<TGroup>());
  e.Objects.back()->Objects.push_back(std::make_unique<TShape>());
  e.SetZoom(0.37);
  e.SetOffset(-12, 40);
  e.SetAuthor("me");
  Saved(library);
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
    TSignLibrary e;
    TMemoryStream good = StreamOf(TwoSignLibrary());
    e.Load(good);
    TMemoryStream in = StreamOf(bad);
    e.Load(in);
    EXPECT_EQ(Names(e), (QStringList{"A1", "G1"})) << bad.toHex().left(40).constData();
    EXPECT_EQ(e.Streams().size(), 2u);
  }
}

// A record cut short loses only itself; the signs before it stay, and items and names stay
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
    TSignLibrary e;
    TDocument sign;
    TMemoryStream in = StreamOf(bytes);
    e.Load(in);
    EXPECT_EQ(Names(e), QStringList{"A1"});
    ASSERT_EQ(e.Streams().size(), 1u);
    sign.SetAuthor("B1");
    sign.SetRemarks("Woman");
    e.Add(sign);
    EXPECT_EQ(TSignLibrary::NameOf(*e.SignStream(e.IndexOf("B1"))), "B1");
  }
}

TEST(LibraryFile, FileRoundTripAndFailedSaveKeepsThePreviousFile) {
  QTemporaryDir dir;
  const QString path = dir.filePath("lib.tsl");
  TSignLibrary e;
  TMemoryStream in = StreamOf(TwoSignLibrary());
  e.Load(in);
  e.SaveToFile(path);
  e.Clear();
  e.LoadFromFile(path);
  EXPECT_EQ(Names(e), (QStringList{"A1", "G1"}));

  e.LoadFromFile(dir.filePath("missing.tsl"));
  EXPECT_EQ(Names(e), (QStringList{"A1", "G1"}));
  EXPECT_THROW(e.SaveToFile(dir.filePath("no/such/folder/lib.tsl")), std::exception);
}

// Every cut of a sound file loads without harm, and items and names stay aligned.
TEST(LibraryFile, EveryPrefixOfAFileLoadsSafely) {
  const QByteArray whole = TwoSignLibrary();
  for (qsizetype n = 0; n <= whole.size(); ++n) {
    TSignLibrary e;
    TMemoryStream in = StreamOf(whole.left(n));
    e.Load(in);
    EXPECT_EQ(static_cast<qsizetype>(e.Streams().size()), e.Names().Count());
    EXPECT_EQ(e.Names().Count(), n == whole.size() ? 2 : n >= 24 + 8 + 375 ? 1 : 0) << n;
  }
}

namespace {
// Five signs S1..S5, one record each.
QByteArray FiveSigns(int index) {
  return SignStream(QByteArray("S" + QByteArray::number(index)).constData(), "Set", index * 10, 5);
}
QByteArray FiveSignRecords(int skip = 0) {
  QByteArray b;
  for (int i = 1; i <= 5; ++i)
    if (i != skip) b += SignRecord(FiveSigns(i));
  return b;
}
}  // namespace

// A damaged record costs only itself: the reader passes over it by its length where that leads
// to the next record, and otherwise finds the next record, and says that it did not read whole.
TEST(LibraryFile, DamagedRecordsLoseOnlyThemselves) {
  const QByteArray third = SignRecord(FiveSigns(3));
  QByteArray cutShort = third;  // its length still counts the 40 bytes that are gone
  cutShort.remove(300, 40);
  QByteArray badGroup = third;  // the record's length is right, its drawing is not
  badGroup[8 + 192] = 2;
  QByteArray overlong = third;  // a length beyond the file's end
  overlong[5] = char(0x7f);
  QByteArray negative = third;
  negative.replace(0, 8, QByteArray(8, char(0xff)));
  const auto with3 = [](const QByteArray& record) {
    return SignRecord(FiveSigns(1)) + SignRecord(FiveSigns(2)) + record + SignRecord(FiveSigns(4)) +
           SignRecord(FiveSigns(5));
  };
  const QStringList all{"S1", "S2", "S3", "S4", "S5"}, without3{"S1", "S2", "S4", "S5"};
  struct TCase {
    const char* name;
    QByteArray bytes;
    QStringList names;
    TLibraryLoadReport::TStatus status;
  };
  const TCase cases[] = {
      {"whole", LibraryHead(1, 5) + FiveSignRecords(), all, TLibraryLoadReport::Whole},
      {"third cut short", LibraryHead(1, 5) + with3(cutShort), without3, TLibraryLoadReport::Damaged},
      {"third's drawing damaged", LibraryHead(1, 5) + with3(badGroup), without3, TLibraryLoadReport::Damaged},
      {"third's length overlong", LibraryHead(1, 5) + with3(overlong), without3, TLibraryLoadReport::Damaged},
      {"third's length negative", LibraryHead(1, 5) + with3(negative), without3, TLibraryLoadReport::Damaged},
      {"third not a drawing", LibraryHead(1, 5) + with3(SignRecord(QByteArray(400, 'x'))), without3,
       TLibraryLoadReport::Damaged},
      {"count -1", LibraryHead(1, -1) + FiveSignRecords(), all, TLibraryLoadReport::Damaged},
      {"count too small", LibraryHead(1, 2) + FiveSignRecords(), all, TLibraryLoadReport::Damaged},
      {"count too large", LibraryHead(1, 9) + FiveSignRecords(), all, TLibraryLoadReport::Damaged},
      {"bytes after the last", LibraryHead(1, 5) + FiveSignRecords() + "junk", all, TLibraryLoadReport::Damaged},
      {"last cut short", LibraryHead(1, 5) + FiveSignRecords().chopped(9), QStringList{"S1", "S2", "S3", "S4"},
       TLibraryLoadReport::Damaged},
  };
  for (const TCase& c : cases) {
    TSignLibrary e;
    TMemoryStream in = StreamOf(c.bytes);
    const TLibraryLoadReport report = e.Load(in);
    EXPECT_EQ(Names(e), c.names) << c.name;
    EXPECT_EQ(e.Streams().size(), static_cast<std::size_t>(c.names.size())) << c.name;
    EXPECT_EQ(report.Status, c.status) << c.name;
    EXPECT_EQ(report.SignsRead, c.names.size()) << c.name;
    EXPECT_EQ(e.LoadReport().Status, c.status) << c.name;
    // What was kept saves as a sound library of exactly those signs.
    TMemoryStream again = StreamOf(Saved(e));
    TSignLibrary f;
    EXPECT_TRUE(f.Load(again).IsWhole()) << c.name;
    EXPECT_EQ(Names(f), c.names) << c.name;
  }
}

// Starting a new library forgets that the old one was damaged.
TEST(LibraryFile, NewLibraryIsWhole) {
  TSignLibrary e;
  TMemoryStream in = StreamOf(LibraryHead(1, -1) + FiveSignRecords());
  e.Load(in);
  EXPECT_FALSE(e.LoadReport().IsWhole());
  e.Clear();
  EXPECT_TRUE(e.LoadReport().IsWhole());
  TMemoryStream junk = StreamOf("no library");
  EXPECT_EQ(e.Load(junk).Status, TLibraryLoadReport::NotALibrary);
  EXPECT_TRUE(e.LoadReport().IsWhole());
}

namespace {
// A window that, while the library is being saved, lets its user edit and save the document.
class TMeddlingHost : public TEngineHost {
 public:
  TDocument* Engine = nullptr;
  QString DocumentFile;
  int Calls = 0;
  void ProcessEvents() override {
    ++Calls;
    auto g = std::make_unique<TGroup>();
    auto o = std::make_unique<TShape>();
    o->Vertices = {TVertex{4242, 4242, 0, false, {}}};
    g->Objects.push_back(std::move(o));
    Engine->Objects.push_back(std::move(g));
    Engine->SetAuthor("User");
    Engine->SaveToFile(DocumentFile);
  }
};
}  // namespace

// The library is written from the signs alone: the user's document, edited and saved while the
// library is written, reaches neither the library nor loses anything.
TEST(LibraryFile, SavingNeverMixesTheDocumentIntoTheLibrary) {
  QTemporaryDir dir;
  TMeddlingHost host;
  TDocument e(&host);
  TSignLibrary signs;
  host.Engine = &e;
  host.DocumentFile = dir.filePath("doc.tsd");
  TMemoryStream in = StreamOf(TwoSignLibrary());
  signs.Load(in);
  e.Objects.push_back(std::make_unique<TGroup>());
  e.Objects.back()->Objects.push_back(std::make_unique<TShape>());
  e.Objects.back()->Objects.back()->Vertices = {TVertex{1, 2, 0, false, {}}};
  const QByteArray library = Saved(signs, &host);
  EXPECT_EQ(host.Calls, 2);
  EXPECT_EQ(library.toHex(), TwoSignLibrary().toHex());
  EXPECT_EQ(e.GetObjectCount(), 3);
  EXPECT_EQ(e.Objects[0]->Objects[0]->Vertices[0].x, 1);
  EXPECT_EQ(e.GetAuthor(), "User");
  TDocument saved;
  ASSERT_TRUE(saved.LoadFromFile(host.DocumentFile).IsWhole());
  EXPECT_EQ(saved.GetObjectCount(), 3);
  EXPECT_EQ(saved.GetAuthor(), "User");
}
