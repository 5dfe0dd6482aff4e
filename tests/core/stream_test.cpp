// The document stream: a hand-built byte fixture, round trips, damaged streams and files.
#include <gtest/gtest.h>

#include <QBuffer>
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cstring>

#include "DocumentStream.h"
#include "TestDocument.h"

namespace {

// Spaces serve only to group the digits by field and are removed before decoding, so a literal can
// be split anywhere.
QByteArray Hex(const char* text) { return QByteArray::fromHex(QByteArray(text).replace(' ', "")); }

// One group holding one polyline (10,20)-(30,40), pen width 1.5, empty text, font "Default":
// written by hand from the byte layout, 343 bytes.
QByteArray TwoVertexFixture() {
  // The header fills 192 bytes: 12 + 4 + 51 + 101 + 8 + 8 + 8. The tests below address bytes by
  // these sums, so the group count sits at 168, the group header at 192, the chunk size at 200 and
  // the object record at 208. A change of layout here has to be carried into those offsets.
  QByteArray b;
  b += Hex("07 54657373617 26f 00000000");                                           // Contents: 7, "Tessaro", 4 bytes
  b += Hex("01000000");                                                              // FileVersion
  b += QByteArray(51, '\0');                                                         // Author: empty
  b += QByteArray(101, '\0');                                                        // Remarks: empty
  b += Hex("01000000 00000000");                                                     // ObjCount 1, padding
  b += Hex("9a99999999 99b93f");                                                     // Zoom 0.1
  b += Hex("00000000 00000000");                                                     // OffsetX, OffsetY
  b += Hex("01000000 01000000");                                                     // group: FileVersion 1, one object
  // The size counts the record without these eight bytes: 5 for kind and vertex count, 64 for two
  // vertices, 4 for the text length, 24 for the pen, 8 for the brush, 12 for the font and 18 for
  // its name make 135.
  b += Hex("8700000000000000");                                                      // chunk size 135
  b += Hex("00 02000000");                                                           // Kind Pl, two vertices
  // Each vertex takes 32 bytes: three doubles, the mark byte at offset 24 and seven bytes of
  // padding.
  b += Hex("0000000000002440 0000000000003440 0000000000000000 00 00000000000000");  // (10,20,0)
  b += Hex("0000000000003e40 0000000000004440 0000000000000000 00 00000000000000");  // (30,40,0)
  b += Hex("00000000");                                                              // text length 0
  b += Hex("000000ff 00000000 000000000000f83f 01000000 00000000");                  // pen: black, 1.5, alpha 1
  b += Hex("000000ff 01000000");                                                     // brush: black, alpha 1
  b += Hex("000000ff 0e000000 00000000");                                            // font colour, size 14, style 0
  // The length counts UTF-16 units, not bytes: 7 units, then 14 bytes of text.
  b += Hex("07000000 44006500660061007500 6c00 7400");                               // "Default"
  return b;
}

// Takes the document by mutable reference because saving writes to it: chunk sizes and object
// counts are filled in and the groups' Modified flags are cleared.
QByteArray Save(TDocument& e) {
  TMemoryStream s;
  e.SaveToStream(s);
  return QByteArray(reinterpret_cast<const char*>(s.Data()), static_cast<qsizetype>(s.Size()));
}

// Groups are appended to those already in the document, so a test that wants only the stream's
// content has to call DeleteAllObjects first. The load report is dropped here.
void Load(TDocument& e, const QByteArray& bytes) {
  TMemoryStream s(bytes.constData(), static_cast<std::size_t>(bytes.size()));
  e.LoadFromStream(s);
}

// Google Test builds a new fixture for each test, so each one starts with an empty document at the
// default zoom of 0.1, which is the zoom in the hand-built bytes.
class StreamTest : public ::testing::Test {
 protected:
  TDocument engine;
};

TEST_F(StreamTest, WriterProducesTheHandBuiltBytes) {
  auto g = std::make_unique<TGroup>();
  auto o = MakeObject(TShapeKind::Polyline, {{10, 20}, {30, 40}});
  o->Pen.Width = 1.5;
  o->Marked = true;  // object marks are not stored
  g->Objects.push_back(std::move(o));
  g->Modified = true;
  engine.Objects.push_back(std::move(g));

  const QByteArray written = Save(engine);
  // The size is asserted first, so a missing or extra field shows up as such before the hex dumps
  // are compared.
  ASSERT_EQ(written.size(), 343);
  EXPECT_EQ(written.toHex(' '), TwoVertexFixture().toHex(' '));
  // The save has stored its results in the objects: the size of the record just written, a cleared
  // Modified flag and the group's object count.
  EXPECT_EQ(engine.Objects[0]->Objects[0]->ChunkSize, 135);
  EXPECT_FALSE(engine.Objects[0]->Modified);
  EXPECT_EQ(engine.Objects[0]->Header.ObjCount, 1);
}

// Group by group to a device gives the bytes of the whole document written at once: the
// hand-built fixture, and a document of several groups with texts in its header.
TEST_F(StreamTest, GroupByGroupWritesTheSameBytes) {
  auto g = std::make_unique<TGroup>();
  auto o = MakeObject(TShapeKind::Polyline, {{10, 20}, {30, 40}});
  o->Pen.Width = 1.5;
  g->Objects.push_back(std::move(o));
  TDocument several;
  several.Author = "Author";
  // The Remarks field has one length byte and room for 100 characters, so both ways of writing
  // must cut the 300 characters alike.
  several.Remarks = std::string(300, 'r');  // longer than its field
  several.SetZoom(2.5);
  several.SetOffset(-7, 9);
  for (const char* name : {"one", "two", "three"}) several.Objects.push_back(MakeGroup({name}));
  engine.Objects.push_back(std::move(g));
  for (TDocument* document : {&engine, &several}) {
    QBuffer device;
    ASSERT_TRUE(device.open(QIODevice::WriteOnly));
    // The writer gets the header when it is constructed, then the groups in document order; Finish
    // comes last, before the device's bytes are compared.
    TDocumentStreamWriter writer(device, document->HeaderToStore());
    for (auto& group : document->Objects) ASSERT_TRUE(writer.Add(*group));
    ASSERT_TRUE(writer.Finish());
    EXPECT_EQ(device.data().toHex(' '), Save(*document).toHex(' '));
  }
  // Ties the comparison to the fixture, because two writers that share the same mistake would
  // still agree with each other.
  EXPECT_EQ(Save(engine).toHex(' '), TwoVertexFixture().toHex(' '));
}

TEST_F(StreamTest, ReaderReadsTheHandBuiltBytes) {
  // A group is put in beforehand to show that loading appends, while the zoom is taken from the
  // stream.
  engine.Objects.push_back(MakeGroup({"existing"}));
  Load(engine, TwoVertexFixture());
  ASSERT_EQ(engine.GetObjectCount(), 2);  // appended after the existing group
  const TShape& o = *engine.Objects[1]->Objects[0];
  EXPECT_EQ(o.Kind, TShapeKind::Polyline);
  ASSERT_EQ(o.GetVertexCount(), 2);
  EXPECT_EQ(o.ObjCount, 2);
  EXPECT_EQ(o.Vertices[1].x, 30);
  EXPECT_EQ(o.Vertices[1].y, 40);
  EXPECT_EQ(o.Pen.Width, 1.5);
  EXPECT_EQ(o.Font.Name, QStringLiteral("Default"));
  EXPECT_EQ(o.Font.Size, 14);
  EXPECT_FALSE(o.Marked);
  EXPECT_EQ(engine.Zoom, 0.1);
}

// With no groups only the header remains. The count lies at 12 + 4 + 51 + 101 = 168, and it starts
// at -1 here so that a copy that did nothing could not pass for zero.
TEST_F(StreamTest, EmptyDocumentIs192Bytes) {
  const QByteArray b = Save(engine);
  ASSERT_EQ(b.size(), 192);
  std::int32_t count = -1;
  std::memcpy(&count, b.constData() + 168, 4);
  EXPECT_EQ(count, 0);
}

// The values are chosen to differ from the defaults and from each other, so a field that is
// skipped or swapped changes either the second save or one of the checks that follow it.
TEST_F(StreamTest, RoundTripKeepsEverythingStored) {
  engine.SetAuthor(QStringLiteral("Amenemhat"));
  engine.SetRemarks(QStringLiteral("Stèle, Louvre C 14"));
  engine.SetZoom(0.37);
  engine.SetOffset(-12, 345);
  auto g = std::make_unique<TGroup>();
  auto t = MakeObject(TShapeKind::Text, {{1.25, -2.5}, {3, 4}});
  t->Vertices[0].z = 7;
  t->Vertices[1].Marked = true;
  // The hieroglyph lies outside the basic plane and takes two UTF-16 units. Stored lengths count
  // units, which is why TextLength is compared with QString's size() further down.
  t->Text = QStringLiteral("ḥtp dj nswt 𓀀");
  t->Font = TFont{0xff112233u, 22, 2, QStringLiteral("Gentium Plus")};
  t->Pen = TPen{0x80ff0000u, 0, 2.25, 7, 0};
  t->Brush = TBrush{0xff00ff00u, 3};
  g->Objects.push_back(std::move(t));
  g->Marked = true;
  engine.Objects.push_back(std::move(g));
  engine.Objects.push_back(MakeGroup({"a", "b"}));
  const QByteArray first = Save(engine);

  TDocument* e = &engine;
  // Groups, zoom and author are reset so that the load has to bring them back; otherwise values
  // left over from before the save could satisfy the checks.
  e->DeleteAllObjects();
  e->SetZoom(1);
  e->SetAuthor({});
  Load(*e, first);
  EXPECT_EQ(Save(*e), first);
  EXPECT_EQ(e->GetAuthor(), QStringLiteral("Amenemhat"));
  EXPECT_EQ(e->GetRemarks(), QStringLiteral("Stèle, Louvre C 14"));
  EXPECT_EQ(e->Zoom, 0.37);
  EXPECT_EQ(e->OffsetY, 345);
  const TShape& t2 = *e->Objects[0]->Objects[0];
  EXPECT_EQ(t2.Text, QStringLiteral("ḥtp dj nswt 𓀀"));
  EXPECT_EQ(t2.TextLength, t2.Text.size());
  EXPECT_TRUE(t2.Vertices[1].Marked);
  EXPECT_EQ(t2.Vertices[0].z, 7);
  EXPECT_EQ(t2.Pen.Alpha, 7);
  EXPECT_EQ(t2.Font.Name, QStringLiteral("Gentium Plus"));
  // The group was marked before the save, yet comes back unmarked: marks of groups, like those of
  // objects, are not stored, while the marks of vertices are.
  EXPECT_FALSE(e->Objects[0]->Marked);
}

// What the document holds after reading a damaged stream.
struct Damage {
  // Printed with each failed check, since all the cases run through one loop.
  const char* name;
  QByteArray bytes;
  int groups;
  int objects;
  int vertices;
  double zoom;  // the engine's zoom afterwards (it starts at 5)
};

// Overwrites exactly as many bytes as it is given, so the length stays the same and the offsets
// behind the patch remain valid.
QByteArray With(QByteArray b, int at, const QByteArray& bytes) {
  b.replace(at, bytes.size(), bytes);
  return b;
}

TEST_F(StreamTest, DamagedStreamsKeepWhatWasRead) {
  const QByteArray f = TwoVertexFixture();
  // Start of the object record, 208: document header, group header and chunk size. The vertex
  // count follows at +1, the vertices at +5 and the text length at +5 + 64.
  const int record = 192 + 8 + 8;
  // The fixture's own text is empty, so cutting inside a text needs a second stream. The cut seven
  // bytes into it leaves three whole UTF-16 units and half of a fourth.
  const QByteArray textFixture = [this] {
    TDocument* e = &engine;
    e->DeleteAllObjects();
    auto g = MakeGroup({"hieroglyphs"});
    e->Objects.push_back(std::move(g));
    e->SetZoom(0.1);
    return Save(*e);
  }();
  // The counts show how far reading gets. A header read in full sets the zoom even when its magic
  // or version is refused. A huge group count gives one extra, empty group before the end is
  // noticed, while a huge object count adds no object. With a huge vertex count, the 130 bytes
  // after the count yield 130 / 32 = 4 whole vertices, two of them made from the pen, font and
  // other data behind the real ones.
  const Damage cases[] = {
      {"cut in the header", f.left(100), 0, 0, 0, 5},
      {"cut in a group header", f.left(196), 1, 0, 0, 0.1},
      {"cut in the second vertex", f.left(record + 5 + 32 + 10), 1, 1, 1, 0.1},
      {"cut before the vertices", f.left(record + 5), 1, 1, 0, 0.1},
      {"cut in a text", textFixture.left(record + 5 + 64 + 4 + 7), 1, 1, 2, 0.1},
      {"wrong magic", With(f, 0, Hex("06")), 0, 0, 0, 0.1},
      {"magic text differs", With(f, 1, "tessaro"), 0, 0, 0, 0.1},
      {"file version 2", With(f, 12, Hex("02000000")), 0, 0, 0, 0.1},
      {"negative group count", With(f, 168, Hex("ffffffff")), 0, 0, 0, 0.1},
      {"huge group count", With(f, 168, Hex("ffffff7f")), 2, 1, 2, 0.1},
      {"group version 2", With(f, 192, Hex("02000000")), 1, 0, 0, 0.1},
      {"huge object count", With(f, 196, Hex("ffffff7f")), 1, 1, 2, 0.1},
      {"huge vertex count", With(f, record + 1, Hex("ffffff7f")), 1, 1, 4, 0.1},
      {"negative vertex count", With(f, record + 1, Hex("feffffff")), 1, 1, 0, 0.1},
      {"huge text length", With(f, record + 5 + 64, Hex("ffffff7f")), 1, 1, 2, 0.1},
      {"huge font name length", With(f, f.size() - 18, Hex("ffffff7f")), 1, 1, 2, 0.1},
      {"empty stream", QByteArray(), 0, 0, 0, 5},
  };
  for (const Damage& c : cases) {
    engine.DeleteAllObjects();
    // 5 differs from the stored 0.1, so the zoom afterwards tells whether the header was applied.
    engine.SetZoom(5);
    TMemoryStream in(c.bytes.constData(), static_cast<std::size_t>(c.bytes.size()));
    const TLoadReport report = engine.LoadFromStream(in);
    // The quick check that the library reader relies on agrees with the reader itself.
    EXPECT_EQ(IsWholeDocumentStream(in.Data(), in.Size()), report.IsWhole()) << c.name;
    EXPECT_EQ(engine.GetObjectCount(), c.groups) << c.name;
    EXPECT_EQ(engine.GetChunksCount(), c.objects) << c.name;
    EXPECT_EQ(engine.GetVertexCount(), c.vertices) << c.name;
    EXPECT_EQ(engine.Zoom, c.zoom) << c.name;
    // Whatever was read saves again as a sound stream that reads back the same.
    const QByteArray again = Save(engine);
    engine.DeleteAllObjects();
    Load(engine, again);
    EXPECT_EQ(Save(engine), again) << c.name;
  }
}

// Whole means that the data ends exactly where the last object does: a cut stream fails, and so
// does one with a single byte too many. A negative text length passes, in agreement with the
// reader.
TEST_F(StreamTest, WholeStreamsPassTheQuickCheck) {
  const QByteArray f = TwoVertexFixture();
  EXPECT_TRUE(IsWholeDocumentStream(reinterpret_cast<const std::uint8_t*>(f.constData()), f.size()));
  EXPECT_FALSE(IsWholeDocumentStream(reinterpret_cast<const std::uint8_t*>(f.constData()), 100));
  QByteArray negativeText = f;
  negativeText.replace(192 + 16 + 5 + 64, 4, Hex("f6ffffff"));  // the reader takes it as an empty text
  EXPECT_TRUE(
      IsWholeDocumentStream(reinterpret_cast<const std::uint8_t*>(negativeText.constData()), negativeText.size()));
  const QByteArray longer = f + Hex("00");
  EXPECT_FALSE(IsWholeDocumentStream(reinterpret_cast<const std::uint8_t*>(longer.constData()), longer.size()));
}

// Other writers may store any byte as a vertex's mark; every non-zero byte means marked, and the
// vertex can be unmarked and saved back as 0 or 1.
TEST_F(StreamTest, VertexMarkBytesReadAsNotZero) {
  const int mark = 192 + 16 + 5 + 24;  // the first vertex's mark byte
  for (const unsigned char byte : {0, 1, 2, 0x80, 0xff}) {
    QByteArray f = TwoVertexFixture();
    f[mark] = static_cast<char>(byte);
    engine.DeleteAllObjects();
    Load(engine, f);
    TVertex& v = engine.Objects.at(0)->Objects.at(0)->Vertices.at(0);
    unsigned char stored;
    // The stored byte is copied out because comparing the bool alone could hide a value such as 2;
    // the reader has to have turned it into 0 or 1.
    std::memcpy(&stored, &v.Marked, 1);
    EXPECT_EQ(stored, byte != 0 ? 1 : 0) << int(byte);
    EXPECT_EQ(v.Marked, byte != 0) << int(byte);
    EXPECT_EQ(static_cast<unsigned char>(Save(engine)[mark]), byte != 0 ? 1 : 0) << int(byte);
    v.Marked = false;
    // The fixture's mark byte is 0, so once the vertex is unmarked the whole stream must match it
    // again.
    EXPECT_EQ(Save(engine), TwoVertexFixture()) << int(byte);
  }
}

TEST_F(StreamTest, PartlyReadObjectKeepsWhatTheStreamHeld) {
  const QByteArray f = TwoVertexFixture();
  // The cut falls ten bytes into the second vertex, which is dropped whole. ObjCount then follows
  // the one vertex kept, not the two that the stream announced.
  Load(engine, f.left(192 + 16 + 5 + 32 + 10));
  const TShape& o = *engine.Objects.at(0)->Objects.at(0);
  ASSERT_EQ(o.GetVertexCount(), 1);
  EXPECT_EQ(o.ObjCount, 1);
  EXPECT_EQ(o.Vertices[0].y, 20);
  EXPECT_EQ(o.Pen.Width, 0);  // not reached: default
  EXPECT_EQ(o.Font.Name, QStringLiteral("Default"));

  engine.DeleteAllObjects();
  QByteArray negativeText = f;
  negativeText.replace(192 + 16 + 5 + 64, 4, Hex("f6ffffff"));
  Load(engine, negativeText);
  const TShape& t = *engine.Objects.at(0)->Objects.at(0);
  EXPECT_TRUE(t.Text.isEmpty());
  EXPECT_EQ(t.Pen.Width, 1.5);  // reading went on after the empty text
}

TEST_F(StreamTest, OverlongHeaderTextsStayInTheirFields) {
  QByteArray f = TwoVertexFixture();
  // The length is held to the field's 50 characters. Taking 200 at its word would run through the
  // remarks and into the binary fields behind them.
  f[16] = char(200);  // author length byte beyond its 50 characters
  f.replace(17, 50, QByteArray(50, 'x'));
  Load(engine, f);
  EXPECT_EQ(engine.Author, std::string(50, 'x'));
  EXPECT_TRUE(engine.Remarks.empty());
}

// The temporary folder belongs to the fixture and is deleted with its contents after each test, so
// file names can repeat between tests.
class FileTest : public StreamTest {
 protected:
  QTemporaryDir dir;
  QString Path(const char* name) const { return dir.filePath(QString::fromLatin1(name)); }
};

// A saved file holds exactly the bytes of the document's stream, also where it is written out in
// several pieces, its header filled in last.
TEST_F(FileTest, ASavedFileIsTheDocumentsStream) {
  engine.Author = "Scribe";
  engine.SetZoom(0.25);
  for (int g = 0; g < 300; ++g) {
    auto shape = MakeObject(TShapeKind::Polygon, {});
    for (int v = 0; v < 150; ++v) shape->Vertices.push_back(TVertex{g * 10.0 + v, v * 0.5, 0, false, {}});
    auto group = std::make_unique<TGroup>();
    group->Objects.push_back(std::move(shape));
    engine.Objects.push_back(std::move(group));
  }
  engine.SaveToFile(Path("large.tsd"));
  QFile saved(Path("large.tsd"));
  ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
  const QByteArray bytes = saved.readAll();
  EXPECT_GT(bytes.size(), 1 << 20);  // more than one piece
  EXPECT_TRUE(bytes == Save(engine));
}

// A file is read through a window as its groups are built: whole or cut anywhere, lengthened or
// damaged, it reads as the stream of its bytes does, runs longer than the window included.
TEST_F(FileTest, AFileReadsAsTheStreamOfItsBytes) {
  engine.Author = "Scribe";
  engine.SetZoom(0.25);
  for (int g = 0; g < 400; ++g) {
    auto group = MakeGroup({"sign"});
    // A run longer than the window in the middle.
    auto shape = MakeObject(TShapeKind::Polygon, {});
    const int n = g == 200 ? 60000 : 100;
    for (int v = 0; v < n; ++v) shape->Vertices.push_back(TVertex{g * 10.0 + v, v * 0.5, 0, v % 7 == 0, {}});
    group->Objects.push_back(std::move(shape));
    engine.Objects.push_back(std::move(group));
  }
  const QByteArray whole = Save(engine);
  ASSERT_GT(whole.size(), 3 << 20);  // several windows
  const qsizetype window = 1 << 20;
  const struct {
    const char* Name;
    QByteArray Bytes;
  } cases[] = {
      {"whole", whole},
      {"one byte more", whole + QByteArray(1, '\x01')},
      {"cut at the window", whole.left(window)},
      {"cut a byte past the window", whole.left(window + 1)},
      {"cut in the long run", whole.left(whole.size() / 2)},
      {"cut a byte short", whole.left(whole.size() - 1)},
      {"cut after the header", whole.left(sizeof(TFileHeader))},
      {"a group version broken past the window", With(whole, static_cast<int>(whole.size()) - 3000, QByteArray(64, '\xff'))},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    TDocument fromBytes;
    TMemoryStream in(c.Bytes.constData(), static_cast<std::size_t>(c.Bytes.size()));
    const TLoadReport expected = fromBytes.LoadFromStream(in);
    QFile file(Path("case.tsd"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(file.write(c.Bytes), c.Bytes.size());
    file.close();
    TDocument fromFile;
    const TLoadReport read = fromFile.LoadFromFile(Path("case.tsd"));
    EXPECT_EQ(read.Status, expected.Status);
    EXPECT_EQ(read.GroupsRead, expected.GroupsRead);
    EXPECT_EQ(read.GroupsStored, expected.GroupsStored);
    EXPECT_EQ(fromFile.GetVertexCount(), fromBytes.GetVertexCount());
    EXPECT_EQ(fromFile.Author, fromBytes.Author);
    EXPECT_TRUE(Save(fromFile) == Save(fromBytes));
  }
}

// What is kept of a drawing for a state (regions, the screen's frame) must never pass for the
// document read in its place, nor for the empty one of File > New.
TEST_F(FileTest, AReplacedDocumentHasANewState) {
  engine.Objects.push_back(MakeGroup({"A"}));
  engine.SaveToFile(Path("a.tsd"));
  const std::uint64_t before = engine.GetState();
  engine.LoadFromFile(Path("a.tsd"));
  EXPECT_NE(engine.GetState(), before);
  const std::uint64_t loaded = engine.GetState();
  engine.DeleteAllObjects();
  EXPECT_NE(engine.GetState(), loaded);
}

// The empty group is removed from the document in memory too, not just left out of the file.
// Loading a file replaces the open document, unlike LoadFromStream, which appends, and resets
// fTmpGroup to -1.
TEST_F(FileTest, SaveDropsEmptyGroupsAndLoadReplacesTheDocument) {
  engine.Objects.push_back(std::make_unique<TGroup>());
  engine.Objects.push_back(MakeGroup({"A"}));
  engine.Objects.back()->Modified = true;
  engine.SaveToFile(Path("doc.tsd"));
  EXPECT_EQ(engine.GetObjectCount(), 1);
  EXPECT_FALSE(engine.Objects[0]->Modified);
  EXPECT_EQ(QFile(Path("doc.tsd")).size(), 192 + 8 + 8 + 135 + 2);  // the text "A" adds two bytes

  engine.Objects.push_back(MakeGroup({"B"}));
  engine.SetZoom(0.9);
  engine.fTmpGroup = 3;
  engine.LoadFromFile(Path("doc.tsd"));
  EXPECT_EQ(GroupNames(engine), QStringLiteral("A"));
  EXPECT_EQ(engine.Zoom, 0.1);
  EXPECT_EQ(engine.fTmpGroup, -1);
}

TEST_F(FileTest, ForeignFileLeavesTheDocumentAlone) {
  QFile f(Path("bad.tsd"));
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  QByteArray bytes = TwoVertexFixture();
  // The first byte breaks the magic, while the author is made valid as "Ani". An unchanged author
  // and zoom then show that not even the header was applied, whereas LoadFromStream does take the
  // zoom from such data.
  bytes[0] = 6;
  bytes[16] = 3;
  bytes.replace(17, 3, "Ani");
  f.write(bytes);
  f.close();
  engine.Objects.push_back(MakeGroup({"A"}));
  engine.SetZoom(0.5);
  EXPECT_EQ(engine.LoadFromFile(Path("bad.tsd")).Status, TLoadReport::NotADocument);
  EXPECT_EQ(GroupNames(engine), QStringLiteral("A"));
  EXPECT_EQ(engine.GetAuthor(), QString());
  EXPECT_EQ(engine.Zoom, 0.5);
}

TEST_F(FileTest, DamagedFileKeepsWhatCouldBeReadAndSaysSo) {
  engine.Objects.push_back(MakeGroup({"A"}));
  engine.Objects.push_back(MakeGroup({"B"}));
  engine.SaveToFile(Path("two.tsd"));
  QFile f(Path("two.tsd"));
  // The lost bytes belong to the font name, the last field of the second group's object, so
  // everything before it can still be read.
  ASSERT_TRUE(f.resize(f.size() - 3));  // the second group is cut short
  const TLoadReport report = engine.LoadFromFile(Path("two.tsd"));
  EXPECT_EQ(report.Status, TLoadReport::Damaged);
  EXPECT_EQ(report.GroupsStored, 2);
  EXPECT_EQ(report.GroupsRead, 2);  // the cut group keeps what it had
  EXPECT_EQ(engine.LoadFromFile(Path("two.tsd")).GroupsRead, 2);

  // Saving what could be read gives a whole file again, because sizes and counts are written from
  // the objects held in memory.
  engine.SaveToFile(Path("whole.tsd"));
  EXPECT_TRUE(engine.LoadFromFile(Path("whole.tsd")).IsWhole());
}

TEST_F(FileTest, FailuresReachTheCallerAndLoseNothing) {
  engine.Objects.push_back(MakeGroup({"A"}));
  engine.SaveToFile(Path("keep.tsd"));
  const qint64 size = QFile(Path("keep.tsd")).size();

  // A missing file raises and leaves the open document alone.
  EXPECT_THROW(engine.LoadFromFile(Path("missing.tsd")), TFileError);
  EXPECT_EQ(GroupNames(engine), QStringLiteral("A"));

  // A save that cannot be written raises; the file of that name that cannot be replaced stays.
  EXPECT_THROW(engine.SaveToFile(Path("no/such/folder/x.tsd")), TFileError);
  // A folder under the target's name makes the final replacement fail even though its parent can
  // be written to.
  ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("taken.tsd")));
  EXPECT_THROW(engine.SaveToFile(Path("taken.tsd")), TFileError);
  EXPECT_TRUE(QFileInfo(Path("taken.tsd")).isDir());
  EXPECT_EQ(QFile(Path("keep.tsd")).size(), size);
}

}  // namespace
