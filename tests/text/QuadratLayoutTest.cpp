// The quadrat layout: boxes of signs in quadrats, stacks, rows, scaling, lines, columns, right to
// left, cartouches and damage, with made-up sign sizes.
#include <gtest/gtest.h>

#include <QHash>

#include "QuadratLayout.h"

namespace {

constexpr double H = 450;  // the quadrat height

// F a full quadrat, S small, W wide and flat, T tall and thin, B bigger than a quadrat.
QSizeF FakeSize(const QString& name) {
  static const QHash<QString, QSizeF> sizes{
      {"F", {450, 450}}, {"S", {100, 100}}, {"W", {400, 100}}, {"T", {100, 450}}, {"B", {600, 600}}};
  return sizes.value(name);
}

TTextLayout Lay(const char* mdc, TLayoutOptions options = {}) {
  TMdcError error;
  const TMdcText text = ParseMdc(QString::fromLatin1(mdc), error);
  EXPECT_FALSE(error.IsError()) << mdc << ": " << error.Message.toStdString();
  return LayOutText(text, FakeSize, H, options);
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

}  // namespace
