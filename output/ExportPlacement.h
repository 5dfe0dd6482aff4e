// The temporary placement that every export runs around its output, undone by a guard.
#pragma once

#include <vector>

#include "Document.h"

// The view-space box of a set of groups (smallest and largest X and Y of their vertices).
struct TViewExtent {
  double MinX = 0, MinY = 0, MaxX = 0, MaxY = 0;
};

// All groups, or only the marked ones, texts down to the tails of their letters. Groups and objects without vertices,
// and vertices without a finite view position, add nothing; with nothing left the extent is all zero.
TViewExtent ExportExtent(const TDocument& engine, bool markedOnly);

// The shape's points in the view, less those without a finite view position, which no export
// writes.
std::vector<TPointF> MapForExport(const TShape& o, const TViewTransform& view);

// Whether the engine's zoom carries a vertex that has a finite view position at zoom 1 beyond
// the 32-bit float range in which view positions are kept.
bool ZoomOverflowsView(const TDocument& engine);

// Moves the marked groups (the engine's Move), or every group whole, by (x, y) world units.
void MoveGroups(TDocument& engine, double x, double y, bool markedOnly);

// What a placement changes besides the marks: the vertices (with their marks), the regions and
// the groups' Modified flags. Moving by d and back by -d is not exact in floating point, and a
// non-finite shift would spoil every vertex, so the export puts the saved values back instead.
class TGeometrySnapshot {
 public:
  explicit TGeometrySnapshot(const TDocument& engine);
  // Puts every saved value back; the snapshot is spent afterwards.
  void Restore(TDocument& engine) noexcept;

 private:
  struct TGroupState {
    bool Modified = false;
    TRectF Region;
    // Every object's vertices end to end: an export changes no vertex count, and one array
    // costs nothing per object, which matters for documents of many small objects.
    std::vector<TVertex> Vertices;
    std::vector<TRectF> Regions;
  };
  std::vector<TGroupState> fGroups;
  TRectF fRegion;
};

// Places the drawing just right of and below the view origin with a pen margin; the
// destructor puts the document back as it was, with nothing selected, on every path out.
class TExportPlacement {
 public:
  enum class TScope { Document, Selection };
  explicit TExportPlacement(TDocument& engine, TScope scope = TScope::Document);
  ~TExportPlacement();
  TExportPlacement(const TExportPlacement&) = delete;
  TExportPlacement& operator=(const TExportPlacement&) = delete;

  // The pen margin m.
  double Margin() const { return fMargin; }
  // Width and height of the text exports: the document region's right and bottom (or the
  // lowest text's tails) plus m.
  double OutputWidth() const;
  double OutputHeight() const;
  // Width and height in whole pixels of the picture exports: Round(largest X + m), likewise Y.
  int PictureWidth() const;
  int PictureHeight() const;
  bool SelectionOnly() const { return fScope == TScope::Selection; }

 private:
  TDocument& fEngine;
  TScope fScope;
  TGeometrySnapshot fSnapshot;
  double fDx = 0, fDy = 0, fMargin = 0;
};

// Turns every vertex upside down within a page of the given height, so that the drawing stands
// upright in an upward y axis at the place it has in the other exports; the destructor puts the
// saved y values back.
class TVerticalFlip {
 public:
  TVerticalFlip(TDocument& engine, double pageHeight);
  ~TVerticalFlip();
  TVerticalFlip(const TVerticalFlip&) = delete;
  TVerticalFlip& operator=(const TVerticalFlip&) = delete;

 private:
  TDocument& fEngine;
  std::vector<double> fY;
};
