// The letters of the glyph fonts: which library sign draws a typed character, in either font.
#pragma once

#include <QString>
#include <QStringList>
#include <QStringView>
#include <vector>

// The two glyph fonts of the library, as the text dialog lists them.
enum class TGlyphFont { Serif, Transliteration };

// The name prefix of a font's signs: "tnr_" or "tti_".
QString GlyphPrefix(TGlyphFont font);

// A letter of Egyptological transliteration that a sign name cannot hold as it stands (sign
// names are Windows-1252), or whose Manuel de Codage key stands for another letter.
struct TGlyphLetter {
  QString Text;        // the letter as Unicode writes it today (composed)
  QStringList Older;   // older codings of the same letter, drawn by the same sign
  QString Key;         // its key in the "tti_" names: the MdC key, "*" + key for a capital
};

// Every such letter, lower case first.
const std::vector<TGlyphLetter>& GlyphLetters();

// The name of the sign of a letter in a font. The transliteration font names its letters by
// key ("tti_A" for ꜣ); the serif font names a letter by itself where Windows-1252 holds it
// ("tnr_š") and otherwise by "~" and the key ("tnr_~A" for ꜣ).
QString GlyphLetterName(const TGlyphLetter& letter, TGlyphFont font);

// The sign for the character(s) at the start of text: Length UTF-16 units are taken (at least
// one, two for a character beyond the basic plane, more for a letter with combining marks).
// Name is the sign's name as the library would hold it; whether the library holds it is the
// caller's question. Text is expected in composed form (QString::NormalizationForm_C).
struct TGlyphMatch {
  QString Name;
  qsizetype Length = 1;
};
TGlyphMatch MatchGlyph(QStringView text, TGlyphFont font);

// The characters of a text that no sign of the font draws, by the lookup given (a sign name →
// whether the library holds it), each once, in order of appearance. Spaces and line breaks
// draw nothing by design and are not listed.
template <typename Holds>
QStringList MissingGlyphs(const QString& text, TGlyphFont font, Holds holds) {
  QStringList missing;
  const QString composed = text.normalized(QString::NormalizationForm_C);
  for (qsizetype i = 0; i < composed.size();) {
    const TGlyphMatch m = MatchGlyph(QStringView(composed).mid(i), font);
    const QString chars = composed.mid(i, m.Length);
    if (!chars.trimmed().isEmpty() && !holds(m.Name) && !missing.contains(chars)) missing << chars;
    i += m.Length;
  }
  return missing;
}

// "“ẞ” (U+1E9E)": a character as a message names it.
QString DescribeCharacter(const QString& chars);
