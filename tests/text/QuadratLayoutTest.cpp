// The quadrat layout: boxes of signs in quadrats, stacks, rows, scaling, lines, columns, right to
// left, cartouches and damage, with made-up sign sizes.
#include <gtest/gtest.h>

#include <QHash>
#include <cmath>

#include "QuadratLayout.h"

namespace {

constexpr double H = 450;  // the quadrat height

// F a full quadrat, S small, W wide and flat, T tall and thin, B bigger than a quadrat.
QSizeF FakeSize(const QString& name) {
  static const QHash<QString, QSizeF> sizes{
      {"F", {450, 450}}, {"S", {100, 100}}, {"W", {400, 100}}, {"T", {100, 450}}, {"B", {600, 600}}};
  return sizes.value(name);
}

TTextLayout Lay(const QString& mdc, TLayoutOptions options = {}, const TSignRoom& room = {}) {
  TMdcError error;
  const TMdcText text = ParseMdc(mdc, error);
  EXPECT_FALSE(error.IsError()) << mdc.toStdString() << ": " << error.Message.toStdString();
  return LayOutText(text, FakeSize, H, options, room);
}
TTextLayout Lay(const char* mdc, TLayoutOptions options = {}, const TSignRoom& room = {}) {
  return Lay(QString::fromUtf8(mdc), options, room);
}

void ExpectRect(const QRectF& got, const QRectF& want, const std::string& label) {
  EXPECT_NEAR(got.left(), want.left(), 1e-6) << label;
  EXPECT_NEAR(got.top(), want.top(), 1e-6) << label;
  EXPECT_NEAR(got.width(), want.width(), 1e-6) << label;
  EXPECT_NEAR(got.height(), want.height(), 1e-6) << label;
}

struct TBoxCase {
  const char* text;
  bool rtl, columns;
  std::vector<QRectF> boxes;  // in the order of the signs in the text
};

TEST(QuadratLayout, PlacesScalesAndCentresSigns) {
  const double f2 = 450 * 450 / 922.5;  // two full signs stacked in one quadrat
  const double s6 = 450 / 722.5;        // B*S shrunk to the quadrat's width
  const TBoxCase cases[] = {
      // A sign alone keeps its size, centred across the line.
      {"S", false, false, {{0, 175, 100, 100}}},
      {"F-S", false, false, {{0, 0, 450, 450}, {495, 175, 100, 100}}},
      // Stacked: top to bottom, each centred in its row of the quadrat.
      {"W:S", false, false, {{0, 113.75, 400, 100}, {150, 236.25, 100, 100}}},
      // Too tall together: scaled down as one, proportions kept.
      {"F:F", false, false, {{0, 0, f2, f2}, {0, f2 + 22.5 * f2 / 450, f2, f2}}},
      {"B*S",
       false,
       false,
       {{0, (450 - 600 * s6) / 2, 600 * s6, 600 * s6}, {(600 + 22.5) * s6, 225 - 50 * s6, 100 * s6, 100 * s6}}},
      // Never scaled up; a big sign alone keeps its size and makes the line thicker.
      {"B-S", false, false, {{0, 0, 600, 600}, {645, 250, 100, 100}}},
      {"(S*S):W", false, false, {{88.75, 113.75, 100, 100}, {211.25, 113.75, 100, 100}, {0, 236.25, 400, 100}}},
      // Spaces: half and whole quadrats, with the usual gaps.
      {"S.S", false, false, {{0, 175, 100, 100}, {415, 175, 100, 100}}},
      {"S..S", false, false, {{0, 175, 100, 100}, {640, 175, 100, 100}}},
      // Lines and columns.
      {"F!S", false, false, {{0, 0, 450, 450}, {0, 562.5 + 175, 100, 100}}},
      {"F-S", false, true, {{0, 0, 450, 450}, {175, 495, 100, 100}}},
      {"F!S", false, true, {{0, 0, 450, 450}, {562.5 + 175, 0, 100, 100}}},
      // Right to left: the mirror image.
      {"F-S", true, false, {{145, 0, 450, 450}, {0, 175, 100, 100}}},
      {"W:S", true, false, {{0, 113.75, 400, 100}, {150, 236.25, 100, 100}}},
      {"F!S", true, true, {{387.5, 0, 450, 450}, {0, 0, 100, 100}}},
  };
  for (const TBoxCase& c : cases) {
    const TTextLayout layout = Lay(c.text, {c.rtl, c.columns});
    ASSERT_EQ(layout.Signs.size(), c.boxes.size()) << c.text;
    for (std::size_t i = 0; i < c.boxes.size(); ++i) {
      const QRectF got = layout.Signs[i].Box, want = c.boxes[i];
      const std::string label =
          std::string(c.text) + (c.rtl ? " rtl" : "") + (c.columns ? " columns" : "") + " sign " + std::to_string(i);
      EXPECT_NEAR(got.left(), want.left(), 1e-6) << label;
      EXPECT_NEAR(got.top(), want.top(), 1e-6) << label;
      EXPECT_NEAR(got.width(), want.width(), 1e-6) << label;
      EXPECT_NEAR(got.height(), want.height(), 1e-6) << label;
      EXPECT_EQ(layout.Signs[i].Mirrored, c.rtl) << label;
    }
  }
}

// The inner edge of a ring: the polygon's second half, after the bridge.
QPolygonF InnerEdge(const QPolygonF& ring) {
  const qsizetype half = ring.size() / 2;
  return QPolygonF(ring.mid(half + 1));
}

TEST(QuadratLayout, CartoucheRingsTheShrunkSignsAndIsClosedByItsBar) {
  for (const bool rtl : {false, true})
    for (const bool columns : {false, true}) {
      const std::string label = std::string(rtl ? "rtl" : "ltr") + (columns ? " columns" : " rows");
      // "<F" alone would open a fortified enclosure.
      const TTextLayout layout = Lay("S-<-F-T:S-B>-S", {rtl, columns});
      ASSERT_EQ(layout.Cartouches.size(), 1u) << label;
      const TPlacedCartouche& c = layout.Cartouches[0];
      const QRectF ring = c.Ring.boundingRect();
      EXPECT_NEAR(columns ? ring.width() : ring.height(), H, 1e-6) << label;
      // The bar closes the ring at its end: after it in reading order, across its whole height.
      if (columns) {
        EXPECT_NEAR(c.Bar.top(), ring.bottom(), 1e-6) << label;
        EXPECT_NEAR(c.Bar.width(), H, 1e-6) << label;
      } else {
        EXPECT_NEAR(rtl ? c.Bar.right() : c.Bar.left(), rtl ? ring.left() : ring.right(), 1e-6) << label;
        EXPECT_NEAR(c.Bar.height(), H, 1e-6) << label;
      }
      // The enclosed signs (the middle four) shrink to leave room and lie inside the ring's
      // inner edge; the signs before and after keep their size and stay outside.
      const QPolygonF inner = InnerEdge(c.Ring);
      ASSERT_EQ(layout.Signs.size(), 6u) << label;
      for (std::size_t i = 1; i <= 4; ++i) {
        const QRectF b = layout.Signs[i].Box;
        EXPECT_LE(columns ? b.width() : b.height(), 0.7 * H + 1e-6) << label << " sign " << i;
        for (const QPointF& p : {b.topLeft(), b.topRight(), b.bottomLeft(), b.bottomRight()})
          EXPECT_TRUE(inner.containsPoint(p, Qt::OddEvenFill)) << label << " sign " << i;
      }
      for (const std::size_t i : {std::size_t{0}, std::size_t{5}}) {
        EXPECT_EQ(layout.Signs[i].Box.size(), QSizeF(100, 100)) << label;
        EXPECT_FALSE(layout.Signs[i].Box.intersects(ring | c.Bar)) << label << " sign " << i;
      }
    }
}

TEST(QuadratLayout, DamageShadesTheMarkedQuadratsAcrossTheLine) {
  const TTextLayout layout = Lay("#bS-S#e-F-#bS#e");
  ASSERT_EQ(layout.Damaged.size(), 2u);
  EXPECT_EQ(layout.Damaged[0], QRectF(0, 0, 245, 450));
  EXPECT_EQ(layout.Damaged[1], QRectF(245 + 45 + 450 + 45, 0, 100, 450));
  const TTextLayout columns = Lay("#bS-S#e", {false, true});
  ASSERT_EQ(columns.Damaged.size(), 1u);
  EXPECT_EQ(columns.Damaged[0], QRectF(0, 0, 450, 245));
  // A damage that runs over a line end is shaded on each line.
  EXPECT_EQ(Lay("#bS!S#e").Damaged.size(), 2u);
}

struct TSignCase {
  const char* text;
  std::size_t sign;  // which placed sign
  QRectF box;
  bool mirrored = false;
  int rotation = 0;
  TInk ink = TInk::Black;
};

TEST(QuadratLayout, ModifiersScaleTurnMirrorAndColourTheirSign) {
  const double gap = 45;
  const TSignCase cases[] = {
      // Scaled before the quadrat is fitted: alone it keeps the new size, in a group it is fitted.
      {"S\\200", 0, {0, 125, 200, 200}},
      {"F\\50-S", 0, {0, 112.5, 225, 225}},  // the line stays a quadrat thick; the sign centres in it
      {"F\\200:S", 0, {0, 0, 900 * 450 / 1022.5, 900 * 450 / 1022.5}},
      // Turned: the box is the turned bounds.
      {"W\\R90", 0, {0, 25, 100, 400}, false, 90},
      {"W\\r2", 0, {0, 175, 400, 100}, false, 180},
      {"S\\R45", 0, {0, 225 - 50 * std::sqrt(2.0), 100 * std::sqrt(2.0), 100 * std::sqrt(2.0)}, false, 45},
      // Mirrored; in right-to-left text a mirrored sign faces the text's own way again.
      {"S\\", 0, {0, 175, 100, 100}, true},
      {"T-S\\", 1, {0, 175, 100, 100}, false},
      // Red and grey.
      {"S\\red", 0, {0, 175, 100, 100}, false, 0, TInk::Red},
      {"S\\i", 0, {0, 175, 100, 100}, false, 0, TInk::Grey},
      {"$rS-$bS", 0, {0, 175, 100, 100}, false, 0, TInk::Red},
      {"$rS-$bS", 1, {100 + gap, 175, 100, 100}, false, 0, TInk::Black},
      // Ligatures: side by side without a gap. Overlays: centred over one another.
      {"S&S", 1, {100, 175, 100, 100}},
      {"F##S", 1, {175, 175, 100, 100}},
      // Absolute placement in thousandths of the quadrat height.
      {"F**S{{500,250,100}}", 1, {225, 112.5, 100, 100}},
      {"F{{0,0,100}}**S{{0,500,200}}", 1, {0, 225, 200, 200}},
      // A sign without size (one the library lacks) takes a quadrat.
      {"Q", 0, {0, 0, 450, 450}},
  };
  for (const TSignCase& c : cases) {
    const bool rtl = std::string(c.text) == "T-S\\";
    const TTextLayout layout = Lay(c.text, {rtl, false});
    const std::string label = std::string(c.text) + " sign " + std::to_string(c.sign);
    ASSERT_GT(layout.Signs.size(), c.sign) << label;
    const TPlacedSign& sign = layout.Signs[c.sign];
    ExpectRect(sign.Box, c.box, label);
    EXPECT_EQ(sign.Mirrored, c.mirrored) << label;
    EXPECT_EQ(sign.Rotation, c.rotation) << label;
    EXPECT_EQ(sign.Ink, c.ink) << label;
  }
}

TEST(QuadratLayout, ShadesTheQuartersOfTheQuadratOrOfTheSign) {
  struct TCase {
    const char* text;
    TLayoutOptions options;
    std::vector<QRectF> shaded;
  };
  const TCase cases[] = {
      // 1 top-start, 2 top-end, 3 bottom-start, 4 bottom-end of the quadrat.
      {"F#1", {}, {{0, 0, 225, 225}}},
      {"F#23", {}, {{225, 0, 225, 225}, {0, 225, 225, 225}}},
      {"F#4", {}, {{225, 225, 225, 225}}},
      // A small sign alone: quarters of its cell across the whole line.
      {"S#1", {}, {{0, 0, 50, 225}}},
      // Right to left: the start is on the right.
      {"F#1", {true, false}, {{225, 0, 225, 225}}},
  };
  for (const TCase& c : cases) {
    const TTextLayout layout = Lay(c.text, c.options);
    ASSERT_EQ(layout.Damaged.size(), c.shaded.size()) << c.text;
    for (std::size_t i = 0; i < c.shaded.size(); ++i)
      ExpectRect(layout.Damaged[i], c.shaded[i], std::string(c.text) + " quarter " + std::to_string(i));
  }
  // A sign within a group: a quarter of its own box.
  const TTextLayout layout = Lay("F:S#4");
  ASSERT_EQ(layout.Damaged.size(), 1u);
  const QRectF s = layout.Signs[1].Box;
  ExpectRect(layout.Damaged[0], QRectF(s.center(), s.size() / 2), "F:S#4");
}

TEST(QuadratLayout, InsertsIntoTheRoomTheCoreLeavesScaledDownNeverUp) {
  // F leaves room only at its bottom end: the lower right quarter, less a notch.
  auto room = [](const QString& name, TInsertPlace place) {
    if (name != QLatin1String("F")) return QRectF();
    switch (place) {
      case TInsertPlace::BottomEnd: return QRectF(0.5, 0.6, 0.5, 0.4);
      case TInsertPlace::TopEnd: return QRectF(0.8, 0, 0.2, 0.2);
      case TInsertPlace::Middle: return QRectF(0.25, 0.25, 0.5, 0.5);
      default: return QRectF();
    }
  };
  const double m = 0.03 * H;
  // At the end side the larger room wins; the part keeps its size where it fits, anchored at
  // the middle of that room.
  TTextLayout layout = Lay("F&&&S", {}, room);
  ASSERT_EQ(layout.Signs.size(), 2u);
  ExpectRect(layout.Signs[0].Box, {0, 0, 450, 450}, "core");
  ExpectRect(layout.Signs[1].Box, {337.5 - 50, 360 - 50, 100, 100}, "F&&&S");
  // A named corner: anchored in it, scaled down to fit the room less its margins.
  layout = Lay(QString::fromUtf16(u"F\U00013434W"), {}, room);
  const double k = (0.2 * 450 - 2 * m) / 400;
  ExpectRect(layout.Signs[1].Box, {450 - m - 400 * k, m, 400 * k, 100 * k}, "top end");
  // Mirrored, the core's room at the end of its drawing lies at the start of the line.
  layout = Lay("S^^^F\\", {}, room);
  ASSERT_EQ(layout.Signs.size(), 2u);
  EXPECT_LT(layout.Signs[1].Box.right(), 225) << "mirrored core";
  EXPECT_GT(layout.Signs[1].Box.top(), 225) << "mirrored core";
  // Without a drawing to look at: the quarter of the box.
  layout = Lay("F^^^T");
  ASSERT_EQ(layout.Signs.size(), 2u);
  ASSERT_EQ(layout.Signs[0].Name, QStringLiteral("T"));
  const QRectF core = layout.Signs[0].Box;
  EXPECT_TRUE(QRectF(core.topLeft(), core.size() / 2).contains(layout.Signs[1].Box)) << "no room given";
}

TEST(QuadratLayout, LargestEmptyRectangleHoldsItsPlace) {
  // A 4 x 4 grid with a diagonal of drawn cells from top-start to bottom-end.
  std::vector<bool> drawn(16, false);
  for (int i = 0; i < 4; ++i) drawn[i * 4 + i] = true;
  ExpectRect(LargestEmptyRect(drawn, 4, 4, TInsertPlace::TopEnd), {0.5, 0, 0.5, 0.5}, "top end");
  ExpectRect(LargestEmptyRect(drawn, 4, 4, TInsertPlace::BottomStart), {0, 0.5, 0.5, 0.5}, "bottom start");
  EXPECT_TRUE(LargestEmptyRect(drawn, 4, 4, TInsertPlace::TopStart).isEmpty());
  // The top edge's middle: the empty run around the middle column.
  ExpectRect(LargestEmptyRect(drawn, 4, 4, TInsertPlace::Top), {0.5, 0, 0.5, 0.5}, "top");
  std::vector<bool> ring(36, false);
  for (int i = 0; i < 6; ++i) ring[i] = ring[30 + i] = ring[i * 6] = ring[i * 6 + 5] = true;
  ExpectRect(LargestEmptyRect(ring, 6, 6, TInsertPlace::Middle), {1 / 6.0, 1 / 6.0, 4 / 6.0, 4 / 6.0}, "middle");
  EXPECT_TRUE(LargestEmptyRect({}, 0, 0, TInsertPlace::Middle).isEmpty());
}

TEST(QuadratLayout, TextsMarksAndLineControlsTakeTheirPlaces) {
  // Text segments: about half their height per letter, along the line's middle.
  TTextLayout layout = Lay("S-+lab+s-S");
  ASSERT_EQ(layout.Texts.size(), 1u);
  const double size = 0.4 * H, width = 2 * 0.55 * size;
  ExpectRect(layout.Texts[0].Box, {145, (H - 1.25 * size) / 2, width, 1.25 * size}, "text");
  EXPECT_EQ(layout.Texts[0].Style, TPlacedText::Regular);
  ExpectRect(layout.Signs[1].Box, {145 + width + 45, 175, 100, 100}, "after the text");
  // Transliteration in its letters, in italics; bold as bold.
  layout = Lay("+tHr-xpr+s+bX+s");
  ASSERT_EQ(layout.Texts.size(), 2u);
  EXPECT_EQ(layout.Texts[0].Text, QStringLiteral("ḥr-ḫpr"));
  EXPECT_EQ(layout.Texts[0].Style, TPlacedText::Italic);
  EXPECT_EQ(layout.Texts[1].Style, TPlacedText::Bold);
  // Editorial brackets: glyphs a quadrat high around what they hold, turned in right to left.
  for (const bool rtl : {false, true}) {
    layout = Lay("[[S]]-[\"S\"]", {rtl, false});
    ASSERT_EQ(layout.Texts.size(), 4u);
    const char16_t* want = rtl ? u"][\u2E23\u2E22" : u"[]\u2E22\u2E23";
    for (int i = 0; i < 4; ++i) {
      EXPECT_EQ(layout.Texts[i].Text, QString(QChar(want[i]))) << rtl << i;
      EXPECT_EQ(layout.Texts[i].Box.height(), H);
    }
    EXPECT_EQ(layout.Texts[0].Box.left() < layout.Signs[0].Box.left(), !rtl);
  }
  // Marks.
  layout = Lay("o-O-?-^-\"sic\"");
  ASSERT_EQ(layout.Marks.size(), 4u);
  EXPECT_EQ(layout.Marks[0].Kind, TPlacedMark::RedPoint);
  EXPECT_EQ(layout.Marks[0].Ink, TInk::Red);
  EXPECT_EQ(layout.Marks[1].Kind, TPlacedMark::BlackPoint);
  EXPECT_EQ(layout.Marks[2].Kind, TPlacedMark::Lacuna);
  EXPECT_EQ(layout.Marks[2].Box.size(), QSizeF(H, H));
  EXPECT_EQ(layout.Marks[3].Kind, TPlacedMark::Omission);
  ASSERT_EQ(layout.Texts.size(), 1u);
  EXPECT_EQ(layout.Texts[0].Text, QStringLiteral("sic"));
  // A lost line alone on its line spans the longest line, and at least three quadrats; beside
  // signs it keeps its three quadrats.
  struct TLineCase {
    const char* text;
    bool columns;
    double length;
  };
  for (const TLineCase& c : {TLineCase{"F-F-F-F-F-F!?" "?!F", false, 6 * H + 5 * 0.1 * H}, TLineCase{"S!?" "?", false, 3 * H},
                             TLineCase{"S-?" "?-S", false, 3 * H}, TLineCase{"F-F-F-F-F-F!?" "?", true, 6 * H + 5 * 0.1 * H}}) {
    layout = Lay(c.text, {false, c.columns});
    ASSERT_EQ(layout.Marks.size(), 1u) << c.text;
    const QRectF lost = layout.Marks[0].Box;
    EXPECT_NEAR(c.columns ? lost.height() : lost.width(), c.length, 1e-6) << c.text;
  }
  // Lost signs: their own size, or the whole cell with the variation selector.
  layout = Lay(QString::fromUtf16(u"\U00013444-\U00013444\uFE00"));
  ASSERT_EQ(layout.Marks.size(), 2u);
  ExpectRect(layout.Marks[0].Box, {0, 112.5, 225, 225}, "half lost");
  ExpectRect(layout.Marks[1].Box, {225 + 45, 0, 450, 450}, "lost, filling its cell");
  // A tab stop continues at its position (200 units to a quadrat); a rule lies between two.
  layout = Lay("S?800S{L200,400}");
  ExpectRect(layout.Signs[1].Box, {1800, 175, 100, 100}, "tab");
  ASSERT_EQ(layout.Marks.size(), 1u);
  ExpectRect(layout.Marks[0].Box, {450, (H - 0.06 * H) / 2, 450, 0.06 * H}, "rule");
  // Line ends with more space, page ends with a gap; a line number raised before its quadrat.
  const double line = H + 0.25 * H;
  EXPECT_NEAR(Lay("S!=200%S").Signs[1].Box.top(), 2 * line + 175, 1e-6);
  EXPECT_NEAR(Lay("S!!S").Signs[1].Box.top(), line + 2 * H + 175, 1e-6);
  layout = Lay("|12-S");
  ASSERT_EQ(layout.Texts.size(), 1u);
  EXPECT_EQ(layout.Texts[0].Box.top(), 0);
  EXPECT_LT(layout.Texts[0].Box.right(), layout.Signs[0].Box.left());
  // Word ends and grammatical markers leave no mark: the same as plain separators.
  const TTextLayout plain = Lay("S-S-S"), marked = Lay("S_S=__S");
  ASSERT_EQ(marked.Signs.size(), 3u);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(marked.Signs[i].Box, plain.Signs[i].Box);
  EXPECT_EQ(marked.Bounds, plain.Bounds);
}

TEST(QuadratLayout, EnclosuresOutlineTheirSignsWithTheirEnds) {
  const char* texts[] = {"<0-S-0>", "<2-S-1>", "<s-S-s>", "<h-S-h>", "<f-S-f>", "<S-S->", "<F-S->"};
  for (const char* text : texts) {
    const TTextLayout layout = Lay(text);
    ASSERT_EQ(layout.Cartouches.size(), 1u) << text;
    const TPlacedCartouche& c = layout.Cartouches[0];
    EXPECT_TRUE(c.Ring.isEmpty()) << text;
    ASSERT_FALSE(c.Outline.empty()) << text;
    QRectF outline;
    for (const QPolygonF& p : c.Outline) outline |= p.boundingRect();
    ASSERT_EQ(layout.Signs.size(), 1u) << text;
    // The sign lies inside, shrunk like a cartouche's; no stroke crosses it.
    EXPECT_TRUE(outline.contains(layout.Signs[0].Box)) << text;
    EXPECT_LE(layout.Signs[0].Box.height(), 0.7 * H + 1e-6) << text;
    for (const QPolygonF& p : c.Outline)
      for (const QPointF& point : p) EXPECT_FALSE(layout.Signs[0].Box.contains(point)) << text;
  }
  // The tie: a bar at the end for "2>", at the start for "<2", none for plain or open ends.
  const TTextLayout tied = Lay("<2-S-1>");
  QRectF ring;
  for (const QPolygonF& p : tied.Cartouches[0].Outline) ring |= p.boundingRect();
  EXPECT_NEAR(tied.Cartouches[0].Bar.left(), 0, 1e-6);
  EXPECT_NEAR(tied.Cartouches[0].Bar.right(), ring.left(), 1e-6);
  EXPECT_TRUE(Lay("<0-S-0>").Cartouches[0].Bar.isNull());
  // The serekh's façade stands at its end: the signs keep to the start.
  const TTextLayout serekh = Lay("<s-S-s>");
  QRectF outline;
  for (const QPolygonF& p : serekh.Cartouches[0].Outline) outline |= p.boundingRect();
  EXPECT_LT(serekh.Signs[0].Box.center().x(), outline.center().x());
}

TEST(QuadratLayout, WarningsOfTheParseReachTheLayout) {
  const TTextLayout layout = Lay(QString::fromUtf16(u"\U00013000\U00013431"));
  ASSERT_EQ(layout.Warnings.size(), 1);
  ASSERT_EQ(layout.Signs.size(), 2u);
  EXPECT_EQ(layout.Signs[1].Code, QStringLiteral("U+13431"));
  EXPECT_TRUE(layout.Signs[1].Name.isEmpty());
  EXPECT_EQ(layout.Signs[1].Box.size(), QSizeF(H, H));
}

}  // namespace
