// Groups: object access, marks, order inside the group, deletion, attribute setters, bounds.
#include <algorithm>
#include <cmath>

#include "Document.h"
#include "ListOps.h"

// Copies the fields named here; others, such as the mark, keep the value a new TShape starts with.
// ObjCount is taken from the vertex list, not from Obj.
void TGroup::Add(const TShape& Obj) {
  auto o = std::make_unique<TShape>();
  o->Vertices = Obj.Vertices;
  o->ObjCount = static_cast<std::int32_t>(Obj.Vertices.size());
  o->Kind = Obj.Kind;
  o->Pen = Obj.Pen;
  o->Brush = Obj.Brush;
  o->Font = Obj.Font;
  o->TextLength = Obj.TextLength;
  o->Text = Obj.Text;
  Objects.push_back(std::move(o));
}

void TGroup::CreateNewChunk(const TShape& Chunk) { Objects.push_back(std::make_unique<TShape>(Chunk)); }

std::int32_t TGroup::GetVertexCount() const {
  std::int64_t n = 0;
  for (const auto& o : Objects) n += o->GetVertexCount();
  return static_cast<std::int32_t>(n);
}

// The group owns its objects, so erasing destroys them and pointers to them dangle. Modified is
// set even if nothing was marked.
void TGroup::DeleteSelectedSignChunks() {
  std::erase_if(Objects, [](const auto& o) { return o->Marked; });
  Modified = true;
  Objects.shrink_to_fit();
}

void TGroup::MarkAllChunks() {
  for (auto& o : Objects) o->Mark();
}

void TGroup::UnMarkAllChunks() {
  for (auto& o : Objects) o->UnMark();
}

void TGroup::InverseMarkedChunks() {
  for (auto& o : Objects) o->SetMark();
}

void TGroup::ReleaseChunks() {
  for (auto& o : Objects) {
    o->Release();
    o->DrawMarker = true;
  }
}

// In an editable group hits only add marks, so repeated calls accumulate. Otherwise the group's
// mark is overwritten, and an area that misses it unmarks it.
void TGroup::MarkInArea(const TRectF& Rec) {
  if (Editable) {
    for (auto& o : Objects)
      if (o->Region.Intersects(Rec)) {
        o->Marked = true;
        Marked = true;
      }
  } else {
    Marked = Region.Intersects(Rec);
  }
}

void TGroup::SetEditable(bool Value) {
  Editable = Value;
  for (auto& o : Objects) o->Editable = Value;
}

// The walking directions below are part of the behaviour: adjacent marked objects swap or
// end up reversed, exactly as users of earlier versions know it.
void TGroup::LowerOneStep() {
  // Walking upwards, the neighbour that moves into slot i was already visited, so a marked object
  // moves down at most one step. With A, B and C marked in B and C the result is B, C, A; with A
  // and B marked, A stays at 0, B passes it and the two swap.
  const std::size_t n = Objects.size();
  for (std::size_t i = 0; i < n; ++i)
    if (Objects[i]->Marked) {
      if (i >= 1) MoveItem(Objects, i, i - 1);
      Modified = true;
    }
}

void TGroup::RaiseOneStep() {
  const std::size_t n = Objects.size();
  // Mirror of LowerOneStep, walking down from the end: with B and C marked in A, B, C, the last
  // one stays and B passes it, giving A, C, B.
  for (std::size_t i = n; i-- > 0;)
    if (Objects[i]->Marked) {
      if (i + 1 < n) MoveItem(Objects, i, i + 1);
      Modified = true;
    }
}

void TGroup::RaiseToTop() {
  const std::size_t n = Objects.size();
  // Each move shifts only slots from i upwards, so the indices still to visit hold. Marked objects
  // end up reversed: A and B marked in A, B, C give A, C, B and then C, B, A.
  for (std::size_t i = n; i-- > 0;)
    if (Objects[i]->Marked) {
      if (i + 1 < n) MoveItem(Objects, i, n - 1);
      Modified = true;
    }
}

void TGroup::LowerToBottom() {
  const std::size_t n = Objects.size();
  // Each marked object goes in front of those moved before it: B and C marked in A, B, C give B,
  // A, C and then C, B, A.
  for (std::size_t i = 0; i < n; ++i)
    if (Objects[i]->Marked) {
      if (i >= 1) MoveItem(Objects, i, 0);
      Modified = true;
    }
}

void TGroup::SetPenColor(TAlphaColor Color) {
  for (auto& o : Objects) o->Pen.Color = Color;
}

void TGroup::SetEditablePenColor(TAlphaColor Color) {
  for (auto& o : Objects)
    if (o->Marked) o->Pen.Color = Color;
}

void TGroup::SetBrushColor(TAlphaColor Color) {
  for (auto& o : Objects) o->Brush.Color = Color;
}

void TGroup::SetEditableBrushColor(TAlphaColor Color) {
  for (auto& o : Objects)
    if (o->Marked) o->Brush.Color = Color;
}

void TGroup::SetFontName(const QString& Name) {
  for (auto& o : Objects) o->Font.Name = Name;
}

void TGroup::SetFontSize(std::int32_t Size) {
  for (auto& o : Objects) o->Font.Size = Size;
}

namespace {
void ToggleStyle(TGroup& group, std::int32_t style) {
  // Style holds one value, so bold replaces italic instead of joining it. Each object toggles by
  // itself: styles 1 and 0 become 0 and 1 when bold is applied.
  for (auto& o : group.Objects) o->Font.Style = o->Font.Style == style ? 0 : style;
}
}  // namespace

void TGroup::SetBold() { ToggleStyle(*this, 1); }
void TGroup::SetItalic() { ToggleStyle(*this, 2); }
void TGroup::SetUnderline() { ToggleStyle(*this, 3); }

void TGroup::SetPenWidth(double Value) {
  // Covers both cases itself, unlike the colour setters: marked objects in an editable group, all
  // objects in any other.
  for (auto& o : Objects)
    if (!Editable || o->Marked) o->SetPenWidth(Value);
}

double TGroup::GetMaxPenWidth() const {
  double m = 0;
  for (const auto& o : Objects) m = std::max(m, o->DrawnPenWidth());
  return m;
}

namespace {
// Union in the bounds form: Left/Top the smallest corner, width/height the largest corner.
template <typename Bounds>
TRectF UnionBounds(const std::vector<std::unique_ptr<TShape>>& objects, Bounds bounds) {
  if (objects.empty()) return {};
  // Width() and Height() are read as largest x and y. Objects spanning x 10 to 30 and 50 to 80
  // give Left 10, Width 30 and Left 50, Width 80; the union has Left 10 and Width 80, stored as
  // Right 90.
  TRectF first = bounds(*objects.front());
  float left = first.Left, top = first.Top, width = first.Width(), height = first.Height();
  for (std::size_t i = 1; i < objects.size(); ++i) {
    const TRectF r = bounds(*objects[i]);
    left = std::min(left, r.Left);
    top = std::min(top, r.Top);
    width = std::max(width, r.Width());
    height = std::max(height, r.Height());
  }
  return TRectF{left, top, left + width, top + height};
}
}  // namespace

TRectF TGroup::GetBounds(const TViewTransform& view) const {
  return UnionBounds(Objects, [&view](const TShape& o) { return o.GetBounds(view); });
}

TRectF TGroup::GetClearBounds(const TViewTransform& view) const {
  return UnionBounds(Objects, [&view](const TShape& o) { return o.GetClearBounds(view); });
}

QRectF WorldExtent(const TGroup& group) {
  double l = INFINITY, t = INFINITY, r = -INFINITY, b = -INFINITY;
  for (const auto& o : group.Objects)
    for (const TVertex& v : o->Vertices) {
      // The running value must stay the first argument: std::min and std::max then keep it when a
      // coordinate is NaN.
      l = std::min(l, v.x);
      r = std::max(r, v.x);
      t = std::min(t, v.y);
      b = std::max(b, v.y);
    }
  // Without a vertex l stays above r, and the null rectangle is returned instead of infinite
  // corners.
  return l <= r ? QRectF(QPointF(l, t), QPointF(r, b)) : QRectF();
}
