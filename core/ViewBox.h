// The true view-space box of mapped points, gathered over several objects.
#pragma once

#include <algorithm>
#include <cmath>
#include <limits>

#include "Document.h"

// A vertex stored as NaN or infinity, at the depth where the perspective divides by zero, or
// carried past the float range by the zoom has no place in the view: it is neither measured nor
// drawn nor exported.
inline bool IsFiniteView(const TPointF& p) { return std::isfinite(p.x) && std::isfinite(p.y); }

// The smallest and largest view x and y of mapped points, accumulated over objects.
struct TViewBox {
  float minX = std::numeric_limits<float>::max(), minY = std::numeric_limits<float>::max();
  float maxX = std::numeric_limits<float>::lowest(), maxY = std::numeric_limits<float>::lowest();
  bool any = false;

  void Add(const TPointF& p) {
    if (!IsFiniteView(p)) return;
    any = true;
    minX = std::min(minX, p.x);
    minY = std::min(minY, p.y);
    maxX = std::max(maxX, p.x);
    maxY = std::max(maxY, p.y);
  }
  void Add(const std::vector<TPointF>& points) {
    for (const TPointF& p : points) Add(p);
  }
  TRectF Rect() const { return any ? TRectF{minX, minY, maxX, maxY} : TRectF{}; }
};

// A shape's world box, measured only where the view maps it to the shape's view box exactly (see
// TWorldExtent): a pass of comparisons, no division.
TWorldExtent ShapeWorldExtent(const TShape& o);
// The view box that the view gives a measured world box; false where it would not be exact, and
// then the vertices must be mapped one by one.
bool RegionFromExtent(const TWorldExtent& e, const TViewTransform& view, TRectF& region);

inline TViewBox GroupViewBox(const TGroup& group, const TViewTransform& view) {
  TViewBox box;
  std::vector<TPointF> points;
  for (const auto& o : group.Objects) {
    view.Map(o->Vertices, points);
    box.Add(points);
  }
  return box;
}
