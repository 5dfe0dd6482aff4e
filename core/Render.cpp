// Drawing of objects, groups and the document through the canvas interface.
#include <algorithm>
#include <cmath>
#include <iterator>
#include <limits>
#include <vector>

#include <QPainter>

#include "Canvas.h"
#include "Document.h"
#include "GroupPicture.h"
#include "QPainterCanvas.h"
#include "RenderParts.h"
#include "SecondThread.h"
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
  c.SetStrokeThickness(std::max(o.DrawnPenWidth(), 1.0));
  c.SetFillColor(o.Brush.Color);
  c.SetFontSize(o.Font.Size);
}

// The mapped points that have a place in the view; the points themselves when all do, so that
// ordinary drawing copies nothing.
const std::vector<TPointF>& FiniteViewPoints(const std::vector<TPointF>& mapped, std::vector<TPointF>& scratch) {
  const auto finite = [](const TPointF& p) { return IsFiniteView(p); };  // inlined, unlike a function pointer
  if (std::all_of(mapped.begin(), mapped.end(), finite)) return mapped;
  scratch.clear();
  std::copy_if(mapped.begin(), mapped.end(), std::back_inserter(scratch), finite);
  return scratch;
}

// Draws the object from its mapped points. The style code plus styleShift
// picks the canvas's font style; a code outside the table (checked before the shift, so that
// the thumbnail table's -1 is not taken for "regular") keeps the style the canvas has.
// A small group's fills and lines may take the canvas's quicker ways (see FillSmallPolygon).
void DrawMapped(TCanvas& c, const TShape& o, const std::vector<TPointF>& mapped, int styleShift, TTextAlign textAlign,
                bool small = false) {
  ApplyPenAndBrush(c, o);
  const std::int64_t code = o.Font.Style;
  const std::int64_t last = static_cast<int>(TCanvasFontStyle::StrikeOut) - styleShift;
  if (code >= 0 && code <= last) c.SetFontStyle(static_cast<TCanvasFontStyle>(code + styleShift));
  c.SetFontFamily(o.Font.Name);
  std::vector<TPointF> scratch;
  const std::vector<TPointF>& points = FiniteViewPoints(mapped, scratch);
  switch (o.Kind) {
    case TShapeKind::Polyline:
      if (small)
        c.StrokeSmallPolyline(points);
      else
        c.StrokePolyline(points);
      break;
    case TShapeKind::Polygon:
      if (small)
        c.FillSmallPolygon(points);
      else
        c.FillPolygon(points);
      break;
    case TShapeKind::Text:
      if (!points.empty()) c.FillText(TShape::BoundsRectOfPoints(points), o.Text, true, textAlign, textAlign);
      break;
    case TShapeKind::None:
      break;
  }
}

// Drops the mapped points that lie within half a pixel of the last one kept, the last point
// excepted, so that a line still ends where it did: a group a few dozen pixels large is drawn
// with what the screen can show of its thousands of vertices.
void ThinPoints(std::vector<TPointF>& points) {
  if (points.size() < 4) return;
  std::size_t kept = 1;
  for (std::size_t i = 1; i + 1 < points.size(); ++i) {
    const TPointF p = points[i], last = points[kept - 1];
    if (std::abs(p.x - last.x) < 0.5f && std::abs(p.y - last.y) < 0.5f) continue;
    points[kept++] = p;
  }
  points[kept++] = points.back();
  points.resize(kept);
}

}  // namespace

void TShape::Render(TCanvas& aCanvas, const TViewTransform& view, std::vector<TPointF>& points) const {
  view.Map(Vertices, points);
  DrawMapped(aCanvas, *this, points, 0, TTextAlign::Leading);
  if (Marked && DrawMarker) {
    aCanvas.SetStrokeColor(FrameGrey);
    aCanvas.StrokeRect(Region);
    PaintMarker(aCanvas, points);
  }
}

void TShape::PaintMarker(TCanvas& aCanvas, const std::vector<TPointF>& points) const {
  const std::size_t n = std::min(points.size(), Vertices.size());
  for (std::size_t i = 0; i < n; ++i) {
    const TPointF p = points[i];
    if (!IsFiniteView(p)) continue;
    aCanvas.SetFillColor(Vertices[i].Marked ? MarkedVertexGreen : VertexBlue);
    aCanvas.FillRect(TRectF{p.x - 3, p.y - 3, p.x + 3, p.y + 3});
  }
}

void TShape::RenderLibSign(TCanvas& aCanvas, const TViewTransform& sheet) const {
  std::vector<TPointF> points;
  sheet.Map(Vertices, points);
  // Thumbnails read the style code one step lower than the viewport does, and centre texts.
  DrawMapped(aCanvas, *this, points, 1, TTextAlign::Center);
}

void TGroup::Render(TCanvas& aCanvas, const TViewTransform& view) {
  std::vector<TPointF> points;
  for (auto& o : Objects) {
    o->DrawMarker = o->Editable;
    o->Render(aCanvas, view, points);
  }
}

void TGroup::RenderLibSign(TCanvas& aCanvas, const TViewTransform& sheet) const {
  for (const auto& o : Objects) o->RenderLibSign(aCanvas, sheet);
}

void TDocument::Render() {
  if (TCanvas* c = Host().ViewportCanvas()) Render(*c);
}

namespace {
// Where the background shows: its corners are mapped as the vertices of an object at depth zero,
// so that the photo stays under what was traced on it however the view maps the drawing.
QRectF BackgroundViewRect(const TDocument& engine) {
  const QRectF world = engine.Background.WorldRect();
  const TViewTransform view = engine.View();
  const TPointF topLeft = view.Map(TVertex{world.left(), world.top(), 0});
  const TPointF bottomRight = view.Map(TVertex{world.right(), world.bottom(), 0});
  return QRectF(QPointF(topLeft.x, topLeft.y), QPointF(bottomRight.x, bottomRight.y));
}
}  // namespace

void RenderBackground(const TDocument& engine, TCanvas& aCanvas) {
  const TBackgroundPicture& photo = engine.Background;
  if (photo.IsEmpty() || !photo.Visible()) return;
  photo.Draw(aCanvas, BackgroundViewRect(engine));
}

namespace {
// Open shapes draw their vertex handles. Written only where it differs, so that bands of a frame,
// whose plan made the flags ready, only read them.
void ReadyMarkers(TGroup& group) {
  for (auto& o : group.Objects)
    if (o->DrawMarker != o->Editable) o->DrawMarker = o->Editable;
}
}  // namespace

void RenderGroup(TGroup& group, TCanvas& aCanvas, const TViewTransform& view, std::vector<TPointF>& points) {
  TViewBox box;
  ReadyMarkers(group);
  for (auto& o : group.Objects) {
    o->Render(aCanvas, view, points);
    if (group.Marked) box.Add(points);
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
    const TViewBox box = GroupViewBox(*engine.Objects[static_cast<std::size_t>(hover)], engine.View());
    if (box.any) {
      aCanvas.SetStrokeColor(HoverBlue);
      aCanvas.SetStrokeThickness(0.5);
      aCanvas.StrokeRect(box.Rect());
    }
  }
  if (!engine.MarkRect.IsEmpty()) aCanvas.StrokeDashedRect(engine.MarkRect, MarqueeGrey);
}

bool OutsideView(const TGroup& group, const TRectF& visible) {
  if (group.Marked || group.Editable) return false;  // it may have moved since its region was made
  const TRectF& r = group.Region;
  const float m = group.InkMargin;
  return r.Right + m < visible.Left || r.Left - m > visible.Right || r.Bottom + m < visible.Top ||
         r.Top - m > visible.Bottom;
}

namespace {
// A group shown small enough to be drawn with thinned points. Fills are thinned, and lines of a
// pixel: wider pens keep their width in pixels at any zoom, and their joins would change with the
// points, but a line of one pixel has no joins to change.
void RenderGroupThinned(const TGroup& group, TCanvas& canvas, const TViewTransform& view, std::vector<TPointF>& points) {
  const bool small = group.Region.Width() <= kSmallFillGroupPixels && group.Region.Height() <= kSmallFillGroupPixels;
  for (const auto& o : group.Objects) {
    view.Map(o->Vertices, points);
    if (o->Kind == TShapeKind::Polygon || (o->Kind == TShapeKind::Polyline && o->DrawnPenWidth() <= 1))
      ThinPoints(points);
    DrawMapped(canvas, *o, points, 0, TTextAlign::Leading, small);
  }
}

bool ShownThin(const TGroup& group) {
  const TRectF& r = group.Region;
  return !group.Marked && !group.Editable && r.Width() <= kThinGroupPixels && r.Height() <= kThinGroupPixels;
}

// A group shown so small that its picture stands in for its vertices.
bool ShownSmall(const TGroup& group) {
  const TRectF& r = group.Region;
  return group.PictureColour != 0 && !group.Marked && !group.Editable && r.Width() <= kPictureGroupPixels &&
         r.Height() <= kPictureGroupPixels;
}
}  // namespace

TScreenPlan::TScreenPlan(TDocument& engine, const TRectF& visible) : fEngine(engine), fVisible(visible) {
  const std::size_t n = engine.Objects.size();
  fHow.assign(n, THow::Full);
  fJudged = engine.RegionsFitView();
  // Whatever bands draw reads and never writes: the background's halved copy and the shapes'
  // marker flags are made ready here.
  const TBackgroundPicture& photo = engine.Background;
  if (!photo.IsEmpty() && photo.Visible()) photo.Prepare(BackgroundViewRect(engine));
  if (!fJudged) {
    for (auto& g : engine.Objects) ReadyMarkers(*g);
    return;
  }
  // One pass over the groups decides how each is drawn. The pictures this frame lacks are made
  // before any is drawn, on two threads where there are many: a wall fitted into the window
  // needs tens of thousands of them at once.
  std::vector<TGroup*> small;
  std::vector<std::size_t> smallAt;
  for (std::size_t i = 0; i < n; ++i) {
    if (i + kFetchAhead < n) PrefetchGroup(*engine.Objects[i + kFetchAhead], 2);
    TGroup& g = *engine.Objects[i];
    if (OutsideView(g, visible)) {
      fHow[i] = THow::Left;
    } else if (ShownSmall(g)) {
      fHow[i] = THow::Picture;
      small.push_back(&g);
      smallAt.push_back(i);
    } else {
      if (ShownThin(g)) fHow[i] = THow::Thin;
      ReadyMarkers(g);
    }
  }
  MakeGroupPictures(small);
  fPictured.resize(n);
  for (std::size_t k = 0; k < small.size(); ++k) {
    TGroup& g = *small[k];
    // A group whose box cannot be pictured (coordinates near the largest number) is drawn whole.
    if (!g.Picture || g.Picture->LevelCount == 0) {
      fHow[smallAt[k]] = THow::Full;
      ReadyMarkers(g);
      continue;
    }
    fPictured[smallAt[k]] = {g.Picture.get(), g.PictureColour, g.Region};
  }
}

int TScreenPlan::MiddleRow(int top, int bottom) const {
  const int middle = top + (bottom - top) / 2;
  if (bottom - top < 4 || !fJudged) return middle;
  // What each row costs, in the time one vertex takes to draw: the row's pixels, painted white and
  // shown, the pictures centred on it, and an even share of each drawn group's vertices over the
  // rows it spans. A document seldom fills the view evenly: halves of equal area left one band
  // three quarters of the drawing.
  constexpr double kPixelsPerVertex = 100, kVerticesPerPicture = 16;
  const std::size_t rows = static_cast<std::size_t>(bottom - top);
  std::vector<double> change(rows + 1, 0.0);  // from one row's cost to the next; then each row's
  const auto spread = [&](double cost, float from, float to) {
    const double first = std::clamp(std::floor(static_cast<double>(from)) - top, 0.0, static_cast<double>(rows));
    const double last = std::clamp(std::ceil(static_cast<double>(to)) - top, 0.0, static_cast<double>(rows));
    if (!(first < last)) return;
    const double perRow = cost / (last - first);
    change[static_cast<std::size_t>(first)] += perRow;
    change[static_cast<std::size_t>(last)] -= perRow;
  };
  spread(static_cast<double>(fVisible.Width()) / kPixelsPerVertex * static_cast<double>(rows), static_cast<float>(top),
         static_cast<float>(bottom));
  for (std::size_t i = 0; i < fHow.size(); ++i) {
    if (fHow[i] == THow::Left) continue;
    if (fHow[i] == THow::Picture) {
      const TRectF& r = fPictured[i].Region;
      const float centre = (r.Top + r.Bottom) / 2;
      spread(kVerticesPerPicture, centre, centre + 1);
      continue;
    }
    const TGroup& g = *fEngine.Objects[i];
    std::size_t vertices = 0;
    for (const auto& o : g.Objects) vertices += o->Vertices.size();
    spread(static_cast<double>(vertices), g.Region.Top - g.InkMargin, g.Region.Bottom + g.InkMargin);
  }
  double rowCost = 0, total = 0;
  for (std::size_t row = 0; row < rows; ++row) total += (change[row] = rowCost += change[row]);
  double above = 0;
  for (std::size_t row = 0; row < rows; ++row)
    if ((above += change[row]) * 2 >= total) return std::clamp(top + static_cast<int>(row) + 1, top + 1, bottom - 1);
  return middle;
}

namespace {
// Rows below which a band costs its thread more than it saves.
constexpr int kBandRows = 64;

int LayerSide(float v) { return std::isfinite(v) ? static_cast<int>(std::ceil(std::clamp(v, 0.0f, 1e6f))) : 0; }
}  // namespace

TScreenGroups::TScreenGroups(TDocument& engine, TCanvas& canvas, const TRectF& visible)
    : fOwnPlan(std::in_place, engine, visible),
      fPlan(*fOwnPlan),
      fCanvas(canvas),
      fView(engine.View()),
      fTop(std::numeric_limits<int>::min()),
      fBottom(std::numeric_limits<int>::max()),
      fPictures(LayerSide(visible.Right), LayerSide(visible.Bottom), fView) {}

TScreenGroups::TScreenGroups(const TScreenPlan& plan, TCanvas& canvas, int top, int bottom)
    : fPlan(plan),
      fCanvas(canvas),
      fView(plan.Engine().View()),
      fTop(top),
      fBottom(bottom),
      fPictures(LayerSide(plan.Visible().Right), LayerSide(plan.Visible().Bottom), fView, top, bottom) {}

void TScreenGroups::Draw(std::size_t index) {
  const TScreenPlan::THow how = fPlan.How(index);
  switch (how) {
    case TScreenPlan::THow::Left:
      return;
    case TScreenPlan::THow::Picture: {
      const TScreenPlan::TPictured& p = fPlan.Pictured(index);
      fPictures.Blend(*p.Picture, p.Colour, p.Region);
      return;
    }
    case TScreenPlan::THow::Thin:
    case TScreenPlan::THow::Full:
      break;
  }
  // Pictures blended so far that this group may cover are drawn first, to lie under it. Where it
  // lies is known from its region only while that fits the view and the group did not move since.
  TGroup& group = *fPlan.Engine().Objects[index];
  const TRectF& r = group.Region;
  const float m = group.InkMargin;
  const bool placed = fPlan.Judged() && !group.Marked && !group.Editable;
  if (!placed || fPictures.Under(TRectF{r.Left - m, r.Top - m, r.Right + m, r.Bottom + m})) fPictures.Flush(fCanvas);
  // A band leaves out what cannot reach its rows.
  if (placed && (r.Bottom + m < fTop || r.Top - m > fBottom)) return;
  if (how == TScreenPlan::THow::Thin)
    RenderGroupThinned(group, fCanvas, fView, fPoints);
  else
    RenderGroup(group, fCanvas, fView, fPoints);
}

void TScreenGroups::Finish() { fPictures.Flush(fCanvas); }

void RenderScreen(TDocument& engine, QImage& image, const QRect& area, int threads) {
  if (image.isNull() || area.isEmpty()) return;
  const qreal ratio = image.devicePixelRatio();
  const TRectF visible{static_cast<float>(area.left()), static_cast<float>(area.top()),
                       static_cast<float>(area.right() + 1), static_cast<float>(area.bottom() + 1)};
  const TScreenPlan plan(engine, visible);
  // Each band paints through its own image over the same pixels (a painter may not share a
  // device), clipped to its own rows: the geometry is the whole frame's, so the pixels are too.
  uchar* bits = image.bits();
  const auto band = [&](int top, int bottom) {
    QImage rows(bits, image.width(), image.height(), image.bytesPerLine(), image.format());
    rows.setDevicePixelRatio(ratio);
    QPainter painter(&rows);
    const QRect clip(area.left(), top, area.width(), bottom - top);
    painter.setClipRect(clip);
    painter.fillRect(clip, Qt::white);
    TQPainterCanvas canvas(painter);
    canvas.SetVisibleRect(visible);
    RenderBackground(engine, canvas);
    TScreenGroups groups(plan, canvas, top, bottom);
    for (std::size_t i = 0; i < engine.Objects.size(); ++i) groups.Draw(i);
    groups.Finish();
  };
  // Bands meet on a row of view pixels only where that is a row of the image's pixels too.
  const bool split = threads > 1 && ratio == 1 && area.height() >= 2 * kBandRows;
  const int middle = split ? plan.MiddleRow(area.top(), area.bottom() + 1) : area.top() + area.height() / 2;
  RunSplit(split ? 1 : 0, 2, [&](std::size_t from, std::size_t to) {
    band(from == 0 ? area.top() : middle, to == 2 ? area.bottom() + 1 : middle);
  });
}

void TDocument::Render(TCanvas& aCanvas) {
  aCanvas.BeginScene();
  RenderBackground(*this, aCanvas);
  if (const TRectF* visible = aCanvas.VisibleRect()) {
    TScreenGroups groups(*this, aCanvas, *visible);
    for (std::size_t i = 0; i < Objects.size(); ++i) groups.Draw(i);
    groups.Finish();
  } else {
    const TViewTransform view = View();
    std::vector<TPointF> points;  // one buffer for every shape of the frame
    for (auto& group : Objects) RenderGroup(*group, aCanvas, view, points);
  }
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
