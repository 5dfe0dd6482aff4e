// Drawing of objects, groups and the document through the canvas interface.
#include <algorithm>
#include <iterator>
#include <limits>
#include <vector>

#include "Canvas.h"
#include "Document.h"
#include "RenderParts.h"
#include "ViewBox.h"

namespace {

constexpr TAlphaColor FrameGrey = 0xffd3d3d3u;
constexpr TAlphaColor MarkedVertexGreen = 0xff32cd32u;
constexpr TAlphaColor VertexBlue = 0xff0000ffu;
constexpr TAlphaColor GroupGreen = 0xff008000u;
constexpr TAlphaColor HoverBlue = 0xff0000ffu;
constexpr TAlphaColor MarqueeGrey = 0xff808080u;

void ApplyPenAndBrush(TCanvas& c, const TShape& o) {
  c.SetStrokeColor(o.Pen.Color);
  // Hairlines would vanish on screen: anything thinner than a pixel draws one pixel wide.
  c.SetStrokeThickness(o.Pen.Width >= 1.0 ? o.Pen.Width : 1.0);
  c.SetFillColor(o.Brush.Color);
  c.SetFontSize(o.Font.Size);
}

// The points just mapped that have a place in the view; the shared buffer itself when all do,
// so that ordinary drawing copies nothing.
const std::vector<TPointF>& FiniteViewPoints(std::vector<TPointF>& scratch) {
  const auto finite = [](const TPointF& p) { return IsFiniteView(p); };  // inlined, unlike a function pointer
  if (std::all_of(ViewPoints.begin(), ViewPoints.end(), finite)) return ViewPoints;
  scratch.clear();
  std::copy_if(ViewPoints.begin(), ViewPoints.end(), std::back_inserter(scratch), finite);
  return scratch;
}

// Draws the object from the points just mapped into ViewPoints. The style code plus styleShift
// picks the canvas's font style; a code outside the table (checked before the shift, so that
// the thumbnail table's -1 is not taken for "regular") keeps the style the canvas has.
void DrawMapped(TCanvas& c, const TShape& o, int styleShift, TTextAlign textAlign) {
  ApplyPenAndBrush(c, o);
  const std::int64_t code = o.Font.Style;
  const std::int64_t last = static_cast<int>(TCanvasFontStyle::StrikeOut) - styleShift;
  if (code >= 0 && code <= last) c.SetFontStyle(static_cast<TCanvasFontStyle>(code + styleShift));
  c.SetFontFamily(o.Font.Name);
  std::vector<TPointF> scratch;
  const std::vector<TPointF>& points = FiniteViewPoints(scratch);
  switch (o.Kind) {
    case TShapeKind::Polyline:
      c.StrokePolyline(points);
      break;
    case TShapeKind::Polygon:
      c.FillPolygon(points);
      break;
    case TShapeKind::Text:
      if (!points.empty()) c.FillText(TShape::BoundsRectOfPoints(points), o.Text, true, textAlign, textAlign);
      break;
    case TShapeKind::None:
      break;
  }
}

}  // namespace

void TShape::Render() {
  if (TCanvas* c = VectorEngine()->Host().ViewportCanvas()) Render(*c);
}

void TShape::Render(TCanvas& aCanvas) {
  WorldSpaceToViewSpace();
  DrawMapped(aCanvas, *this, 0, TTextAlign::Leading);
  if (Marked && DrawMarker) {
    aCanvas.SetStrokeColor(FrameGrey);
    aCanvas.StrokeRect(Region);
    PaintMarker(aCanvas);
  }
}

void TShape::PaintMarker(TCanvas& aCanvas) const {
  const std::size_t n = std::min(ViewPoints.size(), Vertices.size());
  for (std::size_t i = 0; i < n; ++i) {
    const TPointF p = ViewPoints[i];
    if (!IsFiniteView(p)) continue;
    aCanvas.SetFillColor(Vertices[i].Marked ? MarkedVertexGreen : VertexBlue);
    aCanvas.FillRect(TRectF{p.x - 3, p.y - 3, p.x + 3, p.y + 3});
  }
}

void TShape::RenderLibSign(TCanvas& aCanvas, double libZoom, double perspective) {
  WorldSpaceToViewSpaceLib(libZoom, perspective);
  // Thumbnails read the style code one step lower than the viewport does, and centre texts.
  DrawMapped(aCanvas, *this, 1, TTextAlign::Center);
}

void TGroup::Render() {
  if (TCanvas* c = VectorEngine()->Host().ViewportCanvas()) Render(*c);
}

void TGroup::Render(TCanvas& aCanvas) {
  for (auto& o : Objects) {
    o->DrawMarker = o->Editable;
    o->Render(aCanvas);
  }
}

void TGroup::RenderLibSign(TCanvas& aCanvas, double libZoom, double perspective) {
  for (auto& o : Objects) o->RenderLibSign(aCanvas, libZoom, perspective);
}

void TDocument::Render() {
  if (TCanvas* c = Host().ViewportCanvas()) Render(*c);
}

void RenderBackground(const TDocument& engine, TCanvas& aCanvas) {
  const TBackgroundPicture& photo = engine.Background;
  if (photo.IsEmpty() || !photo.Visible()) return;
  // Its corners are mapped as the vertices of an object at depth zero, so that the photo stays
  // under what was traced on it however the view maps the drawing.
  const QRectF world = photo.WorldRect();
  TShape corners;
  corners.Vertices = {TVertex{world.left(), world.top(), 0}, TVertex{world.right(), world.bottom(), 0}};
  corners.WorldSpaceToViewSpace();
  photo.Draw(aCanvas, QRectF(QPointF(ViewPoints[0].x, ViewPoints[0].y), QPointF(ViewPoints[1].x, ViewPoints[1].y)));
}

void RenderGroup(TGroup& group, TCanvas& aCanvas) {
  TViewBox box;
  for (auto& o : group.Objects) {
    o->DrawMarker = o->Editable;
    o->Render(aCanvas);
    if (group.Marked) box.AddViewPoints();
  }
  if (group.Marked && box.any) {
    aCanvas.SetStrokeColor(GroupGreen);
    aCanvas.SetStrokeThickness(0.5);
    aCanvas.StrokeRect(box.Rect());
  }
}

void RenderOverlays(const TDocument& engine, TCanvas& aCanvas) {
  // A hover index left over from a document that has since shrunk names no group.
  const std::int32_t hover = engine.LayerID;
  if (engine.AllowRenderEffects && hover >= 0 && hover < engine.GetObjectCount()) {
    const TViewBox box = GroupViewBox(*engine.Objects[static_cast<std::size_t>(hover)]);
    if (box.any) {
      aCanvas.SetStrokeColor(HoverBlue);
      aCanvas.SetStrokeThickness(0.5);
      aCanvas.StrokeRect(box.Rect());
    }
  }
  if (!engine.MarkRect.IsEmpty()) aCanvas.StrokeDashedRect(engine.MarkRect, MarqueeGrey);
}

void TDocument::Render(TCanvas& aCanvas) {
  aCanvas.BeginScene();
  RenderBackground(*this, aCanvas);
  for (auto& group : Objects) RenderGroup(*group, aCanvas);
  RenderOverlays(*this, aCanvas);
  aCanvas.EndScene();
}

bool TDocument::RenderEffects(std::int32_t x, std::int32_t y) {
  IsOn2DObject(x, y, WorldID, LayerID, ObjectID, VertexID);
  if (WorldID == 1 && (LayerID != fTmpGroup || ObjectID != fTmpObject || VertexID != fTmpVertex))
    Host().RepaintViewport();
  fTmpWorld = WorldID;
  fTmpGroup = LayerID;
  fTmpObject = ObjectID;
  fTmpVertex = VertexID;
  return WorldID == 1;
}
