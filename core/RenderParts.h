// The document's picture in its parts, in the order the whole is drawn: background, each group,
// then the overlays. A viewport may keep some parts as images while others change.
#pragma once

#include "Canvas.h"
#include "Document.h"

// The background picture, placed in the world under the drawing.
void RenderBackground(const TDocument& engine, TCanvas& canvas);
// One group's objects with their markers, and its selection frame when it is marked.
void RenderGroup(TGroup& group, TCanvas& canvas);
// The hover frame and the marquee, drawn above every group.
void RenderOverlays(const TDocument& engine, TCanvas& canvas);
