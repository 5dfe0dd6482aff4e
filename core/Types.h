// Small value types shared by the whole core: points, rectangles, colours, rounding.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>

using TAlphaColor = std::uint32_t;

struct TPointF {
  float x = 0;
  float y = 0;
};

struct TPoint {
  std::int32_t x = 0;
  std::int32_t y = 0;
  friend bool operator==(const TPoint&, const TPoint&) = default;
};

struct TRectF {
  float Left = 0;
  float Top = 0;
  float Right = 0;
  float Bottom = 0;

  float Width() const { return Right - Left; }
  float Height() const { return Bottom - Top; }
  bool IsEmpty() const { return Left >= Right || Top >= Bottom; }
  // Half-open: the right and bottom edges are outside.
  bool Contains(float x, float y) const { return Left <= x && x < Right && Top <= y && y < Bottom; }
  // Closed: touching edges intersect.
  bool Intersects(const TRectF& r) const {
    return !(r.Right < Left || r.Left > Right || r.Bottom < Top || r.Top > Bottom);
  }
  // Grows the rectangle to take in r.
  void Unite(const TRectF& r) {
    Left = std::min(Left, r.Left);
    Top = std::min(Top, r.Top);
    Right = std::max(Right, r.Right);
    Bottom = std::max(Bottom, r.Bottom);
  }
  friend bool operator==(const TRectF&, const TRectF&) = default;
};

struct TRect {
  std::int32_t Left = 0;
  std::int32_t Top = 0;
  std::int32_t Right = 0;
  std::int32_t Bottom = 0;
  friend bool operator==(const TRect&, const TRect&) = default;
};

// Round to nearest, ties to even (the default floating-point rounding mode).
inline double RoundHalfEven(double v) { return std::nearbyint(v); }

// Rounds to a 32-bit integer; values beyond the range saturate instead of being undefined.
inline std::int32_t RoundToInt(double v) {
  const double r = std::nearbyint(v);
  if (!(r > -2147483649.0)) return INT32_MIN;  // also catches NaN
  if (r >= 2147483648.0) return INT32_MAX;
  return static_cast<std::int32_t>(r);
}
