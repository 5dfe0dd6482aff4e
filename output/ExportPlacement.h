// Where every export places the drawing on its page, as a mapping of the unchanged document.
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

// An export leaves nothing selected when it ends, also when it fails: the groups, or while a
// group is open the shapes, lose their marks; the vertices keep theirs.
class TExportEnd {
 public:
  explicit TExportEnd(TDocument& document) : fDocument(document) {}
  ~TExportEnd();
  TExportEnd(const TExportEnd&) = delete;
  TExportEnd& operator=(const TExportEnd&) = delete;

 private:
  TDocument& fDocument;
};

// Where an export puts the drawing: just right of and below the page's origin, behind a margin
// of twice the widest pen, the document itself left as it is. A selection's export places the
// selected groups, whose vertices move by the rule a drag of the selection follows. The page
// exports (PDF, EPS) turn the placed drawing upside down within their page.
class TExportPlacement {
 public:
  enum class TScope { Document, Selection };
  explicit TExportPlacement(const TDocument& document, TScope scope = TScope::Document);

  // The pen margin m.
  double Margin() const { return fMargin; }
  // Width and height of the text exports: the placed drawing's region's right and bottom (or
  // the lowest text's tails) plus m.
  double OutputWidth() const;
  double OutputHeight() const;
  // Width and height in whole pixels of the picture exports: Round(largest X + m), likewise Y.
  int PictureWidth() const;
  int PictureHeight() const;
  bool SelectionOnly() const { return fScope == TScope::Selection; }
  // The same placement turned upside down within a page of the given height, for a y axis that
  // points up: every point keeps its distance from the page's top.
  TExportPlacement Flipped(double pageHeight) const;

  // The shape's points in the export, less those without a finite place, which no export writes.
  // out belongs to the caller, who may reuse it from shape to shape: an export maps every shape.
  void Map(const TGroup& group, const TShape& shape, std::vector<TPointF>& out) const;
  std::vector<TPointF> Map(const TGroup& group, const TShape& shape) const;
  // The view box of the placed drawing (or selection), texts down to their tails.
  TViewExtent Extent() const;

 private:
  // How a shape's vertices move: all, none, or the marked ones.
  enum class TMove { All, None, Marked };
  TMove MoveOf(const TGroup& group, const TShape& shape) const;
  // The shape's points into out, in one pass; those without a finite place only if KeepUnplaced.
  template <bool KeepUnplaced>
  void Place(const TGroup& group, const TShape& shape, std::vector<TPointF>& out) const;
  TViewExtent MeasureExtent() const;

  const TDocument& fDocument;
  TScope fScope;
  TViewTransform fView;
  double fDx = 0, fDy = 0, fMargin = 0;
  bool fFlipped = false;
  double fAxis = 0;
  TRectF fRegion;
  TViewExtent fExtent;  // of the upright placement
};
