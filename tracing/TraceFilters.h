// Noise filters of the tracer, working in place on the black-and-white picture.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "TraceBitmap.h"

// The median filters. On a black-and-white picture the median of an odd number of values is
// the majority colour, so each is a majority vote over its neighbourhood. They work in place,
// rows outer and columns inner, so later pixels see the filtered values of earlier ones.
// rowsDone, when given, hears the part of the rows filtered now and then.
void MedianSquare(TTraceBitmap& b, std::int32_t radius,
                  const std::function<void(double)>& rowsDone = {});  // (2r+1) x (2r+1) block
// The 3 x 3 block and the four (+-2, +-2) corners.
void MedianMiddle(TTraceBitmap& b, const std::function<void(double)>& rowsDone = {});

// Spike filters: a pixel whose neighbours on both sides (above and below, or left and right)
// differ from it takes their colour, which removes lines one pixel thin.
void SpikeFilterVertical(TTraceBitmap& b);
void SpikeFilterHorizontal(TTraceBitmap& b);

// Paints the outermost ring of pixels white.
void WhiteFrame(TTraceBitmap& b);

// The median of integers; for an even count the mean of the two middle values (integer division).
std::int32_t MedianInteger(std::vector<std::int32_t> values);
// The first colour whose intensity is the median intensity, else the last colour.
TAlphaColor RGBMedian(const std::vector<TAlphaColor>& values);
