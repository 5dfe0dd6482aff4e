// The document engine: life cycle, counts, selection, editability, stacking, deletion, sizes.
#include <algorithm>
#include <cassert>
#include <limits>

#include "ListOps.h"
#include "VCore.h"
#include "ViewBox.h"
#include "Win1252.h"

namespace {
TVectorEngine* gEngine = nullptr;
TEngineHost gNoHost;

}  // namespace

TVectorEngine* VectorEngine() { return gEngine; }

TVectorEngine::TVectorEngine(TEngineHost* host)
    : InsertObject(std::make_unique<TObject2D>()), fHost(host ? host : &gNoHost) {
  assert(gEngine == nullptr && "one engine at a time");
  InsertObject->Brush.Color = OpaqueBlack;
  gEngine = this;
}

TVectorEngine::~TVectorEngine() {
  ViewPoints.clear();
  ViewPoints.shrink_to_fit();
  if (gEngine == this) gEngine = nullptr;
}

void TVectorEngine::SetHost(TEngineHost* host) { fHost = host ? host : &gNoHost; }

std::int32_t TVectorEngine::GetChunksCount() const {
  std::int64_t n = 0;
  for (const auto& g : Objects) n += g->GetChunksCount();
  return static_cast<std::int32_t>(n);
}

std::int32_t TVectorEngine::GetVertexCount() const {
  std::int64_t n = 0;
  for (const auto& g : Objects) n += g->GetVertexCount();
  return static_cast<std::int32_t>(n);
}

// Marking ---------------------------------------------------------------------------------

void TVectorEngine::ReleaseObjects() {
  for (auto& g : Objects) g->ReleaseChunks();
}

void TVectorEngine::UnMarkAllObjects() {
  const bool edit = Get2DActiveLayer() >= 0;
  for (auto& g : Objects) {
    if (edit)
      g->UnMarkAllChunks();
    else
      g->UnMark();
  }
}

void TVectorEngine::MarkAllObjects() {
  const bool edit = Get2DActiveLayer() >= 0;
  for (auto& g : Objects) {
    if (edit)
      g->MarkAllChunks();
    else
      g->Mark();
  }
}

void TVectorEngine::InverseMarkedObjects() {
  const bool edit = Get2DActiveLayer() >= 0;
  for (auto& g : Objects) {
    if (edit)
      g->InverseMarkedChunks();
    else
      g->Marked = !g->Marked;
  }
}

void TVectorEngine::MarkLayer(std::int32_t ID) {
  SetAllUneditable();
  if (ID >= 0 && ID < GetObjectCount()) Objects[static_cast<std::size_t>(ID)]->Mark();
}

bool TVectorEngine::IsMarked(std::int32_t ID) const { return Objects.at(static_cast<std::size_t>(ID))->Marked; }

bool TVectorEngine::MarkedLayersExist() const {
  return std::any_of(Objects.begin(), Objects.end(), [](const auto& g) { return g->Marked; });
}

std::int32_t TVectorEngine::GetMarkedWorldsCount() const {
  return static_cast<std::int32_t>(std::count_if(Objects.begin(), Objects.end(), [](const auto& g) { return g->Marked; }));
}

void TVectorEngine::MarkArea() {
  for (auto& g : Objects) g->MarkInArea(MarkRect);
}

// Editability -----------------------------------------------------------------------------

std::int32_t TVectorEngine::Get2DActiveLayer() const {
  for (std::size_t i = 0; i < Objects.size(); ++i)
    if (Objects[i]->Editable) return static_cast<std::int32_t>(i);
  return -1;
}

void TVectorEngine::SetEditable(std::int32_t ID) {
  for (auto& g : Objects) {
    g->Marked = false;
    g->SetEditable(false);
  }
  Objects.at(static_cast<std::size_t>(ID))->SetEditable(true);
}

bool TVectorEngine::IsEditable(std::int32_t ID) const { return Objects.at(static_cast<std::size_t>(ID))->Editable; }

void TVectorEngine::SetAllUneditable() {
  for (std::size_t i = Objects.size(); i-- > 0;) Objects[i]->SetEditable(false);
}

// Stacking order --------------------------------------------------------------------------
// Each group is visited once, towards the target end; an open group reorders its own objects.

void TVectorEngine::SetToFront() {
  const std::size_t n = Objects.size();
  for (std::size_t i = n; i-- > 0;) {
    TLayers& g = *Objects[i];
    if (!g.Marked) continue;
    if (g.Editable)
      g.SetFront();
    else if (i + 1 < n)
      MoveItem(Objects, i, i + 1);
  }
}

void TVectorEngine::SetToBack() {
  const std::size_t n = Objects.size();
  for (std::size_t i = 0; i < n; ++i) {
    TLayers& g = *Objects[i];
    if (!g.Marked) continue;
    if (g.Editable)
      g.SetBack();
    else if (i > 0)
      MoveItem(Objects, i, i - 1);
  }
}

void TVectorEngine::SetFirst() {
  const std::size_t n = Objects.size();
  for (std::size_t i = n; i-- > 0;) {
    TLayers& g = *Objects[i];
    if (!g.Marked) continue;
    if (g.Editable)
      g.SetFirst();
    else if (i + 1 < n)
      MoveItem(Objects, i, n - 1);
  }
}

void TVectorEngine::SetLast() {
  const std::size_t n = Objects.size();
  for (std::size_t i = 0; i < n; ++i) {
    TLayers& g = *Objects[i];
    if (!g.Marked) continue;
    if (g.Editable)
      g.SetLast();
    else if (i > 0)
      MoveItem(Objects, i, 0);
  }
}

// Deletion and merging --------------------------------------------------------------------

void TVectorEngine::DeleteSelectedObjects() {
  for (std::size_t i = Objects.size(); i-- > 0;) {
    TLayers& g = *Objects[i];
    if (!g.Marked) continue;
    if (g.Editable)
      g.DeleteSelectedSignChunks();
    else
      Objects.erase(Objects.begin() + static_cast<std::ptrdiff_t>(i));
  }
  if (Objects.size() > 1) DeleteEmptyLayers();
  Objects.shrink_to_fit();
  LayerID = WorldID = ObjectID = VertexID = -1;
}

void TVectorEngine::DeleteAllObjects() {
  Objects.clear();
  Objects.shrink_to_fit();
}

void TVectorEngine::DeleteEmptyLayers() {
  for (std::size_t i = Objects.size(); i-- > 0;)
    if (Objects[i]->Objects.empty()) Objects.erase(Objects.begin() + static_cast<std::ptrdiff_t>(i));
}

void TVectorEngine::DocToOneLayer() {
  auto merged = std::make_unique<TLayers>();
  for (const auto& g : Objects)
    for (const auto& o : g->Objects) merged->CreateNewChunk(*o);
  Objects.clear();
  Objects.push_back(std::move(merged));
}

// Pen width and sizes ---------------------------------------------------------------------

void TVectorEngine::SetPenWidth(double Value) {
  for (auto& g : Objects)
    if (g->Marked) g->SetPenWidth(Value);
  InsertObject->SetPenWidth(Value);
}

double TVectorEngine::GetMaxPenWidth() const {
  double m = 0.0;
  for (const auto& g : Objects) {
    const double w = g->GetMaxPenWidth();
    if (w > m) {
      m = w;
      if (m < 1.0) m = 1.0;
    }
  }
  return m;
}

double TVectorEngine::GetObjectLineWidth(std::int32_t ID) const {
  return Objects.at(static_cast<std::size_t>(ID))->GetMaxPenWidth();
}

// The true view-space box of all objects of one group (zero size for an empty group).
TRectF TVectorEngine::UnionOfGroupBounds(std::int32_t ID) const {
  return GroupViewBox(*Objects.at(static_cast<std::size_t>(ID))).Rect();
}

double TVectorEngine::GetObjectHeight(std::int32_t ID) const { return UnionOfGroupBounds(ID).Height(); }
double TVectorEngine::GetObjectWidth(std::int32_t ID) const { return UnionOfGroupBounds(ID).Width(); }

bool TVectorEngine::ObjectHeightExists(std::int32_t ID) const {
  const TRectF u = UnionOfGroupBounds(ID);
  return u.Height() > u.Width();
}

// Background and settings -----------------------------------------------------------------

void TVectorEngine::LoadBackground(const QString& aFile, const TBackgroundPicture::TDecodeCheck& check) {
  Background.Load(aFile, QPointF(-OffsetX, -OffsetY), check);
}

void TVectorEngine::SetAuthor(const QString& Value) { Author = ToWin1252(Value).substr(0, 50); }
void TVectorEngine::SetRemarks(const QString& Value) { Remarks = ToWin1252(Value).substr(0, 100); }
QString TVectorEngine::GetAuthor() const { return FromWin1252(Author); }
QString TVectorEngine::GetRemarks() const { return FromWin1252(Remarks); }
