// The temporary placement that every export runs around its output, undone by a guard.
#pragma once

#include "VCore.h"

// The view-space box of a set of groups (smallest and largest X and Y of their vertices).
struct TViewExtent {
  double MinX = 0, MinY = 0, MaxX = 0, MaxY = 0;
};

// All groups, or only the marked ones; a group without objects counts as the point (0, 0).
TViewExtent ExportExtent(const TVectorEngine& engine, bool markedOnly);

// Moves the marked groups (the engine's Move), or every group whole, by (x, y) world units.
void MoveGroups(TVectorEngine& engine, double x, double y, bool markedOnly);

// Places the drawing just right of and below the view origin with a pen margin; the
// destructor moves it back, rebuilds the regions and clears the selection, on every path out.
class TExportPlacement {
 public:
  enum class TScope { Document, Selection };
  explicit TExportPlacement(TVectorEngine& engine, TScope scope = TScope::Document);
  ~TExportPlacement();
  TExportPlacement(const TExportPlacement&) = delete;
  TExportPlacement& operator=(const TExportPlacement&) = delete;

  // The pen margin m.
  double Margin() const { return fMargin; }
  // Width and height of the text exports: the document region's right and bottom plus m.
  double OutputWidth() const;
  double OutputHeight() const;
  // Width and height in whole pixels of the picture exports: Round(largest X + m), likewise Y.
  int PictureWidth() const;
  int PictureHeight() const;
  bool SelectionOnly() const { return fScope == TScope::Selection; }

 private:
  TVectorEngine& fEngine;
  TScope fScope;
  double fDx = 0, fDy = 0, fMargin = 0;
};

// Reflects every vertex about the horizontal centre line of the drawing's view extent, so that
// the drawing stands upright in an upward y axis; the destructor reflects it back.
class TVerticalFlip {
 public:
  explicit TVerticalFlip(TVectorEngine& engine);
  ~TVerticalFlip();
  TVerticalFlip(const TVerticalFlip&) = delete;
  TVerticalFlip& operator=(const TVerticalFlip&) = delete;

 private:
  void Reflect();
  TVectorEngine& fEngine;
  double fAxis = 0;
};
