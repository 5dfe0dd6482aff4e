// The viewport's pointer state machine: press, move, release, paint, snapping, in-place text.
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QSlider>
#include <numbers>

#include "AppState.h"
#include "MainUnit.h"
#include "QPainterCanvas.h"
#include "Viewport.h"
#include "ViewportCache.h"

namespace {
bool IsSelectingTool() { return ToolMode == MoveTool || ToolMode == RotateTool || ToolMode == ScaleTool; }
}  // namespace

void TMainform::CalculateCoordinates(int x, int y) {
  const int grid = SnapGrid();
  if (grid == 0) {
    MouseX = x;
    MouseY = y;
  } else {
    MouseX = SnapCoordinate(x, grid);
    MouseY = SnapCoordinate(y, grid);
  }
}

void TMainform::ViewportMouseDown(Qt::MouseButton button, float x, float y, const QPoint& globalPos) {
  TVectorEngine& e = *fEngine;
  // A failed step leaves what it did so far; the press itself never reports.
  try {
    std::int32_t worldID = -1, groupID = -1, objectID = -1, vertexID = -1;
    e.IsOn2DObject(RoundToInt(x), RoundToInt(y), worldID, groupID, objectID, vertexID);
    ContextClick = false;
    const bool left = button == Qt::LeftButton;
    const bool right = button == Qt::RightButton;
    const double zoom = ViewZoom();

    if (IsSelectingTool() && worldID != -1 && left) {
      e.UpdateUndoList();
      e.Grab(x, y);
      if (ToolMode == MoveTool) TDragCache::Of(Viewport).Begin();
      if (e.GetMarkedWorldsCount() == 1)
        TrackBar2->setValue(std::clamp(RoundToInt(e.GetObjectLineWidth(groupID) * 10), 1, 100));
      RotationCentre = e.GetRotationCenter();
      RotationCentre.x = RoundToInt(RotationCentre.x / zoom);
      RotationCentre.y = RoundToInt(RotationCentre.y / zoom);
      RotationCentre.z = RoundToInt(RotationCentre.z / zoom);
      RepaintViewport();
    }
    if (IsSelectingTool() && worldID == -1 && left) {
      e.ReleaseObjects();
      e.UnMarkAllObjects();
      RepaintViewport();
    }
    fBandSpread = false;
    if (groupID == -1 && vertexID == -1 && worldID == -1) {
      Marking = true;
      MarkStartX = RoundToInt(x);
      MarkStartY = RoundToInt(y);
    } else {
      Marking = false;
    }
    if (IsSelectingTool() && right) {
      PopupGroupID = groupID;
      PopupWorldID = worldID;
      PopupObjectID = objectID;
      PopupVertexID = vertexID;
      ContextClick = true;
      if (worldID == -1) {
        UpdateActions();
        ShowPopup(EditPopupMenu2, globalPos);
      }
      if (worldID == 1) {
        if ((objectID != -1 || vertexID != -1) && e.IsEditable(groupID)) ShowPopup(PopupMenu1, globalPos);
        if (groupID != -1 && !e.IsEditable(groupID)) {
          const bool marked = e.MarkedLayersExist();
          for (QAction* item : EditPopupFirstItems) item->setEnabled(marked);
          ShowPopup(EditPopupMenu, globalPos);
        }
      }
    }
    if ((PolylineAction->isChecked() || PolygonAction->isChecked()) && ToolMode == InsertTool) {
      if (left)
        e.AddInsertObjectVertex((MouseX + fEngine->ViewOffsetX) / zoom, (MouseY + fEngine->ViewOffsetY) / zoom, 0);
      if (right) {
        e.AddInsertObjectVertex((MouseX + fEngine->ViewOffsetX) / zoom, (MouseY + fEngine->ViewOffsetY) / zoom, 0);
        e.SimplifyInsertObject();
        // The new object is one undo step, and makes the document count as changed.
        e.UpdateUndoList();
        e.AddInsertObject();
        e.ClearInsertObject();
        AfterGeometryChange();
        MoveActionExecute();
      }
    }
    if (!Edit1->isHidden() && left) FinishText();
    if (TextAction->isChecked() && ToolMode == InsertTool && left) {
      Edit1->move(RoundToInt(x), RoundToInt(y));
      Edit1->show();
      Edit1->setText(QStringLiteral("Enter your text here ..."));
      Edit1->selectAll();
      e.SetText(Edit1->text());
      Edit1->setFocus();
      const double wx = (x + fEngine->ViewOffsetX) / zoom;
      const double wy = (y + fEngine->ViewOffsetY) / zoom;
      e.AddInsertObjectVertex(wx, wy, 0);
      e.AddInsertObjectVertex(wx + Edit1->width() / zoom, wy + Edit1->height() / zoom, 0);
      MoveActionExecute();
    }
  } catch (...) {
  }
}

void TMainform::PaintBox1MouseMove(Qt::MouseButtons buttons, float x, float y) {
  TVectorEngine& e = *fEngine;
  CalculateCoordinates(RoundToInt(x), RoundToInt(y));
  Label1->setText(QStringLiteral("X: %1").arg(MouseX));
  Label2->setText(QStringLiteral("Y: %1").arg(MouseY));
  if (e.RenderEffectsAllowed()) {
    // The engine repaints when the pointer comes onto a group; leaving one must repaint too.
    const std::int32_t hovered = e.GetLayerID();
    e.RenderEffects(RoundToInt(x), RoundToInt(y));
    if (e.GetLayerID() != hovered) RepaintViewport();
  }
  std::int32_t worldID = -1, groupID = -1, objectID = -1, vertexID = -1;
  e.IsOn2DObject(RoundToInt(x), RoundToInt(y), worldID, groupID, objectID, vertexID);
  Viewport->setCursor(worldID != -1 ? Qt::PointingHandCursor : Qt::ArrowCursor);

  if (buttons & Qt::LeftButton) {
    const std::int32_t dx = MouseX - LastMouseX;
    const std::int32_t dy = MouseY - LastMouseY;
    const bool moved = dx != 0 || dy != 0;
    const double zoom = ViewZoom();
    const bool dragging = !Marking && !ContextClick;
    if (ToolMode == MoveTool && dragging) {
      Viewport->setCursor(Qt::PointingHandCursor);
      if (moved) {
        e.Move(dx / zoom, dy / zoom);
        RepaintViewport();
      }
    } else if (ToolMode == RotateTool && dragging) {
      Viewport->setCursor(Qt::PointingHandCursor);
      if (moved) {
        const float angle = static_cast<float>(dx) * std::numbers::pi_v<float> / 180.0f;
        e.Rotate(angle, RotationCentre);
        RepaintViewport();
      }
    } else if (ToolMode == ScaleTool && dragging) {
      Viewport->setCursor(Qt::PointingHandCursor);
      if (moved) {
        e.Scale(dx / 100.0 + 1, dy / 100.0 + 1);
        RepaintViewport();
      }
    } else if (ToolMode == PanTool) {
      Viewport->setCursor(Qt::PointingHandCursor);
      if (moved) {
        fEngine->ViewOffsetX += LastMouseX - MouseX;
        fEngine->ViewOffsetY += LastMouseY - MouseY;
        e.SetOffset(RoundToInt(-fEngine->ViewOffsetX / zoom), RoundToInt(-fEngine->ViewOffsetY / zoom));
        e.SetZoom(zoom);
        RepaintViewport();
      }
    } else if (ToolMode == MoveTool && Marking) {
      Viewport->setCursor(Qt::ArrowCursor);
      e.SetMarkRect(
          TRectF{static_cast<float>(std::min(MarkStartX, MouseX)), static_cast<float>(std::min(MarkStartY, MouseY)),
                 static_cast<float>(std::max(MarkStartX, MouseX)), static_cast<float>(std::max(MarkStartY, MouseY))});
      fBandSpread = true;
      RepaintViewport();
    }
  }
  if (ToolMode == InsertTool) RepaintViewport();
  LastMouseX = MouseX;
  LastMouseY = MouseY;
}

void TMainform::ViewportMouseUp(Qt::MouseButton, float, float) {
  TVectorEngine& e = *fEngine;
  // The release repaints the exact picture the plain way.
  TDragCache::Of(Viewport).End();
  if (IsSelectingTool()) {
    // Only a band the pointer has spread selects: a click without a drag would otherwise mark
    // what touches the empty rectangle at the view's origin.
    if (Marking && fBandSpread) e.MarkArea();
    AfterGeometryChange();
  } else if (ToolMode == PanTool) {
    // Hit testing uses the regions, which must follow the panned view.
    AfterGeometryChange();
  }
  Marking = false;
  fBandSpread = false;
  e.SetMarkRect(TRectF{0, 0, 0, 0});
}

void TMainform::ViewportPaint(TCanvas& canvas) {
  TVectorEngine& e = *fEngine;
  e.SetZoom(ViewZoom());
  e.SetOffset(e.GetOffsetX(), e.GetOffsetY());
  if (ToolMode == InsertTool) {
    e.RenderInsertions(MouseX, MouseY);
    return;
  }
  // During a Move drag the parts that stay are drawn from the drag's layers.
  if (auto* painted = dynamic_cast<TQPainterCanvas*>(&canvas))
    if (ToolMode == MoveTool &&
        TDragCache::Of(Viewport).Paint(e, painted->Painter(), canvas, Viewport->size(), Viewport->devicePixelRatioF()))
      return;
  e.Render();
}

void TMainform::Edit1Change() {
  if (!Edit1->isHidden()) fEngine->SetText(Edit1->text());
}

void TMainform::FinishText() {
  if (Edit1->isHidden()) return;
  TVectorEngine& e = *fEngine;
  Edit1->hide();
  e.UpdateUndoList();
  e.AddInsertObject();
  e.ClearInsertObject();
  AfterGeometryChange();
}
