// The viewport's pointer events, handed to the chosen tool (app/tools/), and the context menu.
#include <QLabel>
#include <QLocale>
#include <QMenu>
#include <QSignalBlocker>
#include <QSlider>

#include "MainWindow.h"
#include "QPainterCanvas.h"
#include "RenderParts.h"
#include "ScreenFrame.h"
#include "Tools.h"
#include "Viewport.h"
#include "ViewportCache.h"

// Each press is hit-tested, and what it started is kept in fTools->Press, which later moves and
// the release read. Moves update the shared pointer before the chosen tool gets its drag. A tool
// may open one undo step during the press through BeginPressStep; the release closes it, or the
// next press if no release came. Painting asks the tool first and falls back to the document.
void TMainWindow::ViewportMouseDown(Qt::MouseButton button, float x, float y, const QPoint& globalPos,
                                    Qt::KeyboardModifiers modifiers) {
  TDocument& e = *fEngine;
  EndPressStep();  // a release that never came
  // A failed step leaves what it did so far; the press itself never reports.
  try {
    TToolPress press{button, x, y, modifiers, THit{}};
    THit& hit = press.Hit;
    e.IsOn2DObject(RoundToInt(x), RoundToInt(y), hit.World, hit.Group, hit.Object, hit.Vertex);
    TPressState& state = fTools->Press;
    state.ContextClick = false;
    state.DeselectClick = false;
    TTool& tool = fTools->Active();
    if (!tool.Pick(press)) return;
    state.BandSpread = false;
    if (hit.Group == -1 && hit.Vertex == -1 && hit.World == -1) {
      state.Marking = true;
      state.MarkStartX = RoundToInt(x);
      state.MarkStartY = RoundToInt(y);
    } else {
      state.Marking = false;
    }
    if (tool.Selects() && press.Right()) {
      // Stored before the menu opens, because ShowContextMenu reads PopupHit and not the press.
      PopupHit = hit;
      state.ContextClick = true;
      ShowContextMenu(globalPos);
    }
    tool.Press(press);
    // A click anywhere ends the text being typed; with the text tool it starts the next one.
    if (press.Left()) fTools->Text.Finish();
    // Start must follow Finish: the other way round, Finish would find the new field visible and
    // commit its placeholder text at once.
    if (press.Left() && fTools->IsActive(fTools->Text)) fTools->Text.Start(x, y);
  } catch (...) {
  }
}

void TMainWindow::ShowContextMenu(const QPoint& globalPos) {
  TDocument& e = *fEngine;
  const THit& hit = PopupHit;
  if (hit.World == -1) {
    UpdateActions();
    ShowPopup(CanvasMenu, globalPos);
  }
  if (hit.World == 1) {
    // IsEditable keeps the two menus apart, so at most one opens; an open group hit on neither
    // object nor vertex gets none.
    if ((hit.Object != -1 || hit.Vertex != -1) && e.IsEditable(hit.Group)) ShowPopup(VertexMenu, globalPos);
    if (hit.Group != -1 && !e.IsEditable(hit.Group)) {
      const bool marked = e.MarkedLayersExist();
      for (QAction* item : GroupMenuSelectionItems) item->setEnabled(marked);
      ShowPopup(GroupMenu, globalPos);
    }
  }
}

bool TMainWindow::ViewportDoubleClick() { return fTools->Active().DoubleClick(); }

void TMainWindow::FinishDrawing() { fTools->Draw.Finish(); }

void TMainWindow::ViewportMouseMove(Qt::MouseButtons buttons, float x, float y) {
  TDocument& e = *fEngine;
  TPointer& pointer = fTools->Pointer;
  const int grid = SnapGrid();
  // With a grid of 10, pixel 11 snaps to 10 but 12 already to 20, since 12 / 2 = 6 exceeds 5. Hit
  // tests below use the unsnapped position.
  pointer.X = grid == 0 ? RoundToInt(x) : SnapCoordinate(RoundToInt(x), grid);
  pointer.Y = grid == 0 ? RoundToInt(y) : SnapCoordinate(RoundToInt(y), grid);
  StatusX->setText(QStringLiteral("X: %1").arg(pointer.X));
  StatusY->setText(QStringLiteral("Y: %1").arg(pointer.Y));
  THit hit;
  if (e.RenderEffectsAllowed()) {
    // The engine repaints when the pointer comes onto a group; leaving one must repaint too.
    const std::int32_t hovered = e.GetLayerID();
    e.RenderEffects(RoundToInt(x), RoundToInt(y));
    if (e.GetLayerID() != hovered) RepaintViewport();
    // The hover's search was the hit test at this point: a wall's groups are not searched twice.
    hit = {e.GetWorldID(), e.GetLayerID(), e.GetObjectID(), e.GetVertexID()};
  } else {
    e.IsOn2DObject(RoundToInt(x), RoundToInt(y), hit.World, hit.Group, hit.Object, hit.Vertex);
  }
  Viewport->setCursor(hit.World != -1 ? Qt::PointingHandCursor : Qt::ArrowCursor);
  if (buttons & Qt::LeftButton) fTools->Active().Drag(pointer.X - pointer.LastX, pointer.Y - pointer.LastY);
  fTools->Active().Moved();
  // Kept up to date without a button held too, so a drag's first difference counts from the last
  // hover.
  pointer.LastX = pointer.X;
  pointer.LastY = pointer.Y;
}

void TMainWindow::ViewportMouseUp(Qt::MouseButton, float, float) {
  TDocument& e = *fEngine;
  // The release repaints the exact picture the plain way.
  TDragCache::Of(Viewport).End();
  // Runs before the resets below, because the selecting tools still read Marking, BandSpread and
  // the mark rectangle here.
  fTools->Active().Release();
  TPressState& state = fTools->Press;
  state.Marking = false;
  state.BandSpread = false;
  state.DeselectClick = false;
  e.SetMarkRect(TRectF{0, 0, 0, 0});
  EndPressStep();
}

void TMainWindow::BeginPressStep() {
  // A second call within one press joins the open step, keeping begin and end paired.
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
  // Showing a group's width must not act like the user moving the slider, so its signals are held
  // back. A width of 1.2 gives 12; 0 gives 1 and 15 gives 100.
  const QSignalBlocker quiet(PenWidthSlider);
  PenWidthSlider->setValue(std::clamp(RoundToInt(fEngine->GetObjectLineWidth(groupID) * 10), 1, 100));
  PenWidthLabel->setText(QLocale().toString(PenWidth(), 'f', 3));
}

void TMainWindow::ViewportPaint(TCanvas& canvas) {
  TDocument& e = *fEngine;
  e.SetZoom(ViewZoom());
  e.SetOffset(e.GetOffsetX(), e.GetOffsetY());
  // The insert tools call PaintDocument themselves and return true; falling through would paint
  // the document over their unfinished object.
  if (fTools->Active().Paint(canvas)) return;
  PaintDocument(canvas);
}

void TMainWindow::PaintDocument(TCanvas& canvas) {
  TDocument& e = *fEngine;
  // Only a QPainter canvas can use the viewport's kept frame, with overlays drawn on top
  // afterwards; other canvases get a direct render.
  if (auto* painted = dynamic_cast<TQPainterCanvas*>(&canvas)) {
    TScreenFrame::Of(Viewport).Paint(e, painted->Painter(), Viewport->size(), Viewport->devicePixelRatioF());
    RenderOverlays(e, canvas);
    return;
  }
  e.Render(canvas);
}
