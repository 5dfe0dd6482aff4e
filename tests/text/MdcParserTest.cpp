// The MdC grammar: texts and the quadrats read from them, and faults with their places.
#include <gtest/gtest.h>

#include "MdcParser.h"

namespace {

struct TParseCase {
  const char16_t* text;
  const char* tree;
};

TEST(MdcParser, ReadsQuadratsStacksRowsCartouchesDamageAndSpaces) {
  const TParseCase cases[] = {
      {u"i-mn:n-ra", "i (mn:n) ra"},
      {u"(p*t):N1", "((p*t):N1)"},
      {u"p*t:N1", "((p*t):N1)"},  // rows bind closer than stacks
      {u"a:b:c", "(a:b:c)"},
      {u"a:(b*(c:d))", "(a:(b*(c:d)))"},
      {u"G17 Aa1  A14a", "G17 Aa1 A14a"},
      {u"<-ra-mn-xpr->", "< ra mn xpr >"},
      {u"<ra>-<mn>", "< ra > < mn >"},
      {u"i-#b-mn-n-#e-ra", "i #mn #n ra"},
      {u"#b<ra-mn>#e-i", "< #ra #mn > i"},
      {u"a.b..c...d", "a . b .. c .. . d"},
      {u"i-n!ra!", "i n ! ra !"},
      {u"", ""},
      {u"--  -", ""},
      // Unicode hieroglyphs: each its sign, the joiners and segment brackets as the grammar's.
      {u"\U000131CB\U000133E0\U00013216\U000131F3", "M17 Y5 N35 N5"},
      {u"\U000133E0\U00013430\U00013216", "(Y5:N35)"},
      {u"\U00013437\U000132AA\U00013431\U000133CF\U00013438\U00013430\U000131FA", "((Q3*X1):N12)"},
      {u"\U000133E0\U00013432\U00013216", "(Y5{ts}N35)"},
      {u"mn\U00013430n", "(mn:n)"},
  };
  for (const TParseCase& c : cases) {
    TMdcError error;
    const TMdcText text = ParseMdc(QString::fromUtf16(c.text), error);
    EXPECT_FALSE(error.IsError()) << QString::fromUtf16(c.text).toStdString() << ": " << error.Message.toStdString();
    EXPECT_EQ(MdcTreeText(text).toStdString(), c.tree) << QString::fromUtf16(c.text).toStdString();
  }
}

TEST(MdcParser, KeepsEachSignsPlaceInTheText) {
  TMdcError error;
  const QString source = QString::fromUtf16(u"\U000131CB-mn:n");
  const TMdcText text = ParseMdc(source, error);
  ASSERT_EQ(text.Items.size(), 2u);
  EXPECT_EQ(text.Items[0].Group.Position, 0);
  EXPECT_EQ(text.Items[0].Group.Length, 2);  // one hieroglyph, two UTF-16 units
  EXPECT_EQ(text.Items[1].Group.Parts[1].Position, 6);
  EXPECT_EQ(text.Items[1].Group.Parts[1].Code, QStringLiteral("n"));
}

struct TFaultCase {
  const char16_t* text;
  qsizetype position;  // UTF-16 index
  const char* message;
};

TEST(MdcParser, NamesThePlaceOfEachFault) {
  const TFaultCase cases[] = {
      {u"i-mn:", 5, "a sign is missing at 6"},
      {u":n", 0, "a sign is missing before the joiner at 1"},
      {u"i-*n", 2, "a sign is missing before the joiner at 3"},
      {u"a:-b", 2, "a sign is missing at 3"},
      {u"(p*t:N1", 0, "the bracket opened at 1 is not closed"},
      {u"p*t)", 3, "\")\" at 4 closes no bracket"},
      {u"i-mn@", 4, "unexpected \"@\" at 5"},
      {u"<ra-mn", 0, "the cartouche opened at 1 is not closed"},
      {u"<ra-<mn>>", 4, "a cartouche cannot hold another, at 5"},
      {u"ra>", 2, "\">\" at 3 closes no cartouche"},
      {u"<>", 1, "the cartouche closed at 2 holds no sign"},
      {u"<ra!mn>", 0, "the cartouche opened at 1 is not closed before the line ends"},
      {u"#b-i", 0, "the damage begun at 1 is not ended with #e"},
      {u"i-#e", 2, "#e at 3 ends no damage"},
      {u"#b#b", 2, "#b at 3 begins a damage that has begun already"},
      {u"#x", 0, "unexpected \"#\" at 1"},
      // Places count characters: a hieroglyph is one, though two UTF-16 units.
      {u"\U000131CB\U000133E0@", 4, "unexpected \"@\" at 3"},
  };
  for (const TFaultCase& c : cases) {
    TMdcError error;
    const TMdcText text = ParseMdc(QString::fromUtf16(c.text), error);
    const std::string label = QString::fromUtf16(c.text).toStdString();
    ASSERT_TRUE(error.IsError()) << label;
    EXPECT_EQ(error.Position, c.position) << label;
    EXPECT_EQ(error.Message.toStdString(), c.message) << label;
    EXPECT_TRUE(text.Items.empty()) << label;
  }
}

TEST(MdcParser, SurvivesDeepBracketsAndHugeTexts) {
  TMdcError error;
  ParseMdc(QString(200000, QLatin1Char('(')) + QStringLiteral("a"), error);
  EXPECT_EQ(error.Position, 32);
  EXPECT_EQ(error.Message, QStringLiteral("brackets are nested too deeply at 33"));
  // Thirty-two levels are fine.
  ParseMdc(QString(32, QLatin1Char('(')) + QStringLiteral("a") + QString(32, QLatin1Char(')')), error);
  EXPECT_FALSE(error.IsError()) << error.Message.toStdString();
  QString big;
  for (int i = 0; i < 100000; ++i) big += QStringLiteral("a:b*c-");
  const TMdcText text = ParseMdc(big, error);
  EXPECT_FALSE(error.IsError());
  EXPECT_EQ(text.Items.size(), 100000u);
  // Every byte value and lone surrogates: a fault or a text, never a crash.
  QString junk;
  for (char16_t c = 0; c < 0xFFFF; c += 7) junk += QChar(c);
  junk += QChar(0xD800);
  ParseMdc(junk, error);
  EXPECT_TRUE(error.IsError());
}

}  // namespace
