// libgen: builds the default sign library from the hieroglyph font and the text fonts.
#include <QElapsedTimer>
#include <QFontDatabase>
#include <QGlyphRun>
#include <QGuiApplication>
#include <QRawFont>
#include <QTextLayout>
#include <QTransform>
#include <algorithm>
#include <cstdio>

#include "Document.h"
#include "ExtendedSigns.h"
#include "GardinerNames.h"
#include "GlyphLetters.h"
#include "GlyphOutline.h"
#include "SignLibrary.h"
#include "Win1252.h"

namespace {
constexpr double kSignHeight = 450;  // world height of a full-height sign, A1
constexpr double kLetterSize = 400;  // world pixel size of the text fonts
constexpr double kTolerance = 0.5;   // curve flattening, in world units
constexpr double kFontUnits = 1000;  // size at which the hieroglyph outlines are taken
// The extended signs are many and finely drawn: a coarser flattening, and dropping the points
// their outlines do not need, keep the library quick to load, and stay far below what a quadrat
// shows (1 unit of a 450-unit sign).
constexpr double kExtendedTolerance = 1.0;

// The library being made and the document each sign is drawn in before it is stored.
struct TLibraryMaker {
  TDocument Sign;
  TSignLibrary Library;
};

// Stores the polygons as one group of filled polygons, the maker's sign, and adds it to the
// library under its name and category.
void AddSign(TLibraryMaker& maker, const QString& name, const QString& category, const std::vector<TOutline>& polygons,
             QPointF shift) {
  TDocument& engine = maker.Sign;
  engine.DeleteAllObjects();
  auto group = std::make_unique<TGroup>();
  for (const TOutline& poly : polygons) {
    auto o = std::make_unique<TShape>();
    o->Kind = TShapeKind::Polygon;
    for (const QPointF& p : poly) o->Vertices.push_back(TVertex{p.x() + shift.x(), p.y() + shift.y(), 0, false, {}});
    o->ObjCount = o->GetVertexCount();
    group->Objects.push_back(std::move(o));
  }
  engine.Objects.push_back(std::move(group));
  engine.SetAuthor(name);
  engine.SetRemarks(category);
  engine.SetZoom(1);
  engine.SetOffset(0, 0);
  maker.Library.Add(engine);
}

QRectF Bounds(const std::vector<TOutline>& polygons) {
  QRectF r;
  for (const TOutline& p : polygons) r |= QPolygonF(QList<QPointF>(p.begin(), p.end())).boundingRect();
  return r;
}

int AddHieroglyphs(TLibraryMaker& maker, const QString& fontFile, const QString& unicodeData) {
  const QRawFont font(fontFile, kFontUnits, QFont::PreferNoHinting);
  if (!font.isValid()) throw std::runtime_error("cannot load " + fontFile.toStdString());
  auto glyphPath = [&](char32_t cp) {
    const QList<quint32> glyphs = font.glyphIndexesForString(QString::fromUcs4(&cp, 1));
    return glyphs.isEmpty() ? QPainterPath() : font.pathForGlyph(glyphs[0]);
  };
  // One scale for every hieroglyph, so that signs keep their sizes relative to each other.
  const double a1 = glyphPath(U'\U00013000').boundingRect().height();
  if (a1 <= 0) throw std::runtime_error("the hieroglyph font has no A1");
  const QTransform scale = QTransform::fromScale(kSignHeight / a1, kSignHeight / a1);
  int added = 0;
  for (const THieroglyph& h : ReadHieroglyphs(unicodeData)) {
    if (!font.supportsCharacter(h.CodePoint)) {
      std::fprintf(stderr, "libgen: the font has no glyph for %s (U+%X)\n", qPrintable(h.Name),
                   static_cast<unsigned>(h.CodePoint));
      continue;
    }
    const std::vector<TOutline> polygons = GlyphPolygons(scale.map(glyphPath(h.CodePoint)), kTolerance);
    const QRectF box = Bounds(polygons);
    AddSign(maker, h.Name, h.Category, polygons, -box.topLeft());
    ++added;
  }
  return added;
}

// The signs of the extended list that the library lacks, from the font that keeps them named in
// its private-use plane; a sign of the same name in any case is never replaced. Saving files
// them among the others in natural order.
int AddExtendedSigns(TLibraryMaker& maker, const QString& fontFile) {
  const QRawFont font(fontFile, kFontUnits, QFont::PreferNoHinting);
  if (!font.isValid()) throw std::runtime_error("cannot load " + fontFile.toStdString());
  const QStringList glyphNames = PostGlyphNames(font.fontTable("post"));
  if (glyphNames.isEmpty()) throw std::runtime_error(fontFile.toStdString() + " names no glyphs");
  auto glyphOf = [&](char32_t cp) {
    const QList<quint32> glyphs = font.glyphIndexesForString(QString::fromUcs4(&cp, 1));
    return glyphs.isEmpty() ? 0u : glyphs[0];
  };
  // The font's own A1 sets its scale, so that its signs match the sizes of the others.
  const double a1 = font.pathForGlyph(glyphOf(U'\U00013000')).boundingRect().height();
  if (a1 <= 0) throw std::runtime_error(fontFile.toStdString() + " has no A1");
  const QTransform scale = QTransform::fromScale(kSignHeight / a1, kSignHeight / a1);
  QSet<QString> taken;
  for (const QString& name : maker.Library.Names().Items()) taken.insert(name.toLower());
  const QSet<QString> unicode = taken;
  int added = 0;
  for (char32_t cp = 0xF0000; cp <= 0xFFFFD; ++cp) {
    if (!font.supportsCharacter(cp)) continue;
    const quint32 glyph = glyphOf(cp);
    const QString glyphName = glyphNames.value(static_cast<qsizetype>(glyph));
    const QString name = ExtendedSignName(glyphName);
    if (name.isEmpty()) continue;
    // A name is one sign whatever the case of its variant letter; the first one keeps it.
    if (taken.contains(name.toLower())) {
      if (!unicode.contains(name.toLower()))
        std::fprintf(stderr, "libgen: %s (U+%X) has the name of another sign\n", qPrintable(glyphName),
                     static_cast<unsigned>(cp));
      continue;
    }
    std::vector<TOutline> polygons = GlyphPolygons(scale.map(font.pathForGlyph(glyph)), kExtendedTolerance);
    for (TOutline& polygon : polygons) SimplifyOutline(polygon, kExtendedTolerance);
    const QString category = GardinerClassTitle(name);
    if (polygons.empty() || category.isEmpty()) continue;
    AddSign(maker, name, category, polygons, -Bounds(polygons).topLeft());
    taken.insert(name.toLower());
    ++added;
  }
  return added;
}

// The outline of a text as the font lays it out: the line's top at y = 0, the ink from x = 0.
QPainterPath TextPath(const QString& text, const QFont& font) {
  QTextLayout layout(text, font);
  layout.beginLayout();
  layout.createLine();
  layout.endLayout();
  QPainterPath path;
  for (const QGlyphRun& run : layout.glyphRuns()) {
    const QRawFont raw = run.rawFont();
    const QList<quint32> glyphs = run.glyphIndexes();
    const QList<QPointF> positions = run.positions();
    for (qsizetype i = 0; i < glyphs.size(); ++i) path.addPath(raw.pathForGlyph(glyphs[i]).translated(positions[i]));
  }
  return path;
}

QFont LoadFont(const QString& file, bool italic) {
  const int id = QFontDatabase::addApplicationFont(file);
  const QStringList families = QFontDatabase::applicationFontFamilies(id);
  if (families.isEmpty()) throw std::runtime_error("cannot load " + file.toStdString());
  QFont font(families.first());
  font.setPixelSize(static_cast<int>(kLetterSize));
  font.setItalic(italic);
  font.setHintingPreference(QFont::PreferNoHinting);
  font.setStyleStrategy(QFont::NoFontMerging);
  return font;
}

// A text font and the font that draws the letters it lacks, with their character sets.
struct TLetterFonts {
  TLetterFonts(const QString& file, const QString& fallbackFile, bool italic)
      : Font(LoadFont(file, italic)),
        Fallback(LoadFont(fallbackFile, italic)),
        Raw(file, kLetterSize, QFont::PreferNoHinting),
        FallbackRaw(fallbackFile, kLetterSize, QFont::PreferNoHinting) {
    if (!Raw.isValid()) throw std::runtime_error("cannot load " + file.toStdString());
    if (!FallbackRaw.isValid()) throw std::runtime_error("cannot load " + fallbackFile.toStdString());
  }
  static bool Draws(const QRawFont& raw, const QString& text) {
    const QList<uint> chars = text.toUcs4();
    return std::all_of(chars.begin(), chars.end(), [&](uint c) { return raw.supportsCharacter(c); });
  }
  // The font that draws every character of the text: the own font where it can.
  const QFont& For(const QString& text) const {
    if (Draws(Raw, text)) return Font;
    if (Draws(FallbackRaw, text)) return Fallback;
    throw std::runtime_error("no font draws " + text.toStdString());
  }
  QFont Font, Fallback;
  QRawFont Raw, FallbackRaw;
};

int AddLetter(TLibraryMaker& maker, const QString& name, const QString& category, const QString& text,
              const TLetterFonts& fonts) {
  const std::vector<TOutline> polygons = GlyphPolygons(TextPath(text, fonts.For(text)), kTolerance);
  if (polygons.empty()) return 0;
  AddSign(maker, name, category, polygons, QPointF(-Bounds(polygons).left(), 0));
  return 1;
}

int AddTimesLetters(TLibraryMaker& maker, const TLetterFonts& fonts) {
  const QString category = QStringLiteral("Times New Roman");
  int added = 0;
  for (int b = 0x21; b <= 0xFF; ++b) {
    const char byte = static_cast<char>(b);
    const QString ch = FromWin1252(&byte, 1);
    // Controls, the undefined bytes, the no-break space and the soft hyphen draw nothing.
    if (b == 0x7F || b == 0xA0 || b == 0xAD || (b >= 0x80 && b < 0xA0 && ch[0].unicode() < 0xA0)) continue;
    added += AddLetter(maker, "tnr_" + ch, category, ch, fonts);
  }
  // The Egyptological letters that a Windows-1252 name cannot hold.
  for (const TGlyphLetter& letter : GlyphLetters()) {
    const QString name = GlyphLetterName(letter, TGlyphFont::Serif);
    if (name.startsWith(QLatin1String("tnr_~"))) added += AddLetter(maker, name, category, letter.Text, fonts);
  }
  return added;
}

int AddTransliteration(TLibraryMaker& maker, const TLetterFonts& fonts) {
  const QString category = QStringLiteral("Transliteration");
  // Every key draws itself, except the keys of the Egyptological letters.
  QHash<QString, QString> letters;
  for (const TGlyphLetter& letter : GlyphLetters()) letters.insert(letter.Key, letter.Text);
  int added = 0;
  for (char16_t c = 0x21; c <= 0x7E; ++c) {
    const QString key(QChar{c});
    added += AddLetter(maker, QStringLiteral("tti_") + key, category, letters.value(key, key), fonts);
  }
  for (const TGlyphLetter& letter : GlyphLetters())
    if (letter.Key.size() > 1)
      added += AddLetter(maker, QStringLiteral("tti_") + letter.Key, category, letter.Text, fonts);
  return added;
}
}  // namespace

int main(int argc, char* argv[]) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  const QStringList args = app.arguments();
  if (args.size() != 9) {
    std::fprintf(stderr,
                 "usage: libgen OUT.tsl HIEROGLYPHS.ttf SERIF.ttf ITALIC.ttf UnicodeData.txt FALLBACK-SERIF.ttf "
                 "FALLBACK-ITALIC.ttf EXTENDED-HIEROGLYPHS.ttf\n");
    return 2;
  }
  try {
    QElapsedTimer timer;
    timer.start();
    TLibraryMaker maker;
    const int hieroglyphs = AddHieroglyphs(maker, args[2], args[5]);
    const int extended = AddExtendedSigns(maker, args[8]);
    const int times = AddTimesLetters(maker, TLetterFonts(args[3], args[6], false));
    const int translit = AddTransliteration(maker, TLetterFonts(args[4], args[7], true));
    maker.Library.SaveToFile(args[1]);
    std::printf("libgen: %d hieroglyphs, %d of the extended list, %d serif and %d transliteration letters in %lld ms\n",
                hieroglyphs, extended, times, translit, static_cast<long long>(timer.elapsed()));
  } catch (const std::exception& e) {
    std::fprintf(stderr, "libgen: %s\n", e.what());
    return 1;
  }
  return 0;
}
