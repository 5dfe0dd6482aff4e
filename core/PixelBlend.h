// Blending of premultiplied 32-bit pixels where the screen's own fills and pictures write them
// directly, rounded as Qt's raster engine rounds them.
#pragma once

#include <cstdint>

// Each channel of the premultiplied pixel x times a / 255, rounded, two channels at a time.
inline std::uint32_t ByteMul(std::uint32_t x, std::uint32_t a) {
  std::uint32_t t = (x & 0xff00ffu) * a;
  t = ((t + ((t >> 8) & 0xff00ffu) + 0x800080u) >> 8) & 0xff00ffu;
  x = ((x >> 8) & 0xff00ffu) * a;
  x = (x + ((x >> 8) & 0xff00ffu) + 0x800080u) & 0xff00ff00u;
  return x | t;
}
