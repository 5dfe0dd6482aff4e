// The tools that insert a new object: a polyline or polygon drawn point by point, and text
// typed in place. The object being inserted is shown in place of the drawing while one is chosen.
#pragma once

#include <QString>

#include "Tool.h"

class TInsertTool : public TTool {
 public:
  using TTool::TTool;
  bool Inserts() const override { return true; }
  // The object being inserted follows the pointer.
  void Moved() override;
  bool Paint(TCanvas& canvas) override;
};

// Polylines and polygons (and the hatched area, which it places in one go).
class TDrawTool : public TInsertTool {
 public:
  using TInsertTool::TInsertTool;
  // The left button adds a point at the pointer; the right one adds its position and finishes.
  void Press(const TToolPress& press) override;
  // Tool bar hints take the status text while the pointer is over them; back over the drawing
  // it says again how to finish the line.
  void Moved() override;
  // Finishes the line being drawn; the first click of the pair has already added the point.
  bool DoubleClick() override;
  // Commits the polyline or polygon being drawn, if any; one with too few points to draw
  // anything is dropped. addPointer adds the pointer's position as its last point first.
  void Finish(bool addPointer = false);

 private:
  // A polyline or polygon is being drawn point by point.
  bool DrawsLine() const;
  QString Hint() const;
};

// Text typed into a field over the viewport, where the click was.
class TTextTool : public TInsertTool {
 public:
  using TInsertTool::TInsertTool;
  // Opens the typing field at view pixel (x, y), with the new object's corners under it.
  void Start(float x, float y);
  // The typed text becomes the new object's text.
  void TextChanged();
  // Inserts the typed text as an object and hides the field; nothing while it is hidden.
  void Finish();
};
