// One tool of the viewport: what a press, a drag, a release and a paint do while it is chosen.
#pragma once

#include <qnamespace.h>

#include <cstdint>

class TCanvas;
class TMainWindow;
class TTools;

// What the hit test found under the pointer; -1 where it found nothing.
struct THit {
  std::int32_t World = -1, Group = -1, Object = -1, Vertex = -1;
};

// A press on the drawing, where it was and what lay under it.
struct TToolPress {
  Qt::MouseButton Button = Qt::NoButton;
  float X = 0, Y = 0;
  Qt::KeyboardModifiers Modifiers;
  THit Hit;
  bool Left() const { return Button == Qt::LeftButton; }
  bool Right() const { return Button == Qt::RightButton; }
};

// What a press started, until the release. A press can change the tool (the right button
// finishing a line, a click placing text), and the drag that follows belongs to the new tool, so
// this is kept beside the tools rather than in the one that was pressed.
struct TPressState {
  // The press was on empty drawing: a drag spreads a band from the mark start.
  bool Marking = false;
  std::int32_t MarkStartX = 0, MarkStartY = 0;
  // The band was drawn by a drag since the last press.
  bool BandSpread = false;
  // A Shift+click took something out of the selection: the drag that follows moves nothing.
  bool DeselectClick = false;
  // The right button opened a popup: the drag that follows moves nothing.
  bool ContextClick = false;
};

class TTool {
 public:
  TTool(TMainWindow& window, TTools& tools) : fWindow(window), fTools(tools) {}
  virtual ~TTool() = default;
  TTool(const TTool&) = delete;
  TTool& operator=(const TTool&) = delete;

  // Move, rotate and scale select what they act on by clicking and by a band.
  virtual bool Selects() const { return false; }
  // The drawing and text tools show the object being inserted instead of the drawing's own paint.
  virtual bool Inserts() const { return false; }

  // The press, before the window notes what it started: false when the press is done with.
  virtual bool Pick(const TToolPress&) { return true; }
  // The press, after the window noted what it started.
  virtual void Press(const TToolPress&) {}
  // The pointer moved by (dx, dy) snapped pixels with the left button held.
  virtual void Drag(std::int32_t, std::int32_t) {}
  // After every move of the pointer, held buttons or not.
  virtual void Moved() {}
  virtual void Release() {}
  // A double-click of the left button; false lets it count as a press.
  virtual bool DoubleClick() { return false; }
  // Paints the viewport in the tool's own way; false leaves it to the document.
  virtual bool Paint(TCanvas&) { return false; }

 protected:
  TMainWindow& fWindow;
  TTools& fTools;
};
