// The export placement is undone on every path out: success, a failing write, a refused zoom.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <functional>
#include <limits>

#include "Exports.h"
#include "TestSupport.h"

namespace {

// Compares a document before and after an export, and looks at the folder a failed export leaves.
// A test builds a small document, sets zoom, offset and marks, copies the vertices with
// AllVertices, runs an exporter and hands both to ExpectRestored. The copy keeps group and shape
// order, so vertices can be compared by index, and it must be taken after the test's last change
// to the coordinates. The remaining tests check the placed coordinates in the SVG text and feed
// extreme values to each exporter.
std::vector<TVertex> AllVertices(const TDocument& e) {
  std::vector<TVertex> v;
  for (const auto& g : e.Objects)
    for (const auto& o : g->Objects) v.insert(v.end(), o->Vertices.begin(), o->Vertices.end());
  return v;
}

// Callers must have set the offset to 7 and -3 first, because those two values are fixed below.
// The marks are not compared with an earlier state: they must be off, whatever they were before
// the export.
void ExpectRestored(const TDocument& e, const std::vector<TVertex>& before, double zoom) {
  const auto after = AllVertices(e);
  // A differing count returns here, so the loop cannot index past the end of the older list.
  ASSERT_EQ(after.size(), before.size());
  for (std::size_t i = 0; i < after.size(); ++i) {
    EXPECT_NEAR(after[i].x, before[i].x, 1e-9);
    EXPECT_NEAR(after[i].y, before[i].y, 1e-9);
  }
  // Zoom is compared exactly, while the coordinates are allowed a rounding error of 1e-9.
  EXPECT_EQ(e.Zoom, zoom);
  EXPECT_EQ(e.OffsetX, 7);
  EXPECT_EQ(e.OffsetY, -3);
  for (const auto& g : e.Objects) {
    EXPECT_FALSE(g->Marked);
    for (const auto& o : g->Objects) EXPECT_FALSE(o->Marked);
  }
}

// SaveBitmaps stands here twice because the file name's suffix is all that tells it which format
// to write.
const std::pair<const char*, std::function<void(TDocument&, const QString&)>> kExports[] = {
    {"svg", SaveToSVG}, {"eps", SaveToEPS},   {"pdf", SaveToPDF},  {"emf", SaveToEMF},
    {"wmf", SaveToWMF}, {"png", SaveBitmaps}, {"gif", SaveBitmaps}};

TEST(Placement, EveryExportLeavesTheDocumentAsItWasAfterSuccessAndFailure) {
  EnsureGuiApplication();
  QTemporaryDir dir;
  for (const auto& [ext, run] : kExports) {
    SCOPED_TRACE(ext);
    TDocument engine;
    BuildSmallDocument(engine);
    engine.Zoom = 0.37;
    engine.SetOffset(7, -3);
    // One group is marked so that the check for cleared marks has something to find.
    engine.Objects[1]->Marked = true;
    const auto before = AllVertices(engine);

    const QString good = dir.filePath(QStringLiteral("doc.") + ext);
    run(engine, good);
    EXPECT_TRUE(QFile::exists(good));
    ExpectRestored(engine, before, 0.37);

    // The successful run cleared the marks, so the failing run needs a new one. The folder
    // "missing" is never created, so the file cannot be opened for writing.
    engine.Objects[0]->Marked = true;
    EXPECT_THROW(run(engine, dir.filePath(QStringLiteral("missing/doc.") + ext)), std::exception);
    ExpectRestored(engine, before, 0.37);
  }
}

TEST(Placement, AFailedExportKeepsTheOlderFileAndLeavesNoOther) {
  EnsureGuiApplication();
  QTemporaryDir dir;
  for (const auto& [ext, run] : kExports) {
    SCOPED_TRACE(ext);
    TDocument engine;
    BuildSmallDocument(engine);
    // NaN makes the export fail although the target can be written. ExpectRestored would be of no
    // use here: NaN is unequal to itself, so its zoom check would fail even on an untouched
    // document.
    engine.Zoom = std::numeric_limits<double>::quiet_NaN();
    const QString name = dir.filePath(QStringLiteral("old.") + ext);
    {
      // The block closes this file, and so flushes "older" to disk, before the exporter gets the
      // same name.
      QFile f(name);
      ASSERT_TRUE(f.open(QIODevice::WriteOnly));
      f.write("older");
    }
    EXPECT_THROW(run(engine, name), std::exception);
    QFile f(name);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("older"));
    // A count of one also rules out a leftover temporary file. It holds in each round only because
    // the file is removed at the end of the round.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).size(), 1);
    QFile::remove(name);
  }
}

TEST(Placement, AnUnusableZoomIsRefusedBeforeAnythingMoves) {
  TDocument engine;
  BuildSmallDocument(engine);
  engine.SetOffset(7, -3);
  engine.Zoom = 0;
  const auto before = AllVertices(engine);
  // The text is built in memory, so the exception can only come from the document and not from a
  // file.
  EXPECT_THROW(SVGText(engine), std::invalid_argument);
  ExpectRestored(engine, before, 0);
}

TEST(Placement, EditModeStillPlacesTheWholeDrawing) {
  TDocument engine;
  BuildSmallDocument(engine);
  engine.SetEditable(1);
  // One shape of each group is looked for, at the coordinates it has without edit mode: (0,0)
  // becomes (4,4) and (100,50) becomes (104,54).
  const QByteArray svg = SVGText(engine);
  EXPECT_TRUE(svg.contains("points=\"4.000,4.000 104.000,54.000\""));
  EXPECT_TRUE(svg.contains("points=\"24.000,64.000 84.000,64.000 54.000,104.000\""));
}

}  // namespace

namespace {
// Documents can hold any values: every export either writes its file or raises an error.
TEST(Placement, HostileValuesNeverCrashAnExport) {
  EnsureGuiApplication();
  QTemporaryDir dir;
  const double nan = std::numeric_limits<double>::quiet_NaN(), inf = std::numeric_limits<double>::infinity();
  const std::vector<std::function<void(TDocument&)>> spoilers = {
      [&](TDocument& e) { e.Objects[0]->Objects[0]->Vertices[0].x = nan; },
      [&](TDocument& e) { e.Objects[0]->Objects[0]->Vertices[1].y = 1e300; },
      [&](TDocument& e) { e.Objects[0]->Objects[0]->Vertices[1].z = -1000; },
      [&](TDocument& e) { e.Objects[1]->Objects[0]->Pen.Width = inf; },
      [&](TDocument& e) { e.Objects[1]->Objects[1]->Font.Size = std::numeric_limits<std::int32_t>::max(); },
      [&](TDocument& e) { e.Objects[1]->Objects[1]->Vertices.clear(); },
      [&](TDocument& e) {
        // 70000 points are more than a 16-bit count can hold, which ends at 65535.
        e.Objects[1]->Objects[0]->Vertices.assign(70000, TVertex{1, 2, 0, false, {}});
      },
      [&](TDocument& e) { e.Objects.push_back(std::make_unique<TGroup>()); },
  };
  for (std::size_t i = 0; i < spoilers.size(); ++i)
    for (const auto& [ext, run] : kExports) {
      SCOPED_TRACE(std::to_string(i) + " " + ext);
      TDocument engine;
      BuildSmallDocument(engine);
      // With texts left out, the spoiled font size and the emptied text box would not reach the
      // code that writes texts.
      engine.IgnoreFontExport = false;
      spoilers[i](engine);
      // A normal return and a std::exception both pass. The test fails when something else is
      // thrown or the process dies.
      try {
        run(engine, dir.filePath(QStringLiteral("h.") + ext));
      } catch (const std::exception&) {
      }
    }
}
}  // namespace
