// Regions, the point-in-polygon rule, band hulls, hit tests and grabbing, in view pixels.
#include <algorithm>
#include <cmath>
#include <limits>

#include "VCore.h"
#include "ViewBox.h"

std::vector<TPointF> HullY;
std::vector<TPointF> HullX;

namespace {

// Half the width of the band that makes a thin polyline clickable, in view pixels.
constexpr float BandHalfWidth = 5;
// Half the side of the box around a vertex that catches the pointer.
constexpr std::int64_t VertexReach = 6;

// Tests the point against the object's outline or band, then empties the hulls.
bool HullsContain(const TObject2D& o, TPointF p) {
  o.CreateRealtimeHull();
  const bool hit = TObject2D::PtInRgn(HullY, p) || TObject2D::PtInRgn(HullX, p);
  HullY.clear();
  HullX.clear();
  return hit;
}

bool InVertexBox(std::int64_t vx, std::int64_t vy, std::int32_t x, std::int32_t y) {
  return x - VertexReach <= vx && vx < x + VertexReach && y - VertexReach <= vy && vy < y + VertexReach;
}

// The saturating rounding keeps huge or invalid view coordinates out of the box instead of
// overflowing an integer conversion.
std::int64_t RoundView(float v) { return RoundToInt(v); }

// Region containment for picking. A side thinner than the band that makes lines clickable is
// widened to that band around its middle: a lone horizontal or vertical line has a region of
// no height or width, which would refuse every point. Other regions keep their half-open test,
// and so does the all-zero region of a group without points, which holds nothing to pick.
void WidenThinSide(float& low, float& high) {
  if (!(high - low < 2 * BandHalfWidth)) return;
  const float middle = low + (high - low) / 2;
  low = std::min(low, middle - BandHalfWidth);
  high = std::max(high, middle + BandHalfWidth);
}

bool PickRegionContains(TRectF r, float x, float y) {
  if (r.Left == 0 && r.Top == 0 && r.Right == 0 && r.Bottom == 0) return false;
  WidenThinSide(r.Left, r.Right);
  WidenThinSide(r.Top, r.Bottom);
  return r.Contains(x, y);
}

}  // namespace

namespace {
// Refreshes the object's region from its points that have a place in the view; false when
// there is none (no vertices, or none finite), and the region is then empty and widens nothing.
// The mapping is WorldSpaceToViewSpace's, term for term, but the points go straight into the box:
// regions are remade for the whole document after every change, and the buffer is not needed.
bool RefreshRegion(TObject2D& o) {
  const TVectorEngine* e = VectorEngine();
  const double P = e->PerspectiveOffset, Z = e->Zoom, ox = e->OffsetX, oy = e->OffsetY;
  TViewBox box;
  for (const TVertex& v : o.Vertices) {
    const TPointF p{static_cast<float>(((v.x + ox) * Z * P) / (P + v.z)),
                    static_cast<float>(((v.y + oy) * Z * P) / (P + v.z))};
    box.Add(p);
  }
  o.Region = box.Rect();
  return box.any;
}
}  // namespace

void TObject2D::CreateRegion() { RefreshRegion(*this); }

void TObject2D::CreateRealtimeHull() const {
  WorldSpaceToViewSpace();
  const std::size_t n = ViewPoints.size();
  HullY.clear();
  HullX.clear();
  if (Kind != TKind::Pl) {
    HullY.assign(ViewPoints.begin(), ViewPoints.end());
    return;
  }
  HullY.reserve(2 * n);
  HullX.reserve(2 * n);
  for (std::size_t i = 0; i < n; ++i) {
    HullY.push_back({ViewPoints[i].x, ViewPoints[i].y - BandHalfWidth});
    HullX.push_back({ViewPoints[i].x - BandHalfWidth, ViewPoints[i].y});
  }
  for (std::size_t i = n; i-- > 0;) {
    HullY.push_back({ViewPoints[i].x, ViewPoints[i].y + BandHalfWidth});
    HullX.push_back({ViewPoints[i].x + BandHalfWidth, ViewPoints[i].y});
  }
}

bool TObject2D::PtInRgn(const std::vector<TPointF>& TestPolygon, TPointF P) {
  const std::size_t n = TestPolygon.size();
  if (n == 0) return false;
  bool leftOdd = false, rightOdd = false;
  const double px = P.x, py = P.y;
  auto edge = [&](const TPointF& a, const TPointF& b) {
    const double ax = a.x, ay = a.y, bx = b.x, by = b.y;
    if ((ay <= py && py < by) || (by <= py && py < ay)) {
      const double cross = ax + (bx - ax) / (by - ay) * (py - ay);
      // A crossing exactly at the point counts on neither side.
      if (cross < px) leftOdd = !leftOdd;
      if (cross > px) rightOdd = !rightOdd;
    }
  };
  for (std::size_t i = 1; i < n; ++i) edge(TestPolygon[i - 1], TestPolygon[i]);
  const TPointF& first = TestPolygon.front();
  const TPointF& last = TestPolygon.back();
  if (first.x != last.x || first.y != last.y) edge(last, first);
  return leftOdd && rightOdd;
}

bool TObject2D::IsOnObject(std::int32_t x, std::int32_t y) const {
  if (!VectorEngine()->RealtimeRegions)
    return PickRegionContains(Region, static_cast<float>(x), static_cast<float>(y));
  return HullsContain(*this, TPointF{static_cast<float>(x), static_cast<float>(y)});
}

std::int32_t TObject2D::IsOnVertex(std::int32_t x, std::int32_t y) const {
  WorldSpaceToViewSpace();
  for (std::size_t i = 0; i < ViewPoints.size(); ++i)
    if (InVertexBox(RoundView(ViewPoints[i].x), RoundView(ViewPoints[i].y), x, y)) return static_cast<std::int32_t>(i);
  return -1;
}

bool TObject2D::grab(double x, double y) {
  Status = 1;
  const TPointF p{static_cast<float>(x), static_cast<float>(y)};
  bool result = false;
  const bool body = VectorEngine()->RealtimeRegions ? HullsContain(*this, p) : PickRegionContains(Region, p.x, p.y);
  if (body) {
    Marked = true;
    result = true;
  }
  WorldSpaceToViewSpace();
  const float left = p.x - 6, right = p.x + 6, top = p.y - 6, bottom = p.y + 6;
  const std::size_t n = std::min(ViewPoints.size(), Vertices.size());
  for (std::size_t i = 0; i < n; ++i) {
    const float tx = std::trunc(ViewPoints[i].x), ty = std::trunc(ViewPoints[i].y);
    if (left <= tx && tx < right && top <= ty && ty < bottom) {
      Marked = true;
      Vertices[i].Marked = !Vertices[i].Marked;
      Status = 2;
      return true;
    }
  }
  return result;
}

void TLayers::CreateRegions() {
  bool any = false;
  TRectF r{};
  for (auto& o : Objects) {
    // An object without a point in the view widens nothing.
    if (!RefreshRegion(*o)) continue;
    if (!any) {
      r = o->Region;
      any = true;
      continue;
    }
    r.Unite(o->Region);
  }
  Region = r;
}

void TLayers::IsOnObject(std::int32_t x, std::int32_t y) {
  TVectorEngine* e = VectorEngine();
  IsOnObject(x, y, e->ObjectID, e->VertexID);
}

void TLayers::IsOnObject(std::int32_t x, std::int32_t y, std::int32_t& Body, std::int32_t& Vertex) const {
  Body = -1;
  Vertex = -1;
  if (!Editable) return;
  for (std::size_t i = Objects.size(); i-- > 0;)
    if (Objects[i]->IsOnObject(x, y)) {
      Body = static_cast<std::int32_t>(i);
      Vertex = Objects[i]->IsOnVertex(x, y);
      return;
    }
}

bool TLayers::Grab(double x, double y) {
  bool result = false;
  if (!Editable && PickRegionContains(Region, static_cast<float>(x), static_cast<float>(y)) && !Objects.empty()) {
    Objects.back()->Marked = true;
    Objects.back()->Status = 1;
    result = true;
  }
  if (Editable)
    for (std::size_t i = Objects.size(); i-- > 0;)
      if (Objects[i]->grab(x, y)) return true;
  return result;
}

void TVectorEngine::CreateRegions() {
  TRectF r{};
  bool first = true;
  for (auto& g : Objects) {
    g->CreateRegions();
    if (first) {
      r = g->Region;
      first = false;
      continue;
    }
    r.Unite(g->Region);
  }
  Region = r;
}

void TVectorEngine::IsOn2DObject(std::int32_t x, std::int32_t y, std::int32_t& aWorldID, std::int32_t& aGroupID,
                                 std::int32_t& aObjectID, std::int32_t& aVertexID) const {
  aWorldID = aGroupID = aObjectID = aVertexID = -1;
  const auto fx = static_cast<float>(x), fy = static_cast<float>(y);
  if (!PickRegionContains(Region, fx, fy)) return;
  for (std::size_t g = Objects.size(); g-- > 0;) {
    const TLayers& group = *Objects[g];
    if (!group.Editable) {
      if (PickRegionContains(group.Region, fx, fy)) {
        aWorldID = 1;
        aGroupID = static_cast<std::int32_t>(g);
        return;
      }
      continue;
    }
    group.IsOnObject(x, y, aObjectID, aVertexID);
    if (aObjectID != -1) {
      aGroupID = static_cast<std::int32_t>(g);
      aWorldID = 1;
      return;
    }
  }
}

void TVectorEngine::Grab(double x, double y) {
  for (std::size_t g = Objects.size(); g-- > 0;) {
    TLayers& group = *Objects[g];
    if (!group.Grab(x, y)) continue;
    if (!group.Editable) SetAllUneditable();
    group.Marked = true;
    return;
  }
}
