// The generated default library: complete, filed by Gardiner class, real holes, same bytes.
#include <gtest/gtest.h>

#include <QFile>
#include <QGuiApplication>
#include <QPainter>
#include <QPainterPath>
#include <QProcess>
#include <QRawFont>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <deque>

#include "Document.h"
#include "NaturalCompare.h"
#include "SignLibrary.h"

namespace {
// A file that cannot be opened and an empty file both give an empty array, so a caller that must
// tell them apart has to check first.
QByteArray ReadAll(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Loads the library afresh for each test, while one application object serves the whole suite.
// Helpers look signs up by name and hand their outlines to the free functions below, which measure
// or draw them.
class DefaultLibrary : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // Qt keeps references to argc and argv as long as the application object lives, so both must
    // outlast this function.
    static int argc = 1;
    static char name[] = "test";
    static char* argv[] = {name, nullptr};
    // Only one application object may exist in a process, and QRawFont needs it. It is left
    // undeleted so that later tests can still use it.
    if (!QGuiApplication::instance()) new QGuiApplication(argc, argv);
  }
  void SetUp() override {
    // A fatal failure in SetUp keeps the test body from running.
    ASSERT_TRUE(QFile::exists(TESSARO_DEFAULT_LIBRARY)) << TESSARO_DEFAULT_LIBRARY;
    library.LoadFromFile(TESSARO_DEFAULT_LIBRARY);
    // Loading reports trouble through its result, not by stopping here, so an existing but
    // unreadable library shows up as one without names.
    ASSERT_GT(library.Names().Count(), 0);
  }
  // Categories count from 0 but the signs within one count from 1. An unknown name gives an empty
  // string, which fails any comparison with a real category.
  QString CategoryOf(const QString& name) {
    for (std::int32_t c = 0; c < library.CategoryCount(); ++c)
      for (std::int32_t i = 1; i <= library.SignCount(c); ++i)
        if (library.SignName(c, i) == name) return library.CategoryName(c);
    return {};
  }
  // Flattens the sign's groups into one polygon per shape, in stored order and in library units,
  // dropping z.
  std::vector<QPolygonF> Polygons(const QString& name) {
    const TLibrarySign sign = library.ReadSign(name);
    std::vector<QPolygonF> out;
    for (const auto& g : sign.Groups)
      for (const auto& o : g->Objects) {
        // ASSERT needs a function returning void, so a shape of another kind is reported here and
        // still added.
        EXPECT_EQ(o->Kind, TShapeKind::Polygon);
        QPolygonF p;
        for (const TVertex& v : o->Vertices) p << QPointF(v.x, v.y);
        out.push_back(p);
      }
    return out;
  }
  TSignLibrary library;
};

QRectF BoundsOf(const std::vector<QPolygonF>& polys) {
  // Uniting with a null rectangle gives the other one, so the origin is not pulled into the
  // bounds. That lets the tests check where a sign really starts.
  QRectF r;
  for (const QPolygonF& p : polys) r |= p.boundingRect();
  return r;
}

// Draws the shape black on red, scaled into a 300-pixel square with a margin.
QImage Draw(const std::vector<QPolygonF>& polys, Qt::FillRule rule) {
  QImage img(300, 300, QImage::Format_RGB32);
  img.fill(Qt::red);
  QPainter p(&img);
  p.setRenderHint(QPainter::Antialiasing);
  const QRectF box = BoundsOf(polys);
  // The longer side becomes 260 pixels, leaving 20 on either side of it: a shape 450 high and 200
  // wide is scaled by 0.578 to 260 by about 116. The shape's original size therefore has no effect
  // on the picture.
  const double s = 260 / std::max(box.width(), box.height());
  // Points pass through these steps in reverse: the box's corner moves to the origin, then the
  // shape is scaled, then it is shifted by the margin.
  p.translate(20, 20);
  p.scale(s, s);
  p.translate(-box.topLeft());
  p.setPen(Qt::NoPen);
  p.setBrush(Qt::black);
  // The fill rule works within a single polygon. A counter stored as a separate polygon would be
  // painted black, not cut out.
  for (const QPolygonF& poly : polys) p.drawPolygon(poly, rule);
  return img;
}

// Background pixels that the background around the sign cannot reach: what shows through holes.
int EnclosedBackground(const QImage& img) {
  auto isBackground = [&](int x, int y) {
    const QColor c = img.pixelColor(x, y);
    // Black over red leaves 255 times the uncovered share, so a value above 200 means less than
    // about 22 percent ink. Darker antialiased edge pixels count as ink.
    return c.red() > 200 && c.green() < 60;
  };
  // Elements are char because the loop below binds a char& to one, which vector<bool> cannot
  // offer.
  std::vector<char> seen(static_cast<std::size_t>(img.width() * img.height()), 0);
  std::deque<QPoint> todo{QPoint(0, 0)};
  // The corner is taken as background without a test, which relies on the margin that Draw leaves.
  seen[0] = 1;
  while (!todo.empty()) {
    const QPoint q = todo.front();
    todo.pop_front();
    // Four neighbours, not eight: a diagonal step could slip through a thin slanting line and make
    // a closed hole look open.
    for (const QPoint d : {QPoint(1, 0), QPoint(-1, 0), QPoint(0, 1), QPoint(0, -1)}) {
      const QPoint n = q + d;
      if (n.x() < 0 || n.y() < 0 || n.x() >= img.width() || n.y() >= img.height()) continue;
      char& s = seen[static_cast<std::size_t>(n.y() * img.width() + n.x())];
      if (s || !isBackground(n.x(), n.y())) continue;
      // Marking on entry to the queue, not on leaving it, keeps a pixel from being queued twice.
      s = 1;
      todo.push_back(n);
    }
  }
  int enclosed = 0;
  for (int y = 0; y < img.height(); ++y)
    for (int x = 0; x < img.width(); ++x)
      if (isBackground(x, y) && !seen[static_cast<std::size_t>(y * img.width() + x)]) ++enclosed;
  return enclosed;
}

// Turns a Unicode character name into the library's sign name: "EGYPTIAN HIEROGLYPH A014A" becomes
// "A14a" and "... AA001" becomes "Aa1". Leading zeros go, the variant letter is lowered, and a
// name of another form gives an empty string.
QString GardinerCode(const QString& unicodeName) {
  static const QRegularExpression re("^EGYPTIAN HIEROGLYPH (AA|[A-Z]+)0*([0-9]+)([A-Z]*)$");
  const QRegularExpressionMatch m = re.match(unicodeName);
  if (!m.hasMatch()) return {};
  const QString cls = m.captured(1) == "AA" ? QString("Aa") : m.captured(1);
  return cls + m.captured(2) + m.captured(3).toLower();
}
}  // namespace

TEST_F(DefaultLibrary, HoldsEveryHieroglyphOfTheUnicodeBlockThatTheFontDraws) {
  QFile data(TESSARO_UNICODE_DATA);
  ASSERT_TRUE(data.open(QIODevice::ReadOnly)) << TESSARO_UNICODE_DATA;
  const QRawFont font(QString(TESSARO_HIEROGLYPH_FONT), 100);
  ASSERT_TRUE(font.isValid());
  int inBlock = 0, drawn = 0;
  QStringList notInFont;
  while (!data.atEnd()) {
    const QList<QByteArray> f = data.readLine().split(';');
    const uint cp = f[0].toUInt(nullptr, 16);
    // The size test guards f[1] below. A blank line still splits into one empty field, which
    // parses as 0 and is skipped.
    if (f.size() < 2 || cp < 0x13000 || cp > 0x1342F) continue;
    const QString code = GardinerCode(QString::fromLatin1(f[1]));
    ASSERT_FALSE(code.isEmpty()) << f[1].constData();
    ++inBlock;
    // A sign the font cannot draw is not demanded of the library; it is only listed in the test's
    // recorded properties.
    if (!font.supportsCharacter(cp)) {
      notInFont << code;
      continue;
    }
    ++drawn;
    EXPECT_GE(library.IndexOf(code), 0) << code.toStdString();
  }
  // Without this, a data file holding nothing of the block would pass, since the loop would have
  // checked nothing.
  EXPECT_GT(inBlock, 1000);
  RecordProperty("NotInFont", notInFont.join(' ').toStdString());
  int hieroglyphs = 0;
  for (qsizetype i = 0; i < library.Names().Count(); ++i)
    if (!library.Names()[i].startsWith("tnr_") && !library.Names()[i].startsWith("tti_")) ++hieroglyphs;
  // Beside them, the signs of the extended list that the block lacks.
  EXPECT_GT(hieroglyphs, drawn + 5000);
}

// The extended list's signs: each of its names once (a variant letter in either case is one
// name), in its Gardiner class, at the scale of the others; the Unicode signs stay Noto's.
TEST_F(DefaultLibrary, ExtendedSignsJoinTheirClassesInNaturalOrder) {
  const std::pair<const char*, const char*> cases[] = {
      {"A347", "Man and his occupations"}, {"A1a", "Man and his occupations"}, {"N104", "Sky, earth, water"},
      {"O90", "Buildings, parts of buildings, etc."}, {"P13", "Ships and parts of ships"},
      {"Aa32", "Unclassified"}, {"Z4b", "Strokes, signs derived from hieratic, geometrical figures"},
      {"NU22a", "Nome standards of Upper Egypt"}};
  for (const auto& [name, category] : cases) EXPECT_EQ(CategoryOf(name), category) << name;
  QSet<QString> lower;
  for (const QString& name : library.Names().Items()) {
    if (name.startsWith("tnr_") || name.startsWith("tti_")) continue;  // letters differ by case
    EXPECT_FALSE(lower.contains(name.toLower())) << name.toStdString();
    lower.insert(name.toLower());
  }
  // Natural order within each class: A1, A1a, A2, ..., A10.
  for (std::int32_t c = 0; c < library.CategoryCount(); ++c)
    for (std::int32_t i = 2; i <= library.SignCount(c); ++i)
      EXPECT_LT(NaturalCompare(library.SignName(c, i - 1), library.SignName(c, i), true), 0)
          << library.SignName(c, i).toStdString();
  // Categories are not sorted by name: "Birds" would otherwise come before this one.
  EXPECT_EQ(library.CategoryName(0), QStringLiteral("Man and his occupations"));
  // A man standing is as tall in either font; a stroke stays small.
  EXPECT_NEAR(BoundsOf(Polygons("A1a")).height(), 450, 60);
  EXPECT_LT(BoundsOf(Polygons("Z1a")).height(), 300);
  // A1 is drawn from Noto: its outline matches Noto's glyph, not Aegyptus'.
  const QRawFont noto(QString(TESSARO_HIEROGLYPH_FONT), 1000);
  const QPainterPath a1 = noto.pathForGlyph(noto.glyphIndexesForString(QString::fromUcs4(U"𓀀", 1))[0]);
  // Only the ratio of width to height is compared, so the font size of 1000 need not match the
  // library's units.
  const QRectF box = a1.boundingRect();
  EXPECT_NEAR(BoundsOf(Polygons("A1")).width() / BoundsOf(Polygons("A1")).height(), box.width() / box.height(), 0.01);
}

TEST_F(DefaultLibrary, SignsAreFiledInTheirCategories) {
  const std::pair<const char*, const char*> cases[] = {
      {"A1", "Man and his occupations"},
      {"Aa1", "Unclassified"},
      {"A14a", "Man and his occupations"},
      {"G1", "Birds"},
      {"NL1", "Nome standards of Lower Egypt"},
      {"tnr_a", "Times New Roman"},
      {"tnr_0", "Times New Roman"},
      {"tnr_?", "Times New Roman"},
      {"tti_A", "Transliteration"},
      {"tti_i", "Transliteration"},
  };
  for (const auto& [name, category] : cases) EXPECT_EQ(CategoryOf(name), category) << name;
}

TEST_F(DefaultLibrary, OneScaleForAllHieroglyphsTopLeftAtTheOrigin) {
  const QRectF a1 = BoundsOf(Polygons("A1"));
  // Fixes the common scale: the other height limits in these tests are set against this 450.
  EXPECT_NEAR(a1.height(), 450, 5);
  EXPECT_NEAR(a1.left(), 0, 1e-9);
  EXPECT_NEAR(a1.top(), 0, 1e-9);
  // The header of A1: stored at zoom 1 without offsets.
  const TFileHeader header = library.ReadSign("A1").Header;
  EXPECT_EQ(header.Zoom, 1);
  EXPECT_EQ(header.OffsetX, 0);
  // A small sign stays small: one scale, not one height.
  EXPECT_LT(BoundsOf(Polygons("Z1")).height(), 0.8 * a1.height());
}

TEST_F(DefaultLibrary, CountersAreRealHoles) {
  // Under the odd-even rule an inner contour makes a hole whichever way it runs; under the winding
  // rule it must run against the outer one. Passing both proves the direction too, and the floor
  // of 200 pixels ignores stray specks.
  for (const char* name : {"O49", "D21", "tnr_o", "tnr_B"})
    for (Qt::FillRule rule : {Qt::OddEvenFill, Qt::WindingFill})
      EXPECT_GT(EnclosedBackground(Draw(Polygons(name), rule)), 200) << name << " rule " << rule;
}

TEST_F(DefaultLibrary, TransliterationAlephIsDrawnAsTheEgyptologicalLetter) {
  const QRawFont italic(QString(TESSARO_ITALIC_FONT), 400);
  ASSERT_TRUE(italic.isValid());
  auto glyph = [&](char16_t c) {
    const QPainterPath path = italic.pathForGlyph(italic.glyphIndexesForString(QString(QChar(c)))[0]);
    std::vector<QPolygonF> polys;
    for (const QPolygonF& p : path.toSubpathPolygons()) polys.push_back(p);
    return Draw(polys, Qt::WindingFill);
  };
  // Share of pixels on which two drawings agree about ink.
  auto agreement = [](const QImage& a, const QImage& b) {
    int same = 0, ink = 0;
    for (int y = 0; y < a.height(); ++y)
      for (int x = 0; x < a.width(); ++x) {
        // Ink is a pixel more than half covered, as bare background has a red value of 255.
        const bool ia = qRed(a.pixel(x, y)) < 128, ib = qRed(b.pixel(x, y)) < 128;
        // Pixels blank in both pictures are left out, or the shared background would make any two
        // signs look alike. With 90 pixels inked in both and 5 more in each alone, the result is
        // 90 / 100 = 0.9.
        ink += ia || ib;
        same += ia && ib;
      }
    return double(same) / ink;
  };
  const QImage sign = Draw(Polygons("tti_A"), Qt::OddEvenFill);
  EXPECT_GT(agreement(sign, glyph(u'\uA723')), 0.9);
  // The plain letter must score low, which also shows that the measure can tell two letters apart.
  EXPECT_LT(agreement(sign, glyph(u'A')), 0.5);
}

TEST_F(DefaultLibrary, LibgenWritesTheSameBytesEveryTime) {
  QTemporaryDir dir;
  const QString out = dir.filePath("again.tsl");
  QProcess p;
  p.start(TESSARO_LIBGEN, {out, TESSARO_HIEROGLYPH_FONT, TESSARO_SERIF_FONT, TESSARO_ITALIC_FONT, TESSARO_UNICODE_DATA,
                           TESSARO_FALLBACK_SERIF_FONT, TESSARO_FALLBACK_ITALIC_FONT, TESSARO_EXTENDED_HIEROGLYPH_FONT});
  // False also when the generator could not be started.
  ASSERT_TRUE(p.waitForFinished(120000));
  ASSERT_EQ(p.exitCode(), 0) << p.readAllStandardError().constData();
  // Compared inside EXPECT_TRUE so that a mismatch does not print two whole libraries.
  EXPECT_TRUE(ReadAll(out) == ReadAll(TESSARO_DEFAULT_LIBRARY));
}
