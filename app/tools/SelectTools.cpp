// Move, rotate and scale: selecting by click and band, and the drag that acts on the selection.
#include "SelectTools.h"

#include <algorithm>
#include <numbers>

#include "EditVertices.h"
#include "MainWindow.h"
#include "QPainterCanvas.h"
#include "Tools.h"
#include "Viewport.h"
#include "ViewportCache.h"

bool TSelectTool::Pick(const TToolPress& press) {
  TDocument& e = fWindow.Engine();
  const THit& hit = press.Hit;
  TPressState& state = fTools.Press;
  // Shift+click on a selected group takes it out of the selection (in edit mode: the object
  // under the pointer, when no vertex is hit); the rest stays selected and does not move.
  if (hit.World != -1 && press.Left() && (press.Modifiers & Qt::ShiftModifier)) {
    TGroup& group = *e.Objects[static_cast<std::size_t>(hit.Group)];
    TShape* object = hit.Object >= 0 ? group.Objects[static_cast<std::size_t>(hit.Object)].get() : nullptr;
    if (!group.Editable && group.Marked) {
      group.UnMark();
      state.DeselectClick = true;
    } else if (group.Editable && object && hit.Vertex >= 0 && hit.Vertex < object->GetVertexCount() &&
               object->Vertices[static_cast<std::size_t>(hit.Vertex)].Marked) {
      object->Vertices[static_cast<std::size_t>(hit.Vertex)].Marked = false;
      state.DeselectClick = true;
    } else if (group.Editable && object && object->Marked && hit.Vertex == -1) {
      object->UnMark();
      object->Release();
      group.Marked = std::any_of(group.Objects.begin(), group.Objects.end(), [](const auto& o) { return o->Marked; });
      state.DeselectClick = true;
    }
    if (state.DeselectClick) {
      state.Marking = false;
      fWindow.RepaintViewport();
      return false;
    }
  }
  if (hit.World != -1 && press.Left()) {
    // What the press and its drag change is one step, and a click that changes nothing none.
    fWindow.BeginPressStep();
    // A press on a vertex already marked keeps it marked, so that the drag that follows moves
    // it with the other marked vertices; Shift+click takes it out.
    TVertex* pressed = nullptr;
    if (hit.Object >= 0 && hit.Vertex >= 0 && e.IsEditable(hit.Group)) {
      TShape& o = *e.Objects[static_cast<std::size_t>(hit.Group)]->Objects[static_cast<std::size_t>(hit.Object)];
      if (hit.Vertex < o.GetVertexCount() && o.Vertices[static_cast<std::size_t>(hit.Vertex)].Marked)
        pressed = &o.Vertices[static_cast<std::size_t>(hit.Vertex)];
    }
    e.Grab(press.X, press.Y);
    if (pressed) pressed->Marked = true;
    if (e.GetMarkedWorldsCount() == 1) fWindow.ShowPenWidthOf(hit.Group);
    Grabbed();
    fWindow.RepaintViewport();
  }
  if (hit.World == -1 && press.Left()) {
    e.ReleaseObjects();
    e.UnMarkAllObjects();
    fWindow.RepaintViewport();
  }
  return true;
}

bool TSelectTool::Dragging() const {
  const TPressState& state = fTools.Press;
  return !state.Marking && !state.ContextClick && !state.DeselectClick;
}

void TSelectTool::Release() {
  TDocument& e = fWindow.Engine();
  // Only a band the pointer has spread selects: a click without a drag would otherwise mark
  // what touches the empty rectangle at the view's origin.
  if (fTools.Press.Marking && fTools.Press.BandSpread) {
    if (e.Get2DActiveLayer() >= 0)
      MarkVerticesInBand(e, e.MarkRect);
    else
      e.MarkArea();
  }
  // A drag that moved something ends its press step, which tells the views; a selection does not.
  if (!Dragging()) fWindow.ViewChanged();
}

void TMoveTool::Grabbed() { TDragCache::Of(fWindow.Viewport).Begin(); }

void TMoveTool::Drag(std::int32_t dx, std::int32_t dy) {
  TDocument& e = fWindow.Engine();
  TPressState& state = fTools.Press;
  if (Dragging()) {
    fWindow.Viewport->setCursor(Qt::PointingHandCursor);
    if (dx != 0 || dy != 0) {
      const double zoom = fWindow.ViewZoom();
      e.Move(dx / zoom, dy / zoom);
      fWindow.RepaintViewport();
    }
  } else if (state.Marking) {
    const TPointer& p = fTools.Pointer;
    fWindow.Viewport->setCursor(Qt::ArrowCursor);
    e.SetMarkRect(TRectF{
        static_cast<float>(std::min(state.MarkStartX, p.X)), static_cast<float>(std::min(state.MarkStartY, p.Y)),
        static_cast<float>(std::max(state.MarkStartX, p.X)), static_cast<float>(std::max(state.MarkStartY, p.Y))});
    state.BandSpread = true;
    fWindow.RepaintViewport();
  }
}

bool TMoveTool::Paint(TCanvas& canvas) {
  auto* painted = dynamic_cast<TQPainterCanvas*>(&canvas);
  return painted && TDragCache::Of(fWindow.Viewport)
                        .Paint(fWindow.Engine(), painted->Painter(), canvas, fWindow.Viewport->size(),
                               fWindow.Viewport->devicePixelRatioF());
}

void TRotateTool::Grabbed() {
  const double zoom = fWindow.ViewZoom();
  fCentre = fWindow.Engine().GetRotationCenter();
  fCentre.x = RoundToInt(fCentre.x / zoom);
  fCentre.y = RoundToInt(fCentre.y / zoom);
  fCentre.z = RoundToInt(fCentre.z / zoom);
}

void TRotateTool::Drag(std::int32_t dx, std::int32_t dy) {
  if (!Dragging()) return;
  fWindow.Viewport->setCursor(Qt::PointingHandCursor);
  if (dx == 0 && dy == 0) return;
  const float angle = static_cast<float>(dx) * std::numbers::pi_v<float> / 180.0f;
  fWindow.Engine().Rotate(angle, fCentre);
  fWindow.RepaintViewport();
}

void TScaleTool::Drag(std::int32_t dx, std::int32_t dy) {
  if (!Dragging()) return;
  fWindow.Viewport->setCursor(Qt::PointingHandCursor);
  if (dx == 0 && dy == 0) return;
  fWindow.Engine().Scale(dx / 100.0 + 1, dy / 100.0 + 1);
  fWindow.RepaintViewport();
}
