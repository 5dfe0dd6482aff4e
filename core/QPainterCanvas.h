// The canvas over a QPainter, antialiased: the viewport, tests and image outputs draw with it.
#pragma once

#include <QPainter>
#include <QPolygonF>

#include "Canvas.h"

class TQPainterCanvas : public TCanvas {
 public:
  // The painter must outlive the canvas; antialiasing is switched on here.
  explicit TQPainterCanvas(QPainter& Painter);
  QPainter& Painter() const { return fPainter; }

  void StrokePolyline(std::span<const TPointF> Points) override;
  void FillPolygon(std::span<const TPointF> Points) override;
  void FillSmallPolygon(std::span<const TPointF> Points) override;
  void StrokeSmallPolyline(std::span<const TPointF> Points) override;
  void FillText(const TRectF& Rect, const QString& Text, bool WordWrap, TTextAlign Horizontal,
                TTextAlign Vertical) override;
  void StrokeRect(const TRectF& Rect) override;
  void FillRect(const TRectF& Rect) override;
  void StrokeDashedRect(const TRectF& Rect, TAlphaColor Color) override;
  void DrawImage(const QImage& Image, const TRectF& Source, const TRectF& Destination) override;

 private:
  const QPen& StrokePen();
  void FillLargePolygon(const QPolygonF& Polygon, const QColor& Color);
  const QPolygonF& ToPolygon(std::span<const TPointF> Points);

  // The image the painter draws on without transform, blending over, and the pixels its clip
  // keeps: where small fills may be written directly. False for any other painter state.
  bool DirectTarget(QImage*& image, QRect& clip);

  QPainter& fPainter;
  QPolygonF fPolygon;  // reused: a repaint converts every object's points
  QPen fPen;            // the stroke's pen, for the colour and thickness it was made with
  bool fPenMade = false;
  TAlphaColor fPenColour = 0;
  double fPenThickness = 0;
  std::vector<float> fCells;  // reused by small fills: each pixel's change of coverage
  // The clip last seen, and whether it is that rectangle only: reading the painter's clip region
  // costs more than a small fill.
  QRectF fClipBox;
  bool fClipKnown = false, fClipIsRect = false;
};
