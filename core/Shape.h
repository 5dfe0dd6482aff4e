// One drawing shape: a polyline, polygon or text box, its vertices, style and mapping to the view.
#pragma once

#include <QString>
#include <cstdint>
#include <vector>

#include "ByteStream.h"
#include "Records.h"
#include "Types.h"
#include "ViewTransform.h"

class TCanvas;

// The box of vertices in world units, as the drawing was last measured. While only the view moves,
// a region is had from it instead of from every vertex. Kept only when every coordinate is finite
// and all vertices lie at one depth: then the view's mapping, monotone in x and y, takes the box's
// corners to the region's exactly.
struct TWorldExtent {
  double MinX = 0, MinY = 0, MaxX = 0, MaxY = 0, Z = 0;
  bool Measured = false;
};

// What a hit test needs of the view: its mapping, and whether a shape is hit by its outline or
// band (true) or by its region's box.
struct THitView {
  TViewTransform View;
  bool RealtimeRegions = true;
};

// One polyline, polygon or text box.
class TShape {
 public:
  TShape() = default;
  explicit TShape(const TShape& Chunk) : TShape(Chunk, Chunk.Vertices) {}  // the copy of Create(Chunk)
  // A copy of Chunk's kind, style and text with other vertices: a shape placed elsewhere is made
  // in one pass, not copied and then moved.
  TShape(const TShape& Chunk, std::vector<TVertex> vertices);
  TShape& operator=(const TShape&) = delete;
  ~TShape() = default;

  // Ordered to leave no padding: a document of many small objects is mostly these.
  std::vector<TVertex> Vertices;
  TShapeKind Kind = TShapeKind::None;
  bool Marked = false;
  bool Editable = false;
  bool DrawMarker = true;
  std::int32_t TextLength = 0;
  TPen Pen;
  TBrush Brush;
  TFont Font;
  std::int32_t ObjCount = 0;
  std::int32_t Status = 0;
  TRectF Region;
  std::int64_t ChunkSize = 0;
  QString Text;

  std::int32_t GetVertexCount() const { return static_cast<std::int32_t>(Vertices.size()); }
  // The view box of the vertices, in the bounds form (Right and Bottom carry the largest x and y);
  // the clear bounds are those at zoom 1.
  TRectF GetBounds(const TViewTransform& view) const;
  TRectF GetClearBounds(const TViewTransform& view) const;
  static TRectF BoundsRectOfPoints(const std::vector<TPointF>& Points);

  void Mark() { Marked = true; }
  void SetMark() { Marked = !Marked; }
  void UnMark();
  bool IsMarked() const { return Marked; }
  void Release() { Status = 0; }
  void SetPenWidth(double Value) { Pen.Width = Value; }
  double GetMaxPenWidth() const { return Pen.Width; }
  // The width the pen is measured and drawn with (see DrawnPenWidth).
  double DrawnPenWidth() const { return ::DrawnPenWidth(Pen.Width); }
  static double Average(double ax, double ay);

  TPointF GetMaxDimension() const;
  TPointF GetMinDimension() const;
  TVertex CenterOfPoints() const;
  TVertex GetCenter() const;
  TPointF CenterOfPointsF(const TViewTransform& view) const;

  void SaveToStream(TMemoryStream& AStream) const;
  void LoadFromStream(TMemoryStream& AStream, std::int32_t OffsetX = 0, std::int32_t OffsetY = 0);
  std::size_t StreamSize() const;  // bytes that SaveToStream writes

  // Drawing into the canvas through the view. points is the caller's buffer; it holds the
  // shape's mapped points afterwards.
  void Render(TCanvas& aCanvas, const TViewTransform& view, std::vector<TPointF>& points) const;
  // The vertex handles at the shape's mapped points.
  void PaintMarker(TCanvas& aCanvas, const std::vector<TPointF>& points) const;
  // A library thumbnail or sheet, mapped by the library's transform.
  void RenderLibSign(TCanvas& aCanvas, const TViewTransform& sheet) const;

  // Regions and hit tests, in view pixels. CreateRegion is false when no vertex has a place in
  // the view.
  bool CreateRegion(const TViewTransform& view);
  static bool PtInRgn(const std::vector<TPointF>& TestPolygon, TPointF P);
  // Whether view pixel (x, y) lies on the shape: on its outline or band, or in its region.
  bool Contains(std::int32_t x, std::int32_t y, const THitView& hit) const;
  // The vertex whose handle holds view pixel (x, y), -1 for none.
  std::int32_t VertexAt(std::int32_t x, std::int32_t y, const TViewTransform& view) const;
  // Takes the shape at (x, y): marks it, or toggles the mark of the vertex whose handle is there.
  bool Grab(double x, double y, const THitView& hit);

  // Transforms, in world units.
  void MoveAll(double x, double y);
  void Move(double x, double y);
  void RotateAll(double Angle, const TVertex& Org, TRotationMode Rotation, TRotationAxis Axis);
  void Rotate(double Angle, const TVertex& Org, TRotationMode Rotation, TRotationAxis Axis);
  void ScaleAll(double factorX, double factorY, std::int32_t OrigX, std::int32_t OrigY);
  void Scale(double factorX, double factorY, std::int32_t OrigX, std::int32_t OrigY);
  void Mirror(double Offset);
  void MirrorV(double Offset);
  void TransformPoints(const TXForm& XForm);

  // Vertex editing and simplification.
  void DeleteVertex();
  void Subdivide();
  void DeleteVerticesFrom(std::int32_t ID);
  void DeleteVerticesTo(std::int32_t ID);
  // Drops the vertices that lie within Tol of the outline the others make, measured in whole
  // view pixels of the given view.
  void SimplifyInsertPoints(double Tol, const TViewTransform& view);
};
