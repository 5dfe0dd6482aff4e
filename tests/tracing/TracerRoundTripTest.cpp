// A traced shape, filled back in order onto a white picture, matches its black-and-white source.
#include <gtest/gtest.h>

#include <QPainter>
#include <QPolygon>

#include "TracingFixtures.h"

namespace {
// A glyph-like shape: a thick ring with a bar through it and a slanted stroke, with counters.
QImage Glyph() {
  QImage img = WhitePicture(160, 120);
  QPainter p(&img);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(70, 40, 20));
  QPainterPath ring;
  ring.addEllipse(QRectF(20, 15, 90, 90));
  ring.addEllipse(QRectF(42, 37, 46, 46));
  p.drawPath(ring);
  p.drawRect(QRectF(10, 55, 140, 12));
  p.drawPolygon(QPolygonF({QPointF(115, 10), QPointF(130, 10), QPointF(150, 110), QPointF(135, 110)}));
  return img;
}

TEST(TracerRoundTrip, FilledPolygonsReproduceTheSource) {
  const QImage source = Glyph();
  TTraceSettings settings;
  settings.SetDenoise(0);
  settings.SetReduction(1);
  const TTraceResult t = TraceWhole(settings, source);
  ASSERT_GT(t.GetObjectCount(), 2);

  // The result spans the picture less its last two pixels in each direction.
  QImage back(t.GetImageWidth() + 2, t.GetImageHeight() + 2, QImage::Format_RGB32);
  back.fill(Qt::white);
  {
    QPainter p(&back);
    for (int i = 0; i < t.GetObjectCount(); ++i) {
      QPolygon poly;
      for (int v = 0; v < t.GetVertexCount(i); ++v) poly << QPoint(t.GetVertex_X(i, v), t.GetVertex_Y(i, v));
      p.setPen(QColor::fromRgba(t.GetObjectColor(i)));
      p.setBrush(QColor::fromRgba(t.GetObjectColor(i)));
      p.drawPolygon(poly);
    }
  }
  const TTraceBitmap bw = Binarise(source, 80);
  int black = 0, differ = 0;
  for (int y = 1; y < bw.Height - 1; ++y)
    for (int x = 1; x < bw.Width - 1; ++x) {
      const bool srcBlack = bw.At(x, y) == 0, backBlack = qGray(back.pixel(x, y)) < 128;
      black += srcBlack;
      differ += srcBlack != backBlack;
    }
  ASSERT_GT(black, 3000);
  // Outlines run through pixel corners, so a one-pixel seam along the edges may differ.
  EXPECT_LT(differ, black / 10) << differ << " of " << black;
}
}  // namespace
