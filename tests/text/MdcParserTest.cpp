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

void ExpectTrees(const std::vector<TParseCase>& cases) {
  for (const TParseCase& c : cases) {
    TMdcError error;
    const TMdcText text = ParseMdc(QString::fromUtf16(c.text), error);
    const std::string label = QString::fromUtf16(c.text).toStdString();
    EXPECT_FALSE(error.IsError()) << label << ": " << error.Message.toStdString();
    EXPECT_TRUE(text.Warnings.empty()) << label;
    EXPECT_EQ(MdcTreeText(text).toStdString(), c.tree) << label;
  }
}

TEST(MdcParser, ReadsTheDialectTheFieldTypes) {
  ExpectTrees({
      // Word ends, sentence ends and grammatical markers leave nothing but the quadrats.
      {u"nfr_Hr__ra= n", "nfr Hr ra n"},
      // Numbers are codes of signs.
      {u"10-100:1", "10 (100:1)"},
      // Text segments: the style switches, the return to hieroglyphs, an escaped plus.
      {u"n-+lsic +s-ra", "n +l{sic} ra"},
      {u"+tnfr  Hr+s", "+t{nfr Hr}"},
      {u"+i1 \\+ 2+bbold+s-n", "+i{1 + 2} +b{bold} n"},
      {u"+lno end", "+l{no end}"},
      // Ligatures bind closer than rows and stacks; insertions and overlays closer still.
      {u"D&d-w", "(D&d) w"},
      {u"p*t&d:N1", "((p*(t&d)):N1)"},
      {u"G43&&&X1", "(G43{e}X1)"},
      {u"X1^^^G43", "(G43{s}X1)"},
      {u"G43&&&X1&&&Z1", "(G43{e}X1{e}Z1)"},
      {u"A1##A2-A1#A2", "(A1##A2) (A1##A2)"},
      {u"A1{{0,0,100}}**N5{{500,-100,50}}", "(A1{{0,0,100}}**N5{{500,-100,50}})"},
      // Modifiers right after their sign.
      {u"A1\\-A1\\R90-A1\\r2-A1\\r4-A1\\80", "A1\\ A1\\R90 A1\\R180 A1 A1\\80"},
      {u"A1\\R-45\\200-A1\\red-A1\\i-A1\\l-A1\\\\", "A1\\R315\\200 A1\\red A1\\i A1\\l A1"},
      {u"A1#12-(n:t)#34-A1#1234-A1#4", "A1#12 (n:t)#34 A1#1234 A1#4"},
      // Zones and toggles.
      {u"$rnfr-ra$b-n-$i-$t", "$nfr $ra n $i t"},
      {u"#bn-$rt#e", "#n #$t"},
      // The seven editorial brackets.
      {u"[[n-f]]-[{ra}]-[\"p\"]-['t']", "[[ n f ]] [{ ra }] [\" p \"] [' t ']"},
      {u"[&i&]-[(a)]-[?m?]", "[& i &] [( a )] [? m ?]"},
      // A bracket closer is read as one only where its bracket is open.
      {u"(a*b)-[(a)]", "(a*b) [( a )]"},
      // Line numbers, line and page ends, tab stops and rules.
      {u"|1-nfr-|2a-ra", "|1 nfr |2a ra"},
      {u"n!=200%ra!!t!", "n !=200% ra !! t !"},
      {u"n?800ra{l100,900}{L0,50}", "n ?800 ra {l100,900} {L0,50}"},
      // Points, small texts, lacunae, omissions.
      {u"nfr-o-O-\"sic\"-?-?" u"?-^", "nfr o O \"sic\" ? ?" "? ^"},  // split: no trigraph
      {u"n:?", "(n:?)"},
      // Cartouche ends, serekh, Hwt and fortified enclosures, old and new spellings.
      {u"<1-ra-2>", "<1 ra 2>"},
      {u"<0-ra-0>-<2-ra-1>", "<0 ra 0> <2 ra 1>"},
      {u"<s-Hr-s>", "<s Hr s>"},
      {u"<s2-Hr-s1>", "<s2 Hr s1>"},
      {u"<h-nb-h>-<f-mn-f>", "<h nb h> <f mn f>"},
      {u"<S-Hr->-<H-nb->-<F-mn->", "<s Hr s> <h nb h> <f mn f>"},
      // "<S1", "<F1": the cartouche holds the sign.
      {u"<S1-ra>", "< S1 ra >"},
  });
}

TEST(MdcParser, ReadsTheUnicodeFormatControls) {
  ExpectTrees({
      // p*t:pt, and with the damage of its bottom quarters.
      {u"\U000132AA\U00013431\U000133CF\U00013430\U000131EF", "((Q3*X1):N1)"},
      {u"\U000132AA\U00013431\U000133CF\U00013430\U000131EF\U00013450", "((Q3*X1):N1#34)"},
      {u"\U00013000\U00013447-\U00013000\U00013455", "A1#1 A1#1234"},
      // Lost signs: full, half, tall, wide; a variation selector makes one fill its cell.
      {u"\U00013443\uFE00", "%1x1f"},
      {u"\U00013444\U00013445\U00013446", "%0.5x0.5 %0.5x1 %1x0.5"},
      {u"\U00013441\U00013442", ".. ."},
      // The seven insertion places.
      {u"\U00013171\U00013434\U000133CF", "(G43{te}X1)"},
      {u"\U00013171\U00013432\U000133CF\U00013435\U000133CF", "(G43{ts}X1{be}X1)"},
      {u"\U00013171\U00013433\U000133CF-\U00013171\U00013439\U000133CF", "(G43{bs}X1) (G43{m}X1)"},
      {u"\U00013171\U0001343A\U000133CF-\U00013171\U0001343B\U000133CF", "(G43{t}X1) (G43{b}X1)"},
      // An inserted group in segment brackets; insertion binds closer than the joiners.
      {u"\U00013171\U00013434\U00013437\U000133CF\U00013430\U000133CF\U00013438", "(G43{te}(X1:X1))"},
      {u"\U000132AA\U00013431\U00013171\U00013434\U000133CF", "(Q3*(G43{te}X1))"},
      // Overlay, mirror, rotations.
      {u"\U00013000\U00013436\U00013001", "(A1##A2)"},
      {u"\U00013000\U00013440-\U00013000\uFE00-\U00013000\uFE06", "A1\\ A1\\R90 A1\\R315"},
      // Enclosures: cartouche caps, none (open ends), walled.
      {u"\U00013379\U0001343C\U000131F3\U0001343D\U0001337A", "< N5 >"},
      {u"\U00013379\U0001343C\U000131F3\U0001343D\U0001337B", "< N5 1>"},
      {u"\U0001343C\U000131F3\U0001343D", "<0 N5 0>"},
      {u"\U0001343E\U000131F3\U0001343F", "<f0 N5 f0>"},
      {u"\U00013281\U0001343C\U000131F3\U0001343D", "<s N5 s0>"},
  });
}

TEST(MdcParser, ShowsUnicodeThatDoesNotParseSignBySignWithAWarning) {
  const TParseCase cases[] = {
      {u"\U00013000\U00013431", "A1 «U+13431»"},
      {u"\U00013430\U000131F3", "«U+13430» N5"},
      {u"\U00013379\U0001343C\U000131F3", "V11a «U+1343C» N5"},
      {u"\U000131F3\U0001343D\U0001337A", "N5 «U+1343D» V11b"},
      {u"\U00013437\U00013000", "«U+13437» A1"},
  };
  for (const TParseCase& c : cases) {
    TMdcError error;
    const TMdcText text = ParseMdc(QString::fromUtf16(c.text), error);
    const std::string label = QString::fromUtf16(c.text).toStdString();
    EXPECT_FALSE(error.IsError()) << label;
    EXPECT_EQ(MdcTreeText(text).toStdString(), c.tree) << label;
    ASSERT_EQ(text.Warnings.size(), 1u) << label;
    EXPECT_TRUE(text.Warnings[0].Message.endsWith(QStringLiteral("the hieroglyphs are shown one by one")))
        << text.Warnings[0].Message.toStdString();
  }
  // A fault of the MdC around the hieroglyphs stays a fault.
  TMdcError error;
  ParseMdc(QString::fromUtf16(u"(\U00013000\U00013431"), error);
  EXPECT_EQ(error.Message.toStdString(), "a sign is missing at 4");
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
      {u"n-\\80", 2, "a sign is missing before the modifier at 3"},
      {u"n-&&&t", 2, "a sign is missing before the joiner at 3"},
      {u"n&", 2, "a sign is missing at 3"},
      {u"n\\R", 1, "unexpected \"\\\" at 2"},
      {u"n-\"sic", 2, "unexpected \"\"\" at 3"},
      {u"n]]", 1, "unexpected \"]\" at 2"},
      {u"{{1,2}}", 0, "unexpected \"{\" at 1"},
      {u"+x", 0, "unexpected \"+\" at 1"},
      {u"|", 0, "unexpected \"|\" at 1"},
      {u"<s-ra-<h-n-h>-s>", 6, "a cartouche cannot hold another, at 7"},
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
  // Insertions before a core nest each group in the next: as deep as brackets may go.
  QString chain = QStringLiteral("a");
  for (int i = 0; i < 5000; ++i) chain += QStringLiteral("^^^a");
  ParseMdc(chain, error);
  EXPECT_EQ(error.Position, 1 + 4 * 32);
  EXPECT_EQ(error.Message, QStringLiteral("insertions are nested too deeply at 130"));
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
