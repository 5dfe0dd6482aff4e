// Douglas-Peucker on integer points: squared distances to the rounded foot point on the chord.
#include "DouglasPeucker.h"

#include <cmath>
#include <utility>

namespace {

// Differences of 32-bit coordinates take 33 bits and their squared sums up to 67, so the
// products are exact in 128 bits whatever coordinates a document holds.
__extension__ using TWide = __int128;

TWide SquaredDistance(std::int64_t dx, std::int64_t dy) { return TWide{dx} * dx + TWide{dy} * dy; }

TWide DistanceToChord(const TPoint& q, const TPoint& a, const TPoint& b) {
  const std::int64_t ux = std::int64_t{b.x} - a.x, uy = std::int64_t{b.y} - a.y;
  const TWide cu = SquaredDistance(ux, uy);
  const TWide cw = TWide{std::int64_t{q.x} - a.x} * ux + TWide{std::int64_t{q.y} - a.y} * uy;
  if (cw <= 0) return SquaredDistance(std::int64_t{q.x} - a.x, std::int64_t{q.y} - a.y);
  if (cw > cu) return SquaredDistance(std::int64_t{q.x} - b.x, std::int64_t{q.y} - b.y);
  const double t = static_cast<double>(cw) / static_cast<double>(cu);
  // The foot point lies on the chord, so it stays within the 32-bit range of its ends.
  const auto fx = static_cast<std::int64_t>(std::nearbyint(a.x + t * static_cast<double>(ux)));
  const auto fy = static_cast<std::int64_t>(std::nearbyint(a.y + t * static_cast<double>(uy)));
  return SquaredDistance(q.x - fx, q.y - fy);
}

}  // namespace

std::vector<std::int32_t> DouglasPeuckerIndices(const std::vector<TPoint>& Points, double Tolerance) {
  const std::size_t n = Points.size();
  if (n < 2) return {};
  const double tol2 = Tolerance * Tolerance;
  std::vector<bool> kept(n, false);
  kept.front() = kept.back() = true;
  // An explicit stack of ranges: a long traced outline can split one point at a time, and
  // recursion that deep would overflow the thread's stack. The ranges are independent, so
  // the order in which they are taken does not change the result.
  std::vector<std::pair<std::size_t, std::size_t>> ranges{{0, n - 1}};
  while (!ranges.empty()) {
    const auto [j, k] = ranges.back();
    ranges.pop_back();
    if (k <= j + 1) continue;
    TWide best = 0;
    std::size_t index = 0;
    for (std::size_t i = j + 1; i < k; ++i) {
      const TWide d = DistanceToChord(Points[i], Points[j], Points[k]);
      if (d > best) {
        best = d;
        index = i;
      }
    }
    if (static_cast<double>(best) > tol2) {
      kept[index] = true;
      ranges.emplace_back(j, index);
      ranges.emplace_back(index, k);
    }
  }
  std::vector<std::int32_t> result;
  for (std::size_t i = 0; i < n; ++i)
    if (kept[i]) result.push_back(static_cast<std::int32_t>(i));
  return result;
}

std::vector<TPoint> DouglasPeucker(const std::vector<TPoint>& Points, double Tolerance) {
  std::vector<TPoint> result;
  for (const std::int32_t i : DouglasPeuckerIndices(Points, Tolerance))
    result.push_back(Points[static_cast<std::size_t>(i)]);
  return result;
}
