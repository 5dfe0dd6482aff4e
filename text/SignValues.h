// The phonetic values and functions of the hieroglyphs, and finding signs by name, sound and meaning.
#pragma once

#include <QByteArray>
#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>
#include <vector>

// How a sign is used; phonemograms rank before logograms before the rest.
enum class TSignUse { Phonemogram = 0, Logogram = 1, Other = 2 };

struct TSignEntry {
  char32_t CodePoint = 0;
  QString Name;
  QString Values;          // as the table gives them, " | " between values
  QString Functions;       // likewise
  QStringList ValueForms;  // every written form by which a value is matched exactly
  QStringList ValueStems;  // the values without their endings, matched as beginnings
  QStringList Words;       // the lower-case words of the functions
  QStringList Glosses;     // the lower-case meaning of each function, without its kind
  TSignUse Use = TSignUse::Other;
};

class TSignValues {
 public:
  // Reads the values table and the phonetic-codes table; lines that cannot be read are skipped.
  static TSignValues FromTables(const QByteArray& values, const QByteArray& codes);

  const TSignEntry* Entry(const QString& name) const;
  // The sign name of a Unicode hieroglyph, or empty.
  QString NameOf(char32_t codePoint) const;
  // The sign that the uniliteral alphabet or the codes table names for a transliterated value.
  QString PreferredFor(const QString& transliteration) const { return fPreferred.value(transliteration); }
  const std::vector<TSignEntry>& Entries() const { return fEntries; }

 private:
  std::vector<TSignEntry> fEntries;
  QHash<QString, qsizetype> fByName;
  QHash<char32_t, qsizetype> fByCodePoint;
  QHash<QString, QString> fPreferred;
};

// The tables built into the program (data/ of the source tree).
const TSignValues& BuiltInSignValues();

// MdC ASCII to Unicode transliteration (A ꜣ, i ꞽ, a ꜥ, H ḥ, x ḫ, X ẖ, S š, q ḳ, T ṯ, D ḏ);
// Unicode transliteration passes through, with the other spellings of yod made ꞽ.
QString TransliterationOf(const QString& text);
// The sign that a number of the codes table stands for ("2" is Z15A); any other sign as it is.
QString NumeralSign(const QString& sign);

// Gardiner's order: classes A … Z, then Aa (NL and NU follow N), then the number, then the
// letter suffix. Names outside the sign list follow, in natural order.
bool GardinerLess(const QString& a, const QString& b);

struct TFoundSign {
  QString Name;
  QString Values;
  friend bool operator==(const TFoundSign&, const TFoundSign&) = default;
};

// Finds signs of one library: by Gardiner name (any case), by phonetic value in MdC or Unicode
// transliteration (case matters), by a word of the functions. Best first: exact names, exact
// values (the alphabet's or the codes table's sign first, then phonemograms, logograms, the
// rest, each in Gardiner's order), whole function words, then prefix matches.
class TSignFinder {
 public:
  TSignFinder(const TSignValues& data, const QStringList& libraryNames);
  // limit < 0: all.
  std::vector<TFoundSign> Find(const QString& query, int limit = -1) const;
  // The signs of the library that a phonetic code (MdC or Unicode) stands for, best first.
  QStringList Candidates(const QString& code) const;
  bool Has(const QString& name) const { return fNames.contains(name); }
  // The library's name for a Gardiner name typed in any case, or empty.
  QString NameIgnoringCase(const QString& name) const { return fByLowerName.value(name.toLower()); }
  const TSignValues& Data() const { return fData; }

 private:
  const TSignValues& fData;
  QStringList fOrder;
  QSet<QString> fNames;
  QHash<QString, QString> fByLowerName;
  // The library's signs of each written value form, in the library's order: a code is looked up
  // at every keystroke of a text line, and scanning every sign's values each time is too slow.
  QHash<QString, QStringList> fByValue;
};
