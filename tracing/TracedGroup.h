// Turning a finished trace into one document group: the editor's Insert and the command-line
// trace both call InsertTrace, so both write the same objects.
#pragma once

#include <QPointF>
#include <QRectF>
#include <memory>
#include <vector>

#include "Types.h"

class TDocument;
class TGroup;
struct TTraceResult;

// Where the trace lands in the world.
struct TTracePlacement {
  // False: the traced picture's top-left corner lies at the world origin, one world unit a
  // pixel of the traced (cropped and scaled) picture, as a picture opened for tracing always
  // was. True: every point lands over the pixel of the whole picture it was traced from, so a
  // window lands over its own part of the picture: pixel (px, py) of the whole picture covers
  // world Origin + (px, py) * WorldPerPixel.
  bool OverPicture = false;
  QPointF Origin{0, 0};
  double WorldPerPixel = 1.0;
};

struct TTracedGroupOptions {
  TTracePlacement Placement;
  // No page rectangle under the ink, and holes are real holes: each ink outline is joined to
  // the outlines of the paper inside it by zero-width bridges, holes running the other way
  // round, so the even-odd and the non-zero rule both leave them empty.
  bool Transparent = false;
};

// One ring of a trace: its points and colour, in painting order.
struct TTracedRing {
  TAlphaColor Color = 0;
  std::vector<QPointF> Points;
};

// The ink rings of a trace with the paper rings inside them joined in as holes; paper rings
// that lie in no ink ring (the paper around the ink) are left out. Rings come in painting
// order, every ring after the rings that contain it.
std::vector<TTracedRing> InkWithHoles(const std::vector<TTracedRing>& rings, TAlphaColor paper);

// The rings of a finished trace, moved to where they land.
std::vector<TTracedRing> PlacedRings(const TTraceResult& trace, const TTracePlacement& placement);

// The rectangle the traced picture covers in the world.
QRectF PlacedPage(const TTraceResult& trace, const TTracePlacement& placement);

// The group: the page rectangle in the paper's colour unless transparent, then the polygons in
// painting order. Polygons have no outline (pen width 0), since a trace is all fill.
std::unique_ptr<TGroup> TracedGroup(const TTraceResult& trace, const TTracedGroupOptions& options);

// Puts the trace into the document as one new group, the only one selected, after taking an undo
// step; the document's view is left as it is. False, with the document untouched, when the group
// would be empty (a transparent trace of paper alone).
bool InsertTrace(TDocument& document, const TTraceResult& trace, const TTracedGroupOptions& options);
