// The tools that select by clicking and by a band and act on the selection by a drag: move,
// rotate and scale.
#pragma once

#include "Records.h"
#include "Tool.h"

class TSelectTool : public TTool {
 public:
  using TTool::TTool;
  bool Selects() const override { return true; }
  // Shift+click takes out of the selection; a click on a group grabs it, on empty drawing
  // clears the selection.
  bool Pick(const TToolPress& press) override;
  // A band the pointer spread selects what lies in it.
  void Release() override;

 protected:
  // A group was grabbed by the press: the drag that follows acts on the selection.
  virtual void Grabbed() {}
  // The drag acts on the selection: the press grabbed something, and neither opened a popup nor
  // took something out of the selection.
  bool Dragging() const;
};

class TMoveTool : public TSelectTool {
 public:
  using TSelectTool::TSelectTool;
  // Moves the selection, or spreads the band from a press on empty drawing.
  void Drag(std::int32_t dx, std::int32_t dy) override;
  // During a drag the parts that stay are drawn from the drag's layers.
  bool Paint(TCanvas& canvas) override;

 protected:
  void Grabbed() override;
};

class TRotateTool : public TSelectTool {
 public:
  using TSelectTool::TSelectTool;
  // A degree per pixel across, about the centre the press found.
  void Drag(std::int32_t dx, std::int32_t dy) override;
  const TVertex& Centre() const { return fCentre; }

 protected:
  void Grabbed() override;

 private:
  // The selection's centre at the press, in world units at this zoom's rounding.
  TVertex fCentre{};
};

class TScaleTool : public TSelectTool {
 public:
  using TSelectTool::TSelectTool;
  // A percent per pixel, across and down separately.
  void Drag(std::int32_t dx, std::int32_t dy) override;
};
