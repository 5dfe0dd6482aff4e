// Export placement: extent, move, region refresh and the vertical flip of the page exports.
#include "ExportPlacement.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>
#include <utility>

#include "TextExportCommon.h"
#include "ViewBox.h"

namespace {
void Include(TViewExtent& e, bool& any, double x, double y) {
  if (!any) {
    e = TViewExtent{x, y, x, y};
    any = true;
    return;
  }
  e.MinX = std::min(e.MinX, x);
  e.MinY = std::min(e.MinY, y);
  e.MaxX = std::max(e.MaxX, x);
  e.MaxY = std::max(e.MaxY, y);
}

void RequireUsableZoom(const TDocument& engine) {
  if (!std::isfinite(engine.Zoom) || engine.Zoom <= 0)
    throw std::invalid_argument("Cannot export at a zoom of zero, below zero or not a number");
  if (ZoomOverflowsView(engine))
    throw std::invalid_argument("the zoom is too large: the drawing's view coordinates overflow at this zoom");
}
}  // namespace

namespace {
// Widens the extent by a shape's mapped points that have a place. A text's tails hang below its
// baseline, which may lie below its box: the page takes them in, or the p, g and y of a text at
// the bottom are cut off.
void IncludeShape(TViewExtent& e, bool& any, const TDocument& engine, const TShape& o,
                  const std::vector<TPointF>& points) {
  for (const TPointF& p : points)
    if (IsFiniteView(p)) Include(e, any, p.x, p.y);
  if (o.Kind == TShapeKind::Text && !engine.IgnoreFontExport && !points.empty() && IsFiniteView(points[0])) {
    const TTextMetrics m = TextMetrics(o.Font.Name, o.Font.Size, o.Font.Style);
    Include(e, any, points[0].x, static_cast<double>(points[0].y) + m.Ascent + m.Descent);
  }
}

// The extent of the chosen groups' shapes, each mapped by map(group, shape, points).
template <typename Map>
TViewExtent ExtentOf(const TDocument& engine, bool markedOnly, Map map) {
  TViewExtent e;
  bool any = false;
  std::vector<TPointF> points;
  for (const auto& g : engine.Objects) {
    if (markedOnly && !g->Marked) continue;
    for (const auto& o : g->Objects) {
      map(*g, *o, points);
      IncludeShape(e, any, engine, *o, points);
    }
  }
  return e;
}
}  // namespace

TViewExtent ExportExtent(const TDocument& engine, bool markedOnly) {
  const TViewTransform view = engine.View();
  return ExtentOf(engine, markedOnly, [&view](const TGroup&, const TShape& o, std::vector<TPointF>& points) {
    view.Map(o.Vertices, points);
  });
}

namespace {
// The points less those without a finite view position, which no export writes.
std::vector<TPointF> WithoutUnplaced(std::vector<TPointF> points) {
  points.erase(std::remove_if(points.begin(), points.end(), [](const TPointF& p) { return !IsFiniteView(p); }),
               points.end());
  return points;
}
}  // namespace

std::vector<TPointF> MapForExport(const TShape& o, const TViewTransform& view) {
  std::vector<TPointF> points;
  view.Map(o.Vertices, points);
  return WithoutUnplaced(std::move(points));
}

bool ZoomOverflowsView(const TDocument& engine) {
  // The view position at zoom 1, scaled by the zoom, must stay within what a float holds.
  // Points already unplaceable at zoom 1 are not the zoom's doing: every export skips them.
  const TViewTransform unzoomed = engine.View().Unzoomed();
  const double Z = engine.Zoom, limit = std::numeric_limits<float>::max();
  auto overflows = [&](double at1) { return std::fabs(at1) <= limit && !(std::fabs(at1 * Z) <= limit); };
  for (const auto& g : engine.Objects)
    for (const auto& o : g->Objects)
      for (const TVertex& v : o->Vertices)
        if (overflows(unzoomed.X(v)) || overflows(unzoomed.Y(v))) return true;
  return false;
}

TExportEnd::~TExportEnd() {
  const bool editing = fDocument.Get2DActiveLayer() >= 0;
  for (auto& g : fDocument.Objects) {
    if (!editing) {
      g->Marked = false;
      continue;
    }
    for (auto& o : g->Objects) o->Marked = false;
  }
}

TExportPlacement::TExportPlacement(const TDocument& document, TScope scope)
    : fDocument(document), fScope(scope), fView(document.View()) {
  RequireUsableZoom(document);
  const TViewExtent e = ExportExtent(document, SelectionOnly());
  fDx = e.MinX / document.Zoom;
  fDy = e.MinY / document.Zoom;
  fMargin = document.GetMaxPenWidth();
  // The regions of the placed drawing, as the document makes its own: a group's from its shapes
  // that have a place, the document's from every group's, the first one's taken as it is. The
  // extent, which the page sizes of every export read, comes from the same points.
  bool first = true, anyExtent = false;
  std::vector<TPointF> points;
  for (const auto& g : document.Objects) {
    const bool chosen = !SelectionOnly() || g->Marked;
    bool any = false;
    TRectF group{};
    for (const auto& o : g->Objects) {
      Place<true>(*g, *o, points);
      if (chosen) IncludeShape(fExtent, anyExtent, document, *o, points);
      TViewBox box;
      box.Add(points);
      if (!box.any) continue;
      if (!any) {
        group = box.Rect();
        any = true;
      } else {
        group.Unite(box.Rect());
      }
    }
    if (first) {
      fRegion = group;
      first = false;
    } else {
      fRegion.Unite(group);
    }
  }
}

TExportPlacement::TMove TExportPlacement::MoveOf(const TGroup& group, const TShape& shape) const {
  // Which vertices move: all of a document; of a selection, those a drag would move.
  if (!SelectionOnly() || (group.Marked && !group.Editable)) return TMove::All;
  if (!group.Marked || !shape.Marked) return TMove::None;
  if (shape.Status == 1) return TMove::All;
  return shape.Status == 2 && shape.Kind != TShapeKind::Text ? TMove::Marked : TMove::None;
}

template <bool KeepUnplaced>
void TExportPlacement::Place(const TGroup& group, const TShape& shape, std::vector<TPointF>& out) const {
  out.resize(shape.Vertices.size());
  TPointF* q = out.data();
  auto put = [&q](TPointF p) {
    if (KeepUnplaced || IsFiniteView(p)) *q++ = p;
  };
  const TMove move = MoveOf(group, shape);
  if (move == TMove::None && !fFlipped) {
    fView.MapEach(shape.Vertices, put);
  } else {
    // Terms read once: every export maps every vertex of the document through here.
    const TViewTransform view = fView;
    const double dx = -fDx, dy = -fDy, margin = 2 * fMargin, axis = fAxis;
    const bool flipped = fFlipped;
    for (const TVertex& v : shape.Vertices) {
      // The two steps are added one after the other, as moving the drawing there and then behind
      // its margin did.
      TVertex p = v;
      if (move == TMove::All || (move == TMove::Marked && v.Marked)) {
        p.x += dx;
        p.y += dy;
        p.x += margin;
        p.y += margin;
      }
      if (flipped) p.y = axis - p.y;
      put(view.Map(p));
    }
  }
  out.resize(static_cast<std::size_t>(q - out.data()));
}

void TExportPlacement::Map(const TGroup& group, const TShape& shape, std::vector<TPointF>& out) const {
  Place<false>(group, shape, out);
}

std::vector<TPointF> TExportPlacement::Map(const TGroup& group, const TShape& shape) const {
  std::vector<TPointF> points;
  Map(group, shape, points);
  return points;
}

TViewExtent TExportPlacement::Extent() const { return fFlipped ? MeasureExtent() : fExtent; }

TViewExtent TExportPlacement::MeasureExtent() const {
  return ExtentOf(fDocument, SelectionOnly(),
                  [this](const TGroup& g, const TShape& o, std::vector<TPointF>& points) { Place<true>(g, o, points); });
}

TExportPlacement TExportPlacement::Flipped(double pageHeight) const {
  TExportPlacement flipped = *this;
  flipped.fFlipped = true;
  // View y' = pageHeight - y, expressed in world units for vertices at depth 0.
  flipped.fAxis = pageHeight / fDocument.Zoom - 2.0 * fDocument.OffsetY;
  return flipped;
}

double TExportPlacement::OutputWidth() const {
  const TRectF& r = fRegion;
  return static_cast<double>(r.Width()) + r.Left + fMargin;
}

double TExportPlacement::OutputHeight() const {
  const TRectF& r = fRegion;
  return std::max(static_cast<double>(r.Height()) + r.Top, Extent().MaxY) + fMargin;
}

int TExportPlacement::PictureWidth() const { return std::max(0, RoundToInt(Extent().MaxX + fMargin)); }

int TExportPlacement::PictureHeight() const { return std::max(0, RoundToInt(Extent().MaxY + fMargin)); }
