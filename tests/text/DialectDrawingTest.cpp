// The dialect drawn with the default library's signs: the same text in MdC and in Unicode gives
// the same drawing, inserted signs keep clear of their core's drawing, and inks, shading, texts
// and placeholders become shapes of their own groups.
#include <gtest/gtest.h>

#include <QImage>
#include <set>
#include <QPainter>

#include "DefaultLibraryFixture.h"
#include "HieroglyphicText.h"

namespace {

class DialectDrawing : public TDefaultLibraryTest {
 protected:
  TTextLayout Lay(const QString& text) {
    TTextLayout layout;
    TMdcError error;
    EXPECT_TRUE(writer.LayOut(text, {}, layout, error)) << text.toStdString() << ": " << error.Message.toStdString();
    return layout;
  }
  THieroglyphWriter writer{*library};
};

std::vector<TVertex> AllVertices(const TGroupList& groups) {
  std::vector<TVertex> out;
  for (const auto& g : groups)
    for (const auto& o : g->Objects) out.insert(out.end(), o->Vertices.begin(), o->Vertices.end());
  return out;
}

TEST_F(DialectDrawing, MdcAndUnicodeGiveTheSameDrawing) {
  struct TPair {
    const char* mdc;
    const char16_t* unicode;
  };
  const TPair pairs[] = {
      {"Q3*X1:N1", u"\U000132AA\U00013431\U000133CF\U00013430\U000131EF"},
      {"Q3*X1:N1#34", u"\U000132AA\U00013431\U000133CF\U00013430\U000131EF\U00013450"},
      {"A1\\-A1\\R90-A1\\R315", u"\U00013000\U00013440 \U00013000\uFE00 \U00013000\uFE06"},
      {"A1##A2", u"\U00013000\U00013436\U00013001"},
      {"<-N5-Y5:N35->", u"\U00013379\U0001343C\U000131F3\U000133E0\U00013430\U00013216\U0001343D\U0001337A"},
      {"<0-N5-0>", u"\U0001343C\U000131F3\U0001343D"},
  };
  for (const TPair& p : pairs) {
    const TTextLayout mdc = Lay(QString::fromLatin1(p.mdc)), unicode = Lay(QString::fromUtf16(p.unicode));
    const TGroupList a = writer.Groups(mdc), b = writer.Groups(unicode);
    ASSERT_EQ(a.size(), b.size()) << p.mdc;
    const std::vector<TVertex> va = AllVertices(a), vb = AllVertices(b);
    ASSERT_EQ(va.size(), vb.size()) << p.mdc;
    ASSERT_FALSE(va.empty()) << p.mdc;
    for (std::size_t i = 0; i < va.size(); ++i) {
      EXPECT_NEAR(va[i].x, vb[i].x, 1e-9) << p.mdc << " vertex " << i;
      EXPECT_NEAR(va[i].y, vb[i].y, 1e-9) << p.mdc << " vertex " << i;
    }
  }
}

// The groups drawn in black on white, in a fixed frame: true where a pixel is drawn.
std::vector<bool> Pixels(const TGroupList& groups, const QRectF& frame, int size) {
  QImage image(size, size, QImage::Format_Grayscale8);
  image.fill(Qt::white);
  QPainter painter(&image);
  painter.scale(size / frame.width(), size / frame.height());
  painter.translate(-frame.topLeft());
  painter.setPen(Qt::NoPen);
  painter.setBrush(Qt::black);
  for (const auto& g : groups)
    for (const auto& o : g->Objects) {
      if (o->Kind != TShapeKind::Polygon || (o->Brush.Color & 0xFFFFFFu) == 0xFFFFFFu) continue;
      QPolygonF polygon;
      for (const TVertex& v : o->Vertices) polygon << QPointF(v.x, v.y);
      painter.drawPolygon(polygon, Qt::OddEvenFill);
    }
  painter.end();
  std::vector<bool> out(std::size_t(size) * size);
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) out[std::size_t(y) * size + x] = qGray(image.pixel(x, y)) < 128;
  return out;
}

TEST_F(DialectDrawing, InsertedSignsSitInTheRoomTheirCoreLeaves) {
  // G43 with X1 at its top end: the chick's back leaves room above its tail.
  const TTextLayout layout = Lay(QString::fromUtf16(u"\U00013171\U00013434\U000133CF"));
  ASSERT_EQ(layout.Signs.size(), 2u);
  const QRectF core = layout.Signs[0].Box, inserted = layout.Signs[1].Box;
  EXPECT_EQ(layout.Signs[1].Name, QStringLiteral("X1"));
  EXPECT_TRUE(core.contains(inserted));
  EXPECT_GT(inserted.center().x(), core.center().x());
  EXPECT_LT(inserted.center().y(), core.center().y());
  // Scaled down from its own size, never up, and not over the core's drawing.
  EXPECT_LT(inserted.width(), Lay(QStringLiteral("X1")).Signs.at(0).Box.width());
  TGroupList groups = writer.Groups(layout);
  ASSERT_EQ(groups.size(), 2u);
  TGroupList first, second;
  first.push_back(std::move(groups[0]));
  second.push_back(std::move(groups[1]));
  const std::vector<bool> a = Pixels(first, core, 200), b = Pixels(second, core, 200);
  int overlap = 0, drawn = 0;
  for (std::size_t i = 0; i < a.size(); ++i) {
    overlap += a[i] && b[i];
    drawn += b[i];
  }
  EXPECT_GT(drawn, 20);
  EXPECT_EQ(overlap, 0);
}

TEST_F(DialectDrawing, InksShadingTextsAndPlaceholdersAreShapesOfTheirOwnGroups) {
  const TTextLayout layout = Lay(QStringLiteral("nfr\\red-ra\\i-$rn$b-N5#4-+tHr+s-[[n]]"));
  const TGroupList groups = writer.Groups(layout);
  // Every element its own group: the shaded quarter, four signs, three texts.
  ASSERT_EQ(layout.Damaged.size(), 1u);
  ASSERT_EQ(layout.Signs.size(), 5u);
  ASSERT_EQ(layout.Texts.size(), 3u);
  ASSERT_EQ(groups.size(), 1u + 5u + 3u);
  EXPECT_EQ(groups[0]->Objects[0]->Brush.Color, kDamagedAreaColor);
  auto brushes = [&](std::size_t g) {
    std::set<TAlphaColor> out;
    for (const auto& o : groups[g]->Objects)
      if (o->Kind == TShapeKind::Polygon && (o->Brush.Color & 0xFFFFFFu) != 0xFFFFFFu) out.insert(o->Brush.Color);
    return out;
  };
  EXPECT_EQ(brushes(1), std::set<TAlphaColor>{kRedInk});
  EXPECT_EQ(brushes(2), std::set<TAlphaColor>{kGreyInk});
  EXPECT_EQ(brushes(3), std::set<TAlphaColor>{kRedInk});
  EXPECT_EQ(brushes(4), std::set<TAlphaColor>{OpaqueBlack});
  // The shaded quarter is the bottom end of N5's quadrat.
  const QRectF n5 = layout.Signs[3].Box;
  EXPECT_NEAR(layout.Damaged[0].left(), n5.center().x(), 1e-6);
  EXPECT_NEAR(layout.Damaged[0].right(), n5.right(), 1e-6);
  // Texts and brackets are outlines of their letters, so that they scale with the drawing: the
  // transliteration in the ink of its segment, the bracket a quadrat high.
  auto extentOf = [](const TGroup& group) {
    QRectF extent;
    for (const auto& o : group.Objects) {
      EXPECT_EQ(o->Kind, TShapeKind::Polygon);
      for (const TVertex& v : o->Vertices) extent |= QRectF(v.x, v.y, 1e-9, 1e-9);
    }
    return extent;
  };
  const QRectF text = extentOf(*groups[1 + 5]);
  EXPECT_TRUE(layout.Texts[0].Box.adjusted(-1, -1, 1, 1).contains(text));
  EXPECT_GT(text.height(), layout.Texts[0].Size * 0.5);
  const QRectF bracket = extentOf(*groups[1 + 5 + 1]);
  EXPECT_NEAR(bracket.height(), writer.QuadratHeight(), writer.QuadratHeight() * 0.3);
  // A sign the library lacks: a box of one quadrat holding its code.
  TTextLayout unknown;
  unknown.Signs.push_back({QString(), QRectF(0, 0, 450, 450), false, 0, 0, TInk::Black, QStringLiteral("Zz99")});
  const TGroupList placeholder = writer.Groups(unknown, 10, 20);
  ASSERT_EQ(placeholder.size(), 1u);
  // The box's frame and the code's letters, inside the frame.
  QRectF extent, letters;
  for (const auto& o : placeholder[0]->Objects) {
    EXPECT_EQ(o->Kind, TShapeKind::Polygon);
    QRectF own;
    for (const TVertex& v : o->Vertices) own |= QRectF(v.x, v.y, 1e-9, 1e-9);
    extent |= own;
    if (own.width() < 400) letters |= own;
  }
  EXPECT_TRUE(QRectF(10, 20, 450, 450).contains(letters));
  EXPECT_GT(letters.width(), 100);
  EXPECT_NEAR(extent.left(), 10, 1e-6);
  EXPECT_NEAR(extent.top(), 20, 1e-6);
  EXPECT_NEAR(extent.width(), 450, 1e-3);
}

TEST_F(DialectDrawing, LostSignsAndUnreadableUnicodeStayVisible) {
  // A lost sign that fills its cell: a shaded box of one quadrat.
  TTextLayout layout = Lay(QString::fromUtf16(u"\U00013443\uFE00"));
  TGroupList groups = writer.Groups(layout);
  ASSERT_EQ(groups.size(), 1u);
  EXPECT_EQ(groups[0]->Objects[0]->Brush.Color, kDamagedAreaColor);
  ASSERT_EQ(layout.Marks.size(), 1u);
  EXPECT_NEAR(layout.Marks[0].Box.height(), writer.QuadratHeight(), 1e-6);
  // A joiner with nothing after it: both shown, and a warning.
  layout = Lay(QString::fromUtf16(u"\U000131F3\U00013431"));
  EXPECT_EQ(layout.Warnings.size(), 1);
  groups = writer.Groups(layout);
  ASSERT_EQ(groups.size(), 2u);
  // The joiner's placeholder: a frame and the letters of its code.
  EXPECT_GT(groups[1]->Objects.size(), 4u);
}

TEST_F(DialectDrawing, TextOutlinesCoverWhatTheFontDraws) {
  struct TCase {
    const char* mdc;
    const char* family;
    bool italic;
  };
  for (const TCase& c : {TCase{"+lHello+s", "Liberation Serif", false}, TCase{"+tHtp+s", "Gentium Plus", true}}) {
    const TTextLayout layout = Lay(QString::fromLatin1(c.mdc));
    ASSERT_EQ(layout.Texts.size(), 1u) << c.mdc;
    const TPlacedText& t = layout.Texts[0];
    const QRectF frame = t.Box.adjusted(-t.Size, -t.Size, t.Size, t.Size);
    const std::vector<bool> outlines = Pixels(writer.Groups(layout), frame, 200);
    // The same letters as the font draws them, in the same box.
    QImage image(200, 200, QImage::Format_Grayscale8);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.scale(200 / frame.width(), 200 / frame.height());
    painter.translate(-frame.topLeft());
    QFont font(QString::fromLatin1(c.family));
    font.setPixelSize(256);
    font.setItalic(c.italic);
    painter.translate(t.Box.left(), t.Box.top());
    painter.scale(t.Size / 256, t.Size / 256);
    painter.setFont(font);
    painter.setPen(Qt::black);
    painter.drawText(QRectF(0, 0, t.Box.width() * 256 / t.Size, t.Box.height() * 256 / t.Size),
                     Qt::AlignLeft | Qt::AlignVCenter | Qt::TextDontClip, t.Text);
    painter.end();
    int both = 0, either = 0;
    for (int y = 0; y < 200; ++y)
      for (int x = 0; x < 200; ++x) {
        const bool drawn = qGray(image.pixel(x, y)) < 128, outlined = outlines[std::size_t(y) * 200 + x];
        both += drawn && outlined;
        either += drawn || outlined;
      }
    ASSERT_GT(either, 50) << c.mdc;
    EXPECT_GT(double(both) / either, 0.75) << c.mdc << ": " << both << " of " << either;
  }
}

TEST_F(DialectDrawing, ThePreviewShowsTextSegments) {
  // A text of letters only: the preview draws them, as it draws signs.
  const QImage preview = DrawGroupsPreview(writer.Groups(Lay(QStringLiteral("+lHello+s"))), QSize(200, 60));
  int dark = 0;
  for (int y = 0; y < preview.height(); ++y)
    for (int x = 0; x < preview.width(); ++x) dark += qGray(preview.pixel(x, y)) < 128;
  EXPECT_GT(dark, 50);
}

}  // namespace
