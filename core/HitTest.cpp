// Regions, the point-in-polygon rule, band hulls, hit tests and grabbing, in view pixels.
#include <algorithm>
#include <bit>
#include <cmath>
#include <iterator>
#include <limits>

#include "Document.h"
#include "SecondThread.h"
#include "ViewBox.h"

namespace {

// Half the width of the band that makes a thin polyline clickable, in view pixels.
constexpr float BandHalfWidth = 5;
// Half the side of the box around a vertex that catches the pointer.
constexpr std::int64_t VertexReach = 6;

// The outline a click is tested against: a polygon's or text's own points, or for a polyline
// the band around it, as two hulls shifted up and down (alongY) and left and right (alongX).
void MakeHulls(const TShape& o, const TViewTransform& view, std::vector<TPointF>& alongY,
               std::vector<TPointF>& alongX) {
  std::vector<TPointF> points;
  view.Map(o.Vertices, points);
  const std::size_t n = points.size();
  alongY.clear();
  alongX.clear();
  if (o.Kind != TShapeKind::Polyline) {
    alongY = std::move(points);
    return;
  }
  alongY.reserve(2 * n);
  alongX.reserve(2 * n);
  for (std::size_t i = 0; i < n; ++i) {
    alongY.push_back({points[i].x, points[i].y - BandHalfWidth});
    alongX.push_back({points[i].x - BandHalfWidth, points[i].y});
  }
  for (std::size_t i = n; i-- > 0;) {
    alongY.push_back({points[i].x, points[i].y + BandHalfWidth});
    alongX.push_back({points[i].x + BandHalfWidth, points[i].y});
  }
}

// Tests the point against the object's outline or band.
bool HullsContain(const TShape& o, const TViewTransform& view, TPointF p) {
  std::vector<TPointF> alongY, alongX;
  MakeHulls(o, view, alongY, alongX);
  return TShape::PtInRgn(alongY, p) || TShape::PtInRgn(alongX, p);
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

double SegmentDistance2(TPointF p, TPointF a, TPointF b) {
  const double ux = double{b.x} - a.x, uy = double{b.y} - a.y;
  const double wx = double{p.x} - a.x, wy = double{p.y} - a.y;
  const double length2 = ux * ux + uy * uy;
  const double t = length2 > 0 ? std::clamp((wx * ux + wy * uy) / length2, 0.0, 1.0) : 0.0;
  const double dx = wx - t * ux, dy = wy - t * uy;
  return dx * dx + dy * dy;
}

// The squared distance in view pixels from p to what the object draws: 0 inside a filled polygon
// or a text's box, else the distance to the nearest edge; infinite for an object with no place in
// the view. It tells a sign from the cartouche ring around it, whose region holds the sign too.
double InkDistance2(const TShape& o, const TViewTransform& view, TPointF p) {
  constexpr double none = std::numeric_limits<double>::infinity();
  std::vector<TPointF> mapped;
  view.Map(o.Vertices, mapped);
  // The mapped points themselves, unless some have no place in the view.
  std::vector<TPointF> scratch;
  const auto finite = [](const TPointF& q) { return IsFiniteView(q); };
  if (!std::all_of(mapped.begin(), mapped.end(), finite))
    std::copy_if(mapped.begin(), mapped.end(), std::back_inserter(scratch), finite);
  const std::vector<TPointF>& points = scratch.empty() ? mapped : scratch;
  if (points.empty() || o.Kind == TShapeKind::None) return none;
  if (o.Kind == TShapeKind::Text) {
    const TRectF box = TShape::BoundsRectOfPoints(points);
    const double dx = std::max({double{box.Left} - p.x, 0.0, double{p.x} - box.Right});
    const double dy = std::max({double{box.Top} - p.y, 0.0, double{p.y} - box.Bottom});
    return dx * dx + dy * dy;
  }
  if (o.Kind == TShapeKind::Polygon && TShape::PtInRgn(points, p)) return 0;
  double best = SegmentDistance2(p, points[0], points[0]);
  for (std::size_t i = 1; i < points.size(); ++i) best = std::min(best, SegmentDistance2(p, points[i - 1], points[i]));
  if (o.Kind == TShapeKind::Polygon) return std::min(best, SegmentDistance2(p, points.back(), points.front()));
  // A line's ink reaches half its stroke to each side; strokes are drawn at least a pixel wide.
  const double reach = std::max(o.DrawnPenWidth(), 1.0) / 2;
  const double gap = std::max(0.0, std::sqrt(best) - reach);
  return gap * gap;
}

// The box in the view of the object's points that have a place there.
TViewBox ShapeViewBox(const TShape& o, const TViewTransform& view) {
  TViewBox box;
  view.MapEach(o.Vertices, [&box](TPointF p) { box.Add(p); });
  return box;
}

// The object's region in the view, as CreateRegion makes it, without keeping it.
TRectF RegionIn(const TShape& o, const TViewTransform& view) { return ShapeViewBox(o, view).Rect(); }

// The squared distance from p to a region's box: no ink of the object lies nearer.
double RegionDistance2(const TRectF& r, TPointF p) {
  const double dx = std::max({double{r.Left} - p.x, 0.0, double{p.x} - r.Right});
  const double dy = std::max({double{r.Top} - p.y, 0.0, double{p.y} - r.Bottom});
  return dx * dx + dy * dy;
}

// The group's nearest ink, or a value not below `beat` when none is nearer than that: objects
// whose box lies farther are not measured, so a traced scan of a million points under a sign
// costs a pass over its boxes.
double GroupInkDistance2(const TGroup& group, const TViewTransform& view, TPointF p, double beat) {
  double best = std::numeric_limits<double>::infinity();
  for (const auto& o : group.Objects) {
    const TRectF region = group.ObjectRegionsKept ? RegionIn(*o, view) : o->Region;
    if (!(RegionDistance2(region, p) < std::min(best, beat))) continue;
    best = std::min(best, InkDistance2(*o, view, p));
    if (best == 0) break;
  }
  return best;
}

}  // namespace

namespace {
// Refreshes the object's region from its points that have a place in the view; false when
// there is none (no vertices, or none finite), and the region is then empty and widens nothing.
// The points go straight into the box: no buffer is needed.
bool RefreshRegion(TShape& o, const TViewTransform& view) {
  const TViewBox box = ShapeViewBox(o, view);
  o.Region = box.Rect();
  return box.any;
}

// The world box of a shape's vertices and a checksum of them, read in one pass of comparisons
// and sums, without the division that mapping each vertex costs.
struct TShapeMeasure {
  TWorldExtent Extent;  // Measured only where it gives the region exactly (see TWorldExtent)
  std::uint64_t Sum = 0;
};

// sum: also the checksum, whose running sums cost more than the box's comparisons.
template <bool sum>
TShapeMeasure Measure(const TShape& o) {
  TShapeMeasure m;
  m.Sum = o.Vertices.size();
  if (o.Vertices.empty()) return m;
  const double z = o.Vertices.front().z;
  double minX = std::numeric_limits<double>::infinity(), minY = minX;
  double maxX = -minX, maxY = -minX;
  double nonFinite = 0;  // stays zero while every coordinate is finite: x - x is NaN for inf and NaN
  double sumX = 0, sumY = 0, running = 0, sumZ = 0;
  bool flat = true;
  for (const TVertex& v : o.Vertices) {
    minX = v.x < minX ? v.x : minX;
    maxX = v.x > maxX ? v.x : maxX;
    minY = v.y < minY ? v.y : minY;
    maxY = v.y > maxY ? v.y : maxY;
    nonFinite += (v.x - v.x) + (v.y - v.y);
    flat &= v.z == z;
    if constexpr (sum) {
      sumX += v.x;
      sumY += v.y;
      sumZ += v.z;
      running += sumX - sumY;  // weighs each vertex by its place, so that an order change shows
    }
  }
  if constexpr (sum)
    m.Sum ^= std::bit_cast<std::uint64_t>(sumX) ^ std::rotl(std::bit_cast<std::uint64_t>(sumY), 21) ^
             std::rotl(std::bit_cast<std::uint64_t>(running), 42) ^ std::rotl(std::bit_cast<std::uint64_t>(sumZ), 11);
  if (!flat || nonFinite != 0 || !std::isfinite(z)) return m;
  m.Extent = {minX, minY, maxX, maxY, z, true};
  return m;
}
}  // namespace

TWorldExtent ShapeWorldExtent(const TShape& o) { return Measure<false>(o).Extent; }

// A mapping that grows with x and y (zoom and distance not below zero, the depth in front of the
// viewer) keeps the order of the vertices, so the mapped corners are the smallest and largest
// mapped points. Corners carried past the float range would be left out one by one: then the
// vertices decide.
bool RegionFromExtent(const TWorldExtent& e, const TViewTransform& view, TRectF& region) {
  if (!e.Measured || !(view.Zoom >= 0 && view.Perspective >= 0 && view.Perspective + e.Z > 0)) return false;
  const TPointF low = view.Map(TVertex{e.MinX, e.MinY, e.Z}), high = view.Map(TVertex{e.MaxX, e.MaxY, e.Z});
  if (!IsFiniteView(low) || !IsFiniteView(high)) return false;
  region = TRectF{low.x, low.y, high.x, high.y};
  return true;
}

bool TShape::CreateRegion(const TViewTransform& view) { return RefreshRegion(*this, view); }

bool TShape::PtInRgn(const std::vector<TPointF>& TestPolygon, TPointF P) {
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

bool TShape::Contains(std::int32_t x, std::int32_t y, const THitView& hit) const {
  if (!hit.RealtimeRegions) return PickRegionContains(Region, static_cast<float>(x), static_cast<float>(y));
  return HullsContain(*this, hit.View, TPointF{static_cast<float>(x), static_cast<float>(y)});
}

std::int32_t TShape::VertexAt(std::int32_t x, std::int32_t y, const TViewTransform& view) const {
  std::vector<TPointF> points;
  view.Map(Vertices, points);
  for (std::size_t i = 0; i < points.size(); ++i)
    if (InVertexBox(RoundView(points[i].x), RoundView(points[i].y), x, y)) return static_cast<std::int32_t>(i);
  return -1;
}

bool TShape::Grab(double x, double y, const THitView& hit) {
  // An object whose marked vertices are being edited keeps that when the press misses it:
  // grabbed whole, the next drag would move it along with the vertices the user meant.
  const bool editingVertices = Status == 2 && Marked;
  Status = 1;
  const TPointF p{static_cast<float>(x), static_cast<float>(y)};
  bool result = false;
  const bool body = hit.RealtimeRegions ? HullsContain(*this, hit.View, p) : PickRegionContains(Region, p.x, p.y);
  if (body) {
    Marked = true;
    result = true;
  }
  std::vector<TPointF> points;
  hit.View.Map(Vertices, points);
  const float left = p.x - 6, right = p.x + 6, top = p.y - 6, bottom = p.y + 6;
  const std::size_t n = std::min(points.size(), Vertices.size());
  for (std::size_t i = 0; i < n; ++i) {
    const float tx = std::trunc(points[i].x), ty = std::trunc(points[i].y);
    if (left <= tx && tx < right && top <= ty && ty < bottom) {
      Marked = true;
      Vertices[i].Marked = !Vertices[i].Marked;
      Status = 2;
      return true;
    }
  }
  if (!result && editingVertices) Status = 2;
  return result;
}

void TGroup::CreateRegions(const TViewTransform& view, bool measure) {
  // A group that is selected or open may be mid-drag, its vertices moved since the last measure.
  measure = measure || Marked || Editable || !Extent.Measured;
  // Only the view moved: the group's box gives its region exactly, and its shapes' regions are
  // worked out when a hit test asks for them.
  if (!measure && RegionFromExtent(Extent, view, Region)) {
    ObjectRegionsKept = true;
    return;
  }
  ObjectRegionsKept = false;
  bool any = false;
  TRectF r{};
  double widest = 0;
  bool text = false;
  TAlphaColor colour = Objects.empty() ? 0 : Objects.front()->Brush.Color;
  std::uint64_t stamp = colour;
  // The group's own box: kept when every shape with vertices has one, all at one depth.
  TWorldExtent& box = Extent;
  bool boxed = true, first = true;
  for (auto& o : Objects) {
    widest = std::max(widest, o->DrawnPenWidth());
    text = text || o->Kind == TShapeKind::Text;
    const TShapeMeasure m = Measure<true>(*o);
    const TWorldExtent& e = m.Extent;
    const bool drawn = RegionFromExtent(e, view, o->Region) || RefreshRegion(*o, view);
    if (o->Kind != TShapeKind::Polygon || !e.Measured || e.Z != 0 || o->Brush.Color != colour) colour = 0;
    stamp = std::rotl(stamp, 7) ^ m.Sum;
    if (!o->Vertices.empty()) {
      if (!e.Measured || (!first && e.Z != box.Z)) {
        boxed = false;
      } else if (first) {
        box = e;
        first = false;
      } else {
        box.MinX = std::min(box.MinX, e.MinX), box.MinY = std::min(box.MinY, e.MinY);
        box.MaxX = std::max(box.MaxX, e.MaxX), box.MaxY = std::max(box.MaxY, e.MaxY);
      }
    }
    // An object without a point in the view widens nothing.
    if (!drawn) continue;
    if (!any) {
      r = o->Region;
      any = true;
      continue;
    }
    r.Unite(o->Region);
  }
  box.Measured = boxed && !first;
  Region = r;
  PictureColour = colour >> 24 == 0xff ? colour : 0;
  PictureStamp = stamp;
  // A pen reaches half its width past the outline, a mitred join up to twice that; handles 3
  // pixels; and a pixel for antialiasing and rounding.
  InkMargin = text ? std::numeric_limits<float>::infinity() : static_cast<float>(std::max(widest, 1.0) * 2 + 4);
}

void TGroup::FindObjectAt(std::int32_t x, std::int32_t y, const THitView& hit, std::int32_t& Body,
                          std::int32_t& Vertex) const {
  Body = -1;
  Vertex = -1;
  if (!Editable) return;
  // A vertex's handle counts as the object's, also where it sticks out of the body: grabbing
  // toggles such a vertex, and the search must find what the grab will take.
  for (std::size_t i = Objects.size(); i-- > 0;) {
    const bool body = Objects[i]->Contains(x, y, hit);
    const std::int32_t vertex = Objects[i]->VertexAt(x, y, hit.View);
    if (body || vertex != -1) {
      Body = static_cast<std::int32_t>(i);
      Vertex = vertex;
      return;
    }
  }
}

bool TGroup::Grab(double x, double y, const THitView& hit) {
  bool result = false;
  if (!Editable && PickRegionContains(Region, static_cast<float>(x), static_cast<float>(y)) && !Objects.empty()) {
    Objects.back()->Marked = true;
    Objects.back()->Status = 1;
    result = true;
  }
  if (Editable)
    for (std::size_t i = Objects.size(); i-- > 0;)
      if (Objects[i]->Grab(x, y, hit)) return true;
  return result;
}

void TDocument::CreateRegions() { MakeRegions(true); }

void TDocument::CreateRegionsForView() {
  // Only the view moved since the drawing was measured when nothing changed the document since:
  // every change of a group outside the selection is a command, and a command changes the state.
  MakeRegions(!(fRegions.Made && fRegions.State == fState && fRegions.Groups == Objects.size()));
}

bool TDocument::RegionsFitView() const {
  const TViewTransform v = View();
  const TViewTransform& r = fRegions.View;
  return fRegions.Made && fRegions.State == fState && fRegions.Groups == Objects.size() && r.Zoom == v.Zoom &&
         r.OffsetX == v.OffsetX && r.OffsetY == v.OffsetY && r.Perspective == v.Perspective;
}

void TDocument::MakeRegions(bool measure) {
  const TViewTransform view = View();
  // On a large drawing the groups are shared between this thread and one more, each group
  // measured whole by one of them, so the result does not depend on the split. A group whose
  // vertices are read costs them all; one whose kept box serves costs about as much as a few
  // vertices, for its cache lines must be fetched: a wall's hundred thousand boxes are shared too.
  const auto cost = [measure](const TGroup& g) {
    if (!measure && !g.Marked && !g.Editable && g.Extent.Measured) return std::size_t{16};
    std::size_t n = 0;
    for (const auto& o : g.Objects) n += o->Vertices.size();
    return n;
  };
  constexpr std::size_t kShared = 200000;  // vertices below which a second thread costs more than it saves
  std::size_t total = 0;
  for (const auto& g : Objects) total += cost(*g);
  std::size_t split = 0;
  if (total >= kShared) {
    for (std::size_t half = 0; split < Objects.size() && half < total / 2; ++split) half += cost(*Objects[split]);
  }
  // Each half also unites its regions and tells whether its vertices all lie at depth zero (a
  // box kept at one depth tells it; a group without one, of mixed depths or with a coordinate
  // that is not a number, counts as deep), while its groups are at hand.
  struct THalf {
    TRectF Region{};
    bool Any = false, Flat = true;
  } halves[2];
  RunSplit(split, Objects.size(), [&](std::size_t from, std::size_t to) {
    THalf& half = halves[from == 0 ? 0 : 1];
    for (std::size_t i = from; i < to; ++i) {
      // The groups lie scattered among their vertices: fetching those further on while this one
      // is worked keeps the pass from waiting on memory at every group.
      if (i + kFetchAhead < to) PrefetchGroup(*Objects[i + kFetchAhead]);
      TGroup& g = *Objects[i];
      g.CreateRegions(view, measure);
      if (g.Extent.Measured ? g.Extent.Z != 0 : g.GetVertexCount() > 0) half.Flat = false;
      if (!half.Any) {
        half.Region = g.Region;
        half.Any = true;
      } else {
        half.Region.Unite(g.Region);
      }
    }
  });
  // In the order of the groups, as one pass would unite them.
  TRectF r = halves[0].Region;
  if (!halves[0].Any)
    r = halves[1].Region;
  else if (halves[1].Any)
    r.Unite(halves[1].Region);
  Region = r;
  fRegions = {view, fState, Objects.size(), true, halves[0].Flat && halves[1].Flat};
}

std::int32_t TDocument::PickGroup(std::int32_t x, std::int32_t y, std::int32_t& aObjectID,
                                  std::int32_t& aVertexID) const {
  aObjectID = aVertexID = -1;
  const auto fx = static_cast<float>(x), fy = static_cast<float>(y);
  // The handles of an open group's vertices reach past the regions, whose right and bottom
  // edges lie outside them: a vertex at the drawing's far corner must still be hit.
  if (!PickRegionContains(Region, fx, fy) && Get2DActiveLayer() < 0) return -1;
  const TPointF p{fx, fy};
  const THitView hit = HitView();
  // Among the groups under the point the one whose ink is nearest wins, the topmost on a tie: a
  // click inside a cartouche takes the sign under the pointer, not the ring whose region holds it.
  // Distances are measured only once a second group competes.
  std::int32_t best = -1, bestObject = -1, bestVertex = -1;
  double bestDistance = -1;  // not measured yet
  const auto distanceOf = [&](std::int32_t g, std::int32_t object, double beat) {
    const TGroup& group = *Objects[static_cast<std::size_t>(g)];
    return object >= 0 ? InkDistance2(*group.Objects[static_cast<std::size_t>(object)], hit.View, p)
                       : GroupInkDistance2(group, hit.View, p, beat);
  };
  for (std::size_t g = Objects.size(); g-- > 0;) {
    if (g >= kFetchAhead) PrefetchGroup(*Objects[g - kFetchAhead], 1);
    const TGroup& group = *Objects[g];
    std::int32_t object = -1, vertex = -1;
    if (!group.Editable) {
      if (!PickRegionContains(group.Region, fx, fy)) continue;
    } else {
      group.FindObjectAt(x, y, hit, object, vertex);
      if (object == -1) continue;
    }
    const auto index = static_cast<std::int32_t>(g);
    if (best != -1) {
      if (bestDistance < 0) bestDistance = distanceOf(best, bestObject, std::numeric_limits<double>::infinity());
      if (bestDistance == 0) break;  // nothing lower can be nearer
      const double distance = distanceOf(index, object, bestDistance);
      if (!(distance < bestDistance)) continue;
      bestDistance = distance;
    }
    best = index;
    bestObject = object;
    bestVertex = vertex;
  }
  aObjectID = bestObject;
  aVertexID = bestVertex;
  return best;
}

void TDocument::IsOn2DObject(std::int32_t x, std::int32_t y, std::int32_t& aWorldID, std::int32_t& aGroupID,
                             std::int32_t& aObjectID, std::int32_t& aVertexID) const {
  aGroupID = PickGroup(x, y, aObjectID, aVertexID);
  aWorldID = aGroupID == -1 ? -1 : 1;
}

void TDocument::Grab(double x, double y) {
  // The group the search picks at the pointer is the one grabbed, so the hover, the cursor and
  // the click agree.
  std::int32_t object = -1, vertex = -1;
  const THitView hit = HitView();
  const std::int32_t picked = PickGroup(RoundToInt(x), RoundToInt(y), object, vertex);
  if (picked != -1) {
    TGroup& group = *Objects[static_cast<std::size_t>(picked)];
    if (group.Grab(x, y, hit)) {
      if (!group.Editable) SetAllUneditable();
      group.Marked = true;
      return;
    }
  }
  for (std::size_t g = Objects.size(); g-- > 0;) {
    TGroup& group = *Objects[g];
    if (!group.Grab(x, y, hit)) continue;
    if (!group.Editable) SetAllUneditable();
    group.Marked = true;
    return;
  }
}
