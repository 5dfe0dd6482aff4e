// The one projection of the program: how a world vertex becomes a point of the view.
#pragma once

#include <vector>

#include "Records.h"
#include "Types.h"

// x' = ((x + OffsetX) * Zoom * P) / (P + z), likewise y, with P the viewer's distance: a vertex
// lying deeper than the drawing's plane shrinks towards the view's origin. The terms are
// computed in this order everywhere, so that every user of the mapping gets the same floats.
struct TViewTransform {
  double Zoom = 1;
  double OffsetX = 0, OffsetY = 0;
  double Perspective = 1000;
  // Added to every mapped point, in view units: the library's sheets keep a border.
  double ShiftX = 0, ShiftY = 0;

  double X(const TVertex& v) const { return ((v.x + OffsetX) * Zoom * Perspective) / (Perspective + v.z); }
  double Y(const TVertex& v) const { return ((v.y + OffsetY) * Zoom * Perspective) / (Perspective + v.z); }

  TPointF Map(const TVertex& v) const {
    if (ShiftX == 0 && ShiftY == 0) return {static_cast<float>(X(v)), static_cast<float>(Y(v))};
    return {static_cast<float>(X(v) + ShiftX), static_cast<float>(Y(v) + ShiftY)};
  }

  // Calls f with every vertex's view point, in order. The shift is decided once, not per vertex,
  // and the terms are read from a local copy: regions are remade for the whole document after
  // every change, so this loop is among the hottest of the editor.
  template <class F>
  void MapEach(const std::vector<TVertex>& vertices, F&& f) const {
    const TViewTransform t = *this;
    if (t.ShiftX == 0 && t.ShiftY == 0) {
      for (const TVertex& v : vertices) f(TPointF{static_cast<float>(t.X(v)), static_cast<float>(t.Y(v))});
    } else {
      for (const TVertex& v : vertices)
        f(TPointF{static_cast<float>(t.X(v) + t.ShiftX), static_cast<float>(t.Y(v) + t.ShiftY)});
    }
  }

  // Maps every vertex into out, which the caller owns and may reuse from call to call.
  void Map(const std::vector<TVertex>& vertices, std::vector<TPointF>& out) const {
    out.resize(vertices.size());
    TPointF* q = out.data();
    MapEach(vertices, [&q](TPointF p) { *q++ = p; });
  }

  // The same view at zoom 1: what the drawing measures before zooming.
  TViewTransform Unzoomed() const {
    TViewTransform t = *this;
    t.Zoom = 1;
    return t;
  }

  // The library's thumbnails and sheets: the sign at the library's zoom, 15 units in.
  static TViewTransform LibrarySheet(double zoom, double perspective) { return {zoom, 0, 0, perspective, 15, 15}; }
};
