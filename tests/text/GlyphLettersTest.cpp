// The Egyptological letters: every typed coding finds its sign in the default library, and every
// sign draws its own letter, not an empty shape, a box or its plain base letter.
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QPainter>
#include <QPainterPath>

#include "DefaultLibraryFixture.h"
#include "GlyphLetters.h"
#include "QPainterCanvas.h"

namespace {

class GlyphLettersLibrary : public TDefaultLibraryTest {
 protected:
  // The sign drawn black on white, its ink box fitted into a 64-pixel square.
  static QImage Draw(const QString& name) {
    QImage img(64, 64, QImage::Format_Grayscale8);
    img.fill(255);
    const TLibrarySign sign = library->ReadSign(name);
    QPainterPath path;
    path.setFillRule(Qt::OddEvenFill);
    for (const auto& g : sign.Groups)
      for (const auto& o : g->Objects) {
        QPolygonF poly;
        for (const TVertex& v : o->Vertices) poly << QPointF(v.x, v.y);
        path.addPolygon(poly);
        path.closeSubpath();
      }
    const QRectF box = path.boundingRect();
    if (box.isEmpty()) return img;
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    const double s = 60 / std::max(box.width(), box.height());
    p.translate(2, 2);
    p.scale(s, s);
    p.translate(-box.topLeft());
    p.fillPath(path, Qt::black);
    return img;
  }
  static int Ink(const QImage& a) {
    int n = 0;
    for (int y = 0; y < a.height(); ++y)
      for (int x = 0; x < a.width(); ++x) n += qGray(a.pixel(x, y)) < 128;
    return n;
  }
  // Shared ink over all ink: 1 for the same shape.
  static double Overlap(const QImage& a, const QImage& b) {
    int both = 0, any = 0;
    for (int y = 0; y < a.height(); ++y)
      for (int x = 0; x < a.width(); ++x) {
        const bool ia = qGray(a.pixel(x, y)) < 128, ib = qGray(b.pixel(x, y)) < 128;
        both += ia && ib;
        any += ia || ib;
      }
    return any ? double(both) / any : 1;
  }
};

// Every coding of a letter, as typed in either font, and the sign it must name.
const struct {
  const char16_t* typed;
  const char* serif;
  const char* transliteration;
} kCodings[] = {
    {u"\uA723", "tnr_~A", "tti_A"},
    {u"\u021D", "tnr_~A", "tti_A"},  // ꜣ and the older yogh
    {u"\uA722", "tnr_~*A", "tti_*A"},
    {u"\u021C", "tnr_~*A", "tti_*A"},
    {u"\uA7BD", "tnr_~i", "tti_i"},
    {u"\u1EC9", "tnr_~i", "tti_i"},  // ꞽ, ỉ and i͗
    {u"i\u0357", "tnr_~i", "tti_i"},
    {u"\uA7BC", "tnr_~*i", "tti_*i"},
    {u"\u1EC8", "tnr_~*i", "tti_*i"},
    {u"I\u0357", "tnr_~*i", "tti_*i"},
    {u"\uA725", "tnr_~a", "tti_a"},
    {u"\u02BF", "tnr_~a", "tti_a"},  // ꜥ and the half ring
    {u"\uA724", "tnr_~*a", "tti_*a"},
    {u"\u1E25", "tnr_~H", "tti_H"},
    {u"h\u0323", "tnr_~H", "tti_H"},  // decomposed ḥ, composed before the lookup
    {u"\u1E24", "tnr_~*H", "tti_*H"},
    {u"\u1E2B", "tnr_~x", "tti_x"},
    {u"\u1E2A", "tnr_~*x", "tti_*x"},
    {u"\u1E96", "tnr_~X", "tti_X"},
    {u"H\u0331", "tnr_~*X", "tti_*X"},
    {u"\u015B", "tnr_~s\u00B4", "tti_s\u00B4"},
    {u"\u015A", "tnr_~*s\u00B4", "tti_*s\u00B4"},
    {u"\u0161", "tnr_\u0161", "tti_S"},
    {u"\u0160", "tnr_\u0160", "tti_*S"},
    {u"\u1E33", "tnr_~q", "tti_q"},
    {u"\u1E32", "tnr_~*q", "tti_*q"},
    {u"\u1E6F", "tnr_~T", "tti_T"},
    {u"\u1E6E", "tnr_~*T", "tti_*T"},
    {u"\u1E0F", "tnr_~D", "tti_D"},
    {u"\u1E0E", "tnr_~*D", "tti_*D"},
    // Typed keys: ASCII is a Manuel de Codage key in the transliteration font, itself in the serif.
    {u"H", "tnr_H", "tti_H"},
    {u"A", "tnr_A", "tti_A"},
    {u"*H", "tnr_*", "tti_*H"},
    {u"*h", "tnr_*", "tti_*h"},
    {u"y", "tnr_y", "tti_y"},
    {u"=", "tnr_=", "tti_="},
    {u".", "tnr_.", "tti_."},
    {u"-", "tnr_-", "tti_-"},
};

TEST(GlyphLetters, EveryCodingOfALetterNamesTheSameSign) {
  for (const auto& c : kCodings) {
    const QString typed = QString::fromUtf16(c.typed).normalized(QString::NormalizationForm_C);
    const TGlyphMatch serif = MatchGlyph(typed, TGlyphFont::Serif);
    const TGlyphMatch translit = MatchGlyph(typed, TGlyphFont::Transliteration);
    EXPECT_EQ(serif.Name, QString::fromUtf8(c.serif)) << typed.toStdString();
    EXPECT_EQ(translit.Name, QString::fromUtf8(c.transliteration)) << typed.toStdString();
    // A whole letter is taken, combining marks included ("*H" is two letters in the serif).
    EXPECT_EQ(translit.Length, typed.size()) << typed.toStdString();
  }
}

TEST(GlyphLetters, MissingCharactersAreNamedOnceEach) {
  // A library of the ASCII keys only.
  const auto holds = [](const QString& name) { return name.size() == 5 && name[4].unicode() < 0x80; };
  const QString text = QString::fromUtf16(u"a\u20AC \U00013000\n\u20ACb");
  const QStringList missing = MissingGlyphs(text, TGlyphFont::Transliteration, holds);
  EXPECT_EQ(missing, (QStringList{QStringLiteral(u"\u20AC"), QString::fromUtf16(u"\U00013000")}));
  EXPECT_EQ(DescribeCharacter(missing[1]), QString::fromUtf16(u"\u201C\U00013000\u201D (U+13000)"));
}

TEST_F(GlyphLettersLibrary, EveryLetterHasASignThatDrawsItself) {
  ASSERT_GT(library->Names().Count(), 1000);
  // The alphabet as Egyptologists write it, its capitals, and the marks between words.
  const QString small =
      QString::fromUtf16(u"\uA723\uA7BD\uA725ywbpfmnrh\u1E25\u1E2B\u1E96zs\u015B\u0161\u1E33kgt\u1E6Fd\u1E0F");
  const QStringList capitals = QString::fromUtf16(
                                   u"\uA722 \uA7BC \uA724 Y W B P F M N R H \u1E24 \u1E2A H\u0331 Z S \u015A \u0160 "
                                   u"\u1E32 K G T \u1E6E D \u1E0E")
                                   .split(QLatin1Char(' '));
  QStringList letters;
  for (const QChar c : small) letters << QString(c);
  letters << capitals << QStringLiteral(".") << QStringLiteral("=") << QStringLiteral("-");
  // A box: what a font draws for a character it lacks.
  QImage box(64, 64, QImage::Format_Grayscale8);
  box.fill(255);
  {
    QPainter p(&box);
    p.setPen(QPen(Qt::black, 6));
    p.drawRect(5, 5, 54, 54);
  }
  for (const TGlyphFont font : {TGlyphFont::Serif, TGlyphFont::Transliteration}) {
    std::vector<std::pair<QString, QImage>> drawn;
    for (const QString& letter : letters) {
      const QString name = MatchGlyph(letter, font).Name;
      ASSERT_GE(library->IndexOf(name), 0) << name.toStdString();
      const QImage img = Draw(name);
      EXPECT_GT(Ink(img), 40) << name.toStdString();
      EXPECT_LT(Overlap(img, box), 0.5) << name.toStdString();
      drawn.emplace_back(letter, img);
    }
    // No two letters of the same case share a drawing: a sign that fell back to its base
    // letter (h for ḥ) or to one shape for all would.
    for (std::size_t i = 0; i < drawn.size(); ++i)
      for (std::size_t j = i + 1; j < drawn.size(); ++j) {
        const bool bothSmall = small.contains(drawn[i].first) && small.contains(drawn[j].first);
        const bool bothCapital = capitals.contains(drawn[i].first) && capitals.contains(drawn[j].first);
        if (!bothSmall && !bothCapital) continue;
        EXPECT_LT(Overlap(drawn[i].second, drawn[j].second), 0.9)
            << GlyphPrefix(font).toStdString() << drawn[i].first.toStdString() << " and "
            << drawn[j].first.toStdString();
      }
  }
}

// The letters as ordinary text objects, in the fonts a user picks: each is drawn by some font
// of the system, not as the box that stands for a character no font has.
TEST(GlyphLettersAsText, EveryLetterIsDrawnInTextObjects) {
  EnsureGuiApplication();
  const auto draw = [](const QString& text, const QString& fontName) {
    TDocument engine;
    engine.SetZoom(1);
    auto group = std::make_unique<TGroup>();
    auto t = std::make_unique<TShape>();
    t->Kind = TShapeKind::Text;
    t->Vertices = {TVertex{10, 10, 0, false, {}}, TVertex{150, 110, 0, false, {}}};
    t->ObjCount = 2;
    t->Text = text;
    t->Font.Name = fontName;
    t->Font.Size = 60;
    t->Brush.Color = 0xFF000000u;  // text is filled with the brush
    group->Objects.push_back(std::move(t));
    engine.Objects.push_back(std::move(group));
    QImage img(160, 120, QImage::Format_RGB32);
    img.fill(Qt::white);
    QPainter painter(&img);
    TQPainterCanvas canvas(painter);
    engine.Render(canvas);
    painter.end();
    return img;
  };
  const auto same = [](const QImage& a, const QImage& b) { return a == b; };
  const auto inked = [](const QImage& a) {
    for (int y = 0; y < a.height(); ++y)
      for (int x = 0; x < a.width(); ++x)
        if (qGray(a.pixel(x, y)) < 128) return true;
    return false;
  };
  const QString letters = QString::fromUtf16(
      u"\uA723\uA7BD\uA725\u1E25\u1E2B\u1E96\u015B\u0161\u1E33\u1E6F\u1E0F\uA722\uA7BC\uA724\u1E24\u1E2A\u015A\u0160"
      u"\u1E32\u1E6E\u1E0E\u021D\u02BF\u1EC9");
  for (const QString& font : {QStringLiteral("Times New Roman"), QStringLiteral("DejaVu Sans")}) {
    const QImage none = draw(QString(QChar(0xE000)), font);  // a private-use character: no font has it
    for (const QChar c : letters) {
      const QImage img = draw(QString(c), font);
      EXPECT_TRUE(inked(img)) << font.toStdString() << " U+" << std::hex << static_cast<unsigned>(c.unicode());
      EXPECT_FALSE(same(img, none)) << font.toStdString() << " U+" << std::hex << static_cast<unsigned>(c.unicode());
    }
    // The marks are drawn: ḥ is not h.
    EXPECT_FALSE(same(draw(QStringLiteral("h"), font), draw(QString::fromUtf16(u"\u1E25"), font)));
  }
}

}  // namespace
