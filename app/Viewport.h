// The viewport: a white widget that draws the document and hands pointer events to the window.
// Beside it sit two scroll bars; they show and set the engine's view offsets, never keep their own.
#pragma once

#include <QPointF>
#include <QWidget>
#include <cstdint>

class QScrollBar;
class TMainWindow;

class TViewport : public QWidget {
 public:
  explicit TViewport(TMainWindow* window);

  // The snapping grid overlay: 0 hides it.
  void SetGrid(int spacing);
  int Grid() const { return fGrid; }

  // The viewport with its scroll bars, for the window's layout.
  QWidget* Area() const { return fArea; }
  QScrollBar* HorizontalBar() const { return fHBar; }
  QScrollBar* VerticalBar() const { return fVBar; }

  // Shows the view at pixel offsets (x, y): the tools' offset, the engine's offset, the regions
  // and the hover follow. The hover is left for the end of a drag when hover is false.
  void ScrollTo(int x, int y, bool hover = true);
  void ScrollBy(int dx, int dy, bool hover = true);
  // Sets the zoom bar to percent (clamped to its range) keeping the world point under the view
  // pixel `at` where it is.
  void ZoomAbout(int percent, QPointF at);
  // The zoom bar's value one wheel notch in (steps > 0) or out from percent, in its range.
  static int ZoomStep(int percent, int steps);
  // Steps the zoom in (steps > 0) or out about the view's centre: the "+" and "-" buttons and keys.
  void ZoomStepAboutCentre(int steps);
  // Zooms and scrolls so the whole drawing shows; an empty drawing changes nothing.
  void ZoomToFit();

  // The drawing changed shape or was replaced: the scroll bars' extent is measured again and the
  // hover is taken from what now lies under the pointer.
  void DrawingChanged();
  // Another document took the drawing's place: no hover is left on a group of the old one.
  void DrawingReplaced();
  // Brings the scroll bars to the engine's offsets, zoom and the drawing's extent.
  void FollowView();
  // The hover frame: set from the regions at the pointer while it is over the viewport, else none.
  void RefreshHover();

 protected:
  bool event(QEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;
  void leaveEvent(QEvent* event) override;

 private:
  // The drawing's extent in world units; false for an empty drawing.
  bool WorldExtent(double& left, double& top, double& right, double& bottom);
  void BarMoved();

  TMainWindow* fWindow;
  int fGrid = 0;
  QWidget* fArea;
  QScrollBar* fHBar;
  QScrollBar* fVBar;
  // The pointer, while it is over the viewport.
  bool fPointerInside = false;
  QPointF fPointer;
  // Middle-button panning: the last pointer position of the drag.
  bool fPanning = false;
  QPoint fPanLast;
  // The pixel offset a scroll last showed, and what it asked for beyond that.
  QPoint fShownOffset, fOffsetRest;
  // Wheel rotation not yet amounting to a notch (high-resolution wheels and touchpads).
  int fZoomWheelRest = 0;
  // The last zoom about a point: where, the world point kept there, and the offsets it left.
  QPointF fZoomAt{-1e9, -1e9}, fZoomWorld;
  QPoint fZoomOffset;
  // The measured extent and what it was measured for.
  bool fExtentValid = false, fExtentAny = false;
  std::uint64_t fExtentState = 0;
  std::int32_t fExtentCount = -1;
  double fExtent[4] = {0, 0, 0, 0};
};
