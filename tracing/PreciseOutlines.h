// Precise outlines: libpotrace traces the black-and-white picture along pixel edges, and its
// curves are flattened into the polygons a document holds.
#pragma once

#include <QPointF>
#include <cstdint>
#include <functional>
#include <vector>

#include "TraceBitmap.h"

struct TPreciseOutline {
  TAlphaColor Color = TraceBlack;
  std::vector<QPointF> Points;
};
using TPreciseOutlines = std::vector<TPreciseOutline>;

// libpotrace's settings, drawn from the tracing dialog's.
struct TPreciseSettings {
  std::int32_t SpeckleArea = 0;  // outlines enclosing at most this many pixels are dropped
  double CornerThreshold = 1.0;  // how sharp a bend must be to stay a corner (potrace's alphamax)
  bool JoinCurves = true;        // whether neighbouring curve pieces are joined
  double JoinTolerance = 0.2;    // how far a joined curve may stray, in pixels
};

// "Smallest polygon" m drops speckles smaller than an m × m square; "Reduction" r rounds
// corners and joins curves more freely as it grows, from the bare polygon at 0 to libpotrace's
// own defaults at 4. The dialog's default 2 keeps corners that libpotrace's defaults would round:
// signs are drawn with sharp corners, and on thin-line scans this redraws the drawing with about
// a third fewer wrong pixels, in fewer points.
TPreciseSettings PreciseSettings(std::int32_t minimumSize, double reduction);

// The farthest a polygon may lie from the curve it replaces, in pixels.
constexpr double Flatness = 0.25;

// Appends to out the points that follow p0 on a polygon within tolerance of the cubic Bézier
// curve p0 p1 p2 p3, ending with p3.
void AppendFlattenedCubic(QPointF p0, QPointF p1, QPointF p2, QPointF p3, double tolerance, std::vector<QPointF>& out);

// The unit pixel edges between ink and paper, the picture's border counting as paper. libpotrace
// keeps every outline point with its sums while it works, so its memory grows with this count
// (a picture of noise has one per pixel or more), not with the picture's size.
std::int64_t BoundaryEdges(const TTraceBitmap& picture);

// Traces picture (0 black, 1 white), releasing it once its ink is listed as runs. The outlines
// come in painting order: each one before the outlines inside it, ink black and holes white, so
// that filling them one after another redraws the picture. Pixel (x, y) covers
// [x, x + 1] × [y, y + 1], and no point lies outside [0, width] × [0, height]. Ink that does not touch, diagonally
// included, is traced piece by piece, larger boxes first. stage(n) is told 2 when the picture is released, 3 once the
// pieces are found and 4 once all are traced. Throws std::bad_alloc when libpotrace runs out of memory, or would: a
// picture whose outlines need more than the memory available is refused before tracing starts. traced, when given,
// hears the part of the ink traced (by its runs) after each piece.
TPreciseOutlines TracePreciseOutlines(TTraceBitmap&& picture, const TPreciseSettings& settings,
                                      const std::function<void(int)>& stage,
                                      const std::function<void(double)>& traced = {});
