// Drawing objects: copying, marks, view mapping, bounds, dimensions and centres.
#include <algorithm>

#include "Document.h"
#include "ViewBox.h"

std::vector<TPointF> ViewPoints;
std::vector<TPoint> RoundViewPoints;

TShape::TShape(const TShape& Chunk)
    : Vertices(Chunk.Vertices),
      Kind(Chunk.Kind),
      Marked(Chunk.Marked),
      Pen(Chunk.Pen),
      Brush(Chunk.Brush),
      Font(Chunk.Font),
      ObjCount(Chunk.ObjCount),
      Region(Chunk.Region),
      Text(Chunk.Text),
      PDFFont(Chunk.PDFFont) {}

void TShape::UnMark() {
  for (TVertex& v : Vertices) v.Marked = false;
  Marked = false;
}

double TShape::Average(double ax, double ay) { return ay > ax ? ax + (ay - ax) / 2 : ay + (ax - ay) / 2; }

void TShape::WorldSpaceToViewSpace() const {
  const TDocument* e = VectorEngine();
  const double P = e->PerspectiveOffset, Z = e->Zoom, ox = e->OffsetX, oy = e->OffsetY;
  ViewPoints.resize(Vertices.size());
  TPointF* out = ViewPoints.data();
  for (const TVertex& v : Vertices)
    *out++ = TPointF{static_cast<float>(((v.x + ox) * Z * P) / (P + v.z)),
                     static_cast<float>(((v.y + oy) * Z * P) / (P + v.z))};
}

void TShape::WorldSpaceToPureViewSpace() const {
  const TDocument* e = VectorEngine();
  const double P = e->PerspectiveOffset, ox = e->OffsetX, oy = e->OffsetY;
  ViewPoints.resize(Vertices.size());
  TPointF* out = ViewPoints.data();
  for (const TVertex& v : Vertices)
    *out++ =
        TPointF{static_cast<float>(((v.x + ox) * P) / (P + v.z)), static_cast<float>(((v.y + oy) * P) / (P + v.z))};
}

void TShape::WorldSpaceToViewSpaceLib(double libZoom, double perspective) const {
  const double P = perspective, L = libZoom;
  ViewPoints.resize(Vertices.size());
  TPointF* out = ViewPoints.data();
  for (const TVertex& v : Vertices)
    *out++ =
        TPointF{static_cast<float>((v.x * L * P) / (P + v.z) + 15), static_cast<float>((v.y * L * P) / (P + v.z) + 15)};
}

void TShape::WorldSpaceToRoundViewSpace(const std::vector<TVertex>& ExtArray) const {
  const TDocument* e = VectorEngine();
  const double P = e->PerspectiveOffset, Z = e->Zoom, ox = e->OffsetX, oy = e->OffsetY;
  RoundViewPoints.resize(ExtArray.size());
  for (std::size_t i = 0; i < ExtArray.size(); ++i) {
    // The depth comes from the object's own vertex; callers pass no more points than it has.
    const double z = i < Vertices.size() ? Vertices[i].z : 0.0;
    RoundViewPoints[i] = TPoint{RoundToInt(((ExtArray[i].x + ox) * Z * P) / (P + z)),
                                RoundToInt(((ExtArray[i].y + oy) * Z * P) / (P + z))};
  }
}

TRectF TShape::BoundsRectOfPoints(const std::vector<TPointF>& Points) {
  const auto first = std::find_if(Points.begin(), Points.end(), IsFiniteView);
  if (first == Points.end()) return {};
  double minX = first->x, minY = first->y, maxX = minX, maxY = minY;
  for (const TPointF& p : Points) {
    if (!IsFiniteView(p)) continue;
    minX = std::min<double>(minX, p.x);
    minY = std::min<double>(minY, p.y);
    maxX = std::max<double>(maxX, p.x);
    maxY = std::max<double>(maxY, p.y);
  }
  // Width and height carry the largest x and y: every caller reads the rectangle that way.
  TRectF r;
  r.Left = static_cast<float>(minX);
  r.Top = static_cast<float>(minY);
  r.Right = r.Left + static_cast<float>(maxX);
  r.Bottom = r.Top + static_cast<float>(maxY);
  return r;
}

TRectF TShape::GetBounds() const {
  WorldSpaceToViewSpace();
  return BoundsRectOfPoints(ViewPoints);
}

TRectF TShape::GetClearBounds() const {
  WorldSpaceToPureViewSpace();
  return BoundsRectOfPoints(ViewPoints);
}

TPointF TShape::GetMaxDimension() const {
  double mx = 0, my = 0;
  for (const TVertex& v : Vertices) {
    mx = std::max(mx, v.x);
    my = std::max(my, v.y);
  }
  return {static_cast<float>(mx), static_cast<float>(my)};
}

TPointF TShape::GetMinDimension() const {
  const TPointF start = GetMaxDimension();
  double mx = start.x, my = start.y;
  for (const TVertex& v : Vertices) {
    mx = std::min(mx, v.x);
    my = std::min(my, v.y);
  }
  return {static_cast<float>(mx), static_cast<float>(my)};
}

TVertex TShape::CenterOfPoints() const {
  TVertex c;
  if (Vertices.empty()) return c;  // no points, no centre: the origin
  double sx = 0, sy = 0, sz = 0;
  for (const TVertex& v : Vertices) {
    sx += RoundHalfEven(v.x);
    sy += RoundHalfEven(v.y);
    sz += RoundHalfEven(v.z);
  }
  const double n = static_cast<double>(Vertices.size());
  c.x = sx / n;
  c.y = sy / n;
  c.z = sz / n;
  return c;
}

TVertex TShape::GetCenter() const {
  TVertex c = CenterOfPoints();
  c.Marked = false;
  return c;
}

TPointF TShape::CenterOfPointsF() const {
  WorldSpaceToViewSpace();
  float sx = 0, sy = 0;
  std::size_t count = 0;
  for (const TPointF& p : ViewPoints) {
    if (!IsFiniteView(p)) continue;
    sx += p.x;
    sy += p.y;
    ++count;
  }
  if (count == 0) return {};
  const auto n = static_cast<float>(count);
  return {sx / n, sy / n};
}
