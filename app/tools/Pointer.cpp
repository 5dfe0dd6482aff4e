// The grid snapping of the pointer.
#include "Pointer.h"

// Not always the nearest grid line: the halved coordinate is compared with the half cell, which
// is how documents drawn with snapping were placed, so the same clicks land on the same points.
std::int32_t SnapCoordinate(std::int32_t v, int grid) {
  if (grid == 5) {
    const double r = (v / 10) * 5;
    return (v / 2) > r + 2.5 ? (v / 5) * 5 + 5 : (v / 5) * 5;
  }
  const double r = (v / 20) * 10;
  return (v / 2) > r + 5 ? (v / 10) * 10 + 10 : (v / 10) * 10;
}
