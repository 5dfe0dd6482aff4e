// Marking the points of the open group by a band.
#include "EditVertices.h"

#include <algorithm>
#include <vector>

#include "Document.h"

void MarkVerticesInBand(TDocument& e, const TRectF& band) {
  const TViewTransform view = e.View();
  std::vector<TPointF> points;
  for (auto& group : e.Objects) {
    if (!group->Editable) continue;
    for (auto& o : group->Objects) {
      view.Map(o->Vertices, points);
      const std::size_t n = std::min(points.size(), o->Vertices.size());
      bool any = false;
      for (std::size_t i = 0; i < n; ++i) {
        const TPointF p = points[i];
        if (p.x >= band.Left && p.x <= band.Right && p.y >= band.Top && p.y <= band.Bottom) {
          o->Vertices[i].Marked = true;
          any = true;
        }
      }
      if (!any) continue;
      o->Marked = true;
      o->Status = 2;  // a drag moves the marked vertices, not the whole object
      group->Marked = true;
    }
  }
}
