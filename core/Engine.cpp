// The document engine: life cycle, counts, selection, editability, stacking, deletion, sizes.
#include <algorithm>
#include <cassert>
#include <limits>

#include "Document.h"
#include "ListOps.h"
#include "ViewBox.h"
#include "Win1252.h"

// InsertObject exists from construction on, since SetPenWidth writes to it without a null check.
TDocument::TDocument(TEngineHost* host) : InsertObject(std::make_unique<TShape>()) {
  InsertObject->Brush.Color = OpaqueBlack;
  SetHost(host);
}

TDocument::~TDocument() = default;

// The pointer is not owned. A null host falls back to the document's own fNoHost, so Host() has an
// object to return even when nobody shows the document. fHost may thus point into this same
// object, which the deleted copy operations keep valid.
void TDocument::SetHost(TEngineHost* host) { fHost = host ? host : &fNoHost; }

std::int32_t TDocument::GetChunksCount() const {
  // Added up in 64 bits and narrowed once at the end, so the running sum itself cannot overflow.
  std::int64_t n = 0;
  for (const auto& g : Objects) n += g->GetChunksCount();
  return static_cast<std::int32_t>(n);
}

std::int32_t TDocument::GetVertexCount() const {
  std::int64_t n = 0;
  for (const auto& g : Objects) n += g->GetVertexCount();
  return static_cast<std::int32_t>(n);
}

// Marking ---------------------------------------------------------------------------------

void TDocument::ReleaseObjects() {
  for (auto& g : Objects) g->ReleaseChunks();
}

void TDocument::UnMarkAllObjects() {
  // Asked once, before the loop: one open group anywhere turns the command towards objects, and
  // then every group gets the object form of the call, not just the open one.
  const bool edit = Get2DActiveLayer() >= 0;
  for (auto& g : Objects) {
    if (edit)
      g->UnMarkAllChunks();
    else
      g->UnMark();
  }
}

void TDocument::MarkAllObjects() {
  const bool edit = Get2DActiveLayer() >= 0;
  for (auto& g : Objects) {
    if (edit)
      g->MarkAllChunks();
    else
      g->Mark();
  }
}

void TDocument::InverseMarkedObjects() {
  const bool edit = Get2DActiveLayer() >= 0;
  for (auto& g : Objects) {
    if (edit)
      g->InverseMarkedChunks();
    else
      g->Marked = !g->Marked;
  }
}

// Open groups are closed even when ID is out of range, so -1 leaves edit mode and marks nothing.
void TDocument::MarkLayer(std::int32_t ID) {
  SetAllUneditable();
  if (ID >= 0 && ID < GetObjectCount()) Objects[static_cast<std::size_t>(ID)]->Mark();
}

// A negative ID becomes a huge index in the cast, so at() raises std::out_of_range for it just as
// for one past the end.
bool TDocument::IsMarked(std::int32_t ID) const { return Objects.at(static_cast<std::size_t>(ID))->Marked; }

bool TDocument::MarkedLayersExist() const {
  return std::any_of(Objects.begin(), Objects.end(), [](const auto& g) { return g->Marked; });
}

std::int32_t TDocument::GetMarkedWorldsCount() const {
  return static_cast<std::int32_t>(
      std::count_if(Objects.begin(), Objects.end(), [](const auto& g) { return g->Marked; }));
}

// Works on the rectangle last given to SetMarkRect, so that call has to come first.
void TDocument::MarkArea() {
  for (auto& g : Objects) g->MarkInArea(MarkRect);
}

// Editability -----------------------------------------------------------------------------

std::int32_t TDocument::Get2DActiveLayer() const {
  for (std::size_t i = 0; i < Objects.size(); ++i)
    if (Objects[i]->Editable) return static_cast<std::int32_t>(i);
  return -1;
}

// All marks are cleared and all groups closed before one is opened, because Get2DActiveLayer
// reports only the first open group it finds.
void TDocument::SetEditable(std::int32_t ID) {
  for (auto& g : Objects) {
    g->Marked = false;
    g->SetEditable(false);
  }
  Objects.at(static_cast<std::size_t>(ID))->SetEditable(true);
}

bool TDocument::IsEditable(std::int32_t ID) const { return Objects.at(static_cast<std::size_t>(ID))->Editable; }

void TDocument::SetAllUneditable() {
  for (std::size_t i = Objects.size(); i-- > 0;) Objects[i]->SetEditable(false);
}

// Stacking order --------------------------------------------------------------------------
// Each group is visited once, towards the target end; an open group reorders its own objects.

void TDocument::RaiseOneStep() {
  const std::size_t n = Objects.size();
  // From the top down, so a moved group lands on an index already passed. With A and B marked in A
  // B C, B moves first (A C B), then A (C A B); walking upwards would meet A again at its new
  // place and carry it further.
  for (std::size_t i = n; i-- > 0;) {
    TGroup& g = *Objects[i];
    if (!g.Marked) continue;
    if (g.Editable)
      g.RaiseOneStep();
    else if (i + 1 < n)
      MoveItem(Objects, i, i + 1);
  }
}

void TDocument::LowerOneStep() {
  const std::size_t n = Objects.size();
  // The mirror case walks upwards: with B and C marked, A B C becomes B A C and then B C A.
  for (std::size_t i = 0; i < n; ++i) {
    TGroup& g = *Objects[i];
    if (!g.Marked) continue;
    if (g.Editable)
      g.LowerOneStep();
    else if (i > 0)
      MoveItem(Objects, i, i - 1);
  }
}

void TDocument::RaiseToTop() {
  const std::size_t n = Objects.size();
  // A move to the end shifts only the groups above i, which have been visited; the indices still
  // to come stay right.
  for (std::size_t i = n; i-- > 0;) {
    TGroup& g = *Objects[i];
    if (!g.Marked) continue;
    if (g.Editable)
      g.RaiseToTop();
    else if (i + 1 < n)
      MoveItem(Objects, i, n - 1);
  }
}

void TDocument::LowerToBottom() {
  const std::size_t n = Objects.size();
  for (std::size_t i = 0; i < n; ++i) {
    TGroup& g = *Objects[i];
    if (!g.Marked) continue;
    if (g.Editable)
      g.LowerToBottom();
    else if (i > 0)
      MoveItem(Objects, i, 0);
  }
}

// Deletion and merging --------------------------------------------------------------------

void TDocument::DeleteSelectedObjects() {
  // Backwards, so that an erase does not shift the groups still to be visited. An open group loses
  // its selected objects and stays itself.
  for (std::size_t i = Objects.size(); i-- > 0;) {
    TGroup& g = *Objects[i];
    if (!g.Marked) continue;
    if (g.Editable)
      g.DeleteSelectedSignChunks();
    else
      Objects.erase(Objects.begin() + static_cast<std::ptrdiff_t>(i));
  }
  // A sole remaining group is kept even when empty. With two or more, every empty group goes,
  // marked or not.
  if (Objects.size() > 1) DeleteEmptyLayers();
  Objects.shrink_to_fit();
  // The stored indices may now name erased or shifted items, so all four are reset to none.
  LayerID = WorldID = ObjectID = VertexID = -1;
}

void TDocument::DeleteAllObjects() {
  Objects.clear();
  Objects.shrink_to_fit();
  // A new state: what was kept of the old drawing (regions, the screen's frame) must not pass
  // for the next one, whose groups may even reuse the old ones' memory.
  SetChanged();
}

void TDocument::DeleteEmptyLayers() {
  for (std::size_t i = Objects.size(); i-- > 0;)
    if (Objects[i]->Objects.empty()) Objects.erase(Objects.begin() + static_cast<std::ptrdiff_t>(i));
}

void TDocument::DocToOneLayer() {
  // Filled before Objects is cleared, as each *o belongs to an old group. Objects keep their
  // stacking order, group by group. Only objects are carried over, not the groups' own settings,
  // and an empty document ends up with one empty group.
  auto merged = std::make_unique<TGroup>();
  for (const auto& g : Objects)
    for (const auto& o : g->Objects) merged->CreateNewChunk(*o);
  Objects.clear();
  Objects.push_back(std::move(merged));
}

// Pen width and sizes ---------------------------------------------------------------------

void TDocument::SetPenWidth(double Value) {
  for (auto& g : Objects)
    if (g->Marked) g->SetPenWidth(Value);
  // The next object to be drawn takes the width too, even when nothing is marked.
  InsertObject->SetPenWidth(Value);
}

double TDocument::GetMaxPenWidth() const {
  double m = 0.0;
  for (const auto& g : Objects) {
    const double w = g->GetMaxPenWidth();
    // Any width above zero counts as at least 1: groups of 0.3 and 0.8 give 1, groups of 0 and 2.5
    // give 2.5, and all zeros give 0. A NaN fails the comparison and is passed over.
    if (w > m) {
      m = w;
      if (m < 1.0) m = 1.0;
    }
  }
  return m;
}

std::int64_t TDocument::ClampedPenCount() const {
  std::int64_t n = 0;
  for (const auto& g : Objects)
    for (const auto& o : g->Objects) n += IsPenWidthClamped(o->Pen.Width) ? 1 : 0;
  return n;
}

QString ClampedPenText(std::int64_t count) {
  if (count == 0) return {};
  // Each arg() fills the lowest-numbered marker left, in all its places, so the calls must follow
  // the numbering and the one limit serves both uses of %3.
  return QStringLiteral("%1 %2 a pen width that is not a number, below zero or above %3; %4 drawn and measured with "
                        "a width from 0 to %3, and the stored width is kept")
      .arg(count)
      .arg(count == 1 ? QStringLiteral("object has") : QStringLiteral("objects have"))
      .arg(kMaxDrawnPenWidth)
      .arg(count == 1 ? QStringLiteral("it is") : QStringLiteral("they are"));
}

double TDocument::GetObjectLineWidth(std::int32_t ID) const {
  return Objects.at(static_cast<std::size_t>(ID))->GetMaxPenWidth();
}

// The true view-space box of all objects of one group (zero size for an empty group).
TRectF TDocument::UnionOfGroupBounds(std::int32_t ID) const {
  return GroupViewBox(*Objects.at(static_cast<std::size_t>(ID)), View()).Rect();
}

double TDocument::GetObjectHeight(std::int32_t ID) const { return UnionOfGroupBounds(ID).Height(); }
double TDocument::GetObjectWidth(std::int32_t ID) const { return UnionOfGroupBounds(ID).Width(); }

// True only for a group strictly taller than wide; a square box or an empty group gives false.
bool TDocument::ObjectHeightExists(std::int32_t ID) const {
  const TRectF u = UnionOfGroupBounds(ID);
  return u.Height() > u.Width();
}

// Background and settings -----------------------------------------------------------------

void TDocument::LoadBackground(const QString& aFile, const TBackgroundPicture::TDecodeCheck& check) {
  // The negated offsets are the world point: offsets of 250 and -40 place the picture at (-250,
  // 40).
  Background.Load(aFile, QPointF(-OffsetX, -OffsetY), check);
}

// Cut after the conversion, because the limit counts stored bytes. Windows-1252 has one byte per
// character, so the cut cannot split one.
void TDocument::SetAuthor(const QString& Value) { Author = ToWin1252(Value).substr(0, 50); }
void TDocument::SetRemarks(const QString& Value) { Remarks = ToWin1252(Value).substr(0, 100); }
QString TDocument::GetAuthor() const { return FromWin1252(Author); }
QString TDocument::GetRemarks() const { return FromWin1252(Remarks); }
