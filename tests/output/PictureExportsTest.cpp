// Metafile and raster pictures: sizes, records, pixels and the system clipboard.
#include <gtest/gtest.h>

#include <QClipboard>
#include <QFile>
#include <QFont>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QMimeData>
#include <cmath>
#include <cstring>

#include "Exports.h"
#include "SystemClipboard.h"
#include "TestSupport.h"

namespace {

std::int32_t Int32At(const QByteArray& b, qsizetype offset) {
  std::int32_t v = 0;
  std::memcpy(&v, b.constData() + offset, 4);
  return v;
}

// The EMF's records as (type, offset) pairs, checking that their sizes add up to the file.
std::vector<std::pair<std::uint32_t, qsizetype>> EmfRecords(const QByteArray& emf) {
  std::vector<std::pair<std::uint32_t, qsizetype>> records;
  qsizetype at = 0;
  while (at + 8 <= emf.size()) {
    const auto type = static_cast<std::uint32_t>(Int32At(emf, at));
    const auto size = Int32At(emf, at + 4);
    EXPECT_GE(size, 8);
    EXPECT_EQ(size % 4, 0);
    if (size < 8) break;
    records.emplace_back(type, at);
    at += size;
  }
  EXPECT_EQ(at, emf.size());
  return records;
}

constexpr std::uint32_t EmrHeader = 1, EmrPolygon = 3, EmrPolyline = 4, EmrEof = 14, EmrSelectObject = 37,
                        EmrExtCreateFont = 82, EmrExtTextOutW = 84;

class PictureExports : public ::testing::Test {
 protected:
  void SetUp() override { EnsureGuiApplication(); }
  TDocument engine;
};

TEST_F(PictureExports, PictureSizeRoundsHalvesToEven) {
  // Right edges at view x 104.4, 104.5 and 105.5 with m = 2: 106.4, 106.5 and 107.5.
  const std::pair<double, int> cases[] = {{100.4, 106}, {100.5, 106}, {101.5, 108}};
  for (auto [right, width] : cases) {
    engine.DeleteAllObjects();
    AddObject(AddGroup(engine), TShapeKind::Polyline, {{0, 0}, {right, 50}}).Pen.Width = 2;
    engine.Zoom = 1;
    const QByteArray emf = EMFBytes(engine);
    EXPECT_EQ(Int32At(emf, 16), width - 1) << right;  // inclusive right edge of the bounds
    EXPECT_EQ(RenderPicture(engine, false, false).width(), width) << right;
  }
}

TEST_F(PictureExports, EmfRecordsDrawOpenPolylinesOutlineFreePolygonsAndStyledText) {
  BuildSmallDocument(engine);
  engine.IgnoreFontExport = false;
  engine.Objects[1]->Objects[1]->Font.Style = 4;
  const QByteArray emf = EMFBytes(engine);
  const auto records = EmfRecords(emf);
  ASSERT_FALSE(records.empty());
  EXPECT_EQ(records.front().first, EmrHeader);
  EXPECT_EQ(records.back().first, EmrEof);
  EXPECT_EQ(Int32At(emf, 48), emf.size());  // nBytes
  EXPECT_EQ(Int32At(emf, 52), static_cast<std::int32_t>(records.size()));
  std::vector<std::uint32_t> types;
  for (auto [t, at] : records) types.push_back(t);
  const auto polyline = std::find(types.begin(), types.end(), EmrPolyline);
  const auto polygon = std::find(types.begin(), types.end(), EmrPolygon);
  ASSERT_NE(polyline, types.end());
  ASSERT_NE(polygon, types.end());
  EXPECT_EQ(std::count(types.begin(), types.end(), EmrPolygon), 1);  // the polyline is not closed
  // The polygon is drawn with the null pen selected: no outline.
  const auto selectBefore = records[static_cast<std::size_t>(polygon - types.begin()) - 1];
  EXPECT_EQ(selectBefore.first, EmrSelectObject);
  EXPECT_EQ(static_cast<std::uint32_t>(Int32At(emf, selectBefore.second + 8)), 0x80000008u);
  const auto font = std::find(types.begin(), types.end(), EmrExtCreateFont);
  ASSERT_NE(font, types.end());
  const qsizetype logfont = records[static_cast<std::size_t>(font - types.begin())].second + 12;
  EXPECT_EQ(Int32At(emf, logfont), -12);  // em height in pixels
  EXPECT_EQ(emf.at(logfont + 22), 1);     // strike-out
  EXPECT_EQ(emf.at(logfont + 21), 0);     // not underlined
}

// Viewers place each letter by the advances the text record carries: they come from the
// font's own metrics at the exported size, not from a flat share of the em.
TEST_F(PictureExports, EmfTextAdvancesFollowTheFontMetrics) {
  for (int style : {0, 1}) {
    SCOPED_TRACE(style);
    engine.DeleteAllObjects();
    TShape& t = AddObject(AddGroup(engine), TShapeKind::Text, {{0, 0}, {200, 60}});
    t.Text = QStringLiteral("Wil\U0001D11Em");  // a letter beyond the BMP takes two UTF-16 units
    t.Font.Name = QStringLiteral("DejaVu Sans");
    t.Font.Size = 40;
    t.Font.Style = style;
    engine.Zoom = 1;
    engine.IgnoreFontExport = false;
    const QByteArray emf = EMFBytes(engine);
    qsizetype record = -1;
    for (auto [type, at] : EmfRecords(emf))
      if (type == EmrExtTextOutW) record = at;
    ASSERT_GE(record, 0);
    const qsizetype emrtext = record + 36;
    ASSERT_EQ(Int32At(emf, emrtext + 8), t.Text.size());  // nChars
    const qsizetype dx = record + Int32At(emf, emrtext + 36);
    QFont font(t.Font.Name);
    font.setPixelSize(40);
    font.setBold(style == 1);
    font.setKerning(false);
    const QFontMetricsF metrics(font);
    const QStringList letters = {QStringLiteral("W"),          QStringLiteral("i"), QStringLiteral("l"),
                                 QStringLiteral("\U0001D11E"), QString(),           QStringLiteral("m")};
    double pen = 0;
    long placed = 0;
    std::vector<std::int32_t> advances;
    for (qsizetype i = 0; i < letters.size(); ++i) {
      pen += letters[i].isEmpty() ? 0 : metrics.horizontalAdvance(letters[i]);
      advances.push_back(Int32At(emf, dx + 4 * i));
      EXPECT_EQ(advances.back(), std::lround(pen) - placed) << i;
      placed = std::lround(pen);
    }
    EXPECT_GT(advances[0], 2 * advances[1]);  // "W" is far wider than "i"
    EXPECT_EQ(advances[4], 0);                // the second half of the pair
  }
}

// A WMF polygon holds up to 32767 points: all are written, and one more fails the export with
// a message naming the object, before anything is written.
TEST_F(PictureExports, WmfPolygonsKeepEveryPointOrFailByName) {
  QTemporaryDir dir;
  for (int count : {32767, 32768}) {
    SCOPED_TRACE(count);
    engine.DeleteAllObjects();
    AddObject(AddGroup(engine), TShapeKind::Polyline, {{0, 0}, {10, 10}});
    std::vector<std::pair<double, double>> ring;
    for (int i = 0; i < count; ++i) ring.emplace_back(i % 2 ? 100 : 0, i / 100.0);
    TGroup& second = AddGroup(engine);
    AddObject(second, TShapeKind::Polyline, {{0, 0}, {1, 1}});
    AddObject(second, TShapeKind::Polygon, std::move(ring));
    engine.Zoom = 1;
    const QString name = dir.filePath(QStringLiteral("long%1.wmf").arg(count));
    if (count > 32767) {
      try {
        SaveToWMF(engine, name);
        ADD_FAILURE() << "the polygon was written";
      } catch (const std::invalid_argument& e) {
        EXPECT_STREQ(e.what(), "polygon 2 of group 2 has 32768 points; WMF holds at most 32767");
      }
      EXPECT_FALSE(QFile::exists(name));
      continue;
    }
    SaveToWMF(engine, name);
    QFile f(name);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray wmf = f.readAll();
    // Records after the placeable (22 bytes) and the metafile (18 bytes) headers: size in words
    // (32 bits), function (16 bits), parameters. META_POLYGON is 0x0324.
    int polygons = 0;
    for (qsizetype at = 40; at + 6 <= wmf.size();) {
      const auto words = static_cast<std::uint32_t>(Int32At(wmf, at));
      ASSERT_GE(words, 3u);
      std::uint16_t function = 0, points = 0;
      std::memcpy(&function, wmf.constData() + at + 4, 2);
      if (function == 0x0324) {
        std::memcpy(&points, wmf.constData() + at + 6, 2);
        EXPECT_EQ(points, count);
        ++polygons;
      }
      at += static_cast<qsizetype>(words) * 2;
    }
    EXPECT_EQ(polygons, 1);
    const TToolResult conv = RunTool(QStringLiteral("wmf2svg"), {QStringLiteral("-o"), name + ".svg", name});
    EXPECT_EQ(conv.ExitCode, 0) << conv.Output.toStdString();
  }
}

TEST_F(PictureExports, WmfIsPlaceableAlsoThroughTheEmfEntry) {
  BuildSmallDocument(engine);
  QTemporaryDir dir;
  const QString name = dir.filePath(QStringLiteral("picture.WMF"));
  SaveToEMF(engine, name);
  QFile f(name);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  const QByteArray wmf = f.readAll();
  ASSERT_GT(wmf.size(), 40);
  EXPECT_EQ(static_cast<std::uint32_t>(Int32At(wmf, 0)), 0x9AC6CDD7u);
  // The header's size in words covers everything after the placeable header.
  std::uint16_t sizew[2];
  std::memcpy(sizew, wmf.constData() + 22 + 6, 4);
  EXPECT_EQ((sizew[0] | (sizew[1] << 16)) * 2, wmf.size() - 22);
}

TEST_F(PictureExports, RasterMatchesTheDocumentedPicture) {
  AddObject(AddGroup(engine), TShapeKind::Polyline, {{0, 0}, {100, 50}}).Pen.Width = 2;
  engine.Zoom = 1;
  const QImage image = RenderPicture(engine, false, false);
  EXPECT_EQ(image.size(), QSize(106, 56));
  EXPECT_LT(qGray(image.pixel(54, 29)), 100);  // on the line
  EXPECT_EQ(image.pixel(54, 10), qRgb(255, 255, 255));
  EXPECT_EQ(image.pixel(0, 0), qRgb(255, 255, 255));
  engine.Zoom = 0.5;
  EXPECT_EQ(RenderPicture(engine, false, false).size(), QSize(54, 29));
  EXPECT_EQ(qAlpha(RenderPicture(engine, false, true).pixel(0, 0)), 0);  // clipboard pictures are transparent
}

TEST_F(PictureExports, ThinLinesAreOnePixelAndPolygonsHaveNoOutline) {
  AddObject(AddGroup(engine), TShapeKind::Polyline, {{0, 0.5}, {100, 0.5}}).Pen.Width = 0.2;
  TShape& poly = AddObject(AddGroup(engine), TShapeKind::Polygon, {{10, 10}, {90, 10}, {90, 60}, {10, 60}});
  poly.Brush.Color = 0xff0000ffu;
  poly.Pen.Color = 0xff00ff00u;
  poly.Pen.Width = 6;
  engine.Zoom = 1;
  const QImage image = RenderPicture(engine, false, false);
  double ink = 0;
  for (int y = 0; y < 20; ++y) ink += (255 - qGray(image.pixel(50, y))) / 255.0;
  // Twelve pixels of margin above the polyline, then a line about one pixel thick.
  EXPECT_NEAR(ink, 1.0, 0.3);
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) ASSERT_LT(qGreen(image.pixel(x, y)), qRed(image.pixel(x, y)) + 1);
}

TEST_F(PictureExports, EveryRasterFormatIsWrittenByExtension) {
  BuildSmallDocument(engine);
  QTemporaryDir dir;
  for (const char* ext : {"bmp", "png", "tif", "jpg", "gif", "PNG"}) {
    const QString name = dir.filePath(QStringLiteral("p.") + ext);
    ExportByExtension(engine, name);
    QImage back(name);
    EXPECT_EQ(back.size(), QSize(106, 136)) << ext;
  }
  EXPECT_THROW(ExportByExtension(engine, dir.filePath(QStringLiteral("p.xyz"))), std::invalid_argument);
}

TEST_F(PictureExports, ClipboardGetsMetafileSvgAndPngOfTheSelection) {
  AddObject(AddGroup(engine), TShapeKind::Polygon, {{0, 0}, {10, 0}, {10, 10}}).Pen.Width = 1;
  AddObject(AddGroup(engine), TShapeKind::Polygon, {{300, 200}, {310, 200}, {310, 210}});
  AddObject(AddGroup(engine), TShapeKind::Polygon, {{1000, 1000}, {1010, 1000}, {1010, 1010}});
  engine.Zoom = 1;
  QGuiApplication::clipboard()->clear();
  ExportSelectedEMF(engine);  // nothing selected: nothing happens
  const QMimeData* none = QGuiApplication::clipboard()->mimeData();
  EXPECT_TRUE(!none || !none->hasFormat(QStringLiteral("image/emf")));
  engine.Objects[0]->Marked = engine.Objects[1]->Marked = true;
  ExportSelectedEMF(engine);
  const QMimeData* data = QGuiApplication::clipboard()->mimeData();
  ASSERT_NE(data, nullptr);
  for (const char* type : {"image/emf", "image/x-emf", "image/svg+xml", "image/png"})
    EXPECT_TRUE(data->hasFormat(QLatin1String(type))) << type;
  const QByteArray emf = data->data(QStringLiteral("image/emf"));
  EXPECT_EQ(Int32At(emf, 16), 313 - 1);  // 310 + 2 of margin, + 1
  EXPECT_EQ(Int32At(emf, 20), 213 - 1);
  EXPECT_TRUE(data->data(QStringLiteral("image/svg+xml")).contains("width=\"313.000px\" height=\"213.000px\""));
  QImage png;
  ASSERT_TRUE(png.loadFromData(data->data(QStringLiteral("image/png")), "PNG"));
  EXPECT_EQ(png.size(), QSize(313, 213));
  // The selection is cleared and the groups are back.
  EXPECT_FALSE(engine.MarkedLayersExist());
  EXPECT_EQ(engine.Objects[1]->Objects[0]->Vertices[0].x, 300);
  ExportPNG(engine);
  ASSERT_TRUE(png.loadFromData(QGuiApplication::clipboard()->mimeData()->data(QStringLiteral("image/png")), "PNG"));
  EXPECT_EQ(png.size(), QSize(1013, 1013));
}

}  // namespace
