// Export placement: extent, move, region refresh and the vertical flip of the page exports.
#include "ExportPlacement.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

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

void RequireUsableZoom(const TVectorEngine& engine) {
  if (!std::isfinite(engine.Zoom) || engine.Zoom <= 0)
    throw std::invalid_argument("cannot export at a zoom of zero, below zero or not a number");
}
}  // namespace

TViewExtent ExportExtent(const TVectorEngine& engine, bool markedOnly) {
  TViewExtent e;
  bool any = false;
  for (const auto& g : engine.Objects) {
    if (markedOnly && !g->Marked) continue;
    if (g->Objects.empty()) Include(e, any, 0, 0);
    for (const auto& o : g->Objects) {
      o->WorldSpaceToViewSpace();
      for (const TPointF& p : ViewPoints) Include(e, any, p.x, p.y);
    }
  }
  return e;
}

void MoveGroups(TVectorEngine& engine, double x, double y, bool markedOnly) {
  // The selection moves by the engine's own rule; the whole document moves whole, also while
  // a group is open for editing, so the picture always holds the entire drawing.
  if (markedOnly) {
    engine.Move(x, y);
    return;
  }
  for (auto& g : engine.Objects) g->MoveAll(x, y);
}

TExportPlacement::TExportPlacement(TVectorEngine& engine, TScope scope) : fEngine(engine), fScope(scope) {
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
  const bool selection = fScope == TScope::Selection;
  if (!selection) fEngine.MarkAllObjects();
  MoveGroups(fEngine, fDx, fDy, selection);
  const double m = fEngine.GetMaxPenWidth();
  MoveGroups(fEngine, -2 * m, -2 * m, selection);
  fEngine.CreateRegions();
  fEngine.UnMarkAllObjects();
}

double TExportPlacement::OutputWidth() const {
  const TRectF& r = fEngine.Region;
  return static_cast<double>(r.Width()) + r.Left + fMargin;
}

double TExportPlacement::OutputHeight() const {
  const TRectF& r = fEngine.Region;
  return static_cast<double>(r.Height()) + r.Top + fMargin;
}

int TExportPlacement::PictureWidth() const {
  return std::max(0, RoundToInt(ExportExtent(fEngine, SelectionOnly()).MaxX + fMargin));
}

int TExportPlacement::PictureHeight() const {
  return std::max(0, RoundToInt(ExportExtent(fEngine, SelectionOnly()).MaxY + fMargin));
}

TVerticalFlip::TVerticalFlip(TVectorEngine& engine) : fEngine(engine) {
  const TViewExtent e = ExportExtent(engine, false);
  // View y' = minY + maxY - y, expressed in world units for vertices at depth 0.
  fAxis = (e.MinY + e.MaxY) / engine.Zoom - 2.0 * engine.OffsetY;
  Reflect();
}

TVerticalFlip::~TVerticalFlip() { Reflect(); }

void TVerticalFlip::Reflect() {
  for (auto& g : fEngine.Objects)
    for (auto& o : g->Objects)
      for (TVertex& v : o->Vertices) v.y = fAxis - v.y;
}
