// Drawing shapes: copying, marks, bounds, dimensions and centres.
#include <algorithm>

#include "Document.h"
#include "ViewBox.h"

// Gives Chunk's attributes to another vertex list. ObjCount and Region are carried over from
// Chunk, not worked out from the new vertices.
TShape::TShape(const TShape& Chunk, std::vector<TVertex> vertices)
    : Vertices(std::move(vertices)),
      Kind(Chunk.Kind),
      Marked(Chunk.Marked),
      Pen(Chunk.Pen),
      Brush(Chunk.Brush),
      Font(Chunk.Font),
      ObjCount(Chunk.ObjCount),
      Region(Chunk.Region),
      Text(Chunk.Text) {}

void TShape::UnMark() {
  for (TVertex& v : Vertices) v.Marked = false;
  Marked = false;
}

// Adds half the difference to the smaller value, 4 and 10 giving 4 + 3 = 7, so two huge values of
// the same sign do not overflow as their sum would.
double TShape::Average(double ax, double ay) { return ay > ax ? ax + (ay - ax) / 2 : ay + (ax - ay) / 2; }

TRectF TShape::BoundsRectOfPoints(const std::vector<TPointF>& Points) {
  // The extremes start from the first point that passes IsFiniteView; if none does, the rectangle
  // is empty.
  const auto first = std::find_if(Points.begin(), Points.end(), IsFiniteView);
  if (first == Points.end()) return {};
  double minX = first->x, minY = first->y, maxX = minX, maxY = minY;
  for (const TPointF& p : Points) {
    if (!IsFiniteView(p)) continue;
    minX = std::min<double>(minX, p.x);
    minY = std::min<double>(minY, p.y);
    maxX = std::max<double>(maxX, p.x);
    maxY = std::max<double>(maxY, p.y);
  }
  // Width and height carry the largest x and y: every caller reads the rectangle that way.
  TRectF r;
  r.Left = static_cast<float>(minX);
  r.Top = static_cast<float>(minY);
  // For points (10, 20) and (30, 50) this stores Right 40 and Bottom 70, so that Width() returns
  // 30 and Height() 50.
  r.Right = r.Left + static_cast<float>(maxX);
  r.Bottom = r.Top + static_cast<float>(maxY);
  return r;
}

TRectF TShape::GetBounds(const TViewTransform& view) const {
  std::vector<TPointF> points;
  view.Map(Vertices, points);
  return BoundsRectOfPoints(points);
}

TRectF TShape::GetClearBounds(const TViewTransform& view) const { return GetBounds(view.Unzoomed()); }

TPointF TShape::GetMaxDimension() const {
  // Starting at 0 keeps the result from going below zero: x values of -5 and -3 give 0.
  double mx = 0, my = 0;
  for (const TVertex& v : Vertices) {
    mx = std::max(mx, v.x);
    my = std::max(my, v.y);
  }
  return {static_cast<float>(mx), static_cast<float>(my)};
}

TPointF TShape::GetMinDimension() const {
  // Starts from the maximum, since a start at 0 would hide a minimum above it: x values 4 and 9
  // give 4. Without vertices both results are 0.
  const TPointF start = GetMaxDimension();
  double mx = start.x, my = start.y;
  for (const TVertex& v : Vertices) {
    mx = std::min(mx, v.x);
    my = std::min(my, v.y);
  }
  return {static_cast<float>(mx), static_cast<float>(my)};
}

TVertex TShape::CenterOfPoints() const {
  TVertex c;
  if (Vertices.empty()) return c;  // no points, no centre: the origin
  double sx = 0, sy = 0, sz = 0;
  for (const TVertex& v : Vertices) {
    // Coordinates are rounded before they are summed, so x values 1.2 and 2.2 count as 1 and 2 and
    // give 1.5, not 1.7.
    sx += RoundHalfEven(v.x);
    sy += RoundHalfEven(v.y);
    sz += RoundHalfEven(v.z);
  }
  const double n = static_cast<double>(Vertices.size());
  c.x = sx / n;
  c.y = sy / n;
  c.z = sz / n;
  return c;
}

TVertex TShape::GetCenter() const {
  TVertex c = CenterOfPoints();
  c.Marked = false;
  return c;
}

TPointF TShape::CenterOfPointsF(const TViewTransform& view) const {
  std::vector<TPointF> points;
  view.Map(Vertices, points);
  float sx = 0, sy = 0;
  std::size_t count = 0;
  for (const TPointF& p : points) {
    if (!IsFiniteView(p)) continue;
    sx += p.x;
    sy += p.y;
    ++count;
  }
  // Skipped points do not count in the divisor, and this test prevents a division by zero when all
  // were skipped or there were none.
  if (count == 0) return {};
  const auto n = static_cast<float>(count);
  return {sx / n, sy / n};
}
