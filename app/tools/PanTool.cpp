// Panning the view with the left button.
#include "PanTool.h"

#include "MainWindow.h"
#include "Viewport.h"

void TPanTool::Drag(std::int32_t dx, std::int32_t dy) {
  fWindow.Viewport->setCursor(Qt::PointingHandCursor);
  // The viewport keeps the tools' offset and the drawing's in step at any zoom; the regions wait
  // for the release.
  if (dx != 0 || dy != 0) fWindow.Viewport->ScrollBy(-dx, -dy, false);
}

void TPanTool::Release() { fWindow.ViewChanged(); }
