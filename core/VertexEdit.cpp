// Vertex editing: deleting, inserting, splitting, and simplifying outlines onto the pixel grid.
#include <algorithm>

#include "Document.h"
#include "DouglasPeucker.h"

namespace {

void SetCount(TShape& o) { o.ObjCount = o.GetVertexCount(); }

bool IsLineOrPolygon(const TShape& o) { return o.Kind == TShapeKind::Polyline || o.Kind == TShapeKind::Polygon; }

}  // namespace

// --- Objects -------------------------------------------------------------------------------

void TShape::DeleteVertex() {
  // Exactly the marked vertices go; a text keeps its two corners. A line left with fewer than
  // two points, or a polygon with fewer than three, draws nothing: the group drops it (see
  // DeleteSelectedVertex) rather than bring back points the user deleted.
  if (IsLineOrPolygon(*this))
    Vertices.erase(std::remove_if(Vertices.begin(), Vertices.end(), [](const TVertex& v) { return v.Marked; }),
                   Vertices.end());
  SetCount(*this);
}

void TShape::Subdivide() {
  for (std::size_t i = Vertices.size() >= 2 ? Vertices.size() - 1 : 0; i-- > 0;) {
    const TVertex& a = Vertices[i];
    const TVertex& b = Vertices[i + 1];
    if (!a.Marked || !b.Marked) continue;
    TVertex mid;
    mid.x = Average(a.x, b.x);
    mid.y = Average(a.y, b.y);
    mid.z = Average(a.z, b.z);
    mid.Marked = true;
    Vertices.insert(Vertices.begin() + static_cast<std::ptrdiff_t>(i) + 1, mid);
  }
  SetCount(*this);
}

void TShape::DeleteVerticesFrom(std::int32_t ID) {
  const std::size_t keep = ID < 0 ? 0 : static_cast<std::size_t>(ID) + 1;
  if (keep < Vertices.size()) Vertices.resize(keep);
}

void TShape::DeleteVerticesTo(std::int32_t ID) {
  const std::size_t drop = std::min(ID < 0 ? std::size_t{0} : static_cast<std::size_t>(ID), Vertices.size());
  Vertices.erase(Vertices.begin(), Vertices.begin() + static_cast<std::ptrdiff_t>(drop));
}

void TShape::SimplifyInsertPoints(double Tol, const TViewTransform& view) {
  if (Vertices.size() <= 2) return;
  std::vector<TPoint> rounded(Vertices.size());
  for (std::size_t i = 0; i < Vertices.size(); ++i)
    rounded[i] = TPoint{RoundToInt(view.X(Vertices[i])), RoundToInt(view.Y(Vertices[i]))};
  const double zoom = view.Zoom;
  const double pixelTolerance = Tol * (zoom * 10 * (1 / zoom));
  const std::vector<std::int32_t> kept = DouglasPeuckerIndices(rounded, pixelTolerance);
  // Only x and y take the kept points; depth and marks stay with the index they had.
  Vertices.resize(kept.size());
  for (std::size_t i = 0; i < kept.size(); ++i) {
    const TPoint q = rounded[static_cast<std::size_t>(kept[i])];
    Vertices[i].x = q.x / zoom - view.OffsetX;
    Vertices[i].y = q.y / zoom - view.OffsetY;
  }
  SetCount(*this);
}

// --- Groups --------------------------------------------------------------------------------

void TGroup::DeleteSelectedVertex() {
  for (auto& o : Objects)
    if (o->Marked) o->DeleteVertex();
  const auto tooFew = [](const std::unique_ptr<TShape>& o) {
    if (!o->Marked) return false;
    return (o->Kind == TShapeKind::Polyline && o->GetVertexCount() < 2) ||
           (o->Kind == TShapeKind::Polygon && o->GetVertexCount() < 3);
  };
  Objects.erase(std::remove_if(Objects.begin(), Objects.end(), tooFew), Objects.end());
  Modified = true;
}

void TGroup::Subdivide(std::int32_t ID) {
  if (ID >= 0 && ID < GetChunksCount()) {
    TShape& o = *Objects[static_cast<std::size_t>(ID)];
    if (IsLineOrPolygon(o) && o.Marked) o.Subdivide();
  }
  Modified = true;
}

void TGroup::SplitLine(std::int32_t ID) {
  if (ID < 0 || ID >= GetChunksCount()) return;
  TShape& o = *Objects[static_cast<std::size_t>(ID)];
  const std::int32_t n = o.GetVertexCount();
  if (o.Kind != TShapeKind::Polyline || n < 3) return;
  std::int32_t v = 1;
  while (v <= n - 2 && !o.Vertices[static_cast<std::size_t>(v)].Marked) ++v;
  if (v > n - 2) return;
  Add(o);  // the copy becomes the second half, on top of the group
  TShape& copy = *Objects.back();
  o.DeleteVerticesFrom(v);
  copy.DeleteVerticesTo(v);
  SetCount(o);
  SetCount(copy);
  Modified = true;
}

void TGroup::SimplifyLines(std::int32_t ObjID, const TViewTransform& view) {
  if (ObjID < 0 || ObjID >= GetChunksCount()) return;
  Objects[static_cast<std::size_t>(ObjID)]->SimplifyInsertPoints(view.Zoom * 0.1, view);
}

// --- Engine --------------------------------------------------------------------------------

void TDocument::DeleteSelected2DVertex() {
  // An open group whose every point was deleted is gone, as if its objects had been deleted.
  std::vector<bool> emptied(Objects.size(), false);
  for (std::size_t i = 0; i < Objects.size(); ++i) {
    TGroup& g = *Objects[i];
    if (!g.Editable) continue;
    const bool had = !g.Objects.empty();
    g.DeleteSelectedVertex();
    emptied[i] = had && g.Objects.empty();
  }
  for (std::size_t i = Objects.size(); i-- > 0;)
    if (emptied[i]) Objects.erase(Objects.begin() + static_cast<std::ptrdiff_t>(i));
}

namespace {
TGroup* GroupAt(TGroupList& groups, std::int32_t ID) {
  return ID >= 0 && static_cast<std::size_t>(ID) < groups.size() ? groups[static_cast<std::size_t>(ID)].get() : nullptr;
}
}  // namespace

void TDocument::Subdivide(std::int32_t GroupID, std::int32_t ObjectID) {
  if (TGroup* g = GroupAt(Objects, GroupID)) g->Subdivide(ObjectID);
}

void TDocument::SplitLine(std::int32_t GroupID, std::int32_t ObjectID) {
  if (TGroup* g = GroupAt(Objects, GroupID)) g->SplitLine(ObjectID);
}

void TDocument::SimplifyMarkedLines(std::int32_t GroupID, std::int32_t ObjectID) {
  if (TGroup* g = GroupAt(Objects, GroupID)) g->SimplifyLines(ObjectID, View());
}

void TDocument::SimplifyInsertObject() { InsertObject->SimplifyInsertPoints(Tolerance, View()); }
