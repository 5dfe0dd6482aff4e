// A thin-line drawing traced and drawn back: precise outlines must reproduce it, pixel for
// pixel, nearly as the drawing binarised at half intensity; the classic method loses strokes.
#include <gtest/gtest.h>

#include <QPainter>
#include <QRandomGenerator>

#include "TracingFixtures.h"

namespace {
// Dark-brown outlines two pixels wide on beige, drawn smoothly, two of them running close
// together, with a few dark specks: the kind of facsimile drawing that gets traced.
QImage LineDrawing() {
  QImage img(240, 180, QImage::Format_RGB32);
  img.fill(QColor(0xe6, 0xd5, 0xb0));
  QPainter p(&img);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QPen(QColor(0x4a, 0x2c, 0x17), 2));
  p.drawEllipse(QPointF(60, 70), 40, 30);
  p.drawEllipse(QPointF(60, 70), 12, 9);
  p.drawLine(QPointF(120, 20), QPointF(225, 160));
  p.drawLine(QPointF(115, 30), QPointF(220, 170));  // about five pixels from the other line
  p.drawRoundedRect(QRectF(130, 40, 50, 30), 8, 8);
  p.drawArc(QRectF(20, 120, 80, 50), 0, 180 * 16);
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(0x3a, 0x2a, 0x1a));
  QRandomGenerator rng(7);
  for (int i = 0; i < 12; ++i) p.drawEllipse(QPointF(rng.bounded(240), rng.bounded(180)), 1.5, 1.5);
  return img;
}

// Black where the intensity is at most half of full.
std::vector<bool> Ink(const QImage& img) {
  std::vector<bool> ink;
  for (int y = 0; y < img.height(); ++y)
    for (int x = 0; x < img.width(); ++x) ink.push_back(RGBIntensity(img.pixel(x, y)) <= 127);
  return ink;
}

// Draws the traced document as the editor does: the background rectangle, then every outline
// filled under the even-odd rule, in order.
QImage DrawBack(const TTraceResult& t, QSize size) {
  QImage img(size, QImage::Format_RGB32);
  img.fill(Qt::white);
  QPainter p(&img);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(Qt::NoPen);
  p.setBrush(QColor::fromRgba(t.GetBackgroundColor()));
  p.drawRect(QRectF(0, 0, t.GetImageWidth(), t.GetImageHeight()));
  for (int i = 0; i < t.GetObjectCount(); ++i) {
    QPolygonF polygon;
    for (int v = 0; v < t.GetVertexCount(i); ++v) polygon << t.GetVertex(i, v);
    p.setBrush(QColor::fromRgba(t.GetObjectColor(i)));
    p.drawPolygon(polygon, Qt::OddEvenFill);
  }
  return img;
}

// Pixels that differ from the drawing binarised at half intensity, as a share of its ink.
double WrongShare(const QImage& drawing, const TTraceResult& t) {
  const std::vector<bool> want = Ink(drawing), got = Ink(DrawBack(t, drawing.size()));
  std::size_t wrong = 0, ink = 0;
  for (std::size_t i = 0; i < want.size(); ++i) {
    ink += want[i];
    wrong += want[i] != got[i];
  }
  return static_cast<double>(wrong) / static_cast<double>(ink);
}

TEST(TracerFidelity, PreciseOutlinesRedrawAThinLineDrawing) {
  const QImage drawing = LineDrawing();
  TTraceSettings preciseSettings;
  preciseSettings.SetMethod(TTraceMethod::Precise);
  preciseSettings.SetAutomaticThreshold(true);
  preciseSettings.SetMinimumSize(1);
  const TTraceResult precise = TraceWhole(preciseSettings, drawing);
  ASSERT_TRUE(precise.IsReady());
  // The cut lies halfway between the ink (intensity 47) and the beige (206).
  EXPECT_GT(precise.GetCut(), 90);
  EXPECT_LT(precise.GetCut(), 170);

  TTraceSettings classicSettings;  // the dialog's defaults
  classicSettings.SetMinimumSize(1);
  const TTraceResult classic = TraceWhole(classicSettings, drawing);

  const double preciseWrong = WrongShare(drawing, precise), classicWrong = WrongShare(drawing, classic);
  RecordProperty("precise_wrong_percent", std::to_string(100 * preciseWrong));
  RecordProperty("classic_wrong_percent", std::to_string(100 * classicWrong));
  std::printf("wrong pixels as a share of the ink: precise with Auto %.1f %%, classic at defaults %.1f %%\n",
              100 * preciseWrong, 100 * classicWrong);
  // Smoothing rounds the corners of two-pixel strokes by a few pixels each; potrace itself does
  // the same at its defaults.
  EXPECT_LT(preciseWrong, 0.2);
  // The classic method traces along pixel centres and its filters erase two-pixel strokes.
  EXPECT_GT(classicWrong, 0.5);
}
}  // namespace
