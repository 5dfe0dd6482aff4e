// The letters of the glyph fonts and the sign names that draw them.
#include "GlyphLetters.h"

#include "Win1252.h"

namespace {
bool InWin1252(const QString& text) { return FromWin1252(ToWin1252(text)) == text; }

std::vector<TGlyphLetter> MakeLetters() {
  // Keys after the Manuel de Codage; ś has none, so its key is s with the acute accent that
  // Windows-1252 holds. A capital takes "*" before the key of its small letter: the plain capitals
  // H, S, T and D need it too, since their own keys stand for ḥ, š, ṯ and ḏ.
  return {
      {QStringLiteral(u"\uA723"), {QStringLiteral(u"\u021D")}, QStringLiteral("A")},
      {QStringLiteral(u"\uA7BD"), {QStringLiteral(u"\u1EC9"), QStringLiteral(u"i\u0357")}, QStringLiteral("i")},
      {QStringLiteral(u"\uA725"), {QStringLiteral(u"\u02BF")}, QStringLiteral("a")},
      {QStringLiteral(u"\u1E25"), {}, QStringLiteral("H")},
      {QStringLiteral(u"\u1E2B"), {}, QStringLiteral("x")},
      {QStringLiteral(u"\u1E96"), {}, QStringLiteral("X")},
      {QStringLiteral(u"\u015B"), {}, QStringLiteral(u"s\u00B4")},
      {QStringLiteral(u"\u0161"), {}, QStringLiteral("S")},
      {QStringLiteral(u"\u1E33"), {}, QStringLiteral("q")},
      {QStringLiteral(u"\u1E6F"), {}, QStringLiteral("T")},
      {QStringLiteral(u"\u1E0F"), {}, QStringLiteral("D")},
      {QStringLiteral(u"\uA722"), {QStringLiteral(u"\u021C")}, QStringLiteral("*A")},
      {QStringLiteral(u"\uA7BC"), {QStringLiteral(u"\u1EC8"), QStringLiteral(u"I\u0357")}, QStringLiteral("*i")},
      {QStringLiteral(u"\uA724"), {}, QStringLiteral("*a")},
      {QStringLiteral(u"\u1E24"), {}, QStringLiteral("*H")},
      {QStringLiteral(u"\u1E2A"), {}, QStringLiteral("*x")},
      {QStringLiteral(u"H\u0331"), {}, QStringLiteral("*X")},
      {QStringLiteral(u"\u015A"), {}, QStringLiteral(u"*s\u00B4")},
      {QStringLiteral(u"\u0160"), {}, QStringLiteral("*S")},
      {QStringLiteral(u"\u1E32"), {}, QStringLiteral("*q")},
      {QStringLiteral(u"\u1E6E"), {}, QStringLiteral("*T")},
      {QStringLiteral(u"\u1E0E"), {}, QStringLiteral("*D")},
      {QStringLiteral("H"), {}, QStringLiteral("*h")},
      {QStringLiteral("S"), {}, QStringLiteral("*s")},
      {QStringLiteral("T"), {}, QStringLiteral("*t")},
      {QStringLiteral("D"), {}, QStringLiteral("*d")},
  };
}
}  // namespace

QString GlyphPrefix(TGlyphFont font) {
  return font == TGlyphFont::Transliteration ? QStringLiteral("tti_") : QStringLiteral("tnr_");
}

const std::vector<TGlyphLetter>& GlyphLetters() {
  static const std::vector<TGlyphLetter> letters = MakeLetters();
  return letters;
}

QString GlyphLetterName(const TGlyphLetter& letter, TGlyphFont font) {
  if (font == TGlyphFont::Transliteration) return GlyphPrefix(font) + letter.Key;
  return GlyphPrefix(font) + (InWin1252(letter.Text) ? letter.Text : QStringLiteral("~") + letter.Key);
}

TGlyphMatch MatchGlyph(QStringView text, TGlyphFont font) {
  if (text.isEmpty()) return {GlyphPrefix(font), 0};
  const bool transliteration = font == TGlyphFont::Transliteration;
  // The longest coding that the text starts with wins, so that i͗ is not taken for i.
  const TGlyphLetter* best = nullptr;
  qsizetype length = 0;
  for (const TGlyphLetter& letter : GlyphLetters()) {
    // Typed ASCII is a key of the transliteration font (H is ḥ there), and itself in the serif.
    const bool ascii = letter.Text.size() == 1 && letter.Text[0].unicode() < 0x80;
    if (ascii) continue;
    QStringList codings = letter.Older;
    codings.prepend(letter.Text);
    for (const QString& c : codings)
      if (c.size() > length && text.startsWith(c)) {
        best = &letter;
        length = c.size();
      }
  }
  if (best) return {GlyphLetterName(*best, font), length};
  // "*" before a key writes the capital in the transliteration font.
  if (transliteration && text.size() > 1 && text[0] == QLatin1Char('*'))
    for (const TGlyphLetter& letter : GlyphLetters())
      if (letter.Key.size() == 2 && letter.Key[1] == text[1]) return {GlyphPrefix(font) + letter.Key, 2};
  const qsizetype one = text.size() > 1 && text[0].isHighSurrogate() && text[1].isLowSurrogate() ? 2 : 1;
  return {GlyphPrefix(font) + text.left(one).toString(), one};
}

QString DescribeCharacter(const QString& chars) {
  QStringList codes;
  for (const uint c : chars.toUcs4())
    codes << QStringLiteral("U+") + QString::number(c, 16).toUpper().rightJustified(4, QLatin1Char('0'));
  return QString(QChar(0x201C)) + chars + QChar(0x201D) + QStringLiteral(" (") + codes.join(QLatin1Char(' ')) +
         QLatin1Char(')');
}
