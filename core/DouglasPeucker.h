// Douglas-Peucker line simplification on integer pixel points, shared by the editor and the tracer.
#pragma once

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

#include "Types.h"

// The indices of the points that the simplification keeps, in input order (empty below two points).
std::vector<std::int32_t> DouglasPeuckerIndices(const std::vector<TPoint>& Points, double Tolerance);

// The kept points themselves, in input order.
std::vector<TPoint> DouglasPeucker(const std::vector<TPoint>& Points, double Tolerance);

// Drops the points of a closed outline that lie within tolerance of the chord between the points
// kept around them: Douglas-Peucker from the first point and the one farthest from it, the ring
// closing back on the first. x(p) and y(p) read a point's coordinates. Outlines of fewer than
// eight points are left whole.
template <typename Point, typename X, typename Y>
void SimplifyRing(std::vector<Point>& ring, double tolerance, X x, Y y) {
  const std::size_t n = ring.size();
  if (n < 8 || !(tolerance > 0)) return;
  std::size_t far = 0;
  double farthest = -1;
  for (std::size_t i = 1; i < n; ++i) {
    const double d = std::hypot(x(ring[i]) - x(ring[0]), y(ring[i]) - y(ring[0]));
    if (d > farthest) farthest = d, far = i;
  }
  std::vector<char> keep(n, 0);
  keep[0] = keep[far] = 1;
  std::vector<std::pair<std::size_t, std::size_t>> todo{{0, far}, {far, n}};  // n stands for 0 again
  while (!todo.empty()) {
    const auto [from, to] = todo.back();
    todo.pop_back();
    const Point& a = ring[from];
    const Point& b = ring[to % n];
    const double dx = x(b) - x(a), dy = y(b) - y(a), length = std::hypot(dx, dy);
    double worst = tolerance;
    std::size_t at = 0;
    for (std::size_t i = from + 1; i < to; ++i) {
      const Point& p = ring[i];
      const double d = length == 0 ? std::hypot(x(p) - x(a), y(p) - y(a))
                                   : std::abs(dx * (y(p) - y(a)) - dy * (x(p) - x(a))) / length;
      if (d > worst) worst = d, at = i;
    }
    if (at == 0) continue;
    keep[at] = 1;
    todo.push_back({from, at});
    todo.push_back({at, to});
  }
  std::size_t out = 0;
  for (std::size_t i = 0; i < n; ++i)
    if (keep[i]) ring[out++] = ring[i];
  ring.resize(out);
}
