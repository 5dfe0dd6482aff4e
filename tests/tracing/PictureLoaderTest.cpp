// Reading pictures for tracing: damaged or oversized files are refused with a message.
#include <gtest/gtest.h>

#include <QBuffer>
#include <QDir>
#include <QFileInfo>
#include <QImageWriter>
#include <QTemporaryDir>
#include <QtEndian>
#include <sstream>
#include <utility>
#include <vector>

#include "PictureLoader.h"
#include "TracingFixtures.h"

namespace {
// Returning closes the file, so its bytes are written out before a loader opens the path. The
// directory must exist already, and a file of the same name is overwritten.
QString WriteFile(const QTemporaryDir& dir, const char* name, const QByteArray& bytes) {
  const QString path = dir.filePath(name);
  QFile f(path);
  EXPECT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(bytes);
  return path;
}

// The checksum PNG puts after each chunk, worked out bit by bit without a table. A wrong one could
// get a made-up file refused for its checksum instead of for what the test is about.
std::uint32_t Crc32(const QByteArray& data) {
  std::uint32_t crc = 0xffffffffu;
  for (char ch : data) {
    // Without the cast a char above 0x7f could be negative, and its sign bits would spill into the
    // upper 24 bits.
    crc ^= static_cast<std::uint8_t>(ch);
    // The subtraction gives all ones when the low bit is set and zero otherwise, so the polynomial
    // is applied only when a one is shifted out.
    for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xedb88320u & (0u - (crc & 1u)));
  }
  return ~crc;
}

// The length counts the data alone, while the checksum covers type and data. An empty IEND
// therefore takes 12 bytes: a length of 0, four letters and the checksum.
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
  // The explicit length keeps the zero bytes, at which a plain string conversion would stop.
  const QByteArray ihdr = QByteArray(be, 8) + QByteArray("\x08\x02\x00\x00\x00", 5);  // 8-bit RGB
  return QByteArray("\x89PNG\r\n\x1a\n", 8) + Chunk("IHDR", ihdr) + Chunk("IDAT", QByteArray("\x78\x9c", 2)) +
         Chunk("IEND", QByteArray());
}

// An uncompressed BMP of the picture, written byte by byte from the file layout.
QByteArray BmpBytes(const QImage& img, int bpp, bool topDown) {
  // Rows are padded to whole groups of four bytes: 90 pixels of 24 bits take 270 bytes and get a
  // stride of 272.
  const int w = img.width(), h = img.height(), stride = (w * bpp + 31) / 32 * 4;
  // The 54 bytes are the 14 of the file header and the 40 of the picture header. Filling with
  // zeros also sets the fields not written below, among them the compression, where 0 means none.
  QByteArray b(54 + stride * h, '\0');
  auto put32 = [&](int at, std::int32_t v) { qToLittleEndian(v, b.data() + at); };
  b[0] = 'B';
  b[1] = 'M';
  put32(2, static_cast<std::int32_t>(b.size()));
  put32(10, 54);
  put32(14, 40);
  put32(18, w);
  // A negative height tells a reader that the first row in the file is the top one.
  put32(22, topDown ? -h : h);
  qToLittleEndian<std::uint16_t>(1, b.data() + 26);
  qToLittleEndian<std::uint16_t>(static_cast<std::uint16_t>(bpp), b.data() + 28);
  for (int y = 0; y < h; ++y) {
    // In a bottom-up file the top row of the picture comes last, so for 70 rows y = 0 lands in row
    // 69 of the data.
    char* row = b.data() + 54 + stride * (topDown ? y : h - 1 - y);
    for (int x = 0; x < w; ++x) {
      const QRgb c = img.pixel(x, y);
      char* px = row + x * bpp / 8;
      // BMP stores blue first. At 32 bits the fourth byte of the pixel stays zero.
      px[0] = static_cast<char>(qBlue(c));
      px[1] = static_cast<char>(qGreen(c));
      px[2] = static_cast<char>(qRed(c));
    }
  }
  return b;
}

// The ellipse and the rectangle overlap into one dark shape, and the last ellipse, in the
// background colour, cuts a hole in it. Smoothing gives the edges shades in between, so a reader
// that mixed up rows or channels would change the trace.
QImage Shapes() {
  QImage img(90, 70, QImage::Format_RGB32);
  img.fill(QColor(230, 215, 180));
  QPainter p(&img);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(90, 50, 20));
  p.drawEllipse(QRectF(10, 8, 50, 40));
  p.drawRect(QRectF(50, 30, 30, 30));
  p.setBrush(QColor(230, 215, 180));
  p.drawEllipse(QRectF(25, 20, 15, 12));
  return img;
}

std::vector<TVertexObject> Traced(TTracePicture picture) {
  TTraceSettings settings;
  // The window reaches far beyond the 90 x 70 pictures, so one setting serves for whole pictures
  // of differing sizes.
  settings.SetWindow(0, 0, 1 << 20, 1 << 20);
  return Trace(std::move(picture), settings).GetTracedObjects();
}

TEST(PictureLoader, PlainBmpTracesLikeTheDecodedPicture) {
  QTemporaryDir dir;
  const QImage img = Shapes();
  const auto expected = Traced(TTracePicture{img, {}});
  // Guards the comparisons below, which would also hold if both sides traced to nothing.
  ASSERT_GT(expected.size(), 2u);
  const struct {
    const char* name;
    int bpp;
    bool topDown;
  } cases[] = {{"bottom-up-24.bmp", 24, false},
               {"top-down-24.bmp", 24, true},
               {"bottom-up-32.bmp", 32, false},
               {"top-down-32.bmp", 32, true}};
  for (const auto& c : cases) {
    TTracePicture t = LoadTracePicture(WriteFile(dir, c.name, BmpBytes(img, c.bpp, c.topDown)), TTraceSettings());
    EXPECT_TRUE(Traced(std::move(t)) == expected) << c.name;
  }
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
      {"truncated.bmp", BmpBytes(Shapes(), 24, false).left(2000)},
      {"huge-claim.bmp",
       [] {
         QByteArray b = BmpBytes(Shapes(), 24, false);
         // At a stride of 272 this height asks for 544 billion bytes from a file of 19094; being
         // negative, it also claims top-down rows.
         qToLittleEndian<std::int32_t>(-2000000000, b.data() + 22);  // rows far beyond the data
         return b;
       }()},
  };
  for (const auto& c : cases) {
    TTraceSettings settings;
    const QString path = WriteFile(dir, c.name, c.bytes);
    // Either outcome passes: a picture that traces to a ready result, or a TTraceError with a
    // message of more than ten characters. An exception of another type fails the test.
    try {
      TTracePicture picture = LoadTracePicture(path, settings);
      // A decoder may return what it could read; tracing it must still work.
      settings.SetWindow(0, 0, 1 << 20, 1 << 20);
      const TTraceResult t = Trace(std::move(picture), settings);
      EXPECT_TRUE(t.IsReady()) << c.name;
    } catch (const TTraceError& e) {
      EXPECT_GT(std::strlen(e.what()), 10u) << c.name;
    }
  }
  // The loop above would accept a loader that never refuses anything, so a missing file and plain
  // noise are required to throw here.
  TTraceSettings settings;
  EXPECT_THROW(LoadTracePicture(dir.filePath("missing.png"), settings), TTraceError);
  EXPECT_THROW(LoadTracePicture(WriteFile(dir, "noise2.png", QByteArray(1000, '\x5a')), settings), TTraceError);
}

TEST(PictureLoader, RefusesABmpWhoseRowsEndEarly) {
  // Left to the general decoder, the missing rows would be traced from undefined memory.
  QTemporaryDir dir;
  QByteArray indexed;
  {
    QBuffer buf(&indexed);
    buf.open(QIODevice::WriteOnly);
    Shapes().convertToFormat(QImage::Format_Indexed8).save(&buf, "BMP");
  }
  // Byte 28 holds the bits per pixel. This makes sure Qt really wrote a palette picture, so that
  // the third case below is not just another true-colour one.
  ASSERT_EQ(indexed[28], 8);
  // At 272 bytes a row, 500 bytes are nearly two rows. The single byte is only the unused fourth
  // one of the last pixel, yet it must count. The palette rows take 92 bytes, so 700 are more than
  // seven of them.
  const QByteArray cut[] = {BmpBytes(Shapes(), 24, false).chopped(500), BmpBytes(Shapes(), 32, true).chopped(1),
                            indexed.chopped(700)};
  for (const QByteArray& bytes : cut) {
    TTraceSettings settings;
    try {
      LoadTracePicture(WriteFile(dir, "cut.bmp", bytes), settings);
      ADD_FAILURE() << "a BMP of " << bytes.size() << " bytes was accepted";
    } catch (const TTraceError& e) {
      EXPECT_NE(std::string(e.what()).find("damaged"), std::string::npos) << e.what();
    }
  }
}

TEST(PictureLoader, RefusesAPictureTooLargeForMemoryBeforeDecoding) {
  QTemporaryDir dir;
  // 200000 x 200000 pixels would need hundreds of gigabytes; the header alone must be enough to refuse it.
  const QString path = WriteFile(dir, "huge.png", PngHeader(200000, 200000));
  TTraceSettings settings;
  try {
    LoadTracePicture(path, settings);
    FAIL() << "a picture of 4e10 pixels was accepted";
  } catch (const TTraceError& e) {
    // The word tells a refusal for size from one for damaged data, which would also throw a
    // TTraceError.
    EXPECT_NE(std::string(e.what()).find("memory"), std::string::npos) << e.what();
  }
}

TEST(PictureLoader, ScaleCountsInTheEstimate) {
  TTraceSettings t;
  t.SetWindow(0, 0, 1000, 1000);
  const std::int64_t plain = t.EstimateMemory(QSize(1000, 1000));
  t.SetScale(10);
  // Ten times the scale on both sides makes a hundred times the pixels; asking for 90 leaves room
  // for a part of the estimate that does not grow with them.
  EXPECT_GE(t.EstimateMemory(QSize(1000, 1000)), plain * 90);
}

TEST(PictureLoader, ReadsTiff) {
  QTemporaryDir dir;
  QImage img = WhitePicture(40, 30);
  FillBlack(img, 10, 10, 20, 20);
  const QString path = dir.filePath("p.tif");
  // Qt writes TIFF only through a plugin, so stopping here keeps a missing plugin from looking
  // like a fault of the loader.
  ASSERT_TRUE(img.save(path, "TIFF")) << "the TIFF image plugin is missing";
  TTraceSettings settings;
  TTracePicture picture = LoadTracePicture(path, settings);
  settings.SetWindow(0, 0, 40, 30);
  const TTraceResult t = Trace(std::move(picture), settings);
  EXPECT_EQ(t.GetObjectCount(), 2);
}
}  // namespace

// A GIF or JPEG that ends before its picture is refused: their decoders draw the missing part
// blank and report success. Bytes after a whole picture do no harm.
TEST(PictureLoader, RefusesCutShortGifAndJpeg) {
  QTemporaryDir dir;
  // The length is given because the data is full of zero bytes. The last byte is the trailer, and
  // the two before it are the end of the image data and the zero that closes it.
  const QByteArray gif(
      "GIF89a\x01\x00\x01\x00\x80\x00\x00\xff\xff\xff\x00\x00\x00"
      ",\x00\x00\x00\x00\x01\x00\x01\x00\x00\x02\x02\x44\x01\x00;",
      35);
  QByteArray jpeg;
  {
    QBuffer buf(&jpeg);
    buf.open(QIODevice::WriteOnly);
    ASSERT_TRUE(Shapes().save(&buf, "JPEG", 90));
  }
  // The two formats differ at the end: a GIF without its one-byte trailer still reads, while a
  // JPEG without its two-byte end marker is refused. Cuts before any image data, such as 16 bytes
  // of GIF, which end inside the colour table, must give the other message.
  const struct {
    const char* name;
    QByteArray bytes;
    const char* says;  // nothing for a picture that reads
  } cases[] = {
      {"whole.gif", gif, nullptr},
      {"after.gif", gif + "junk", nullptr},
      {"no-trailer.gif", gif.chopped(1), nullptr},
      {"cut-image.gif", gif.chopped(3), "is damaged"},
      {"cut-table.gif", gif.left(16), "not a picture"},
      {"whole.jpg", jpeg, nullptr},
      {"after.jpg", jpeg + "trailing bytes", nullptr},
      {"no-end.jpg", jpeg.chopped(2), "is damaged"},
      {"cut-scan.jpg", jpeg.left(jpeg.size() / 2), "is damaged"},
      {"cut-header.jpg", jpeg.left(30), "not a picture"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TTraceSettings settings;
    const QString path = WriteFile(dir, c.name, c.bytes);
    if (!c.says) {
      EXPECT_NO_THROW(LoadTracePicture(path, settings));
      continue;
    }
    try {
      LoadTracePicture(path, settings);
      ADD_FAILURE() << "a cut-short picture was accepted";
    } catch (const TTraceError& e) {
      EXPECT_NE(std::string(e.what()).find(c.says), std::string::npos) << e.what();
    }
  }
}

// The room a control group leaves, read from a hierarchy laid out as version 1 or 2 mounts it.
TEST(PictureLoader, ControlGroupRoomReadsBothHierarchies) {
  // The room is the limit less the use, 0 when the use is already above the limit, and -1 when no
  // limit applies; the name of the limit is then empty.
  struct TCase {
    const char* name;
    const char* groups;                                      // /proc/self/cgroup
    std::vector<std::pair<const char*, const char*>> files;  // under the mount, with contents
    std::int64_t room;
    const char* limit;
  };
  // Version 2 has the line starting "0::", version 1 the one naming the memory controller. The
  // huge version 1 limit, 2^63 - 4096, is how that version says there is none. With both present
  // the smaller room wins: 7000 against 9000.
  const std::vector<TCase> cases = {
      {"v2 own group",
       "0::/user/app\n",
       {{"user/app/memory.max", "1000000\n"}, {"user/app/memory.current", "400000\n"}},
       600000,
       "memory.max"},
      {"v2 container root", "0::/\n", {{"memory.max", "5000\n"}, {"memory.current", "1000\n"}}, 4000, "memory.max"},
      {"v2 group unknown here: the root",
       "0::/elsewhere\n",
       {{"memory.max", "5000\n"}, {"memory.current", "1000\n"}},
       4000,
       "memory.max"},
      {"v2 no limit", "0::/app\n", {{"app/memory.max", "max\n"}, {"app/memory.current", "1\n"}}, -1, ""},
      {"v2 over its limit",
       "0::/app\n",
       {{"app/memory.max", "100\n"}, {"app/memory.current", "300\n"}},
       0,
       "memory.max"},
      {"v1 own group",
       "9:pids:/\n4:memory:/jobs/a\n0::/\n",
       {{"memory/jobs/a/memory.limit_in_bytes", "314572800\n"}, {"memory/jobs/a/memory.usage_in_bytes", "4572800\n"}},
       310000000,
       "memory.limit_in_bytes"},
      {"v1 no limit",
       "4:memory:/jobs/a\n",
       {{"memory/jobs/a/memory.limit_in_bytes", "9223372036854771712\n"},
        {"memory/jobs/a/memory.usage_in_bytes", "1000\n"}},
       -1,
       ""},
      {"both: the smaller binds",
       "4:memory:/a\n0::/b\n",
       {{"memory/a/memory.limit_in_bytes", "9000\n"},
        {"memory/a/memory.usage_in_bytes", "0\n"},
        {"b/memory.max", "7000\n"},
        {"b/memory.current", "0\n"}},
       7000,
       "memory.max"},
      {"no memory controller", "9:pids:/\n3:cpuset:/\n", {}, -1, ""},
      {"garbage lines", "nonsense\n::\n4:memory\n", {{"memory.max", "junk\n"}}, -1, ""},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    // A new directory for each case, so that no limit file of an earlier one can be found.
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    for (const auto& [path, text] : c.files) {
      const QString file = dir.filePath(path);
      // WriteFile makes no directories, and the group paths are nested.
      ASSERT_TRUE(QDir().mkpath(QFileInfo(file).path()));
      WriteFile(dir, path, text);
    }
    std::istringstream groups(c.groups);
    std::string limit;
    EXPECT_EQ(ControlGroupRoom(groups, dir.path().toStdString(), limit), c.room);
    EXPECT_EQ(limit, c.limit);
  }
}

namespace {
// An 8-bit run-length BMP of width x height whose data ends, after one run, with the
// end-of-picture mark: every other pixel is one the runs never reach.
QByteArray ShortRleBmp(int width, int height) {
  QByteArray palette(256 * 4, '\0');
  palette[0] = palette[1] = palette[2] = char(0xff);  // index 0 white, index 1 black
  // Each pair is a count and a palette index, so 3, 1 draws three pixels of index 1; a count of 0
  // followed by 1 ends the picture.
  const QByteArray data("\x03\x01\x00\x01", 4);       // three black pixels, end of picture
  QByteArray b(54, '\0');
  auto put32 = [&b](int at, std::uint32_t v) { qToLittleEndian(v, b.data() + at); };
  b[0] = 'B';
  b[1] = 'M';
  put32(2, static_cast<std::uint32_t>(54 + palette.size() + data.size()));
  // The pixel data starts after the headers and the 1024 bytes of palette, at 1078.
  put32(10, static_cast<std::uint32_t>(54 + palette.size()));
  put32(14, 40);
  put32(18, static_cast<std::uint32_t>(width));
  put32(22, static_cast<std::uint32_t>(height));
  qToLittleEndian<std::uint16_t>(1, b.data() + 26);
  qToLittleEndian<std::uint16_t>(8, b.data() + 28);
  put32(30, 1);  // run-length encoded, 8 bits
  put32(34, static_cast<std::uint32_t>(data.size()));
  put32(46, 256);
  return b + palette + data;
}
}  // namespace

// Qt's run-length decoder leaves the pixels no run reaches as the memory held them. The memory
// a picture of this size last had is left full of ink first, so that such a pixel would show.
TEST(PictureLoader, PixelsARunLengthBmpNeverReachesAreTheFirstColour) {
  QTemporaryDir dir;
  const QString path = WriteFile(dir, "short.bmp", ShortRleBmp(40, 30));
  const auto anyMemory = [](QSize, bool) { return std::int64_t{0}; };
  // Whether the allocator hands the same block out again is not certain, so the reading is tried
  // three times.
  for (int attempt = 0; attempt < 3; ++attempt) {
    {
      // The same size and format as the file's picture. The block ends this image's life before
      // the reading starts; otherwise its memory could not be reused.
      QImage garbage(40, 30, QImage::Format_Indexed8);
      garbage.fill(1);
    }
    const TTracePicture picture = ReadTracePicture(path, anyMemory);
    ASSERT_FALSE(picture.Image.isNull());
    const QImage rgb = picture.Image.convertToFormat(QImage::Format_RGB32);
    int black = 0;
    for (int y = 0; y < rgb.height(); ++y)
      for (int x = 0; x < rgb.width(); ++x) black += qGray(rgb.pixel(x, y)) < 128;
    // Only the run's three pixels may be dark. The other 1197 of the 1200 must show palette entry
    // 0, which is white.
    EXPECT_EQ(black, 3) << "attempt " << attempt;
  }
}
