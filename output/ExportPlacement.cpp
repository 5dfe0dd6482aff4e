// Export placement: extent, move, region refresh and the vertical flip of the page exports.
#include "ExportPlacement.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>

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
    throw std::invalid_argument("cannot export at a zoom of zero, below zero or not a number");
  if (ZoomOverflowsView(engine))
    throw std::invalid_argument("the zoom is too large: the drawing's view coordinates overflow at this zoom");
}
}  // namespace

TViewExtent ExportExtent(const TDocument& engine, bool markedOnly) {
  TViewExtent e;
  bool any = false;
  const TViewTransform view = engine.View();
  std::vector<TPointF> points;
  for (const auto& g : engine.Objects) {
    if (markedOnly && !g->Marked) continue;
    for (const auto& o : g->Objects) {
      view.Map(o->Vertices, points);
      for (const TPointF& p : points)
        if (IsFiniteView(p)) Include(e, any, p.x, p.y);
      // A text's tails hang below its baseline, which may lie below its box: the page takes
      // them in, or the p, g and y of a text at the bottom are cut off.
      if (o->Kind == TShapeKind::Text && !engine.IgnoreFontExport && !points.empty() && IsFiniteView(points[0])) {
        const TTextMetrics m = TextMetrics(o->Font.Name, o->Font.Size, o->Font.Style);
        Include(e, any, points[0].x, static_cast<double>(points[0].y) + m.Ascent + m.Descent);
      }
    }
  }
  return e;
}

std::vector<TPointF> MapForExport(const TShape& o, const TViewTransform& view) {
  std::vector<TPointF> points;
  view.Map(o.Vertices, points);
  points.erase(std::remove_if(points.begin(), points.end(), [](const TPointF& p) { return !IsFiniteView(p); }),
               points.end());
  return points;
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

void MoveGroups(TDocument& engine, double x, double y, bool markedOnly) {
  // The selection moves by the engine's own rule; the whole document moves whole, also while
  // a group is open for editing, so the picture always holds the entire drawing.
  if (markedOnly) {
    engine.Move(x, y);
    return;
  }
  for (auto& g : engine.Objects) g->MoveAll(x, y);
}

TGeometrySnapshot::TGeometrySnapshot(const TDocument& engine) : fRegion(engine.Region) {
  fGroups.reserve(engine.Objects.size());
  for (const auto& g : engine.Objects) {
    TGroupState& s = fGroups.emplace_back();
    s.Modified = g->Modified;
    s.Region = g->Region;
    std::size_t vertices = 0;
    for (const auto& o : g->Objects) vertices += o->Vertices.size();
    s.Vertices.reserve(vertices);
    s.Regions.reserve(g->Objects.size());
    for (const auto& o : g->Objects) {
      s.Vertices.insert(s.Vertices.end(), o->Vertices.begin(), o->Vertices.end());
      s.Regions.push_back(o->Region);
    }
  }
}

void TGeometrySnapshot::Restore(TDocument& engine) noexcept {
  // The export adds and removes no group or object, so the saved lists line up with the document.
  const std::size_t groups = std::min(fGroups.size(), engine.Objects.size());
  for (std::size_t i = 0; i < groups; ++i) {
    TGroup& g = *engine.Objects[i];
    TGroupState& s = fGroups[i];
    g.Modified = s.Modified;
    g.Region = s.Region;
    const std::size_t objects = std::min(s.Regions.size(), g.Objects.size());
    std::size_t at = 0;
    for (std::size_t j = 0; j < objects; ++j) {
      std::vector<TVertex>& v = g.Objects[j]->Vertices;
      const std::size_t n = std::min(v.size(), s.Vertices.size() - at);
      std::copy_n(s.Vertices.begin() + static_cast<std::ptrdiff_t>(at), n, v.begin());
      at += n;
      g.Objects[j]->Region = s.Regions[j];
    }
  }
  engine.Region = fRegion;
  fGroups.clear();
}

TExportPlacement::TExportPlacement(TDocument& engine, TScope scope)
    : fEngine(engine), fScope(scope), fSnapshot(engine) {
  RequireUsableZoom(engine);
  const bool selection = scope == TScope::Selection;
  if (!selection) fEngine.MarkAllObjects();
  const TViewExtent e = ExportExtent(fEngine, selection);
  fDx = e.MinX / fEngine.Zoom;
  fDy = e.MinY / fEngine.Zoom;
  MoveGroups(fEngine, -fDx, -fDy, selection);
  fMargin = fEngine.GetMaxPenWidth();
  MoveGroups(fEngine, 2 * fMargin, 2 * fMargin, selection);
  fEngine.CreateRegions();
}

TExportPlacement::~TExportPlacement() {
  // Clearing the marks clears the vertex marks too; the restore brings those back, since they
  // are stored with the document, while the selection of groups and objects stays cleared.
  fEngine.UnMarkAllObjects();
  fSnapshot.Restore(fEngine);
}

double TExportPlacement::OutputWidth() const {
  const TRectF& r = fEngine.Region;
  return static_cast<double>(r.Width()) + r.Left + fMargin;
}

double TExportPlacement::OutputHeight() const {
  const TRectF& r = fEngine.Region;
  const double textBottom = ExportExtent(fEngine, SelectionOnly()).MaxY;
  return std::max(static_cast<double>(r.Height()) + r.Top, textBottom) + fMargin;
}

int TExportPlacement::PictureWidth() const {
  return std::max(0, RoundToInt(ExportExtent(fEngine, SelectionOnly()).MaxX + fMargin));
}

int TExportPlacement::PictureHeight() const {
  return std::max(0, RoundToInt(ExportExtent(fEngine, SelectionOnly()).MaxY + fMargin));
}

TVerticalFlip::TVerticalFlip(TDocument& engine, double pageHeight) : fEngine(engine) {
  // View y' = pageHeight - y, expressed in world units for vertices at depth 0: every point
  // keeps its distance from the page's top, so the margins are those of the other exports.
  const double axis = pageHeight / engine.Zoom - 2.0 * engine.OffsetY;
  fY.reserve(static_cast<std::size_t>(std::max(engine.GetVertexCount(), 0)));
  for (auto& g : fEngine.Objects)
    for (auto& o : g->Objects)
      for (TVertex& v : o->Vertices) {
        fY.push_back(v.y);
        v.y = axis - v.y;
      }
}

TVerticalFlip::~TVerticalFlip() {
  // Reflecting twice is not exact in floating point: the saved values go back instead.
  std::size_t i = 0;
  for (auto& g : fEngine.Objects)
    for (auto& o : g->Objects)
      for (TVertex& v : o->Vertices)
        if (i < fY.size()) v.y = fY[i++];
}
