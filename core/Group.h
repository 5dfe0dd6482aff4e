// A group: shapes that the document treats as one unit.
#pragma once

#include <QRectF>
#include <memory>
#include <vector>

#include "FileHeaders.h"
#include "Shape.h"

struct TGroupPicture;

// An ordered list of objects that the document treats as one unit.
class alignas(64) TGroup {
 public:
  TGroup() = default;
  TGroup(const TGroup&) = delete;
  TGroup& operator=(const TGroup&) = delete;
  ~TGroup() = default;

  // The fields that every frame and every pointer move read for each group come first, so that
  // they share one cache line: a wall has a hundred thousand groups.
  std::vector<std::unique_ptr<TShape>> Objects;
  TGroupHeader Header;
  bool Editable = false;
  bool Marked = false;
  bool Modified = false;
  // Whether the shapes' regions were left behind when the view alone moved: then hit tests work
  // them out from the shapes' boxes.
  bool ObjectRegionsKept = false;
  TRectF Region;
  // How far the group's ink may reach beyond its region, in view pixels: pens, joins and vertex
  // handles; infinite for a text, which may run past its box.
  float InkMargin = 0;
  // For the screen's pictures of small groups (GroupPicture.h), as last measured: the fill colour of
  // a group that may have one (only opaque polygons of one colour at depth zero; 0 for any other),
  // a stamp of its geometry and colour, and the picture, made when first needed.
  TAlphaColor PictureColour = 0;
  std::uint64_t PictureStamp = 0;
  // The box of all its shapes' vertices as last measured (see TWorldExtent). Before the picture:
  // the passes over every group read the first two cache lines only.
  TWorldExtent Extent;
  std::shared_ptr<TGroupPicture> Picture;

  void Add(const TShape& Obj);
  void CreateNewChunk(const TShape& Chunk);
  TShape* GetChunk(std::int32_t Index) const { return Objects.at(static_cast<std::size_t>(Index)).get(); }
  std::int32_t GetSignChunkListLength() const { return GetChunksCount(); }
  std::int32_t GetChunksCount() const { return static_cast<std::int32_t>(Objects.size()); }
  std::int32_t GetVertexCount() const;
  void DeleteSelectedSignChunks();

  void Mark() { Marked = true; }
  void UnMark() { Marked = false; }
  void MarkAllChunks();
  void UnMarkAllChunks();
  void InverseMarkedChunks();
  void ReleaseChunks();
  void MarkInArea(const TRectF& Rec);
  void SetEditable(bool Value);

  void LowerOneStep();
  void RaiseOneStep();
  void RaiseToTop();
  void LowerToBottom();

  void SetPenColor(TAlphaColor Color);
  void SetEditablePenColor(TAlphaColor Color);
  void SetBrushColor(TAlphaColor Color);
  void SetEditableBrushColor(TAlphaColor Color);
  void SetFontName(const QString& Name);
  void SetFontSize(std::int32_t Size);
  void SetBold();
  void SetItalic();
  void SetUnderline();
  void SetPenWidth(double Value);

  double GetMaxPenWidth() const;
  TRectF GetBounds(const TViewTransform& view) const;
  TRectF GetClearBounds(const TViewTransform& view) const;

  void SaveToStream(TMemoryStream& AStream);
  void LoadFromStream(TMemoryStream& AStream, std::int32_t OffsetX = 0, std::int32_t OffsetY = 0);
  std::size_t StreamSize() const;  // bytes that SaveToStream writes

  // Drawing.
  void Render(TCanvas& aCanvas, const TViewTransform& view);
  void RenderLibSign(TCanvas& aCanvas, const TViewTransform& sheet) const;

  // Regions, hit tests and grabbing, in view pixels.
  // measure: read every vertex again (see TShape::CreateRegion).
  void CreateRegions(const TViewTransform& view, bool measure = true);
  // In an open group, the topmost shape at view pixel (x, y) (Body) and its vertex whose handle
  // is there (Vertex); -1 for none.
  void FindObjectAt(std::int32_t x, std::int32_t y, const THitView& hit, std::int32_t& Body,
                    std::int32_t& Vertex) const;
  bool Grab(double x, double y, const THitView& hit);

  // Transforms and the dimension queries they use (world units).
  void MoveAll(double x, double y);
  void Move(double x, double y);
  void RotateAll(double Angle, const TVertex& Org, TRotationMode Rotation, TRotationAxis Axis);
  void Rotate(double Angle, const TVertex& Org, TRotationMode Rotation, TRotationAxis Axis);
  void ScaleAll(double FactorX, double FactorY, std::int32_t OrigX, std::int32_t OrigY);
  void Scale(double FactorX, double FactorY, std::int32_t OrigX, std::int32_t OrigY);
  void MirrorGlobally(float Offset);
  void MirrorChunksGlobally(float Offset);
  void MirrorGloballyV(float Offset);
  void MirrorChunksGloballyV(float Offset);
  void MirrorAll();
  void Mirror();
  void MirrorVAll();
  void MirrorV();
  TPointF GetMaxSignDimension() const;
  TPointF GetMinSignDimension() const;
  TPointF GetMaxSelChunkDimension() const;
  TPointF GetMinSelChunkDimension() const;
  TVertex GetCenter() const;

  // Vertex editing.
  void DeleteSelectedVertex();
  void Subdivide(std::int32_t ID);
  void SplitLine(std::int32_t ID);
  void SimplifyLines(std::int32_t ObjID, const TViewTransform& view);
};

// The true box of a group's vertices in world units; null for a group without any.
QRectF WorldExtent(const TGroup& group);

// How many groups ahead a pass over a large drawing asks for the next group's memory.
constexpr std::size_t kFetchAhead = 16;
// Asks for the first cache lines of a group, which a pass over the groups reads: the first holds
// its shapes' list, flags and region, the second its box and picture.
inline void PrefetchGroup(const TGroup& group, std::size_t lines = 2) {
  const auto* bytes = reinterpret_cast<const char*>(&group);
  for (std::size_t line = 0; line < lines; ++line) __builtin_prefetch(bytes + 64 * line);
}


static_assert(offsetof(TGroup, Extent) + sizeof(TWorldExtent) <= 128, "a group's box lies in its first two cache lines");
using TGroupList = std::vector<std::unique_ptr<TGroup>>;
