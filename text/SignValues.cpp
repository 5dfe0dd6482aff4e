// The phonetic values and functions of the hieroglyphs, and finding signs by name, sound and meaning.
#include "SignValues.h"

#include <QFile>
#include <QRegularExpression>
#include <algorithm>
#include <tuple>

#include "NaturalCompare.h"

namespace {

// The standard Egyptian alphabet: the sign each uniliteral code stands for.
constexpr std::pair<const char*, const char*> kUniliterals[] = {
    {"A", "G1"},  {"i", "M17"}, {"y", "Z4"},  {"a", "D36"}, {"w", "G43"}, {"b", "D58"}, {"p", "Q3"},
    {"f", "I9"},  {"m", "G17"}, {"n", "N35"}, {"r", "D21"}, {"h", "O4"},  {"H", "V28"}, {"x", "Aa1"},
    {"X", "F32"}, {"z", "O34"}, {"s", "S29"}, {"S", "N37"}, {"q", "N29"}, {"k", "V31"}, {"g", "W11"},
    {"t", "X1"},  {"T", "V13"}, {"d", "D46"}, {"D", "I10"}};

// Optional letters in brackets ("n(y)-sw.t") give the value with and without them; a few
// brackets at most, so a value cannot multiply without bound.
QStringList WithAndWithoutOptionals(const QString& form) {
  // Each round opens the first pair of brackets in every form and puts two forms in its place, so
  // four rounds give at most 16. "n(y)-sw.t" becomes "ny-sw.t" and "n-sw.t"; the second round
  // finds no brackets in either and ends the loop. Pairs beyond the fourth stay in the text as
  // written.
  QStringList forms{form};
  for (int round = 0; round < 4; ++round) {
    QStringList next;
    bool expanded = false;
    for (const QString& f : forms) {
      const qsizetype open = f.indexOf(QLatin1Char('(')), close = f.indexOf(QLatin1Char(')'), open + 1);
      // A form without a complete pair must still go into the next list, because that list
      // replaces the present one after the round.
      if (open < 0 || close < 0) {
        next << f;
        continue;
      }
      expanded = true;
      next << f.left(open) + f.mid(open + 1, close - open - 1) + f.mid(close + 1);
      next << f.left(open) + f.mid(close + 1);
    }
    forms = next;
    if (!expanded) break;
  }
  return forms;
}

// False for an empty string too, so ReadValueForms needs no separate test to drop pieces that are
// empty or hold only digits and punctuation.
bool HasLetter(const QString& s) {
  return std::any_of(s.begin(), s.end(), [](QChar c) { return c.isLetter(); });
}

// A value is matched exactly as written, without the dots of its endings and without its
// hyphens ("šms.w" also as "šmsw"); without its endings ("šms") it is only a beginning.
void ReadValueForms(const QString& values, QStringList& forms, QStringList& stems) {
  // The separators are taken from the outside in: " | ", then ", ", then " > ", and last the
  // slash. The spaces belong to the first three, so a bare comma or ">" inside a value does not
  // split it.
  QStringList alternatives;
  for (const QString& value : values.split(QStringLiteral(" | "), Qt::SkipEmptyParts))
    for (const QString& item : value.split(QStringLiteral(", "), Qt::SkipEmptyParts))
      for (const QString& stage : item.split(QStringLiteral(" > "), Qt::SkipEmptyParts)) {
        // "mr (ꞽm.y-r)": a reading and, in brackets, the word it stands in.
        QString s = stage.trimmed();
        // The space before the bracket tells an aside from optional letters, which follow their
        // word directly. For "mr (ꞽm.y-r)" aside is 2, the inner text from position 4 loses its
        // closing bracket and gives "ꞽm.y-r", and s keeps "mr". Both become alternatives of equal
        // standing.
        const qsizetype aside = s.indexOf(QStringLiteral(" ("));
        if (aside >= 0) {
          QString inner = s.mid(aside + 2);
          if (inner.endsWith(QLatin1Char(')'))) inner.chop(1);
          alternatives << inner.trimmed();
          s = s.left(aside).trimmed();
        }
        for (const QString& choice : s.split(QLatin1Char('/'), Qt::SkipEmptyParts)) alternatives << choice.trimmed();
      }
  auto add = [](QStringList& list, const QString& f) {
    // Forms with a space are left out, and a form is added once even when several spellings lead
    // to it, as happens with a value that has neither dots nor hyphens.
    if (HasLetter(f) && !f.contains(QLatin1Char(' ')) && !list.contains(f)) list << f;
  };
  for (const QString& alternative : alternatives)
    for (const QString& f : WithAndWithoutOptionals(alternative)) {
      // For "ny-sw.t" the forms are "ny-sw.t", "ny-swt" and "nyswt", and the stems "ny-sw" and
      // "nysw".
      add(forms, f);
      const QString plain = QString(f).remove(QLatin1Char('.'));
      add(forms, plain);
      add(forms, QString(plain).remove(QLatin1Char('-')));
      // The ending is cut from each hyphenated word, not just from the last: "ꞽm.y-r" has the
      // stems "ꞽm-r" and "ꞽmr". Cutting the whole value at its first dot would lose the "r".
      QStringList words = f.split(QLatin1Char('-'));
      for (QString& word : words)
        word.truncate(word.indexOf(QLatin1Char('.')) < 0 ? word.size() : word.indexOf(QLatin1Char('.')));
      add(stems, words.join(QLatin1Char('-')));
      add(stems, words.join(QString()));
    }
}

TSignUse UseOf(const QString& head) {
  // Phonemogram is tested first, so a head that contains both terms counts as one.
  if (head.contains(QStringLiteral("phonemogram"), Qt::CaseInsensitive)) return TSignUse::Phonemogram;
  if (head.contains(QStringLiteral("logogram"), Qt::CaseInsensitive)) return TSignUse::Logogram;
  return TSignUse::Other;
}

// The words that only say how a sign is used find every sign of that use, not a meaning.
bool IsUseWord(const QString& w) {
  static const QSet<QString> words{QStringLiteral("phonemogram"), QStringLiteral("logogram"),
                                   QStringLiteral("classifier"),  QStringLiteral("phono"),
                                   QStringLiteral("repeater"),    QStringLiteral("substitute")};
  return words.contains(w);
}

void ReadFunctions(TSignEntry& e) {
  QString all = e.Functions;
  // A semicolon separates functions just as " | " does, so one split serves for both.
  all.replace(QStringLiteral("; "), QStringLiteral(" | "));
  // The sign's use is the smallest TSignUse value among its functions: a sign with a logogram and
  // a phonemogram function ends as Phonemogram, whatever their order. Without any function it
  // stays Other.
  int best = static_cast<int>(TSignUse::Other);
  for (const QString& function : all.split(QStringLiteral(" | "), Qt::SkipEmptyParts)) {
    const QString f = function.trimmed();
    qsizetype end = 0;
    // The head, which names the kind of function, ends at the first space, bracket or colon, and
    // the rest is the gloss. A text such as "Logogram (house)" has the head "Logogram" and the
    // gloss "house".
    while (end < f.size() && f[end] != QLatin1Char(' ') && f[end] != QLatin1Char('(') && f[end] != QLatin1Char(':'))
      ++end;
    best = std::min(best, static_cast<int>(UseOf(f.left(end))));
    QString gloss = f.mid(end).trimmed();
    if (gloss.startsWith(QLatin1Char(':'))) gloss = gloss.mid(1).trimmed();
    if (gloss.startsWith(QLatin1Char('(')) && gloss.endsWith(QLatin1Char(')'))) gloss = gloss.mid(1, gloss.size() - 2);
    if (!gloss.isEmpty()) e.Glosses << gloss.toLower();
  }
  e.Use = static_cast<TSignUse>(best);
  QString word;
  auto flush = [&] {
    // Find looks up whole words here, so a repeated word is stored once.
    if (!word.isEmpty() && !IsUseWord(word) && !e.Words.contains(word)) e.Words << word;
    word.clear();
  };
  // Everything that is not a letter ends a word, so Words hold no digits, spaces or hyphens. The
  // lower case matches the lowered query in Find.
  for (const QChar c : e.Functions.toLower()) {
    if (c.isLetter())
      word += c;
    else
      flush();
  }
  // The last word has no separator after it when the text ends in a letter, so it must be flushed
  // here.
  flush();
}

// A file that cannot be opened gives empty bytes, from which FromTables reads no rows; the
// uniliteral alphabet is still entered.
QByteArray ReadResource(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

}  // namespace

TSignValues TSignValues::FromTables(const QByteArray& values, const QByteArray& codes) {
  TSignValues t;
  for (const QByteArray& raw : values.split('\n')) {
    const QString line = QString::fromUtf8(raw).remove(QLatin1Char('\r'));
    // Only rows that start with "U+" are signs, which also passes over a heading row and blank
    // lines.
    if (line.startsWith(QLatin1Char('#')) || !line.startsWith(QLatin1String("U+"))) continue;
    const QStringList fields = line.split(QLatin1Char('\t'));
    if (fields.size() < 2 || fields[1].isEmpty()) continue;
    bool ok = false;
    const uint cp = fields[0].mid(2).toUInt(&ok, 16);
    // The first row of a name wins and later ones are dropped whole.
    if (!ok || cp > 0x10FFFF || t.fByName.contains(fields[1])) continue;
    TSignEntry e;
    e.CodePoint = cp;
    e.Name = fields[1];
    // value() gives an empty string for a column the row lacks, so a row with just a code point
    // and a name is still an entry.
    e.Values = fields.value(2).trimmed();
    e.Functions = fields.value(3).trimmed();
    ReadValueForms(e.Values, e.ValueForms, e.ValueStems);
    ReadFunctions(e);
    // The index is the size before the push below, so the entry must be appended last. Indexes
    // stay right when the vector grows or the whole object is moved or copied, which pointers
    // would not.
    t.fByName.insert(e.Name, static_cast<qsizetype>(t.fEntries.size()));
    // Two names may share a code point; NameOf then returns the one that came first.
    if (!t.fByCodePoint.contains(e.CodePoint))
      t.fByCodePoint.insert(e.CodePoint, static_cast<qsizetype>(t.fEntries.size()));
    t.fEntries.push_back(std::move(e));
  }
  // The codes table first: where both name a sign, the alphabet wins.
  for (const QByteArray& raw : codes.split('\n')) {
    const QString line = QString::fromUtf8(raw).remove(QLatin1Char('\r'));
    if (line.startsWith(QLatin1Char('#'))) continue;
    const QStringList fields = line.split(QLatin1Char('\t'));
    if (fields.size() < 2 || fields[0].isEmpty() || fields[1].isEmpty() || fields[0] == QLatin1String("code")) continue;
    // Keys are stored in Unicode transliteration, so "H" is found under "ḥ", and lookups must
    // convert in the same way. Inserting replaces an earlier value, so the last row for a code
    // wins, and the alphabet entered below replaces that.
    t.fPreferred.insert(TransliterationOf(fields[0].trimmed()), NumeralSign(fields[1].trimmed()));
  }
  for (const auto& [code, sign] : kUniliterals)
    t.fPreferred.insert(TransliterationOf(QString::fromLatin1(code)), QString::fromLatin1(sign));
  return t;
}

// The table writes the numbers that have signs of their own as themselves: 2 to 9 are strokes
// (Z15A…), tens are hobbles (V20A…), hundreds coils of rope (V1A…), each list starting at two.
QString NumeralSign(const QString& sign) {
  bool number = false;
  const int n = sign.toInt(&number);
  if (!number) return sign;
  const auto variant = [](const char* base, int count) {
    // The lists start at two, hence the minus 2: 3 gives 'A' + 1, "Z15B"; 30 gives a count of 3,
    // "V20B"; 900 gives a count of 9, "V1H".
    return QString::fromLatin1(base) + QChar(QLatin1Char('A').unicode() + count - 2);
  };
  if (n >= 2 && n <= 9) return variant("Z15", n);
  if (n >= 20 && n <= 90 && n % 10 == 0) return variant("V20", n / 10);
  if (n >= 200 && n <= 900 && n % 100 == 0) return variant("V1", n / 100);
  // Numbers outside the three lists, such as 1, 10, 100 or 25, come back as their digits.
  return sign;
}

// Null for an unknown name; case matters. The pointer leads into fEntries and must not outlive
// this object.
const TSignEntry* TSignValues::Entry(const QString& name) const {
  const qsizetype i = fByName.value(name, -1);
  return i < 0 ? nullptr : &fEntries[static_cast<std::size_t>(i)];
}

QString TSignValues::NameOf(char32_t codePoint) const {
  const qsizetype i = fByCodePoint.value(codePoint, -1);
  return i < 0 ? QString() : fEntries[static_cast<std::size_t>(i)].Name;
}

const TSignValues& BuiltInSignValues() {
  // Built once, at the first call, and kept until the program ends, so a TSignFinder may hold the
  // reference.
  static const TSignValues values =
      TSignValues::FromTables(ReadResource(QStringLiteral(":/data/hieroglyph-values.tsv")),
                              ReadResource(QStringLiteral(":/data/mdc-phonetic-codes.tsv")));
  return values;
}

QString TransliterationOf(const QString& text) {
  // Composing first turns a letter and its combining mark into one character where Unicode has
  // one. An "i" followed by a combining hook must become U+1EC9 before the switch, or the "i"
  // would be replaced alone and the hook left behind.
  const QString nfc = text.normalized(QString::NormalizationForm_C);
  QString out;
  out.reserve(nfc.size());
  for (const QChar c : nfc) {
    switch (c.unicode()) {
      case 'A':
        out += QChar(0xA723);
        break;
      case 'i':
        out += QChar(0xA7BD);
        break;
      case 'a':
        out += QChar(0xA725);
        break;
      case 'H':
        out += QChar(0x1E25);
        break;
      case 'x':
        out += QChar(0x1E2B);
        break;
      case 'X':
        out += QChar(0x1E96);
        break;
      case 'S':
        out += QChar(0x0161);
        break;
      case 'q':
        out += QChar(0x1E33);
        break;
      case 'T':
        out += QChar(0x1E6F);
        break;
      case 'D':
        out += QChar(0x1E0F);
        break;
      // i with the comma above is yod: the i became ꞽ already, the mark goes.
      case 0x0357:
        // The mark is dropped only straight after a yod; after any other letter it is kept.
        if (!out.endsWith(QChar(0xA7BD))) out += c;
        break;
      case 0x1EC9:
      case 0xA7BC:
        out += QChar(0xA7BD);
        break;
      default:
        out += c;
    }
  }
  return out;
}

namespace {
// (class, number, suffix) of a Gardiner name; names outside the list get class 1000.
std::tuple<int, int, QString> GardinerKey(const QString& name) {
  // The suffix must be in lower case, so "M22B" does not match and sorts with the names outside
  // the list.
  static const QRegularExpression re(QStringLiteral("^(Aa|NL|NU|[A-Z])([0-9]{1,6})([a-z]*)$"));
  // The position in this list is the rank of the class. J is not in it, so names of that class
  // match the pattern but still get class 1000.
  static const QStringList classes =
      QStringLiteral("A B C D E F G H I K L M N NL NU O P Q R S T U V W X Y Z Aa").split(QLatin1Char(' '));
  const QRegularExpressionMatch m = re.match(name);
  const qsizetype cls = m.hasMatch() ? classes.indexOf(m.captured(1)) : -1;
  if (cls < 0) return {1000, 0, QString()};
  // The number is compared as an integer, which puts A2 before A10, and an empty suffix comes
  // before any letter: G17 is (6, 17, "") and precedes G17a.
  return {static_cast<int>(cls), m.captured(2).toInt(), m.captured(3)};
}
}  // namespace

bool GardinerLess(const QString& a, const QString& b) {
  const auto ka = GardinerKey(a), kb = GardinerKey(b);
  if (ka != kb) return ka < kb;
  // Reached for equal keys: names outside the list, which all share one key, and spellings such as
  // "A1" and "A01".
  return NaturalCompare(a, b, true) < 0;
}

// fData is a reference, so the values must outlive the finder.
TSignFinder::TSignFinder(const TSignValues& data, const QStringList& libraryNames) : fData(data) {
  for (const QString& n : libraryNames) {
    if (fNames.contains(n)) continue;
    fNames.insert(n);
    fOrder << n;
    if (!fByLowerName.contains(n.toLower())) fByLowerName.insert(n.toLower(), n);
    // A library sign without an entry in the table gets no values but can still be found by its
    // name.
    if (const TSignEntry* e = fData.Entry(n))
      for (const QString& form : e->ValueForms) {
        QStringList& names = fByValue[form];
        // All forms of one sign are added in a row, so looking at the last name is enough to avoid
        // a duplicate.
        if (names.isEmpty() || names.last() != n) names << n;
      }
  }
}

namespace {
// Tiers of a match, best first.
enum TTier { ExactName, ExactValue, FunctionWord, NamePrefix, ValuePrefix, WordPrefix, NoMatch };

struct TRanked {
  int Tier;
  int First;  // 0 for the preferred sign of a value or a gloss that is the whole query
  // A TSignUse as a number, lower first.
  int Use;
  QString Name;
};
}  // namespace

std::vector<TFoundSign> TSignFinder::Find(const QString& query, int limit) const {
  const QString q = query.trimmed();
  // An empty query would otherwise match every sign as a name prefix.
  if (q.isEmpty()) return {};
  const QString lower = q.toLower();
  // Made from the query as typed, not from the lowered one: "H" is ḥ while "h" stays h.
  const QString sound = TransliterationOf(q);
  const QString preferred = fData.PreferredFor(sound);
  const auto begins = [&sound](const QString& form) { return form.startsWith(sound); };
  std::vector<TRanked> ranked;
  for (const QString& name : fOrder) {
    const TSignEntry* e = fData.Entry(name);
    const int use = e ? static_cast<int>(e->Use) : static_cast<int>(TSignUse::Other);
    TRanked r{NoMatch, 1, use, name};
    // The branches stand in the order of the tiers, so each sign is listed once, under its best
    // match. For the query "m", G17 is an exact value with First 0, while M17 is just a name
    // prefix and comes after all exact values.
    if (name.compare(q, Qt::CaseInsensitive) == 0) {
      r.Tier = ExactName;
      r.First = name == q ? 0 : 1;
    } else if (name == preferred || (e && e->ValueForms.contains(sound))) {
      r.Tier = ExactValue;
      r.First = name == preferred ? 0 : 1;
    } else if (e && e->Words.contains(lower)) {
      r.Tier = FunctionWord;
      r.First = e->Glosses.contains(lower) ? 0 : 1;
    } else if (name.startsWith(q, Qt::CaseInsensitive)) {
      r.Tier = NamePrefix;
      // The use is levelled here so that names with a common beginning run in Gardiner's order.
      r.Use = 0;
    } else if (e && (std::any_of(e->ValueForms.begin(), e->ValueForms.end(), begins) ||
                     std::any_of(e->ValueStems.begin(), e->ValueStems.end(), begins))) {
      r.Tier = ValuePrefix;
    } else if (e &&
               std::any_of(e->Words.begin(), e->Words.end(), [&](const QString& w) { return w.startsWith(lower); })) {
      r.Tier = WordPrefix;
    }
    if (r.Tier != NoMatch) ranked.push_back(std::move(r));
  }
  std::sort(ranked.begin(), ranked.end(), [](const TRanked& a, const TRanked& b) {
    if (a.Tier != b.Tier) return a.Tier < b.Tier;
    if (a.First != b.First) return a.First < b.First;
    if (a.Use != b.Use) return a.Use < b.Use;
    return GardinerLess(a.Name, b.Name);
  });
  std::vector<TFoundSign> found;
  // A limit of 0 gives an empty result, and one above the number of matches gives them all.
  const std::size_t n = limit < 0 ? ranked.size() : std::min(ranked.size(), static_cast<std::size_t>(limit));
  for (std::size_t i = 0; i < n; ++i) {
    const TSignEntry* e = fData.Entry(ranked[i].Name);
    found.push_back({ranked[i].Name, e ? e->Values : QString()});
  }
  return found;
}

QStringList TSignFinder::Candidates(const QString& code) const {
  const QString sound = TransliterationOf(code);
  if (sound.isEmpty()) return {};
  // The codes table writes variant letters in capitals ("M22B"); the library's name may differ in case.
  QString preferred = fData.PreferredFor(sound);
  // When the library lacks the sign in any case, preferred becomes empty and the list holds only
  // signs whose own values match.
  if (!preferred.isEmpty() && !fNames.contains(preferred)) preferred = NameIgnoringCase(preferred);
  std::vector<TRanked> ranked;
  if (!preferred.isEmpty()) ranked.push_back({0, 0, 0, preferred});
  // Only exact forms count here; stems and prefixes, which Find accepts, are not looked up.
  for (const QString& name : fByValue.value(sound)) {
    const TSignEntry* e = fData.Entry(name);
    // The preferred sign is already in the list and must not appear twice.
    if (!e || name == preferred) continue;
    ranked.push_back({0, 1, static_cast<int>(e->Use), name});
  }
  // The Tier is 0 throughout, so the order rests on First, then use, then Gardiner's order.
  std::sort(ranked.begin(), ranked.end(), [](const TRanked& a, const TRanked& b) {
    if (a.First != b.First) return a.First < b.First;
    if (a.Use != b.Use) return a.Use < b.Use;
    return GardinerLess(a.Name, b.Name);
  });
  QStringList names;
  for (const TRanked& r : ranked) names << r.Name;
  return names;
}
