// Turns a glyph outline into fillable polygons whose holes are joined by zero-width bridges.
#pragma once

#include <QPainterPath>
#include <QPointF>
#include <vector>

using TOutline = std::vector<QPointF>;

// Flattens the curves to within Tolerance, resolves overlapping contours and returns one polygon
// per filled region, each hole bridged into its region so that an even-odd or a non-zero fill
// of the single polygon shows the background through it.
std::vector<TOutline> GlyphPolygons(const QPainterPath& Path, double Tolerance);
