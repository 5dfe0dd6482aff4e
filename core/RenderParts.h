// The document's picture in its parts, in the order the whole is drawn: background, each group,
// then the overlays. A viewport may keep some parts as images while others change.
#pragma once

#include <vector>

#include "Canvas.h"
#include "Document.h"

// The background picture, placed in the world under the drawing.
void RenderBackground(const TDocument& engine, TCanvas& canvas);
// One group's objects with their markers, and its selection frame when it is marked; points is
// the caller's buffer for the mapped points, reused from group to group.
void RenderGroup(TGroup& group, TCanvas& canvas, const TViewTransform& view, std::vector<TPointF>& points);
inline void RenderGroup(TGroup& group, TCanvas& canvas, const TViewTransform& view) {
  std::vector<TPointF> points;
  RenderGroup(group, canvas, view, points);
}
// The hover frame and the marquee, drawn above every group.
void RenderOverlays(const TDocument& engine, TCanvas& canvas);
