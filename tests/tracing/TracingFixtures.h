// Small pictures and helpers shared by the tracer's tests.
#pragma once

#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>

#include "Tracer.h"

// A white picture with the given black rectangles (inclusive pixel ranges).
inline QImage WhitePicture(int w, int h) {
  QImage img(w, h, QImage::Format_RGB32);
  img.fill(Qt::white);
  return img;
}

inline void FillBlack(QImage& img, int x0, int y0, int x1, int y1) {
  for (int y = y0; y <= y1; ++y)
    for (int x = x0; x <= x1; ++x) img.setPixel(x, y, 0xff000000u);
}

// Traces the whole picture with these settings.
inline TTraceResult TraceWhole(TTraceSettings settings, const QImage& img, const TTraceProgress& progress = {}) {
  settings.SetWindow(0, 0, img.width(), img.height());
  return Trace(img, settings, progress);
}

struct TExtent {
  int minX, minY, maxX, maxY;
};

inline TExtent ExtentOf(const TTraceResult& t, int obj) {
  TExtent e{INT32_MAX, INT32_MAX, INT32_MIN, INT32_MIN};
  for (int v = 0; v < t.GetVertexCount(obj); ++v) {
    e.minX = std::min(e.minX, t.GetVertex_X(obj, v));
    e.maxX = std::max(e.maxX, t.GetVertex_X(obj, v));
    e.minY = std::min(e.minY, t.GetVertex_Y(obj, v));
    e.maxY = std::max(e.maxY, t.GetVertex_Y(obj, v));
  }
  return e;
}
