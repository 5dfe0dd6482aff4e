// The values data against the generated default library, and text written with its signs.
#include <gtest/gtest.h>

#include <QFile>
#include <QGuiApplication>
#include <QSet>

#include "DefaultLibraryFixture.h"
#include "HieroglyphicText.h"

namespace {

class DefaultLibraryText : public TDefaultLibraryTest {};

TEST_F(DefaultLibraryText, TheDataNamesTheLibrarysHieroglyphs) {
  ASSERT_GT(library->Names().Count(), 1000);
  const TSignValues& data = BuiltInSignValues();
  int hieroglyphs = 0, missing = 0, extended = 0;
  for (const QString& name : library->Names().Items()) {
    if (name.startsWith(QLatin1String("tnr_")) || name.startsWith(QLatin1String("tti_"))) continue;
    // The signs of the extended list beyond the Unicode block have no values.
    if (!data.Entry(name)) {
      ++extended;
      continue;
    }
    ++hieroglyphs;
  }
  EXPECT_GT(extended, 5000);
  for (const TSignEntry& e : data.Entries()) missing += library->IndexOf(e.Name) < 0;
  EXPECT_EQ(static_cast<int>(data.Entries().size()), hieroglyphs + missing);
  EXPECT_LE(missing, 2);  // signs the font draws no glyph for
  // Every sign the alphabet and the codes table name is there.
  const TSignFinder finder(data, library->Names().Items());
  for (const char* code :
       {"A", "i", "y", "a", "w", "b", "p", "f", "m",  "n",  "r",   "h",   "H",   "x",   "X",   "z",  "s",
        "S", "q", "k", "g", "t", "T", "d", "D", "mn", "ra", "anx", "nfr", "Htp", "nTr", "xpr", "mAa"}) {
    const QString preferred = data.PreferredFor(TransliterationOf(QString::fromLatin1(code)));
    EXPECT_GE(library->IndexOf(preferred), 0) << code;
    EXPECT_EQ(finder.Candidates(QString::fromLatin1(code)).value(0), preferred) << code;
  }
}

TEST_F(DefaultLibraryText, TypedAndPastedTextGiveTheSameSigns) {
  THieroglyphWriter writer(*library);
  EXPECT_NEAR(writer.QuadratHeight(), 450, 1);
  TTextLayout typed, pasted;
  TMdcError error;
  ASSERT_TRUE(writer.LayOut(QStringLiteral("i-mn:n-ra"), {}, typed, error)) << error.Message.toStdString();
  ASSERT_TRUE(
      writer.LayOut(QString::fromUtf16(u"\U000131CB\U000133E0\U00013430\U00013216\U000131F3"), {}, pasted, error));
  ASSERT_EQ(typed.Signs.size(), 4u);
  ASSERT_EQ(pasted.Signs.size(), 4u);
  const char* names[] = {"M17", "Y5", "N35", "N5"};
  for (std::size_t i = 0; i < 4; ++i) {
    EXPECT_EQ(typed.Signs[i].Name.toStdString(), names[i]);
    EXPECT_EQ(typed.Signs[i].Box, pasted.Signs[i].Box);
  }
  // mn stands above n, both in the second quadrat, which follows the first.
  EXPECT_LE(typed.Signs[1].Box.bottom(), typed.Signs[2].Box.top());
  EXPECT_GT(typed.Signs[1].Box.left(), typed.Signs[0].Box.right());
  EXPECT_GT(typed.Signs[3].Box.left(), std::max(typed.Signs[1].Box.right(), typed.Signs[2].Box.right()));
  // Each sign its own group, the cartouche one more; the signs' outlines fill their boxes.
  TTextLayout royal;
  ASSERT_TRUE(writer.LayOut(QStringLiteral("<-ra-mn-xpr->"), {}, royal, error));
  const TGroupList groups = writer.Groups(royal, 100, 50);
  ASSERT_EQ(groups.size(), 4u);
  for (std::size_t i = 0; i < 3; ++i) {
    double left = 1e300, right = -1e300, top = 1e300;
    for (const auto& o : groups[i]->Objects)
      for (const TVertex& v : o->Vertices) {
        left = std::min(left, v.x);
        right = std::max(right, v.x);
        top = std::min(top, v.y);
      }
    EXPECT_NEAR(left, royal.Signs[i].Box.left() + 100, 1e-6);
    EXPECT_NEAR(right, royal.Signs[i].Box.right() + 100, 1e-6);
    EXPECT_NEAR(top, royal.Signs[i].Box.top() + 50, 1e-6);
  }
  EXPECT_EQ(groups[3]->Objects.size(), 2u);  // ring and bar
}

// Each code that names no sign is named once, at its first place, with how often it comes; the
// rest of the text is laid out and the code keeps no name.
TEST_F(DefaultLibraryText, UnknownCodesAreWarningsWithTheirPlaceAndTheRestIsLaidOut) {
  THieroglyphWriter writer(*library);
  const std::pair<QString, QStringList> cases[] = {
      {QStringLiteral("i-qqq-ra"), {QStringLiteral("unknown sign code \"qqq\" at 3")}},
      {QStringLiteral("A1-Z99"), {QStringLiteral("unknown sign \"Z99\" at 4")}},
      {QStringLiteral("qqq-Z99:qqq-n-qqq-Z99"),
       {QStringLiteral("unknown sign code \"qqq\" at 1 and 2 more times"),
        QStringLiteral("unknown sign \"Z99\" at 5 and 1 more times")}},
      // A hieroglyph of the block that the font has no glyph for.
      {QString::fromUtf16(u"n\U0001342F"), {QStringLiteral("the hieroglyph V11d at 2 is no sign of the library")}},
      // A long code is cut in the message, which stays one short line.
      {QStringLiteral("<") + QString(50000, QLatin1Char('a')) + QStringLiteral(">"),
       {QStringLiteral("unknown sign code \"aaaaaaaaaaaaaaaaaaaa...\" at 2")}},
      // Case matters for phonetic codes ("nfr" is one, "NFR" none); Gardiner names take any case.
      {QStringLiteral("NFR-g17-aa1-n33A"), {QStringLiteral("unknown sign code \"NFR\" at 1")}},
  };
  for (const auto& [text, warnings] : cases) {
    TTextLayout layout;
    TMdcError error;
    ASSERT_TRUE(writer.LayOut(text, {}, layout, error)) << error.Message.toStdString();
    EXPECT_EQ(writer.Warnings(), warnings) << writer.Warnings().join('|').toStdString();
  }
  TTextLayout layout;
  TMdcError error;
  ASSERT_TRUE(writer.LayOut(QStringLiteral("i-qqq-ra"), {}, layout, error));
  ASSERT_EQ(layout.Signs.size(), 3u);
  EXPECT_EQ(layout.Signs[0].Name, QStringLiteral("M17"));
  EXPECT_EQ(layout.Signs[2].Name, QStringLiteral("N5"));
  EXPECT_LT(layout.Signs[0].Box.right(), layout.Signs[2].Box.left());
  // A text that does not parse is still an error with its place, and leaves no warnings.
  EXPECT_FALSE(writer.LayOut(QStringLiteral("qqq-i-mn:"), {}, layout, error));
  EXPECT_EQ(error.Message, QStringLiteral("a sign is missing at 10"));
  EXPECT_TRUE(writer.Warnings().isEmpty());
}

// Names: a sign's own, a variant letter in either case, the extended list's signs, and codes
// that look like names.
TEST_F(DefaultLibraryText, VariantLettersMatchInEitherCase) {
  const TSignFinder finder(BuiltInSignValues(), library->Names().Items());
  const std::pair<const char*, const char*> cases[] = {
      {"N33a", "N33a"}, {"N33A", "N33a"}, {"n33a", "N33a"}, {"A14A", "A14a"}, {"Z4B", "Z4b"},
      {"z4b", "Z4b"},   {"A347", "A347"}, {"a347", "A347"}, {"N104", "N104"}, {"O90", "O90"},
      {"P13", "P13"},   {"Aa32", "Aa32"}, {"aa1", "Aa1"},   {"R8A", "R8a"},   {"M22B", "M22b"},
  };
  THieroglyphWriter writer(*library);
  for (const auto& [typed, sign] : cases) {
    TMdcText text;
    text.Items.push_back(TMdcItem{});
    text.Items.back().Group.Code = QString::fromLatin1(typed);
    EXPECT_TRUE(ResolveSigns(text, QString::fromLatin1(typed), finder).isEmpty()) << typed;
    EXPECT_EQ(text.Items.back().Group.Name.toStdString(), sign) << typed;
    const std::vector<TFoundSign> found = finder.Find(QString::fromLatin1(typed), 1);
    ASSERT_FALSE(found.empty()) << typed;
    EXPECT_EQ(found[0].Name.toStdString(), sign) << typed;
  }
}

// Every code of the codes table lays out as the sign the table names, numbers included, and
// every sign the table names is in the library, but for those no font draws: the numbers the
// table writes as repeated strokes and tens, and Ff1.
TEST_F(DefaultLibraryText, EveryPhoneticCodeOfTheTableFindsItsSign) {
  QFile file(QStringLiteral(":/data/mdc-phonetic-codes.tsv"));
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const QSet<QString> undrawn{"2", "3", "4", "5", "20", "30", "40", "50", "200", "300", "400", "500", "Ff1"};
  const TSignFinder finder(BuiltInSignValues(), library->Names().Items());
  THieroglyphWriter writer(*library);
  int codes = 0;
  for (const QByteArray& raw : file.readAll().split('\n')) {
    const QStringList fields = QString::fromUtf8(raw).trimmed().split(QLatin1Char('\t'));
    if (raw.startsWith('#') || fields.size() != 2 || fields[0] == QLatin1String("code")) continue;
    ++codes;
    const QString& code = fields[0];
    const QString& sign = fields[1];
    const QString name = library->IndexOf(sign) >= 0 ? sign : finder.NameIgnoringCase(sign);
    if (undrawn.contains(sign)) {
      EXPECT_TRUE(name.isEmpty()) << sign.toStdString() << ": now drawn; take it off the list";
      continue;
    }
    EXPECT_FALSE(name.isEmpty()) << sign.toStdString() << " of " << code.toStdString() << " is no sign";
    TTextLayout layout;
    TMdcError error;
    ASSERT_TRUE(writer.LayOut(code, {}, layout, error)) << code.toStdString() << ": " << error.Message.toStdString();
    EXPECT_TRUE(writer.Warnings().isEmpty()) << code.toStdString();
    ASSERT_EQ(layout.Signs.size(), 1u) << code.toStdString();
    // The alphabet's own uniliterals rank first where the table names another sign for them.
    const QString alphabet = BuiltInSignValues().PreferredFor(TransliterationOf(code));
    EXPECT_TRUE(layout.Signs[0].Name == name || (code.size() == 1 && layout.Signs[0].Name == alphabet))
        << code.toStdString() << " -> " << layout.Signs[0].Name.toStdString() << ", not " << name.toStdString();
  }
  EXPECT_EQ(codes, 396);
  // The corrections of the old table.
  for (const auto& [code, sign] : {std::pair{"sA", "Aa17"}, {"iw", "N18"}, {"10", "V20"}, {"100", "V1"}}) {
    TTextLayout layout;
    TMdcError error;
    ASSERT_TRUE(writer.LayOut(QString::fromLatin1(code), {}, layout, error));
    ASSERT_EQ(layout.Signs.size(), 1u);
    EXPECT_EQ(layout.Signs[0].Name.toStdString(), sign) << code;
  }
}

}  // namespace
