// The values data against the generated default library, and text written with its signs.
#include <gtest/gtest.h>

#include <QGuiApplication>

#include "DefaultLibraryFixture.h"
#include "HieroglyphicText.h"

namespace {

class DefaultLibraryText : public TDefaultLibraryTest {};

TEST_F(DefaultLibraryText, TheDataNamesTheLibrarysHieroglyphs) {
  ASSERT_GT(library->Names().Count(), 1000);
  const TSignValues& data = BuiltInSignValues();
  int hieroglyphs = 0, missing = 0;
  for (const QString& name : library->Names().Items()) {
    if (name.startsWith(QLatin1String("tnr_")) || name.startsWith(QLatin1String("tti_"))) continue;
    ++hieroglyphs;
    EXPECT_NE(data.Entry(name), nullptr) << name.toStdString();
  }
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

TEST_F(DefaultLibraryText, UnknownCodesAndHieroglyphsAreFaultsWithTheirPlace) {
  THieroglyphWriter writer(*library);
  TTextLayout layout;
  TMdcError error;
  EXPECT_FALSE(writer.LayOut(QStringLiteral("i-qqq-ra"), {}, layout, error));
  EXPECT_EQ(error.Position, 2);
  EXPECT_EQ(error.Message, QStringLiteral("unknown sign code \"qqq\" at 3"));
  EXPECT_FALSE(writer.LayOut(QStringLiteral("A1-Z99"), {}, layout, error));
  EXPECT_EQ(error.Message, QStringLiteral("unknown sign \"Z99\" at 4"));
  // A hieroglyph of the block that the font has no glyph for.
  EXPECT_FALSE(writer.LayOut(QString::fromUtf16(u"n\U0001342F"), {}, layout, error));
  EXPECT_EQ(error.Message, QStringLiteral("the hieroglyph V11d at 2 is no sign of the library"));
  // A long code is cut in the message, which stays one short line.
  EXPECT_FALSE(
      writer.LayOut(QStringLiteral("<") + QString(50000, QLatin1Char('a')) + QStringLiteral(">"), {}, layout, error));
  EXPECT_EQ(error.Message, QStringLiteral("unknown sign code \"aaaaaaaaaaaaaaaaaaaa...\" at 2"));
  // Gardiner names in another case are taken.
  EXPECT_TRUE(writer.LayOut(QStringLiteral("g17-aa1"), {}, layout, error)) << error.Message.toStdString();
}

}  // namespace
