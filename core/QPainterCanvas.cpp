// The QPainter canvas: maps the canvas state onto pens, brushes and fonts at each operation.
#include "QPainterCanvas.h"

#include <QFont>
#include <QPaintEngine>
#include <QPainterPath>
#include <QPen>
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <new>
#include <vector>

#include "PixelBlend.h"

namespace {

constexpr double MaxThickness = 65536;
// The raster engine fills no polygon of 65536 points or more: it warns and draws nothing.
constexpr std::size_t MaxRasterPoints = 65535;

// Qt's antialiased raster fill walks every edge once for each band of rows it works in, so its
// time grows with the square of the rows a long edge spans: a polygon of a few dozen edges drawn
// 20,000 pixels tall took seconds, and a damaged document can hold such shapes. Cut into strips
// of rows, each edge is walked within its strip only.
constexpr int StripRows = 256;

// Keeps the part of polygon on one side of the row y (Sutherland and Hodgman). Inside the kept
// half a horizontal line crosses the same edges as before, so either fill rule fills the same
// pixels there, but for the last bits of an edge pixel's shade.
void ClipAtRow(const QPolygonF& polygon, double y, bool keepBelow, QPolygonF& out) {
  out.clear();
  const qsizetype n = polygon.size();
  for (qsizetype i = 0; i < n; ++i) {
    const QPointF a = polygon[i], b = polygon[(i + 1) % n];
    const bool inA = keepBelow ? a.y() >= y : a.y() <= y, inB = keepBelow ? b.y() >= y : b.y() <= y;
    if (inA) out << a;
    if (inA != inB) out << QPointF(a.x() + (y - a.y()) / (b.y() - a.y()) * (b.x() - a.x()), y);
  }
}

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

const QPen& TQPainterCanvas::StrokePen() {
  // Shapes one after another mostly share their stroke: the pen is made again only when it
  // changes, and the painter, handed the same pen, sees at once that nothing did.
  const double t = StrokeThickness();
  if (fPenMade && StrokeColor() == fPenColour && t == fPenThickness) return fPen;
  fPen = QPen(ToQColor(StrokeColor()));
  // A damaged document may ask for any width; wider than any picture draws the same.
  fPen.setWidthF(std::isfinite(t) ? std::clamp(t, 0.0, MaxThickness) : 1.0);
  fPen.setCapStyle(Qt::FlatCap);
  fPen.setJoinStyle(Qt::MiterJoin);
  fPenMade = true;
  fPenColour = StrokeColor();
  fPenThickness = t;
  return fPen;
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
  if (Points.size() > MaxRasterPoints) {
    FillLargePolygon(ToPolygon(Points), ToQColor(FillColor()));
    return;
  }
  fPainter.setPen(Qt::NoPen);
  fPainter.setBrush(ToQColor(FillColor()));
  const QPolygonF& polygon = ToPolygon(Points);
  const bool raster = fPainter.paintEngine() && fPainter.paintEngine()->type() == QPaintEngine::Raster;
  const QTransform toPixels = fPainter.combinedTransform();
  const QRectF box = toPixels.mapRect(polygon.boundingRect());
  if (!raster || !(fPainter.renderHints() & QPainter::Antialiasing) || !(box.height() > 2 * StripRows)) {
    fPainter.drawPolygon(polygon, Qt::OddEvenFill);
    return;
  }
  // Strips start on whole rows, so that they meet on pixel boundaries and leave no seam.
  const QPolygonF mapped = toPixels.map(polygon);
  const double first = std::max(std::floor(box.top()), 0.0);
  const double last = std::min(box.bottom(), static_cast<double>(fPainter.device()->height()));
  QPolygonF below, strip;
  fPainter.save();
  fPainter.resetTransform();
  for (double top = first; top < last; top += StripRows) {
    ClipAtRow(mapped, top, true, below);
    ClipAtRow(below, top + StripRows, false, strip);
    if (strip.size() >= 3) fPainter.drawPolygon(strip, Qt::OddEvenFill);
  }
  fPainter.restore();
}

namespace {

// The side, in pixels, up to which a polygon is filled by AccumulateEdges.
constexpr int MostSmallSide = 128;

// Floor and ceiling of a number not below zero, without the library's calls, which must serve
// every sign.
inline int FloorOf(float v) { return static_cast<int>(v); }
inline int CeilOf(float v) {
  const int i = static_cast<int>(v);
  return i + (static_cast<float>(i) < v);
}

// Adds each edge's signed share of every pixel's area to cells, a grid of width columns whose
// top-left corner is the origin: summed along a row, the cells give the winding coverage of each
// pixel, exact in area as the raster engine's is. Edges must lie within the grid's rows and
// within its columns but for the last.
void AccumulateEdges(std::span<const TPointF> points, float originX, float originY, int width, float* cells) {
  TPointF from = points.back();
  for (const TPointF& to : points) {
    float x0 = from.x - originX, y0 = from.y - originY;
    float x1 = to.x - originX, y1 = to.y - originY;
    from = to;
    if (y0 == y1) continue;
    float dir = 1;
    if (y0 > y1) {
      std::swap(x0, x1);
      std::swap(y0, y1);
      dir = -1;
    }
    const float dxdy = (x1 - x0) / (y1 - y0);
    const float lastColumn = static_cast<float>(width - 2);  // rounding may step past the ends
    float x = std::clamp(x0, 0.0f, lastColumn);
    const int rowEnd = CeilOf(y1);
    for (int y = FloorOf(y0); y < rowEnd; ++y) {
      float* row = cells + static_cast<std::ptrdiff_t>(y) * width;
      const float dy = std::min(static_cast<float>(y + 1), y1) - std::max(static_cast<float>(y), y0);
      const float xNext = std::clamp(x + dxdy * dy, 0.0f, lastColumn);
      const float d = dy * dir;
      const float left = std::min(x, xNext), right = std::max(x, xNext);
      const int l = FloorOf(left), r = CeilOf(right);
      const float leftFloor = static_cast<float>(l), rightCeil = static_cast<float>(r);
      if (r <= l + 1) {
        // Within one column: the part of the pixel right of the edge's middle is covered.
        const float middle = 0.5f * (x + xNext) - leftFloor;
        row[l] += d - d * middle;
        row[l + 1] += d * middle;
      } else {
        const float s = 1 / (right - left);
        const float leftPart = left - leftFloor;
        const float first = 0.5f * s * (1 - leftPart) * (1 - leftPart);
        const float rightPart = right - rightCeil + 1;
        const float last = 0.5f * s * rightPart * rightPart;
        row[l] += d * first;
        if (r == l + 2) {
          row[l + 1] += d * (1 - first - last);
        } else {
          const float second = s * (1.5f - leftPart);
          row[l + 1] += d * (second - first);
          for (int c = l + 2; c < r - 1; ++c) row[c] += d * s;
          const float beforeLast = second + static_cast<float>(r - l - 3) * s;
          row[r - 1] += d * (1 - beforeLast - last);
        }
        row[r] += d * last;
      }
      x = xNext;
    }
  }
}

}  // namespace

bool TQPainterCanvas::DirectTarget(QImage*& image, QRect& clip) {
  QPaintEngine* engine = fPainter.paintEngine();
  QPaintDevice* device = fPainter.device();
  if (!engine || engine->type() != QPaintEngine::Raster || !device || device->devType() != QInternal::Image)
    return false;
  image = static_cast<QImage*>(device);
  if (image->format() != QImage::Format_ARGB32_Premultiplied && image->format() != QImage::Format_RGB32) return false;
  if (image->devicePixelRatio() != 1 || !fPainter.combinedTransform().isIdentity() || fPainter.opacity() != 1 ||
      fPainter.compositionMode() != QPainter::CompositionMode_SourceOver ||
      !(fPainter.renderHints() & QPainter::Antialiasing))
    return false;
  clip = image->rect();
  if (!fPainter.hasClipping()) return true;
  const QRectF box = fPainter.clipBoundingRect();
  if (!fClipKnown || box != fClipBox) {
    fClipBox = box;
    fClipKnown = true;
    const QRegion region = fPainter.clipRegion();
    fClipIsRect = region.rectCount() <= 1 && QRectF(region.boundingRect()) == box;
  }
  if (!fClipIsRect) return false;
  clip &= box.toRect();
  return true;
}

// Small polygons come by the thousand on a simplified frame, each costing the raster engine its
// setup more than its pixels: the coverage is summed here over the polygon's box and blended
// straight into the image, as the engine blends it.
void TQPainterCanvas::FillSmallPolygon(std::span<const TPointF> Points) {
  if (Points.size() < 3) return;
  float minX = Points[0].x, maxX = minX, minY = Points[0].y, maxY = minY;
  for (const TPointF& p : Points) {
    minX = std::min(minX, p.x);
    maxX = std::max(maxX, p.x);
    minY = std::min(minY, p.y);
    maxY = std::max(maxY, p.y);
  }
  QImage* image = nullptr;
  QRect clip;
  // Pixel indices must be numbers: a box far off the image is left to the engine, which cuts it.
  const bool near = minX > -1e6f && maxX < 1e6f && minY > -1e6f && maxY < 1e6f;
  if (!near || !(maxX - minX <= MostSmallSide && maxY - minY <= MostSmallSide) || !DirectTarget(image, clip)) {
    FillPolygon(Points);
    return;
  }
  const int left = static_cast<int>(std::floor(minX)), top = static_cast<int>(std::floor(minY));
  const int width = static_cast<int>(std::ceil(maxX)) - left + 2, height = static_cast<int>(std::ceil(maxY)) - top;
  const int fromX = std::max(left, clip.left()), toX = std::min(left + width - 1, clip.right() + 1);
  const int fromY = std::max(top, clip.top()), toY = std::min(top + height, clip.bottom() + 1);
  const QRgb colour = qPremultiply(FillColor());
  if (fromX >= toX || fromY >= toY || qAlpha(colour) == 0 || height <= 0) return;
  fCells.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), 0.0f);
  AccumulateEdges(Points, static_cast<float>(left), static_cast<float>(top), width, fCells.data());
  const bool opaque = qAlpha(colour) == 255;
  uchar* bits = const_cast<uchar*>(image->constBits());  // the painter made the image its own
  const qsizetype stride = image->bytesPerLine();
  for (int y = fromY; y < toY; ++y) {
    const float* cells = fCells.data() + static_cast<std::ptrdiff_t>(y - top) * width;
    auto* pixels = reinterpret_cast<QRgb*>(bits + static_cast<qsizetype>(y) * stride);
    float winding = 0;
    for (int c = 0; c < fromX - left; ++c) winding += cells[c];
    for (int x = fromX; x < toX; ++x) {
      winding += cells[x - left];
      // Odd-even: a winding of 2 covers nothing, of 1 or 3 the whole pixel.
      float cover = std::abs(winding);
      if (cover > 1) {
        cover -= 2 * std::floor(cover * 0.5f);
        if (cover > 1) cover = 2 - cover;
      }
      const unsigned alpha = static_cast<unsigned>(cover * 255 + 0.5f);
      if (alpha == 0) continue;
      if (alpha == 255 && opaque) {
        pixels[x] = colour;
        continue;
      }
      const QRgb source = alpha == 255 ? colour : ByteMul(colour, alpha);
      pixels[x] = source + ByteMul(pixels[x], 255u - qAlpha(source));
    }
  }
}

namespace {

// Where a line of a pixel is drawn, as the painter's cosmetic stroker draws it: in 26.6 fixed
// point, stepping one pixel at a time along the longer axis and sharing each step's ink between
// the two pixels across it, the ends shaded by how much of their pixel they reach. Pixels go to
// plot(x, y, coverage of 255).
template <class Plot>
void HairlineSegment(float ax, float ay, float bx, float by, Plot&& plot) {
  int x1 = static_cast<int>(ax * 64), y1 = static_cast<int>(ay * 64);
  int x2 = static_cast<int>(bx * 64), y2 = static_cast<int>(by * 64);
  const int dx = x2 - x1, dy = y2 - y1;
  const bool steep = std::abs(dx) < std::abs(dy);
  if (!steep && dx == 0) return;
  // Along the major axis (m) and across it (n), so that one walk serves both directions.
  int m1 = steep ? y1 : x1, m2 = steep ? y2 : x2, n1 = steep ? x1 : y1, n2 = steep ? x2 : y2;
  if (m1 > m2) {
    std::swap(m1, m2);
    std::swap(n1, n2);
  }
  const int inc = static_cast<int>((static_cast<std::int64_t>(n2 - n1) << 16) / (m2 - m1));
  int n = (n1 - 32) * (1 << 10);
  n -= (((m1 & 63) - 32) * inc) >> 6;
  int m = m1 >> 6;
  const int last = m2 >> 6;
  int alphaStart, alphaEnd;
  if (m == last) {
    alphaStart = m2 - m1;
    alphaEnd = 0;
  } else {
    alphaStart = 64 - (m1 & 63);
    alphaEnd = m2 & 63;
  }
  const auto step = [&](int shade) {
    const int across = static_cast<std::uint8_t>(n >> 8);
    const int a = ((255 - across) * shade) >> 6, b = (across * shade) >> 6;
    if (steep) {
      plot(n >> 16, m, a);
      plot((n >> 16) + 1, m, b);
    } else {
      plot(m, n >> 16, a);
      plot(m, (n >> 16) + 1, b);
    }
  };
  step(alphaStart);
  n += inc;
  for (++m; m < last; ++m) {
    step(64);
    n += inc;
  }
  if (alphaEnd) step(alphaEnd);
}

}  // namespace

// The lines of a pixel on a simplified frame come by the thousand too; each is walked here as the
// painter's cosmetic stroker walks it and blended straight into the image.
void TQPainterCanvas::StrokeSmallPolyline(std::span<const TPointF> Points) {
  if (Points.empty()) return;
  const double thickness = StrokeThickness();
  QImage* image = nullptr;
  QRect clip;
  bool near = Points.size() >= 2 && thickness <= 1 && thickness >= 0;
  // The walk's 16.16 fixed point holds a few thousand pixels either side of the image.
  for (const TPointF& p : Points) near = near && std::abs(p.x) < 8192 && std::abs(p.y) < 8192;
  if (!near || !DirectTarget(image, clip)) {
    StrokePolyline(Points);
    return;
  }
  const QRgb colour = qPremultiply(StrokeColor());
  if (qAlpha(colour) == 0) return;
  uchar* bits = const_cast<uchar*>(image->constBits());  // the painter made the image its own
  const qsizetype stride = image->bytesPerLine();
  const int left = clip.left(), right = clip.right(), top = clip.top(), bottom = clip.bottom();
  const auto plot = [&](int x, int y, int coverage) {
    if (x < left || x > right || y < top || y > bottom || coverage <= 0) return;
    auto* pixel = reinterpret_cast<QRgb*>(bits + static_cast<qsizetype>(y) * stride) + x;
    const QRgb source = coverage >= 255 ? colour : ByteMul(colour, static_cast<unsigned>(coverage));
    *pixel = source + ByteMul(*pixel, 255u - qAlpha(source));
  };
  for (std::size_t i = 1; i < Points.size(); ++i)
    HairlineSegment(Points[i - 1].x, Points[i - 1].y, Points[i].x, Points[i].y, plot);
}

// An odd-even fill is the exclusive-or of the fills of a fan of pieces that all start at the
// first point: each edge joining a piece back to it is crossed twice, so it cancels. The raster
// pieces are combined in a mask, without antialiasing (partly covered edge pixels would not
// cancel); other engines take the pieces as one path with the same rule.
void TQPainterCanvas::FillLargePolygon(const QPolygonF& Polygon, const QColor& Color) {
  constexpr qsizetype Piece = MaxRasterPoints - 2;  // the fan's point and the joint are added
  QPolygonF piece;
  auto forEachPiece = [&](auto&& use) {
    for (qsizetype first = 1; first + 1 < Polygon.size(); first += Piece) {
      const qsizetype last = std::min(first + Piece, Polygon.size() - 1);
      piece.clear();
      piece << Polygon[0];
      for (qsizetype i = first; i <= last; ++i) piece << Polygon[i];
      use(piece);
    }
  };
  if (!fPainter.paintEngine() || fPainter.paintEngine()->type() != QPaintEngine::Raster) {
    QPainterPath path;
    path.setFillRule(Qt::OddEvenFill);
    forEachPiece([&](const QPolygonF& p) {
      path.addPolygon(p);
      path.closeSubpath();
    });
    fPainter.setPen(Qt::NoPen);
    fPainter.setBrush(Color);
    fPainter.drawPath(path);
    return;
  }
  // The mask covers the part of the device the polygon reaches, in device pixels.
  const QTransform toDevice = fPainter.deviceTransform();
  const qreal ratio = fPainter.device()->devicePixelRatio();
  const QRect device(0, 0, qRound(fPainter.device()->width() * ratio), qRound(fPainter.device()->height() * ratio));
  const QRect area = toDevice.map(Polygon).boundingRect().toAlignedRect().intersected(device);
  if (area.isEmpty()) return;
  QImage mask(area.size(), QImage::Format_ARGB32_Premultiplied);
  if (mask.isNull()) throw std::bad_alloc();
  mask.fill(Qt::transparent);
  {
    QPainter p(&mask);
    p.setTransform(toDevice * QTransform::fromTranslate(-area.x(), -area.y()));
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::black);
    p.setCompositionMode(QPainter::CompositionMode_Xor);
    forEachPiece([&](const QPolygonF& one) { p.drawPolygon(one, Qt::OddEvenFill); });
    p.setCompositionMode(QPainter::CompositionMode_SourceIn);
    p.resetTransform();
    p.fillRect(mask.rect(), Color);
  }
  fPainter.save();
  fPainter.resetTransform();
  mask.setDevicePixelRatio(ratio);
  fPainter.drawImage(QPointF(area.x() / ratio, area.y() / ratio), mask);
  fPainter.restore();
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
  // The tails of p, g and y hang below a box as tall as the font's size: they are drawn, not cut.
  int flags = AlignFlags(Horizontal, Vertical) | Qt::TextDontClip;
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
  if (Image.isNull() || ImageOpacity() <= 0) return;
  QRectF target = ToQRect(Destination), source = ToQRect(Source);
  if (target.isEmpty() || source.isEmpty()) return;
  // Only the part on the device is drawn: a picture zoomed far in is never scaled whole. Not the
  // part in the clip: bands of one frame, each clipped to its rows, must sample the picture alike.
  if (const QPaintDevice* device = fPainter.device()) {
    bool invertible = false;
    const QTransform toUser = fPainter.combinedTransform().inverted(&invertible);
    if (invertible) {
      const QRectF shown = target & toUser.mapRect(QRectF(0, 0, device->width(), device->height()));
      if (shown.isEmpty()) return;
      const double sx = source.width() / target.width(), sy = source.height() / target.height();
      source = QRectF(source.left() + (shown.left() - target.left()) * sx,
                      source.top() + (shown.top() - target.top()) * sy, shown.width() * sx, shown.height() * sy);
      target = shown;
    }
  }
  const double opacity = fPainter.opacity();
  fPainter.setOpacity(opacity * std::min(ImageOpacity(), 1.0));
  fPainter.drawImage(target, Image, source);
  fPainter.setOpacity(opacity);
}
