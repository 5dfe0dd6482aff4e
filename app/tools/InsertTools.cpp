// Drawing polylines and polygons point by point, and typing text in place.
#include "InsertTools.h"

#include <QLabel>
#include <QLineEdit>

#include "MainWindow.h"
#include "Tools.h"
#include "Viewport.h"

namespace {
// Matches the opening words shared by both texts of TDrawTool::Hint. Reword them together, or
// Finish will leave a stale hint in the status text.
bool IsDrawingHint(const QString& text) { return text.startsWith(QLatin1String("Click to add points to the")); }
}  // namespace

void TInsertTool::Moved() { fWindow.RepaintViewport(); }

bool TInsertTool::Paint(TCanvas& canvas) {
  // The drawing from the viewport's kept frame: a pointer move while a line is drawn costs the
  // line, not the drawing under it.
  fWindow.PaintDocument(canvas);
  fWindow.Engine().RenderInsertion(canvas, fTools.Pointer.X, fTools.Pointer.Y);
  return true;
}

// Both tests are needed: the text tool inserts too, and the insert object has a kind whichever
// tool is chosen.
bool TDrawTool::DrawsLine() const {
  const TDocument& e = fWindow.Engine();
  return fTools.Active().Inserts() &&
         (e.InsertObject->Kind == TShapeKind::Polyline || e.InsertObject->Kind == TShapeKind::Polygon);
}

QString TDrawTool::Hint() const {
  return fWindow.Engine().InsertObject->Kind == TShapeKind::Polygon
             ? QStringLiteral("Click to add points to the polygon; double-click or right-click to finish it.")
             : QStringLiteral("Click to add points to the polyline; double-click or right-click to finish it.");
}

void TDrawTool::Press(const TToolPress& press) {
  TDocument& e = fWindow.Engine();
  if (press.Left()) {
    const double zoom = fWindow.ViewZoom();
    // The snapped pointer is used, not the raw press position. View pixels become drawing units by
    // adding the offset and dividing by the zoom: pointer 100, offset 50 and zoom 2 give 75.
    e.AddInsertObjectVertex((fTools.Pointer.X + e.ViewOffsetX) / zoom, (fTools.Pointer.Y + e.ViewOffsetY) / zoom, 0);
    fWindow.StatusText->setText(Hint());
  }
  if (press.Right()) {
    // Finish must come before the change of tool, since DrawsLine is false once the active tool no
    // longer inserts and the line would not be committed.
    Finish(true);
    fWindow.MoveActionExecute();
  }
}

void TDrawTool::Moved() {
  if (DrawsLine() && fWindow.StatusText->text() != Hint()) fWindow.StatusText->setText(Hint());
  TInsertTool::Moved();
}

bool TDrawTool::DoubleClick() {
  if (!DrawsLine()) return true;
  Finish();
  fWindow.MoveActionExecute();
  return true;
}

void TDrawTool::Finish(bool addPointer) {
  TDocument& e = fWindow.Engine();
  // Done before the DrawsLine test, so the hint goes away even when there is no line to finish.
  // Other status texts are left alone.
  if (IsDrawingHint(fWindow.StatusText->text())) fWindow.StatusText->setText(TMainWindow::RestingStatusText());
  if (!DrawsLine()) return;
  if (addPointer) {
    const double zoom = fWindow.ViewZoom();
    e.AddInsertObjectVertex((fTools.Pointer.X + e.ViewOffsetX) / zoom, (fTools.Pointer.Y + e.ViewOffsetY) / zoom, 0);
  }
  if (e.InsertObject->Vertices.empty()) return;
  e.SimplifyInsertObject();
  // Too few points to draw anything are no object; the right button always commits, as it
  // always has, since its own position is a point.
  const std::size_t need = e.InsertObject->Kind == TShapeKind::Polygon ? 3 : 2;
  // The count is taken after simplifying. A polygon left with 2 vertices is dropped on a
  // double-click, as 2 is less than 3, but committed on a right-click.
  if (addPointer || e.InsertObject->Vertices.size() >= need) {
    // The new object is one undo step, and makes the document count as changed.
    const TUndoStep step(e);
    e.AddInsertObject();
  }
  // Runs for a dropped line as well, so that its points do not turn up in the next one.
  e.ClearInsertObject();
}

void TTextTool::Start(float x, float y) {
  TDocument& e = fWindow.Engine();
  QLineEdit* edit = fWindow.InPlaceTextEdit;
  edit->move(RoundToInt(x), RoundToInt(y));
  edit->show();
  // The field is shown first because TextChanged ignores a hidden one. The prompt is selected
  // whole, so the first key typed replaces it.
  edit->setText(QStringLiteral("Enter your text here ..."));
  edit->selectAll();
  e.SetText(edit->text());
  edit->setFocus();
  const double zoom = fWindow.ViewZoom();
  const double wx = (x + e.ViewOffsetX) / zoom;
  const double wy = (y + e.ViewOffsetY) / zoom;
  e.AddInsertObjectVertex(wx, wy, 0);
  // The field's size is divided by the zoom to give the opposite corner: 200 pixels wide at zoom 2
  // spans 100 drawing units.
  e.AddInsertObjectVertex(wx + edit->width() / zoom, wy + edit->height() / zoom, 0);
  fWindow.MoveActionExecute();
}

void TTextTool::TextChanged() {
  if (!fWindow.InPlaceTextEdit->isHidden()) fWindow.Engine().SetText(fWindow.InPlaceTextEdit->text());
}

// The field's visibility is the only record that text is pending. ViewportMouseDown calls this on
// left presses with whichever tool is active, so the hidden case must do nothing.
void TTextTool::Finish() {
  if (fWindow.InPlaceTextEdit->isHidden()) return;
  TDocument& e = fWindow.Engine();
  fWindow.InPlaceTextEdit->hide();
  {
    const TUndoStep step(e);
    e.AddInsertObject();
  }
  e.ClearInsertObject();
}
