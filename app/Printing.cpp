// Printing the document at 100 view pixels per inch, and the millimetre preview of the page.
#include "Printing.h"

#include <QPainter>
#include <QPrinter>
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <stdexcept>

#include "Canvas.h"
#include "Document.h"
#include "ExportPlacement.h"
#include "QPainterCanvas.h"

namespace {

constexpr TAlphaColor kMarginFrame = 0xbfff0000u;  // red at opacity 0.75

TCanvasFontStyle StyleOf(std::int32_t style) {
  return style >= 0 && style <= 4 ? static_cast<TCanvasFontStyle>(style) : TCanvasFontStyle::Regular;
}

// Draws every shape at the points map(group, shape) gives it.
template <typename Map>
void DrawDocument(const TDocument& Engine, Map map, TCanvas& aCanvas, double ScaleX, double ScaleY, double ShiftX,
                  double ShiftY, bool PenWidths) {
  for (const auto& group : Engine.Objects)
    for (const auto& obj : group->Objects)
      DrawPlacedObject(*obj, map(*group, *obj), aCanvas, ScaleX, ScaleY, ShiftX, ShiftY,
                       PenWidths ? obj->DrawnPenWidth() : 0.5);
}

// The view that puts the drawing's top-left at the page's origin plus the borders (world units):
// an offset of the mapping, so the document itself never moves.
TViewTransform PrintView(const TDocument& engine, double borderX, double borderY) {
  TViewTransform view = engine.View();
  if (engine.GetObjectCount() == 0) return view;
  const TViewExtent e = ExportExtent(engine, false);
  view.OffsetX += borderX - e.MinX / engine.Zoom;
  view.OffsetY += borderY - e.MinY / engine.Zoom;
  return view;
}

}  // namespace

void DrawPlacedObject(const TShape& Obj, std::vector<TPointF> points, TCanvas& aCanvas, double ScaleX, double ScaleY,
                      double ShiftX, double ShiftY, double StrokeThickness) {
  // The font is not scaled, so a text box shrunk with the drawing would cut its text into
  // fragments: the box keeps at least the size it has in the view, from its placed corner.
  const TPointF box =
      points.size() >= 2 ? TPointF{points[1].x - points[0].x, points[1].y - points[0].y} : TPointF{0, 0};
  for (TPointF& p : points) {
    p.x = static_cast<float>(p.x * ScaleX + ShiftX);
    p.y = static_cast<float>(p.y * ScaleY + ShiftY);
  }
  aCanvas.SetStrokeColor(Obj.Pen.Color);
  aCanvas.SetStrokeThickness(StrokeThickness);
  aCanvas.SetFillColor(Obj.Brush.Color);
  aCanvas.SetFontSize(Obj.Font.Size);
  aCanvas.SetFontStyle(StyleOf(Obj.Font.Style));
  aCanvas.SetFontFamily(Obj.Font.Name);
  switch (Obj.Kind) {
    case TShapeKind::Polyline:
      aCanvas.StrokePolyline(points);
      break;
    case TShapeKind::Polygon:
      aCanvas.FillPolygon(points);
      break;
    case TShapeKind::Text:
      if (points.size() >= 2) {
        const float right = std::max(points[1].x, points[0].x + box.x);
        const float bottom = std::max(points[1].y, points[0].y + box.y);
        aCanvas.FillText(TRectF{points[0].x, points[0].y, right, bottom}, Obj.Text, true, TTextAlign::Leading,
                         TTextAlign::Leading);
      }
      break;
    case TShapeKind::None:
      break;
  }
}

void DrawPrintPreview(TDocument& Engine, TCanvas& aCanvas, double BorderX, double BorderY, double aWidth,
                      double aHeight, double MillimetresPerViewPixel) {
  if (Engine.GetObjectCount() == 0) return;
  {
    const TExportEnd end(Engine);
    const TExportPlacement placement(Engine);
    aCanvas.BeginScene();
    aCanvas.StrokeDashedRect(TRectF{static_cast<float>(BorderX), static_cast<float>(BorderY),
                                    static_cast<float>(aWidth - BorderX), static_cast<float>(aHeight - BorderY)},
                             kMarginFrame);
    DrawDocument(
        Engine, [&placement](const TGroup& g, const TShape& o) { return placement.Map(g, o); }, aCanvas,
        MillimetresPerViewPixel, MillimetresPerViewPixel, BorderX, BorderY, false);
    aCanvas.EndScene();
  }
  Engine.Host().RepaintViewport();
}

double FitToPageScale(const TDocument& Engine, double BorderX, double BorderY, double aWidth, double aHeight) {
  if (Engine.GetObjectCount() == 0) return 0;
  const TViewExtent e = ExportExtent(Engine, false);
  // The preview places the drawing behind a pen margin on each side; printing fits the same.
  const double margin = 4 * Engine.GetMaxPenWidth() * Engine.Zoom;
  const double width = e.MaxX - e.MinX + margin, height = e.MaxY - e.MinY + margin;
  const double roomX = aWidth - 2 * BorderX, roomY = aHeight - 2 * BorderY;
  if (!(width > 0) || !(height > 0) || !(roomX > 0) || !(roomY > 0)) return 0;
  const double scale = std::min(roomX / width, roomY / height);
  return std::isfinite(scale) ? scale : 0;
}

int ClosestResolution(const QList<int>& Supported) {
  int best = 300;
  long long bestDistance = std::numeric_limits<long long>::max();
  for (int r : Supported) {
    const long long d = std::llabs(static_cast<long long>(r) - 300);
    if (r > 0 && d * d < bestDistance) {
      best = r;
      bestDistance = d * d;
    }
  }
  return best;
}

void PrintDocument(const TDocument& Engine, QPrinter& Printer, double BorderX, double BorderY,
                   double MillimetresPerViewPixel) {
  const TViewTransform view = PrintView(Engine, BorderX, BorderY);
  Printer.setResolution(ClosestResolution(Printer.supportedResolutions()));
  const double dpiX = Printer.resolution(), dpiY = Printer.resolution();
  QPainter painter;
  if (!painter.begin(&Printer)) throw std::runtime_error("The printer cannot be started.");
  TQPainterCanvas canvas(painter);
  canvas.SetFillColor(0xff000000u);
  const double perMillimetre = MillimetresPerViewPixel / 25.4;
  DrawDocument(
      Engine, [&view](const TGroup&, const TShape& o) { return MapForExport(o, view); }, canvas, dpiX * perMillimetre,
      dpiY * perMillimetre, 0, 0, true);
  painter.end();
}
