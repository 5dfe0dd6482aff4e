// Turning a finished trace into one document group, for the editor and the command line alike.
#include "TracedGroup.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "Document.h"
#include "Tracer.h"

namespace {

double SignedArea(const std::vector<QPointF>& ring) {
  double a = 0;
  for (std::size_t i = 0, n = ring.size(); i < n; ++i) {
    const QPointF& p = ring[i];
    const QPointF& q = ring[(i + 1) % n];
    a += p.x() * q.y() - q.x() * p.y();
  }
  return a / 2;
}

QRectF Box(const std::vector<QPointF>& ring) {
  if (ring.empty()) return {};
  double l = ring[0].x(), r = l, t = ring[0].y(), b = t;
  for (const QPointF& p : ring) {
    l = std::min(l, p.x());
    r = std::max(r, p.x());
    t = std::min(t, p.y());
    b = std::max(b, p.y());
  }
  return QRectF(QPointF(l, t), QPointF(r, b));
}

bool Inside(const std::vector<QPointF>& ring, QPointF p) {
  bool in = false;
  for (std::size_t i = 0, j = ring.size() - 1; i < ring.size(); j = i++) {
    const QPointF& a = ring[i];
    const QPointF& b = ring[j];
    if ((a.y() > p.y()) != (b.y() > p.y()) && p.x() < (b.x() - a.x()) * (p.y() - a.y()) / (b.y() - a.y()) + a.x())
      in = !in;
  }
  return in;
}

// Whether ring lies inside outer. Neighbouring outlines of the classic method can share points,
// so a few points spread along the ring vote instead of one point deciding.
bool Contains(const std::vector<QPointF>& outer, const QRectF& outerBox, const std::vector<QPointF>& ring,
              const QRectF& ringBox) {
  if (outer.size() < 3 || !outerBox.contains(ringBox)) return false;
  constexpr std::size_t Samples = 9;
  const std::size_t step = std::max<std::size_t>(ring.size() / Samples, 1);
  int inside = 0, outside = 0;
  for (std::size_t i = 0; i < ring.size(); i += step) (Inside(outer, ring[i]) ? inside : outside)++;
  return inside > outside;
}

// The outer ring with each hole spliced in after the outer point nearest to the hole's first
// point: out along the bridge, round the hole, and back along the same bridge.
std::vector<QPointF> Bridged(const std::vector<QPointF>& outer, std::vector<std::vector<QPointF>> holes) {
  const bool clockwise = SignedArea(outer) > 0;
  std::vector<std::pair<std::size_t, std::size_t>> at;  // outer index, hole
  std::size_t total = outer.size();
  for (std::size_t h = 0; h < holes.size(); ++h) {
    std::vector<QPointF>& hole = holes[h];
    if ((SignedArea(hole) > 0) == clockwise) std::reverse(hole.begin(), hole.end());
    // The hole starts at its leftmost point, which no other part of the hole hides from outside.
    const auto first = std::min_element(hole.begin(), hole.end(), [](const QPointF& a, const QPointF& b) {
      return a.x() < b.x() || (a.x() == b.x() && a.y() < b.y());
    });
    std::rotate(hole.begin(), first, hole.end());
    std::size_t nearest = 0;
    double best = std::numeric_limits<double>::infinity();
    for (std::size_t i = 0; i < outer.size(); ++i) {
      const QPointF d = outer[i] - hole[0];
      const double d2 = d.x() * d.x() + d.y() * d.y();
      if (d2 < best) {
        best = d2;
        nearest = i;
      }
    }
    at.emplace_back(nearest, h);
    total += hole.size() + 2;
  }
  std::stable_sort(at.begin(), at.end());
  std::vector<QPointF> out;
  out.reserve(total);
  std::size_t next = 0;
  for (std::size_t i = 0; i < outer.size(); ++i) {
    out.push_back(outer[i]);
    for (; next < at.size() && at[next].first == i; ++next) {
      const std::vector<QPointF>& hole = holes[at[next].second];
      out.insert(out.end(), hole.begin(), hole.end());
      out.push_back(hole[0]);
      out.push_back(outer[i]);
    }
  }
  return out;
}

void AddTracedPolygon(TGroup& group, TAlphaColor color, const std::vector<QPointF>& points) {
  TShape o;
  o.Kind = TShapeKind::Polygon;
  o.Brush.Color = color;
  o.Pen.Color = color;
  o.Pen.Width = 0;
  o.Vertices.reserve(points.size());
  for (const QPointF& p : points) o.Vertices.push_back({p.x(), p.y(), 0, false, {}});
  group.Add(o);
}

}  // namespace

std::vector<TTracedRing> InkWithHoles(const std::vector<TTracedRing>& rings, TAlphaColor paper) {
  std::vector<QRectF> boxes;
  boxes.reserve(rings.size());
  for (const TTracedRing& r : rings) boxes.push_back(Box(r.Points));
  // Each ring's innermost container is the last earlier ring that contains it, since rings
  // come after the rings they lie in.
  std::vector<std::size_t> ink(rings.size(), SIZE_MAX);  // index in the result, for ink rings
  std::vector<TTracedRing> out;
  std::vector<std::vector<std::vector<QPointF>>> holes;
  for (std::size_t i = 0; i < rings.size(); ++i) {
    if (rings[i].Points.size() < 3) continue;
    if (rings[i].Color != paper) {
      ink[i] = out.size();
      out.push_back(rings[i]);
      holes.emplace_back();
      continue;
    }
    for (std::size_t j = i; j-- > 0;) {
      if (!Contains(rings[j].Points, boxes[j], rings[i].Points, boxes[i])) continue;
      if (ink[j] != SIZE_MAX) holes[ink[j]].push_back(rings[i].Points);
      break;
    }
  }
  for (std::size_t k = 0; k < out.size(); ++k)
    if (!holes[k].empty()) out[k].Points = Bridged(out[k].Points, std::move(holes[k]));
  return out;
}

std::vector<TTracedRing> PlacedRings(const TTraceResult& trace, const TTracePlacement& placement) {
  // The classic outlines run one pixel up and left of the pixel edges they follow.
  const double shift = trace.GetMethod() == TTraceMethod::Classic ? 1.0 : 0.0;
  const QRect window = trace.GetSourceWindow();
  const QSize processed = trace.GetProcessedSize();
  const double wpp = placement.WorldPerPixel;
  const double sx = processed.width() > 0 ? wpp * window.width() / processed.width() : wpp;
  const double sy = processed.height() > 0 ? wpp * window.height() / processed.height() : wpp;
  const QPointF corner = placement.Origin + QPointF(window.left(), window.top()) * wpp;
  std::vector<TTracedRing> rings(static_cast<std::size_t>(std::max(trace.GetObjectCount(), 0)));
  for (std::int32_t i = 0; i < trace.GetObjectCount(); ++i) {
    TTracedRing& ring = rings[static_cast<std::size_t>(i)];
    ring.Color = trace.GetObjectColor(i);
    ring.Points.reserve(static_cast<std::size_t>(trace.GetVertexCount(i)));
    for (std::int32_t k = 0; k < trace.GetVertexCount(i); ++k) {
      const QPointF p = trace.GetVertex(i, k);
      ring.Points.push_back(placement.OverPicture ? corner + QPointF((p.x() + shift) * sx, (p.y() + shift) * sy) : p);
    }
  }
  return rings;
}

QRectF PlacedPage(const TTraceResult& trace, const TTracePlacement& placement) {
  if (!placement.OverPicture) return QRectF(0, 0, trace.GetImageWidth(), trace.GetImageHeight());
  const QRect window = trace.GetSourceWindow();
  const double wpp = placement.WorldPerPixel;
  return QRectF(placement.Origin + QPointF(window.left(), window.top()) * wpp,
                QSizeF(window.width(), window.height()) * wpp);
}

std::unique_ptr<TGroup> TracedGroup(const TTraceResult& trace, const TTracedGroupOptions& options) {
  auto group = std::make_unique<TGroup>();
  const TAlphaColor paper = trace.GetBackgroundColor();
  if (!options.Transparent) {
    const QRectF page = PlacedPage(trace, options.Placement);
    AddTracedPolygon(*group, paper,
                     {page.topLeft(), page.topRight(), page.bottomRight(), page.bottomLeft(), page.topLeft()});
  }
  std::vector<TTracedRing> rings = PlacedRings(trace, options.Placement);
  if (options.Transparent) rings = InkWithHoles(rings, paper);
  for (const TTracedRing& ring : rings) AddTracedPolygon(*group, ring.Color, ring.Points);
  return group;
}

bool InsertTrace(TDocument& document, const TTraceResult& trace, const TTracedGroupOptions& options) {
  std::unique_ptr<TGroup> group = TracedGroup(trace, options);
  if (group->Objects.empty()) return false;
  // The whole trace is one undo step, and makes the document count as changed.
  document.UpdateUndoList();
  document.SetInsertObjectKind(1);
  document.UnMarkAllObjects();
  document.SetAllUneditable();
  document.Objects.push_back(std::move(group));
  document.MarkLayer(document.GetObjectCount() - 1);
  return true;
}
