// In-memory copy, cut and paste of groups and objects.
#include "Clipboard.h"

#include <algorithm>

#include "ViewBox.h"

namespace {

// Every field is copied by value into a new shape that the target group owns, so the clipboard and
// the document never share vertices. The shift is added to the copy's vertices only: pasting twice
// puts both copies at the same shift from the clipboard's positions.
void CopyObject(const TShape& source, TGroup& into, double shiftX = 0, double shiftY = 0) {
  auto o = std::make_unique<TShape>();
  o->Vertices = source.Vertices;
  for (TVertex& v : o->Vertices) {
    v.x += shiftX;
    v.y += shiftY;
  }
  // Counted from the source's vertices rather than taken over from its own ObjCount.
  o->ObjCount = source.GetVertexCount();
  o->Kind = source.Kind;
  o->Pen = source.Pen;
  o->Brush = source.Brush;
  o->Font = source.Font;
  o->Text = source.Text;
  o->Marked = source.Marked;
  o->Editable = source.Editable;
  o->Status = source.Status;
  into.Objects.push_back(std::move(o));
}

// Only the mark is set; whatever else the source group holds stays at TGroup's defaults in the
// copy.
std::unique_ptr<TGroup> NewMarkedGroup() {
  auto g = std::make_unique<TGroup>();
  g->Marked = true;
  return g;
}

}  // namespace

void CopyToClipboard(TDocument& engine) {
  // Emptied before anything is checked: with no group marked in group mode, the earlier contents
  // are gone too.
  engine.ClipBoard.clear();
  engine.ClipBoard.shrink_to_fit();
  if (engine.Objects.empty()) return;
  const std::int32_t active = engine.Get2DActiveLayer();
  if (active >= 0) {
    const TGroup& editable = *engine.Objects[static_cast<std::size_t>(active)];
    if (!editable.Marked) return;
    auto copy = NewMarkedGroup();
    for (const auto& o : editable.Objects)
      if (o->Marked) CopyObject(*o, *copy);
    engine.ClipBoard.push_back(std::move(copy));
    return;
  }
  for (const auto& g : engine.Objects) {
    if (!g->Marked) continue;
    auto copy = NewMarkedGroup();
    // Group mode takes every object of a marked group, whether or not the object itself is marked.
    for (const auto& o : g->Objects) CopyObject(*o, *copy);
    engine.ClipBoard.push_back(std::move(copy));
  }
}

void CutToClipboard(TDocument& engine) {
  // The copy has to come first, since the loops below destroy the marked originals.
  CopyToClipboard(engine);
  const std::int32_t active = engine.Get2DActiveLayer();
  if (active >= 0) {
    auto& objects = engine.Objects[static_cast<std::size_t>(active)]->Objects;
    // Runs from the back so that an erase shifts only entries already visited: with 1 and 2
    // marked, 2 goes first and 1 keeps its index.
    for (std::size_t i = objects.size(); i-- > 0;)
      if (objects[i]->Marked) objects.erase(objects.begin() + static_cast<std::ptrdiff_t>(i));
    engine.Objects[static_cast<std::size_t>(active)]->Modified = true;
  } else {
    for (std::size_t i = engine.Objects.size(); i-- > 0;)
      if (engine.Objects[i]->Marked) engine.Objects.erase(engine.Objects.begin() + static_cast<std::ptrdiff_t>(i));
  }
  // The hover result may name what was just deleted.
  engine.WorldID = engine.LayerID = engine.ObjectID = engine.VertexID = -1;
  engine.Host().RepaintViewport();
}

void PasteFromClipboard(TDocument& engine) {
  engine.UnMarkAllObjects();
  // Groups from this index on are the pasted ones; the placement below measures and moves just
  // these.
  const std::size_t first = engine.Objects.size();
  const double offset = engine.PasteOffset;
  for (const auto& clip : engine.ClipBoard) {
    auto g = NewMarkedGroup();
    for (const auto& o : clip->Objects) CopyObject(*o, *g, offset, offset);
    engine.Objects.push_back(std::move(g));
  }
  // The zoom is a divisor below; at zero or less the pasted groups keep the PasteOffset shift
  // alone.
  if (engine.InsertPoint && engine.Zoom > 0) {
    // The least view x and y of the pasted material: its upper left corner on screen.
    bool any = false;
    double minX = 0, minY = 0;
    const TViewTransform view = engine.View();
    std::vector<TPointF> points;
    for (std::size_t i = first; i < engine.Objects.size(); ++i)
      for (const auto& o : engine.Objects[i]->Objects) {
        view.Map(o->Vertices, points);
        for (const TPointF& p : points) {
          if (!IsFiniteView(p)) continue;  // a point without a place would move everything by NaN
          minX = any ? std::min<double>(minX, p.x) : p.x;
          minY = any ? std::min<double>(minY, p.y) : p.y;
          any = true;
        }
      }
    // View distance becomes world distance by dividing by the zoom: minX 300 at zoom 2 gives -150
    // + 25 = -125. The corner was measured after the PasteOffset shift, so that shift cancels out
    // here.
    const double dx = (0 - minX) / engine.Zoom + 25, dy = (0 - minY) / engine.Zoom + 25;
    for (std::size_t i = first; i < engine.Objects.size(); ++i) engine.Objects[i]->MoveAll(dx, dy);
  }
  engine.Host().RepaintViewport();
  engine.CreateRegions();
}

bool CanPaste(const TDocument& engine) { return !engine.ClipBoard.empty(); }
