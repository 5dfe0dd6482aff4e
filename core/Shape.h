// One drawing shape: a polyline, polygon or text box, its vertices, style and mapping to the view.
#pragma once

#include <QString>
#include <cstdint>
#include <vector>

#include "ByteStream.h"
#include "Records.h"
#include "Types.h"

class TDocument;
class TCanvas;

// The single engine; set by its constructor and cleared by its destructor.
TDocument* VectorEngine();

// Point buffers shared by all objects, filled by one mapping and read right after it.
extern std::vector<TPointF> ViewPoints;
extern std::vector<TPoint> RoundViewPoints;
// The band hulls of one object during one hit test.
extern std::vector<TPointF> HullY;
extern std::vector<TPointF> HullX;

// One polyline, polygon or text box.
class TShape {
 public:
  TShape() = default;
  explicit TShape(const TShape& Chunk);  // the copy of Create(Chunk)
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
  QString PDFFont;

  std::int32_t GetVertexCount() const { return static_cast<std::int32_t>(Vertices.size()); }
  TRectF GetBounds() const;
  TRectF GetClearBounds() const;
  static TRectF BoundsRectOfPoints(const std::vector<TPointF>& Points);

  void Mark() { Marked = true; }
  void SetMark() { Marked = !Marked; }
  void UnMark();
  bool IsMarked() const { return Marked; }
  void Release() { Status = 0; }
  void SetPenWidth(double Value) { Pen.Width = Value; }
  double GetMaxPenWidth() const { return Pen.Width; }
  static double Average(double ax, double ay);

  TPointF GetMaxDimension() const;
  TPointF GetMinDimension() const;
  TVertex CenterOfPoints() const;
  TVertex GetCenter() const;
  TPointF CenterOfPointsF() const;

  void WorldSpaceToViewSpace() const;
  void WorldSpaceToPureViewSpace() const;
  void WorldSpaceToViewSpaceLib(double libZoom, double perspective) const;
  void WorldSpaceToRoundViewSpace(const std::vector<TVertex>& ExtArray) const;

  void SaveToStream(TMemoryStream& AStream) const;
  void LoadFromStream(TMemoryStream& AStream, std::int32_t OffsetX = 0, std::int32_t OffsetY = 0);
  std::size_t StreamSize() const;  // bytes that SaveToStream writes

  // Drawing: into the viewport canvas of the engine's host, or into the given canvas.
  void Render();
  void Render(TCanvas& aCanvas);
  void PaintMarker(TCanvas& aCanvas) const;
  void RenderLibSign(TCanvas& aCanvas, double libZoom, double perspective);

  // Regions and hit tests, in view pixels.
  void CreateRegion();
  void CreateRealtimeHull() const;
  static bool PtInRgn(const std::vector<TPointF>& TestPolygon, TPointF P);
  bool IsOnObject(std::int32_t x, std::int32_t y) const;
  std::int32_t IsOnVertex(std::int32_t x, std::int32_t y) const;
  bool grab(double x, double y);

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
  void SimplifyInsertPoints(double Tol);
};
