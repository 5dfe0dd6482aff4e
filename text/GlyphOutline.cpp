// Glyph outlines to polygons: flattening, overlap removal, nesting and hole bridging.
#include "GlyphOutline.h"

#include <algorithm>
#include <cmath>

namespace {
// Turns a painter path into simple closed polygons without separate holes. Curves are flattened to
// points, overlapping contours are merged, and each remaining contour gets a nesting depth that
// decides whether it is ink or a hole. Each hole is then spliced into its surrounding region
// through a bridge, a pair of coincident edges. The geometric helpers share one sign convention:
// Cross and SignedArea are positive for the same turning direction, and the bridging relies on
// outer outlines and holes running opposite ways.
double Cross(QPointF a, QPointF b, QPointF c) {
  return (b.x() - a.x()) * (c.y() - a.y()) - (b.y() - a.y()) * (c.x() - a.x());
}

double DistanceToLine(QPointF p, QPointF a, QPointF b) {
  const double len = std::hypot(b.x() - a.x(), b.y() - a.y());
  // A closed curve can start and end at the same point, leaving no line to measure against; the
  // distance to that point is used and the division by zero avoided.
  if (len == 0) return std::hypot(p.x() - a.x(), p.y() - a.y());
  return std::abs(Cross(a, b, p)) / len;
}

// De Casteljau subdivision until the control points lie within the tolerance of the chord.
void FlattenCubic(QPointF p0, QPointF p1, QPointF p2, QPointF p3, double tol, int depth, TOutline& out) {
  // The depth cap bounds one curve to 65536 pieces. Only the end point is added, since the start
  // is already in the outline.
  if (depth >= 16 || std::max(DistanceToLine(p1, p0, p3), DistanceToLine(p2, p0, p3)) <= tol) {
    out.push_back(p3);
    return;
  }
  // Halving the control polygon three times gives m, the curve's point at its middle, which ends
  // the first half and starts the second.
  const QPointF a = (p0 + p1) / 2, b = (p1 + p2) / 2, c = (p2 + p3) / 2;
  const QPointF d = (a + b) / 2, e = (b + c) / 2, m = (d + e) / 2;
  FlattenCubic(p0, a, d, m, tol, depth + 1, out);
  FlattenCubic(m, e, c, p3, tol, depth + 1, out);
}

// Drops repeated points and the closing point that repeats the first.
TOutline Clean(const TOutline& in) {
  TOutline out;
  for (const QPointF& p : in)
    if (out.empty() || p != out.back()) out.push_back(p);
  while (out.size() > 1 && out.front() == out.back()) out.pop_back();
  return out;
}

std::vector<TOutline> Flatten(const QPainterPath& path, double tol) {
  std::vector<TOutline> contours;
  for (int i = 0; i < path.elementCount(); ++i) {
    const QPainterPath::Element e = path.elementAt(i);
    // A path that does not begin with a move still opens a contour, so back() below is valid.
    if (e.isMoveTo() || contours.empty()) {
      contours.emplace_back();
      contours.back().push_back(e);
    } else if (e.isLineTo()) {
      contours.back().push_back(e);
    } else if (e.isCurveTo() && i + 2 < path.elementCount()) {
      // A cubic occupies three path elements, the first control point, the second and the end, so
      // two more are skipped afterwards.
      FlattenCubic(contours.back().back(), e, path.elementAt(i + 1), path.elementAt(i + 2), tol, 0, contours.back());
      i += 2;
    }
  }
  return contours;
}

// Shoelace sum: (0,0), (1,0), (1,1), (0,1) gives +1, and the reverse order -1.
double SignedArea(const TOutline& p) {
  double a = 0;
  for (std::size_t i = 0, j = p.size() - 1; i < p.size(); j = i++) a += p[j].x() * p[i].y() - p[i].x() * p[j].y();
  return a / 2;
}

bool Inside(const TOutline& poly, QPointF pt) {
  bool in = false;
  for (std::size_t i = 0, j = poly.size() - 1; i < poly.size(); j = i++) {
    const QPointF a = poly[i], b = poly[j];
    // Casts a ray to the right and flips on each edge hit. The one-sided comparison counts a
    // vertex shared by two edges consistently and rules out horizontal edges, so the division is
    // never by zero.
    if ((a.y() > pt.y()) != (b.y() > pt.y()) &&
        pt.x() < (b.x() - a.x()) * (pt.y() - a.y()) / (b.y() - a.y()) + a.x())
      in = !in;
  }
  return in;
}

// True when the open segments cross; touching at an endpoint does not count.
bool Crosses(QPointF a, QPointF b, QPointF c, QPointF d) {
  // A sight line ends on vertices of the outlines it is tested against; without this, their
  // adjoining edges could block it.
  if (a == c || a == d || b == c || b == d) return false;
  const double d1 = Cross(c, d, a), d2 = Cross(c, d, b), d3 = Cross(a, b, c), d4 = Cross(a, b, d);
  return ((d1 > 0 && d2 < 0) || (d1 < 0 && d2 > 0)) && ((d3 > 0 && d4 < 0) || (d3 < 0 && d4 > 0));
}

bool CrossesAny(QPointF a, QPointF b, const TOutline& poly) {
  for (std::size_t i = 0, j = poly.size() - 1; i < poly.size(); j = i++)
    if (Crosses(a, b, poly[j], poly[i])) return true;
  return false;
}

// Joins a hole into its region by a bridge from the hole vertex to the nearest outer vertex that
// it can see, inside the region and crossing no edge.
void Bridge(TOutline& outer, const TOutline& hole, const TOutline& originalOuter,
            const std::vector<TOutline>& holes) {
  // Starts from the hole's rightmost vertex, the larger y winning a tie.
  const std::size_t m =
      static_cast<std::size_t>(std::max_element(hole.begin(), hole.end(), [](QPointF a, QPointF b) {
                                 return a.x() < b.x() || (a.x() == b.x() && a.y() < b.y());
                               }) - hole.begin());
  const QPointF hm = hole[m];
  std::vector<std::size_t> order(outer.size());
  for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
  auto dist = [&](std::size_t i) { return std::hypot(outer[i].x() - hm.x(), outer[i].y() - hm.y()); };
  std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return dist(a) < dist(b); });
  // Stays the nearest vertex if none passes the tests below.
  std::size_t chosen = order.front();
  for (std::size_t v : order) {
    const QPointF ov = outer[v], mid = (ov + hm) / 2;
    // Here outer already contains earlier bridges and holes, so a new bridge cannot cross them.
    // The inside test uses the outline from before any bridging.
    if (CrossesAny(hm, ov, outer)) continue;
    if (!Inside(originalOuter, mid)) continue;
    bool clear = true;
    for (const TOutline& h : holes)
      if (CrossesAny(hm, ov, h) || Inside(h, mid)) {
        clear = false;
        break;
      }
    if (clear) {
      chosen = v;
      break;
    }
  }
  TOutline merged(outer.begin(), outer.begin() + static_cast<std::ptrdiff_t>(chosen) + 1);
  // The inclusive bound repeats the hole's starting vertex, and the chosen outer vertex is
  // repeated next, which closes the bridge both ways: a square with a square hole becomes 4 + 4 +
  // 2 = 10 points.
  for (std::size_t k = 0; k <= hole.size(); ++k) merged.push_back(hole[(m + k) % hole.size()]);
  merged.insert(merged.end(), outer.begin() + static_cast<std::ptrdiff_t>(chosen), outer.end());
  outer = std::move(merged);
}
}  // namespace

std::vector<TOutline> GlyphPolygons(const QPainterPath& Path, double Tolerance) {
  // Overlapping contours are merged first, so that the nesting alone says what is a hole.
  QPainterPath flat;
  // Under the winding rule, overlapping strokes drawn in the same direction unite; with odd-even
  // filling their overlap would become a hole.
  flat.setFillRule(Qt::WindingFill);
  for (const TOutline& c : Flatten(Path, Tolerance)) {
    const TOutline cleaned = Clean(c);
    if (cleaned.size() < 3) continue;
    flat.addPolygon(QPolygonF(QList<QPointF>(cleaned.begin(), cleaned.end())));
    flat.closeSubpath();
  }
  std::vector<TOutline> contours;
  for (const QPolygonF& p : flat.simplified().toSubpathPolygons()) {
    TOutline c = Clean(TOutline(p.begin(), p.end()));
    // Later steps read the first two points of a contour and the sign of its area, so degenerate
    // ones must go here.
    if (c.size() >= 3 && SignedArea(c) != 0) contours.push_back(std::move(c));
  }

  const std::size_t n = contours.size();
  std::vector<int> depth(n, 0);
  std::vector<double> area(n);
  for (std::size_t i = 0; i < n; ++i) area[i] = std::abs(SignedArea(contours[i]));
  for (std::size_t i = 0; i < n; ++i) {
    // Simplified contours do not cross, so one point settles containment; an edge midpoint is less
    // likely than a vertex to lie on another contour.
    const QPointF probe = (contours[i][0] + contours[i][1]) / 2;
    for (std::size_t j = 0; j < n; ++j)
      if (j != i && area[j] > area[i] && Inside(contours[j], probe)) ++depth[i];
  }

  std::vector<TOutline> result;
  for (std::size_t i = 0; i < n; ++i) {
    // Odd depth is a hole. With a dot inside a ring, the depths are 0, 1 and 2, so the dot starts
    // its own polygon.
    if (depth[i] % 2) continue;
    TOutline outer = contours[i];
    if (SignedArea(outer) < 0) std::reverse(outer.begin(), outer.end());
    // The holes of this region: one level deeper, with this as their smallest container.
    std::vector<TOutline> holes;
    for (std::size_t j = 0; j < n; ++j) {
      if (depth[j] != depth[i] + 1 || !Inside(contours[i], (contours[j][0] + contours[j][1]) / 2)) continue;
      bool direct = true;
      for (std::size_t k = 0; k < n && direct; ++k)
        if (k != i && depth[k] == depth[i] && area[k] < area[i] && area[k] > area[j] &&
            Inside(contours[k], (contours[j][0] + contours[j][1]) / 2))
          direct = false;
      if (!direct) continue;
      TOutline h = contours[j];
      if (SignedArea(h) > 0) std::reverse(h.begin(), h.end());
      holes.push_back(std::move(h));
    }
    // Holes reaching furthest right are bridged first; later ones may then attach to a vertex of a
    // hole already merged.
    std::stable_sort(holes.begin(), holes.end(), [](const TOutline& a, const TOutline& b) {
      auto maxX = [](const TOutline& o) {
        return std::max_element(o.begin(), o.end(), [](QPointF p, QPointF q) { return p.x() < q.x(); })->x();
      };
      return maxX(a) > maxX(b);
    });
    const TOutline original = outer;
    for (const TOutline& h : holes) Bridge(outer, h, original, holes);
    result.push_back(std::move(outer));
  }
  return result;
}
