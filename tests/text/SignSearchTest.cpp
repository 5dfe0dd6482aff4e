// Finding signs by name, sound and meaning, the ranking of what is found, and phonetic codes.
#include <gtest/gtest.h>

#include "SignValues.h"

namespace {

// The built-in tables over the names of every sign they describe: the default library's
// hieroglyphs.
QStringList AllNames(const TSignValues& data) {
  QStringList names;
  for (const TSignEntry& e : data.Entries()) names << e.Name;
  return names;
}

struct TRankCase {
  const char16_t* query;
  std::vector<const char*> first;  // the best results, in order
};

TEST(SignSearch, RanksNamesThenValuesThenWordsThenBeginnings) {
  const TSignValues& data = BuiltInSignValues();
  const TSignFinder finder(data, AllNames(data));
  const TRankCase cases[] = {
      {u"F35", {"F35"}},
      {u"f35", {"F35"}},  // names in any case
      {u"aa1", {"Aa1"}},
      // The alphabet's sign first, then phonemograms before logograms, in Gardiner's order.
      {u"m", {"G17", "D38", "F45a", "Aa15"}},
      {u"n", {"N35", "S3", "D35"}},
      {u"h", {"O4"}},
      {u"H", {"V28", "F18"}},  // case matters in MdC: h and H are two sounds
      {u"i", {"M17", "A26"}},
      {u"A", {"G1"}},
      // The codes table names the usual sign of a longer code.
      {u"mn", {"Y5", "T1"}},
      {u"ra", {"N5", "C1", "C2", "C2a", "N6"}},
      {u"anx", {"S34", "L8"}},
      {u"Htp", {"R4"}},
      // Unicode transliteration, yod written either way.
      {u"\u1E25tp", {"R4"}},
      {u"\uA7BDmn", {"N18a", "A5a"}},
      {u"i\u0357mn", {"N18a", "A5a"}},
      // Dots of endings may be left out; "šms.w" found as "Smsw".
      {u"Smsw", {"T18"}},
      // Words of the functions: a meaning that is the whole gloss first.
      {u"sun", {"N5", "N6"}},
      {u"offering", {"R4", "M10a", "A57"}},
      // Beginnings last: names, then values.
      {u"nf", {"F35", "R16a"}},
      {u"x", {"Aa1", "X1", "X2"}},
  };
  for (const TRankCase& c : cases) {
    const QString query = QString::fromUtf16(c.query);
    const std::vector<TFoundSign> found = finder.Find(query);
    std::vector<std::string> names;
    for (std::size_t i = 0; i < std::min(found.size(), c.first.size()); ++i)
      names.push_back(found[i].Name.toStdString());
    EXPECT_EQ(names, std::vector<std::string>(c.first.begin(), c.first.end())) << query.toStdString();
  }
}

TEST(SignSearch, ResultsCarryTheValuesAndRespectTheLimitAndTheLibrary) {
  const TSignValues& data = BuiltInSignValues();
  // A library without G17: the next m is the first, and names outside the data are found by name.
  const TSignFinder finder(data, {QStringLiteral("D38"), QStringLiteral("Aa15"), QStringLiteral("tnr_m")});
  EXPECT_EQ(finder.Find(QStringLiteral("m")), (std::vector<TFoundSign>{{QStringLiteral("D38"), QStringLiteral("m")},
                                                                       {QStringLiteral("Aa15"), QStringLiteral("m")}}));
  EXPECT_EQ(finder.Find(QStringLiteral("TNR_M")).size(), 1u);
  EXPECT_EQ(finder.Find(QStringLiteral("m"), 1).size(), 1u);
  EXPECT_TRUE(finder.Find(QStringLiteral("   ")).empty());
  EXPECT_EQ(finder.Candidates(QStringLiteral("m")), (QStringList{QStringLiteral("D38"), QStringLiteral("Aa15")}));
}

TEST(SignSearch, PhoneticCodesFollowTheAlphabetAndTheCodesTable) {
  const TSignValues& data = BuiltInSignValues();
  const TSignFinder finder(data, AllNames(data));
  const std::pair<const char*, const char*> alphabet[] = {
      {"A", "G1"},    {"i", "M17"},  {"y", "Z4"},   {"a", "D36"},   {"w", "G43"},   {"b", "D58"}, {"p", "Q3"},
      {"f", "I9"},    {"m", "G17"},  {"n", "N35"},  {"r", "D21"},   {"h", "O4"},    {"H", "V28"}, {"x", "Aa1"},
      {"X", "F32"},   {"z", "O34"},  {"s", "S29"},  {"S", "N37"},   {"q", "N29"},   {"k", "V31"}, {"g", "W11"},
      {"t", "X1"},    {"T", "V13"},  {"d", "D46"},  {"D", "I10"},   {"mn", "Y5"},   {"ra", "N5"}, {"anx", "S34"},
      {"nfr", "F35"}, {"Htp", "R4"}, {"xpr", "L1"}, {"mw", "N35a"}, {"mAa", "Aa11"}};
  for (const auto& [code, sign] : alphabet) {
    const QStringList candidates = finder.Candidates(QString::fromLatin1(code));
    ASSERT_FALSE(candidates.isEmpty()) << code;
    EXPECT_EQ(candidates.first().toStdString(), sign) << code;
  }
  // A code with no sign of that value has no candidates.
  EXPECT_TRUE(finder.Candidates(QStringLiteral("qqq")).isEmpty());
  EXPECT_GE(finder.Candidates(QStringLiteral("m")).size(), 4);
}

TEST(SignSearch, TransliterationAndGardinerOrder) {
  EXPECT_EQ(TransliterationOf(QStringLiteral("AiaHxXSqTD bmn")),
            QString::fromUtf16(u"\uA723\uA7BD\uA725\u1E25\u1E2B\u1E96\u0161\u1E33\u1E6F\u1E0F bmn"));
  EXPECT_EQ(TransliterationOf(QString::fromUtf16(u"h\u0323tp")), QString::fromUtf16(u"\u1E25tp"));  // composed
  const QStringList ordered{"A1",  "A1a", "A2", "A10", "B1",  "N35",  "N35a",
                            "NL1", "NU1", "O1", "Z1",  "Aa1", "Aa10", "tnr_a"};
  for (qsizetype i = 0; i + 1 < ordered.size(); ++i) {
    EXPECT_TRUE(GardinerLess(ordered[i], ordered[i + 1])) << ordered[i].toStdString();
    EXPECT_FALSE(GardinerLess(ordered[i + 1], ordered[i])) << ordered[i].toStdString();
  }
}

TEST(SignSearch, TablesSurviveAnyBytes) {
  QByteArray junk;
  for (int i = 0; i < 5000; ++i) junk += static_cast<char>((i * 131) % 256);
  const TSignValues data = TSignValues::FromTables(junk + "\nU+\t\t\t\nU+FFFFFFFFFF\tX1\nU+13000\tA1\tm (x\n", junk);
  ASSERT_EQ(data.Entries().size(), 1u);
  EXPECT_EQ(data.NameOf(0x13000), QStringLiteral("A1"));
  EXPECT_EQ(TSignFinder(data, {QStringLiteral("A1")}).Find(QStringLiteral("m")).size(), 1u);
}

}  // namespace
