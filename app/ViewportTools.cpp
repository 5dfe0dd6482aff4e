// The viewport's pointer state machine: press, move, release, paint, snapping, in-place text.
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QSignalBlocker>
#include <QSlider>
#include <algorithm>
#include <numbers>

#include "AppState.h"
#include "MainWindow.h"
#include "QPainterCanvas.h"
#include "Viewport.h"
#include "ViewportCache.h"

namespace {
bool IsSelectingTool() { return ToolMode == MoveTool || ToolMode == RotateTool || ToolMode == ScaleTool; }

// A polyline or polygon is being drawn point by point.
bool DrawsLine(const TDocument& e) {
  return ToolMode == InsertTool &&
         (e.InsertObject->Kind == TShapeKind::Polyline || e.InsertObject->Kind == TShapeKind::Polygon);
}

QString DrawingHint(const TDocument& e) {
  return e.InsertObject->Kind == TShapeKind::Polygon
             ? QStringLiteral("Click to add points to the polygon; double-click or right-click to finish it.")
             : QStringLiteral("Click to add points to the polyline; double-click or right-click to finish it.");
}

bool IsDrawingHint(const QString& text) { return text.startsWith(QLatin1String("Click to add points to the")); }

// In edit mode a band marks the vertices of the open group that lie inside it, and the objects
// they belong to, so that a drag or "Delete points" acts on exactly those. Groups that are not
// open are left alone: the band is for the points being edited.
void MarkVerticesInBand(TDocument& e, const TRectF& band) {
  const TViewTransform view = e.View();
  std::vector<TPointF> points;
  for (auto& group : e.Objects) {
    if (!group->Editable) continue;
    for (auto& o : group->Objects) {
      view.Map(o->Vertices, points);
      const std::size_t n = std::min(points.size(), o->Vertices.size());
      bool any = false;
      for (std::size_t i = 0; i < n; ++i) {
        const TPointF p = points[i];
        if (p.x >= band.Left && p.x <= band.Right && p.y >= band.Top && p.y <= band.Bottom) {
          o->Vertices[i].Marked = true;
          any = true;
        }
      }
      if (!any) continue;
      o->Marked = true;
      o->Status = 2;  // a drag moves the marked vertices, not the whole object
      group->Marked = true;
    }
  }
}
}  // namespace

void TMainWindow::CalculateCoordinates(int x, int y) {
  const int grid = SnapGrid();
  if (grid == 0) {
    MouseX = x;
    MouseY = y;
  } else {
    MouseX = SnapCoordinate(x, grid);
    MouseY = SnapCoordinate(y, grid);
  }
}

void TMainWindow::ViewportMouseDown(Qt::MouseButton button, float x, float y, const QPoint& globalPos,
                                    Qt::KeyboardModifiers modifiers) {
  TDocument& e = *fEngine;
  EndPressStep();  // a release that never came
  // A failed step leaves what it did so far; the press itself never reports.
  try {
    std::int32_t worldID = -1, groupID = -1, objectID = -1, vertexID = -1;
    e.IsOn2DObject(RoundToInt(x), RoundToInt(y), worldID, groupID, objectID, vertexID);
    ContextClick = false;
    fDeselectClick = false;
    const bool left = button == Qt::LeftButton;
    const bool right = button == Qt::RightButton;
    const double zoom = ViewZoom();

    // Shift+click on a selected group takes it out of the selection (in edit mode: the object
    // under the pointer, when no vertex is hit); the rest stays selected and does not move.
    if (IsSelectingTool() && worldID != -1 && left && (modifiers & Qt::ShiftModifier)) {
      TGroup& group = *e.Objects[static_cast<std::size_t>(groupID)];
      TShape* object = objectID >= 0 ? group.Objects[static_cast<std::size_t>(objectID)].get() : nullptr;
      if (!group.Editable && group.Marked) {
        group.UnMark();
        fDeselectClick = true;
      } else if (group.Editable && object && vertexID >= 0 && vertexID < object->GetVertexCount() &&
                 object->Vertices[static_cast<std::size_t>(vertexID)].Marked) {
        object->Vertices[static_cast<std::size_t>(vertexID)].Marked = false;
        fDeselectClick = true;
      } else if (group.Editable && object && object->Marked && vertexID == -1) {
        object->UnMark();
        object->Release();
        group.Marked = std::any_of(group.Objects.begin(), group.Objects.end(), [](const auto& o) { return o->Marked; });
        fDeselectClick = true;
      }
      if (fDeselectClick) {
        Marking = false;
        RepaintViewport();
        return;
      }
    }
    if (IsSelectingTool() && worldID != -1 && left) {
      // What the press and its drag change is one step, and a click that changes nothing none.
      BeginPressStep();
      // A press on a vertex already marked keeps it marked, so that the drag that follows moves
      // it with the other marked vertices; Shift+click takes it out.
      TVertex* pressed = nullptr;
      if (objectID >= 0 && vertexID >= 0 && e.IsEditable(groupID)) {
        TShape& o = *e.Objects[static_cast<std::size_t>(groupID)]->Objects[static_cast<std::size_t>(objectID)];
        if (vertexID < o.GetVertexCount() && o.Vertices[static_cast<std::size_t>(vertexID)].Marked)
          pressed = &o.Vertices[static_cast<std::size_t>(vertexID)];
      }
      e.Grab(x, y);
      if (pressed) pressed->Marked = true;
      if (ToolMode == MoveTool) TDragCache::Of(Viewport).Begin();
      if (e.GetMarkedWorldsCount() == 1) ShowPenWidthOf(groupID);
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
        ShowPopup(CanvasMenu, globalPos);
      }
      if (worldID == 1) {
        if ((objectID != -1 || vertexID != -1) && e.IsEditable(groupID)) ShowPopup(VertexMenu, globalPos);
        if (groupID != -1 && !e.IsEditable(groupID)) {
          const bool marked = e.MarkedLayersExist();
          for (QAction* item : GroupMenuSelectionItems) item->setEnabled(marked);
          ShowPopup(GroupMenu, globalPos);
        }
      }
    }
    if ((PolylineAction->isChecked() || PolygonAction->isChecked()) && ToolMode == InsertTool) {
      if (left) {
        e.AddInsertObjectVertex((MouseX + fEngine->ViewOffsetX) / zoom, (MouseY + fEngine->ViewOffsetY) / zoom, 0);
        StatusText->setText(DrawingHint(e));
      }
      if (right) {
        FinishDrawing(true);
        MoveActionExecute();
      }
    }
    if (!InPlaceTextEdit->isHidden() && left) FinishText();
    if (TextAction->isChecked() && ToolMode == InsertTool && left) {
      InPlaceTextEdit->move(RoundToInt(x), RoundToInt(y));
      InPlaceTextEdit->show();
      InPlaceTextEdit->setText(QStringLiteral("Enter your text here ..."));
      InPlaceTextEdit->selectAll();
      e.SetText(InPlaceTextEdit->text());
      InPlaceTextEdit->setFocus();
      const double wx = (x + fEngine->ViewOffsetX) / zoom;
      const double wy = (y + fEngine->ViewOffsetY) / zoom;
      e.AddInsertObjectVertex(wx, wy, 0);
      e.AddInsertObjectVertex(wx + InPlaceTextEdit->width() / zoom, wy + InPlaceTextEdit->height() / zoom, 0);
      MoveActionExecute();
    }
  } catch (...) {
  }
}

void TMainWindow::ViewportDoubleClick(float, float) {
  // The first click of the pair has already added the point; the second adds nothing more.
  if (!DrawsLine(*fEngine)) return;
  FinishDrawing();
  MoveActionExecute();
}

void TMainWindow::FinishDrawing(bool addPointer) {
  TDocument& e = *fEngine;
  if (IsDrawingHint(StatusText->text())) StatusText->setText(RestingStatusText());
  if (!DrawsLine(e)) return;
  if (addPointer) {
    const double zoom = ViewZoom();
    e.AddInsertObjectVertex((MouseX + e.ViewOffsetX) / zoom, (MouseY + e.ViewOffsetY) / zoom, 0);
  }
  if (e.InsertObject->Vertices.empty()) return;
  e.SimplifyInsertObject();
  // Too few points to draw anything are no object; the right button always commits, as it
  // always has, since its own position is a point.
  const std::size_t need = e.InsertObject->Kind == TShapeKind::Polygon ? 3 : 2;
  if (addPointer || e.InsertObject->Vertices.size() >= need) {
    // The new object is one undo step, and makes the document count as changed.
    e.UpdateUndoList();
    e.AddInsertObject();
  }
  e.ClearInsertObject();
  AfterGeometryChange();
}

void TMainWindow::ViewportMouseMove(Qt::MouseButtons buttons, float x, float y) {
  TDocument& e = *fEngine;
  CalculateCoordinates(RoundToInt(x), RoundToInt(y));
  StatusX->setText(QStringLiteral("X: %1").arg(MouseX));
  StatusY->setText(QStringLiteral("Y: %1").arg(MouseY));
  // Tool bar hints take the status text while the pointer is over them; back over the drawing
  // it says again how to finish the line.
  if (DrawsLine(e) && StatusText->text() != DrawingHint(e)) StatusText->setText(DrawingHint(e));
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
    const bool dragging = !Marking && !ContextClick && !fDeselectClick;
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
      // The viewport keeps the tools' offset and the drawing's in step at any zoom.
      if (moved) Viewport->ScrollBy(LastMouseX - MouseX, LastMouseY - MouseY, false);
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

void TMainWindow::ViewportMouseUp(Qt::MouseButton, float, float) {
  TDocument& e = *fEngine;
  // The release repaints the exact picture the plain way.
  TDragCache::Of(Viewport).End();
  if (IsSelectingTool()) {
    // Only a band the pointer has spread selects: a click without a drag would otherwise mark
    // what touches the empty rectangle at the view's origin.
    if (Marking && fBandSpread) {
      if (e.Get2DActiveLayer() >= 0)
        MarkVerticesInBand(e, e.MarkRect);
      else
        e.MarkArea();
    }
    AfterGeometryChange();
  } else if (ToolMode == PanTool) {
    // Hit testing uses the regions, which must follow the panned view.
    AfterGeometryChange();
  }
  Marking = false;
  fBandSpread = false;
  fDeselectClick = false;
  e.SetMarkRect(TRectF{0, 0, 0, 0});
  EndPressStep();
}

void TMainWindow::BeginPressStep() {
  if (fPressStep) return;
  fEngine->BeginUndoStep();
  fPressStep = true;
}

void TMainWindow::EndPressStep() {
  if (!fPressStep) return;
  fPressStep = false;
  fEngine->EndUndoStep();
}

void TMainWindow::ShowPenWidthOf(std::int32_t groupID) {
  const QSignalBlocker quiet(PenWidthSlider);
  PenWidthSlider->setValue(std::clamp(RoundToInt(fEngine->GetObjectLineWidth(groupID) * 10), 1, 100));
  PenWidthLabel->setText(QLocale().toString(PenWidth(), 'f', 3));
}

void TMainWindow::ViewportPaint(TCanvas& canvas) {
  TDocument& e = *fEngine;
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

void TMainWindow::InPlaceTextChanged() {
  if (!InPlaceTextEdit->isHidden()) fEngine->SetText(InPlaceTextEdit->text());
}

void TMainWindow::FinishText() {
  if (InPlaceTextEdit->isHidden()) return;
  TDocument& e = *fEngine;
  InPlaceTextEdit->hide();
  e.UpdateUndoList();
  e.AddInsertObject();
  e.ClearInsertObject();
  AfterGeometryChange();
}
