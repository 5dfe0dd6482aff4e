// Gardiner codes from the Unicode character names, and the titles of the Gardiner classes.
#include "GardinerNames.h"

#include <QFile>
#include <QHash>
#include <QRegularExpression>
#include <stdexcept>

// Reads Gardiner codes out of Unicode character names and gives each code the title of its class.
// ReadHieroglyphs goes through the data file line by line, hands the name field to GardinerCode,
// drops the lines that yield no code, and looks up the category of the rest with
// GardinerClassTitle. The lookup depends on the form GardinerCode gives: "AA007A" must have become
// "Aa7a", since the table has "Aa" but no "AA".
QString GardinerCode(const QString& UnicodeName) {
  static const QRegularExpression re(QStringLiteral("^EGYPTIAN HIEROGLYPH ([A-Z]{1,2})([0-9]+)([A-Z]*)$"));
  const QRegularExpressionMatch m = re.match(UnicodeName);
  if (!m.hasMatch()) return {};
  QString cls = m.captured(1);
  if (cls == QLatin1String("AA")) cls = QStringLiteral("Aa");
  return cls + QString::number(m.captured(2).toInt()) + m.captured(3).toLower();
}

// Only the class letters at the front of the code decide; number and variant letter play no part.
QString GardinerClassTitle(const QString& Code) {
  static const QHash<QString, QString> titles{
      {"A", "Man and his occupations"},
      {"B", "Woman and her occupations"},
      {"C", "Anthropomorphic deities"},
      {"D", "Parts of the human body"},
      {"E", "Mammals"},
      {"F", "Parts of mammals"},
      {"G", "Birds"},
      {"H", "Parts of birds"},
      {"I", "Amphibious animals, reptiles, etc."},
      {"K", "Fishes and parts of fishes"},
      {"L", "Invertebrata and lesser animals"},
      {"M", "Trees and plants"},
      {"N", "Sky, earth, water"},
      {"NL", "Nome standards of Lower Egypt"},
      {"NU", "Nome standards of Upper Egypt"},
      {"O", "Buildings, parts of buildings, etc."},
      {"P", "Ships and parts of ships"},
      {"Q", "Domestic and funerary furniture"},
      {"R", "Temple furniture and sacred emblems"},
      {"S", "Crowns, dress, staves, etc."},
      {"T", "Warfare, hunting, butchery"},
      {"U", "Agriculture, crafts and professions"},
      {"V", "Rope, fibre, baskets, bags, etc."},
      {"W", "Vessels of stone and earthenware"},
      {"X", "Loaves and cakes"},
      {"Y", "Writings, games, music"},
      {"Z", "Strokes, signs derived from hieratic, geometrical figures"},
      {"Aa", "Unclassified"},
  };
  // Two-letter classes: "Aa", "NL", "NU"; a lower-case letter after the number is a variant.
  const bool twoLetters = Code.size() > 1 && (Code.startsWith(QLatin1String("Aa")) || Code[1].isUpper());
  // "A14a" has a digit in second place and is looked up as "A", "NL1" as "NL", and "Aa1" as "Aa"
  // by its prefix, as its second letter is small. An empty code or a class without a row gives an
  // empty title.
  return titles.value(Code.left(twoLetters ? 2 : 1));
}

std::vector<THieroglyph> ReadHieroglyphs(const QString& UnicodeDataFile) {
  QFile f(UnicodeDataFile);
  if (!f.open(QIODevice::ReadOnly | QIODevice::Text))
    throw std::runtime_error("cannot read " + UnicodeDataFile.toStdString());
  std::vector<THieroglyph> out;
  while (!f.atEnd()) {
    const QList<QByteArray> fields = f.readLine().split(';');
    if (fields.size() < 3) continue;
    bool ok = false;
    // A field that is no hexadecimal number clears ok, and the line is skipped.
    const uint cp = fields[0].toUInt(&ok, 16);
    // The Egyptian Hieroglyphs block; the format controls after it are no signs.
    if (!ok || cp < 0x13000 || cp > 0x1342F) continue;
    const QString code = GardinerCode(QString::fromLatin1(fields[1]));
    if (code.isEmpty()) continue;
    // A code whose class has no title is still kept, with an empty category.
    out.push_back(THieroglyph{static_cast<char32_t>(cp), code, GardinerClassTitle(code)});
  }
  return out;
}
