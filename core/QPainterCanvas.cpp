// The QPainter canvas: maps the canvas state onto pens, brushes and fonts at each operation.
#include "QPainterCanvas.h"

#include <QFont>
#include <QPen>
#include <algorithm>
#include <cmath>

namespace {

constexpr double MaxThickness = 65536;

QColor ToQColor(TAlphaColor Color) { return QColor::fromRgba(Color); }

QRectF ToQRect(const TRectF& r) { return QRectF(QPointF(r.Left, r.Top), QPointF(r.Right, r.Bottom)); }

int AlignFlags(TTextAlign Horizontal, TTextAlign Vertical) {
  int flags = 0;
  switch (Horizontal) {
    case TTextAlign::Leading:
      flags |= Qt::AlignLeft;
      break;
    case TTextAlign::Center:
      flags |= Qt::AlignHCenter;
      break;
    case TTextAlign::Trailing:
      flags |= Qt::AlignRight;
      break;
  }
  switch (Vertical) {
    case TTextAlign::Leading:
      flags |= Qt::AlignTop;
      break;
    case TTextAlign::Center:
      flags |= Qt::AlignVCenter;
      break;
    case TTextAlign::Trailing:
      flags |= Qt::AlignBottom;
      break;
  }
  return flags;
}

}  // namespace

TQPainterCanvas::TQPainterCanvas(QPainter& Painter) : fPainter(Painter) {
  fPainter.setRenderHint(QPainter::Antialiasing, true);
  fPainter.setRenderHint(QPainter::TextAntialiasing, true);
  fPainter.setRenderHint(QPainter::SmoothPixmapTransform, true);
}

QPen TQPainterCanvas::StrokePen() const {
  QPen pen(ToQColor(StrokeColor()));
  // A damaged document may ask for any width; wider than any picture draws the same.
  const double t = StrokeThickness();
  pen.setWidthF(std::isfinite(t) ? std::clamp(t, 0.0, MaxThickness) : 1.0);
  pen.setCapStyle(Qt::FlatCap);
  pen.setJoinStyle(Qt::MiterJoin);
  return pen;
}

const QPolygonF& TQPainterCanvas::ToPolygon(std::span<const TPointF> Points) {
  fPolygon.resize(static_cast<qsizetype>(Points.size()));
  QPointF* out = fPolygon.data();
  for (const TPointF& p : Points) *out++ = QPointF(p.x, p.y);
  return fPolygon;
}

void TQPainterCanvas::StrokePolyline(std::span<const TPointF> Points) {
  if (Points.empty()) return;
  fPainter.setPen(StrokePen());
  fPainter.setBrush(Qt::NoBrush);
  fPainter.drawPolyline(ToPolygon(Points));
}

void TQPainterCanvas::FillPolygon(std::span<const TPointF> Points) {
  if (Points.size() < 3) return;
  fPainter.setPen(Qt::NoPen);
  fPainter.setBrush(ToQColor(FillColor()));
  fPainter.drawPolygon(ToPolygon(Points), Qt::OddEvenFill);
}

void TQPainterCanvas::FillText(const TRectF& Rect, const QString& Text, bool WordWrap, TTextAlign Horizontal,
                               TTextAlign Vertical) {
  QFont font(FontFamily());
  // Sizes are in pixels of the drawing, independent of the device's resolution.
  const double size = FontSize();
  font.setPixelSize(std::isfinite(size) && size >= 1 ? static_cast<int>(std::min(size, 10000.0)) : 1);
  font.setBold(FontStyle() == TCanvasFontStyle::Bold);
  font.setItalic(FontStyle() == TCanvasFontStyle::Italic);
  font.setUnderline(FontStyle() == TCanvasFontStyle::Underline);
  font.setStrikeOut(FontStyle() == TCanvasFontStyle::StrikeOut);
  fPainter.setFont(font);
  fPainter.setPen(ToQColor(FillColor()));
  int flags = AlignFlags(Horizontal, Vertical);
  if (WordWrap) flags |= Qt::TextWordWrap;
  fPainter.drawText(ToQRect(Rect), flags, Text);
}

void TQPainterCanvas::StrokeRect(const TRectF& Rect) {
  QPen pen = StrokePen();
  pen.setCapStyle(Qt::SquareCap);
  fPainter.setPen(pen);
  fPainter.setBrush(Qt::NoBrush);
  fPainter.drawRect(ToQRect(Rect));
}

void TQPainterCanvas::FillRect(const TRectF& Rect) { fPainter.fillRect(ToQRect(Rect), ToQColor(FillColor())); }

void TQPainterCanvas::StrokeDashedRect(const TRectF& Rect, TAlphaColor Color) {
  QPen pen(ToQColor(Color));
  pen.setWidthF(1.0);
  pen.setStyle(Qt::DashLine);
  fPainter.setPen(pen);
  fPainter.setBrush(Qt::NoBrush);
  fPainter.drawRect(ToQRect(Rect));
}

void TQPainterCanvas::DrawImage(const QImage& Image, const TRectF& Source, const TRectF& Destination) {
  if (Image.isNull()) return;
  fPainter.drawImage(ToQRect(Destination), Image, ToQRect(Source));
}
