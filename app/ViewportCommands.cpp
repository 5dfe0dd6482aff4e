// Viewport commands: damaged area, hieroglyphic group, scaling to points, clear offset, popups.
#include <QMenu>

#include "MainWindow.h"
#include "Tools.h"

void TMainWindow::HatchActionExecute() {
  TDocument& e = *fEngine;
  SelectTool(HatchAction, fTools->Draw);  // the area is placed at once; the move tool follows
  e.SetInsertObjectKind(1);
  e.UnMarkAllObjects();
  e.SetBrushColor(0xFFD3D3D3u);
  const double ox = fEngine->ViewOffsetX / ViewZoom();
  const double oy = fEngine->ViewOffsetY / ViewZoom();
  e.AddInsertObjectVertex(ox + 10, oy + 10, 0);
  e.AddInsertObjectVertex(ox + 250, oy + 10, 0);
  e.AddInsertObjectVertex(ox + 250, oy + 250, 0);
  e.AddInsertObjectVertex(ox + 10, oy + 250, 0);
  e.SimplifyInsertObject();
  {
    // The area is one undo step, and makes the document count as changed.
    const TUndoStep step(e);
    e.AddInsertObject();
  }
  e.ClearInsertObject();
  MoveActionExecute();
  e.SetBrushColor(BrushColor());
}

void TMainWindow::CreateGroupActionExecute() {
  TDocument& e = *fEngine;
  if (!e.MarkedLayersExist()) return;
  const double zoom = ViewZoom();
  // The bounds' width and height hold the largest x and y.
  const TRectF b = e.GetMarkedLayersBounds();
  const double w = b.Width() - b.Left;
  const double h = b.Height() - b.Top;
  if (w <= 0 && h <= 0) return;
  const TUndoStep step(e);
  const double s = w > h ? 450 / (w / zoom) : 450 / (h / zoom);
  e.Scale(s, s);
  const TRectF moved = e.GetMarkedLayersBounds();
  e.Move(b.Left / zoom - moved.Left / zoom, b.Top / zoom - moved.Top / zoom);
}

void TMainWindow::ScaleToPoints(double points) {
  TDocument& e = *fEngine;
  if (!e.MarkedLayersExist()) return;
  bool heights = false;
  for (std::int32_t i = 0; i < e.GetObjectCount(); ++i)
    if (e.IsMarked(i) && e.ObjectHeightExists(i)) heights = true;
  double m = 0;
  for (std::int32_t i = 0; i < e.GetObjectCount(); ++i)
    if (e.IsMarked(i)) m = std::max(m, heights ? e.GetObjectHeight(i) : e.GetObjectWidth(i));
  if (!(m > 0)) return;
  const TUndoStep step(e);
  e.Scale(points / m, points / m);
}

void TMainWindow::RescaleByValue(float v) { ScaleToPoints(v); }

void TMainWindow::ClearOffset() {
  fEngine->ViewOffsetX = 0;
  fEngine->ViewOffsetY = 0;
  fEngine->SetOffset(0, 0);
  ViewChanged();
}

void TMainWindow::ShowPopup(QMenu* menu, const QPoint& globalPos) { menu->popup(globalPos); }
