// The pointer as the tools see it: in view pixels, snapped to the grid when snapping is on.
#pragma once

#include <cstdint>

struct TPointer {
  std::int32_t X = 0, Y = 0;
  // Where it was at the last move: a drag acts on the difference.
  std::int32_t LastX = 0, LastY = 0;
};

// The grid snapping of one pointer coordinate for a grid of 5 or 10 pixels.
std::int32_t SnapCoordinate(std::int32_t v, int grid);
