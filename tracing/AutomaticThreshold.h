// The automatic black-and-white threshold: Otsu's method on the picture's intensities, refined to
// the tone halfway between ink and ground.
#pragma once

#include <QImage>
#include <QRect>
#include <array>
#include <cstdint>

#include "TraceBitmap.h"

// How many pixels have each intensity 0 to 255.
using TIntensityHistogram = std::array<std::uint64_t, 256>;

// The intensities (RGBIntensity) of the pixels inside window, clipped to the image.
TIntensityHistogram IntensityHistogram(const QImage& image, QRect window);
// The same for a picture that already holds one intensity per pixel.
TIntensityHistogram IntensityHistogram(const TTraceBitmap& intensities, QRect window);

// The cut (pixels brighter than it turn white) that best separates the histogram into ink and
// ground, by Otsu's criterion: the largest variance between the two classes. Several cuts often
// separate equally well (every cut in the empty gap between two levels does); the middle one is
// taken, so that the cut stays clear of both. A histogram with fewer than two levels separates
// nothing, and gets the middle cut 127.
std::int32_t OtsuCut(const TIntensityHistogram& histogram);

// The cut the tracer's "Auto" uses. Otsu's cut tells ink from ground; the cut itself is then put
// halfway between the commonest tone of the ink and that of the ground, where a pixel half
// covered by ink lies, so that strokes keep their drawn width. On thin anti-aliased lines most
// ink pixels are partly covered, which pulls the ink's mean, and with it Otsu's cut, toward the
// ground: strokes would trace a fraction of a pixel too wide on each side. A class with no pixels
// leaves Otsu's cut as it is.
std::int32_t AutomaticCut(const TIntensityHistogram& histogram);
