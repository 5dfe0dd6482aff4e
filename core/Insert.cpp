// The object being drawn: its kind, vertices and text, committing it, and the style setters.
#include "Canvas.h"
#include "VCore.h"

void TVectorEngine::SetInsertObjectKind(std::int32_t aValue) {
  switch (aValue) {
    case 0:
      InsertObject->Kind = TKind::Pl;
      break;
    case 1:
      InsertObject->Kind = TKind::Pg;
      break;
    case 2:
      InsertObject->Kind = TKind::Tx;
      break;
    default:
      break;
  }
}

void TVectorEngine::AddInsertObjectVertex(double aX, double aY, double aZ) {
  InsertObject->Vertices.push_back(TVertex{aX, aY, aZ, false, {}});
}

void TVectorEngine::ClearInsertObject() {
  InsertObject->Vertices.clear();
  InsertObject->Text.clear();
}

void TVectorEngine::AddInsertObject() {
  TLayers* target = nullptr;
  for (auto& g : Objects)
    if (g->Editable) {
      target = g.get();
      break;
    }
  if (!target) {
    Objects.push_back(std::make_unique<TLayers>());
    target = Objects.back().get();
  }
  target->Add(*InsertObject);
}

void TVectorEngine::SetText(const QString& Value) { InsertObject->Text = Value; }

void TVectorEngine::RenderInsertions(std::int32_t x, std::int32_t y) {
  if (TCanvas* c = Host().ViewportCanvas()) RenderInsertions(*c, x, y);
}

void TVectorEngine::RenderInsertions(TCanvas& aCanvas, std::int32_t x, std::int32_t y) {
  // The unfinished object is mapped without perspective: it is drawn flat, with z = 0.
  std::vector<TPointF> points;
  points.reserve(InsertObject->Vertices.size() + 1);
  for (const TVertex& v : InsertObject->Vertices)
    points.push_back({static_cast<float>((v.x + OffsetX) * Zoom), static_cast<float>((v.y + OffsetY) * Zoom)});
  points.push_back({static_cast<float>(x), static_cast<float>(y)});
  Render(aCanvas);
  const TObject2D& o = *InsertObject;
  if (o.Kind == TKind::Pl) {
    aCanvas.BeginScene();
    aCanvas.SetStrokeThickness(o.Pen.Width >= 1.0 ? o.Pen.Width : 1.0);
    aCanvas.SetStrokeColor(o.Pen.Color);
    aCanvas.StrokePolyline(points);
    aCanvas.EndScene();
  } else if (o.Kind == TKind::Pg) {
    aCanvas.BeginScene();
    aCanvas.SetFillColor(o.Brush.Color);
    aCanvas.FillPolygon(points);
    aCanvas.EndScene();
  }
}

void TVectorEngine::SetPenColor(TAlphaColor Value) {
  InsertObject->Pen.Color = Value;
  for (auto& g : Objects)
    if (g->Marked) g->Editable ? g->SetEditablePenColor(Value) : g->SetPenColor(Value);
}

void TVectorEngine::SetBrushColor(TAlphaColor Value) {
  InsertObject->Brush.Color = Value;
  for (auto& g : Objects)
    if (g->Marked) g->Editable ? g->SetEditableBrushColor(Value) : g->SetBrushColor(Value);
}

void TVectorEngine::SetFontName(const QString& Value) {
  InsertObject->Font.Name = Value;
  for (auto& g : Objects)
    if (g->Marked) g->SetFontName(Value);
}

void TVectorEngine::SetFontSize(std::int32_t Value) {
  InsertObject->Font.Size = Value;
  for (auto& g : Objects)
    if (g->Marked) g->SetFontSize(Value);
}

void TVectorEngine::SetBold() {
  for (auto& g : Objects)
    if (g->Marked) g->SetBold();
}

void TVectorEngine::SetItalic() {
  for (auto& g : Objects)
    if (g->Marked) g->SetItalic();
}

void TVectorEngine::SetUnderline() {
  for (auto& g : Objects)
    if (g->Marked) g->SetUnderline();
}
