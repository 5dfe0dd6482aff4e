// The object being drawn: its kind, vertices and text, committing it, and the style setters.
#include "Canvas.h"
#include "Document.h"

// Builds one pending shape, InsertObject, and hands it to a group of the document. Vertices and
// text collect in it, RenderInsertion previews it, and AddInsertObject passes it on without
// emptying it, which is left to ClearInsertObject. The colour and font setters change the pending
// shape and every marked group together. A kind number outside 0 to 2 leaves the kind as it was.
void TDocument::SetInsertObjectKind(std::int32_t aValue) {
  switch (aValue) {
    case 0:
      InsertObject->Kind = TShapeKind::Polyline;
      break;
    case 1:
      InsertObject->Kind = TShapeKind::Polygon;
      break;
    case 2:
      InsertObject->Kind = TShapeKind::Text;
      break;
    default:
      break;
  }
}

void TDocument::AddInsertObjectVertex(double aX, double aY, double aZ) {
  InsertObject->Vertices.push_back(TVertex{aX, aY, aZ, false, {}});
}

// Kind, pen, brush and font stay, so the next object starts with the same style.
void TDocument::ClearInsertObject() {
  InsertObject->Vertices.clear();
  InsertObject->Text.clear();
}

// The first editable group in list order receives the object, marked or not; with none, a new
// group is appended at the end.
void TDocument::AddInsertObject() {
  TGroup* target = nullptr;
  for (auto& g : Objects)
    if (g->Editable) {
      target = g.get();
      break;
    }
  if (!target) {
    Objects.push_back(std::make_unique<TGroup>());
    target = Objects.back().get();
  }
  target->Add(*InsertObject);
}

void TDocument::SetText(const QString& Value) { InsertObject->Text = Value; }

void TDocument::RenderInsertion(TCanvas& aCanvas, std::int32_t x, std::int32_t y) const {
  // The unfinished object is mapped without perspective: it is drawn flat, with z = 0.
  std::vector<TPointF> points;
  points.reserve(InsertObject->Vertices.size() + 1);
  for (const TVertex& v : InsertObject->Vertices)
    points.push_back({static_cast<float>((v.x + OffsetX) * Zoom), static_cast<float>((v.y + OffsetY) * Zoom)});
  // The passed point is already in canvas units, so it skips the mapping: with OffsetX 5 and Zoom
  // 2, a vertex at 10 lands at 30, but x stays x.
  points.push_back({static_cast<float>(x), static_cast<float>(y)});
  const TShape& o = *InsertObject;
  if (o.Kind == TShapeKind::Polyline) {
    aCanvas.BeginScene();
    aCanvas.SetStrokeThickness(std::max(o.DrawnPenWidth(), 1.0));
    aCanvas.SetStrokeColor(o.Pen.Color);
    aCanvas.StrokePolyline(points);
    aCanvas.EndScene();
  } else if (o.Kind == TShapeKind::Polygon) {
    aCanvas.BeginScene();
    aCanvas.SetFillColor(o.Brush.Color);
    // TQPainterCanvas fills nothing below three points, so there a polygon appears from its second
    // vertex on.
    aCanvas.FillPolygon(points);
    aCanvas.EndScene();
  }
}

void TDocument::SetPenColor(TAlphaColor Value) {
  InsertObject->Pen.Color = Value;
  for (auto& g : Objects)
    if (g->Marked) g->Editable ? g->SetEditablePenColor(Value) : g->SetPenColor(Value);
}

void TDocument::SetBrushColor(TAlphaColor Value) {
  InsertObject->Brush.Color = Value;
  for (auto& g : Objects)
    if (g->Marked) g->Editable ? g->SetEditableBrushColor(Value) : g->SetBrushColor(Value);
}

void TDocument::SetFontName(const QString& Value) {
  InsertObject->Font.Name = Value;
  for (auto& g : Objects)
    if (g->Marked) g->SetFontName(Value);
}

void TDocument::SetFontSize(std::int32_t Value) {
  InsertObject->Font.Size = Value;
  for (auto& g : Objects)
    if (g->Marked) g->SetFontSize(Value);
}

// Unlike the font name and size, this leaves the pending object alone.
void TDocument::SetBold() {
  for (auto& g : Objects)
    if (g->Marked) g->SetBold();
}

void TDocument::SetItalic() {
  for (auto& g : Objects)
    if (g->Marked) g->SetItalic();
}

void TDocument::SetUnderline() {
  for (auto& g : Objects)
    if (g->Marked) g->SetUnderline();
}
