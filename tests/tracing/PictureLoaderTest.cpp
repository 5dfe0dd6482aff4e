// Reading pictures for tracing: damaged or oversized files are refused with a message.
#include <gtest/gtest.h>

#include <QBuffer>
#include <QImageWriter>
#include <QTemporaryDir>
#include <QtEndian>

#include "PictureLoader.h"
#include "TracingFixtures.h"

namespace {
QString WriteFile(const QTemporaryDir& dir, const char* name, const QByteArray& bytes) {
  const QString path = dir.filePath(name);
  QFile f(path);
  EXPECT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(bytes);
  return path;
}

std::uint32_t Crc32(const QByteArray& data) {
  std::uint32_t crc = 0xffffffffu;
  for (char ch : data) {
    crc ^= static_cast<std::uint8_t>(ch);
    for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xedb88320u & (0u - (crc & 1u)));
  }
  return ~crc;
}

QByteArray Chunk(const char* type, const QByteArray& data) {
  char be[4];
  qToBigEndian(static_cast<std::uint32_t>(data.size()), be);
  QByteArray c(be, 4);
  const QByteArray body = QByteArray(type) + data;
  c.append(body);
  qToBigEndian(Crc32(body), be);
  return c.append(be, 4);
}

// A PNG claiming the given size: its header, a scrap of image data and the end chunk.
QByteArray PngHeader(std::uint32_t w, std::uint32_t h) {
  char be[8];
  qToBigEndian(w, be);
  qToBigEndian(h, be + 4);
  const QByteArray ihdr = QByteArray(be, 8) + QByteArray("\x08\x02\x00\x00\x00", 5);  // 8-bit RGB
  return QByteArray("\x89PNG\r\n\x1a\n", 8) + Chunk("IHDR", ihdr) + Chunk("IDAT", QByteArray("\x78\x9c", 2)) +
         Chunk("IEND", QByteArray());
}

TEST(PictureLoader, RefusesWhatCannotBeDecoded) {
  QTemporaryDir dir;
  const QByteArray valid = [] {
    QByteArray bytes;
    QBuffer buf(&bytes);
    buf.open(QIODevice::WriteOnly);
    WhitePicture(64, 64).save(&buf, "PNG");
    return bytes;
  }();
  const struct {
    const char* name;
    QByteArray bytes;
  } cases[] = {
      {"empty.png", QByteArray()},
      {"noise.png", QByteArray(1000, '\x5a')},
      {"header-only.png", PngHeader(64, 64)},
      {"truncated.png", valid.left(valid.size() / 2)},
      {"bad.bmp", QByteArray("BM\xff\xff\xff\x7f", 6) + QByteArray(100, '\0')},
  };
  for (const auto& c : cases) {
    TULTRA t;
    const QString path = WriteFile(dir, c.name, c.bytes);
    try {
      t.LoadBitmap(path);
      // A decoder may return what it could read; tracing it must still work.
      t.SetWindow(0, 0, 1 << 20, 1 << 20);
      t.start();
      t.wait();
      EXPECT_TRUE(t.IsReady()) << c.name;
    } catch (const TTraceError& e) {
      EXPECT_GT(std::strlen(e.what()), 10u) << c.name;
    }
  }
  TULTRA t;
  EXPECT_THROW(t.LoadBitmap(dir.filePath("missing.png")), TTraceError);
  EXPECT_THROW(t.LoadBitmap(WriteFile(dir, "noise2.png", QByteArray(1000, '\x5a'))), TTraceError);
}

TEST(PictureLoader, RefusesAPictureTooLargeForMemoryBeforeDecoding) {
  QTemporaryDir dir;
  // 200000 x 200000 pixels would need hundreds of gigabytes; the header alone must be enough to refuse it.
  const QString path = WriteFile(dir, "huge.png", PngHeader(200000, 200000));
  TULTRA t;
  try {
    t.LoadBitmap(path);
    FAIL() << "a picture of 4e10 pixels was accepted";
  } catch (const TTraceError& e) {
    EXPECT_NE(std::string(e.what()).find("memory"), std::string::npos) << e.what();
  }
}

TEST(PictureLoader, ScaleCountsInTheEstimate) {
  TULTRA t;
  t.SetWindow(0, 0, 1000, 1000);
  const std::int64_t plain = t.EstimateMemory(QSize(1000, 1000));
  t.SetScale(10);
  EXPECT_GE(t.EstimateMemory(QSize(1000, 1000)), plain * 90);
}

TEST(PictureLoader, ReadsTiff) {
  QTemporaryDir dir;
  QImage img = WhitePicture(40, 30);
  FillBlack(img, 10, 10, 20, 20);
  const QString path = dir.filePath("p.tif");
  ASSERT_TRUE(img.save(path, "TIFF")) << "the TIFF image plugin is missing";
  TULTRA t;
  t.LoadBitmap(path);
  t.SetWindow(0, 0, 40, 30);
  t.start();
  t.wait();
  EXPECT_EQ(t.GetObjectCount(), 2);
}
}  // namespace
