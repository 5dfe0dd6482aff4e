// The true view-space box of mapped points, gathered over several objects.
#pragma once

#include <algorithm>
#include <limits>

#include "VCore.h"

// The smallest and largest view x and y of the points just mapped, accumulated over objects.
struct TViewBox {
  float minX = std::numeric_limits<float>::max(), minY = std::numeric_limits<float>::max();
  float maxX = std::numeric_limits<float>::lowest(), maxY = std::numeric_limits<float>::lowest();
  bool any = false;

  void AddViewPoints() {
    for (const TPointF& p : ViewPoints) {
      minX = std::min(minX, p.x);
      minY = std::min(minY, p.y);
      maxX = std::max(maxX, p.x);
      maxY = std::max(maxY, p.y);
    }
    any = any || !ViewPoints.empty();
  }
  TRectF Rect() const { return any ? TRectF{minX, minY, maxX, maxY} : TRectF{}; }
};

inline TViewBox GroupViewBox(const TLayers& group) {
  TViewBox box;
  for (const auto& o : group.Objects) {
    o->WorldSpaceToViewSpace();
    box.AddViewPoints();
  }
  return box;
}
