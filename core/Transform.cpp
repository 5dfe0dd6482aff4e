// Move, rotate, scale and mirror at object, group and engine level, and the bounds they rest on.
#include <algorithm>
#include <cmath>
#include <limits>

#include "Document.h"
#include "ViewBox.h"

namespace {

// Applies move, rotate, scale and mirror edits to vertex coordinates, with document methods
// handing down to groups and groups to objects. The document picks the marked groups and then
// chooses by Editable: a closed group takes the forms that change its objects regardless of their
// marks, an open one the forms that take only marked objects, where move, rotate and scale also
// depend on each object's Status. The origin for scaling and the shared mirror line come from
// bounds measured in view pixels and turned back into world units through Zoom and the view
// offset, so they are worked out before a vertex changes.
void RotateVertices(std::vector<TVertex>& vertices, double Angle, const TVertex& Org, TRotationAxis Axis) {
  const double c = std::cos(Angle), s = std::sin(Angle);
  // Copied before the loop, so the centre stays put even if Org refers to one of the vertices
  // being turned.
  const double cx = Org.x, cy = Org.y, cz = Org.z;
  for (TVertex& v : vertices) {
    // Both results need the old coordinates; writing v.x first and then reading it for v.y would
    // skew the shape.
    const double x = v.x, y = v.y, z = v.z;
    switch (Axis) {
      case TRotationAxis::XY:
        v.x = (x - cx) * c - (y - cy) * s + cx;
        v.y = (x - cx) * s + (y - cy) * c + cy;
        break;
      case TRotationAxis::YZ:
        v.y = (y - cy) * c - (z - cz) * s + cy;
        v.z = (y - cy) * s + (z - cz) * c + cz;
        break;
      case TRotationAxis::XZ:
        // Positive angles turn z towards x here: with the centre at 0, a quarter turn takes x=0,
        // z=1 to x=1, z=0.
        v.x = (z - cz) * s + (x - cx) * c + cx;
        v.z = (z - cz) * c - (x - cx) * s + cz;
        break;
    }
  }
}

bool Grabbed(const TShape& o) { return o.Status == 1 || o.Status == 2; }

// Smallest and largest view coordinates over the objects of the chosen groups; points without
// a place in the view and objects without vertices widen nothing.
struct TViewExtent {
  // The seeds are inverted, so the first finite point replaces both ends. lowest() is needed for
  // the maxima because min() of a float is a tiny positive number, which would hide negative
  // coordinates.
  float minX = std::numeric_limits<float>::max(), minY = std::numeric_limits<float>::max();
  float maxX = std::numeric_limits<float>::lowest(), maxY = std::numeric_limits<float>::lowest();
  bool any = false;
};

template <typename Pick>
TViewExtent ExtentOfGroups(const TGroupList& groups, const TViewTransform& view, Pick pick) {
  TViewExtent e;
  std::vector<TPointF> points;
  for (const auto& g : groups) {
    if (!pick(*g)) continue;
    for (const auto& o : g->Objects) {
      // Scaling asks for these bounds at every step of its drag: the box's corners serve where
      // they give the same bounds as every vertex.
      if (TRectF r; RegionFromExtent(ShapeWorldExtent(*o), view, r)) {
        // Two opposite corners are enough, since the loop below takes nothing but minima and
        // maxima.
        points = {TPointF{r.Left, r.Top}, TPointF{r.Right, r.Bottom}};
      } else {
        view.Map(o->Vertices, points);
      }
      for (const TPointF& p : points) {
        // A point that is not finite would spoil the box for the whole selection, so it is passed
        // over and does not set any.
        if (!IsFiniteView(p)) continue;
        e.minX = std::min(e.minX, p.x);
        e.minY = std::min(e.minY, p.y);
        e.maxX = std::max(e.maxX, p.x);
        e.maxY = std::max(e.maxY, p.y);
        e.any = true;
      }
    }
  }
  return e;
}

// The bounds form: Left/Top the smallest corner, width/height the largest corner.
TRectF BoundsForm(const TViewExtent& e) {
  if (!e.any) return {};
  // Right and Bottom hold sums, not edges: with minX 10 and maxX 50, Right is 60, so Width() gives
  // 50, the largest x. Callers that need true edges use Get2DSelectedChunksBounds.
  return TRectF{e.minX, e.minY, e.minX + e.maxX, e.minY + e.maxY};
}

bool IsMarkedGroup(const TGroup& g) { return g.Marked; }

}  // namespace

// --- Objects -------------------------------------------------------------------------------

void TShape::MoveAll(double x, double y) {
  for (TVertex& v : Vertices) {
    v.x += x;
    v.y += y;
  }
}

void TShape::Move(double x, double y) {
  // Status 1 moves the whole object, Status 2 only its marked vertices, and other values nothing.
  // A text object is left alone under Status 2, so its box is not pulled out of shape by single
  // corners.
  if (Status == 1) {
    MoveAll(x, y);
  } else if (Status == 2 && Kind != TShapeKind::Text) {
    for (TVertex& v : Vertices)
      if (v.Marked) {
        v.x += x;
        v.y += y;
      }
  }
}

void TShape::RotateAll(double Angle, const TVertex& Org, TRotationMode /*Rotation*/, TRotationAxis Axis) {
  RotateVertices(Vertices, Angle, Org, Axis);
}

void TShape::Rotate(double Angle, const TVertex& Org, TRotationMode Rotation, TRotationAxis Axis) {
  // Unlike Move, both grab states turn the whole object here; vertex marks are not consulted.
  if (!Grabbed(*this)) return;
  // One object at a time turns each object about its own centre.
  RotateAll(Angle, Rotation == TRotationMode::SingleObject ? GetCenter() : Org, Rotation, Axis);
}

void TShape::ScaleAll(double factorX, double factorY, std::int32_t OrigX, std::int32_t OrigY) {
  for (TVertex& v : Vertices) {
    // The origin is the fixed point: with OrigX 60 and factor 2, x=70 becomes 80 while x=60 stays
    // at 60.
    v.x = (v.x - OrigX) * factorX + OrigX;
    v.y = (v.y - OrigY) * factorY + OrigY;
  }
}

void TShape::Scale(double factorX, double factorY, std::int32_t OrigX, std::int32_t OrigY) {
  if (Grabbed(*this)) ScaleAll(factorX, factorY, OrigX, OrigY);
}

void TShape::Mirror(double Offset) {
  // Offset is twice the position of the mirror line, so 160 reflects about y=80 and takes 60 to
  // 100. Going through float gives callers that pass a double the same precision as those that
  // pass a float.
  const double o = static_cast<float>(Offset);
  for (TVertex& v : Vertices) v.y = o - v.y;
}

void TShape::MirrorV(double Offset) {
  const double o = static_cast<float>(Offset);
  for (TVertex& v : Vertices) v.x = o - v.x;
}

void TShape::TransformPoints(const TXForm& XForm) {
  for (TVertex& v : Vertices) {
    // The old x feeds both sums, so it must be saved before v.x is overwritten. Points are treated
    // as row vectors, with eDx and eDy added last; z is untouched.
    const double x = v.x, y = v.y;
    v.x = x * XForm.eM11 + y * XForm.eM21 + XForm.eDx;
    v.y = x * XForm.eM12 + y * XForm.eM22 + XForm.eDy;
  }
}

// --- Groups --------------------------------------------------------------------------------

void TGroup::MoveAll(double x, double y) {
  for (auto& o : Objects) {
    o->MoveAll(x, y);
    // Set inside the loop, so a group without objects is not flagged as modified.
    Modified = true;
  }
}

void TGroup::Move(double x, double y) {
  for (auto& o : Objects)
    if (o->Marked) {
      o->DrawMarker = false;
      o->Move(x, y);
      Modified = true;
    }
}

void TGroup::RotateAll(double Angle, const TVertex& Org, TRotationMode Rotation, TRotationAxis Axis) {
  for (auto& o : Objects) {
    o->DrawMarker = false;
    o->RotateAll(Angle, Org, Rotation, Axis);
    Modified = true;
  }
}

void TGroup::Rotate(double Angle, const TVertex& Org, TRotationMode Rotation, TRotationAxis Axis) {
  for (auto& o : Objects)
    if (o->Marked) {
      o->DrawMarker = false;
      o->Rotate(Angle, Org, Rotation, Axis);
      Modified = true;
    }
}

void TGroup::ScaleAll(double FactorX, double FactorY, std::int32_t OrigX, std::int32_t OrigY) {
  for (auto& o : Objects) {
    o->DrawMarker = false;
    o->ScaleAll(FactorX, FactorY, OrigX, OrigY);
    Modified = true;
  }
}

void TGroup::Scale(double FactorX, double FactorY, std::int32_t OrigX, std::int32_t OrigY) {
  for (auto& o : Objects)
    if (o->Marked) {
      o->DrawMarker = false;
      o->Scale(FactorX, FactorY, OrigX, OrigY);
      Modified = true;
    }
}

void TGroup::MirrorGlobally(float Offset) {
  for (auto& o : Objects) o->Mirror(Offset);
}

void TGroup::MirrorChunksGlobally(float Offset) {
  for (auto& o : Objects)
    if (o->Marked) o->Mirror(Offset);
}

void TGroup::MirrorGloballyV(float Offset) {
  for (auto& o : Objects) o->MirrorV(Offset);
}

void TGroup::MirrorChunksGloballyV(float Offset) {
  for (auto& o : Objects)
    if (o->Marked) o->MirrorV(Offset);
}

void TGroup::MirrorAll() {
  // Smallest plus largest y is twice the middle line. It is taken once before the loop, so the
  // objects flip about one common line and keep their arrangement.
  const double offset = static_cast<double>(GetMinSignDimension().y) + GetMaxSignDimension().y;
  for (auto& o : Objects) o->Mirror(offset);
}

void TGroup::Mirror() {
  // Measured over the marked objects alone, so unmarked ones neither flip nor shift the mirror
  // line.
  const double offset = static_cast<double>(GetMinSelChunkDimension().y) + GetMaxSelChunkDimension().y;
  for (auto& o : Objects)
    if (o->Marked) o->Mirror(offset);
}

void TGroup::MirrorVAll() {
  const double offset = static_cast<double>(GetMinSignDimension().x) + GetMaxSignDimension().x;
  for (auto& o : Objects) o->MirrorV(offset);
}

void TGroup::MirrorV() {
  const double offset = static_cast<double>(GetMinSelChunkDimension().x) + GetMaxSelChunkDimension().x;
  for (auto& o : Objects)
    if (o->Marked) o->MirrorV(offset);
}

TPointF TGroup::GetMaxSignDimension() const {
  TPointF m{0, 0};
  for (const auto& o : Objects) {
    const TPointF d = o->GetMaxDimension();
    m.x = std::max(m.x, d.x);
    m.y = std::max(m.y, d.y);
  }
  return m;
}

TPointF TGroup::GetMinSignDimension() const {
  // Starts from the group's maximum so that an object's minimum can only lower it; starting from 0
  // would hide minima above 0.
  TPointF m = GetMaxSignDimension();
  for (const auto& o : Objects) {
    const TPointF d = o->GetMinDimension();
    m.x = std::min(m.x, d.x);
    m.y = std::min(m.y, d.y);
  }
  return m;
}

TPointF TGroup::GetMaxSelChunkDimension() const {
  TPointF m{0, 0};
  for (const auto& o : Objects)
    if (o->Marked) {
      const TPointF d = o->GetMaxDimension();
      m.x = std::max(m.x, d.x);
      m.y = std::max(m.y, d.y);
    }
  return m;
}

TPointF TGroup::GetMinSelChunkDimension() const {
  // The seed is the maximum over the whole group, marked or not, which is at least as large as
  // that of the marked objects.
  TPointF m = GetMaxSignDimension();
  for (const auto& o : Objects)
    if (o->Marked) {
      const TPointF d = o->GetMinDimension();
      m.x = std::min(m.x, d.x);
      m.y = std::min(m.y, d.y);
    }
  return m;
}

TVertex TGroup::GetCenter() const {
  TVertex c;
  // Leaves before the division below, which would otherwise divide by zero; the result is then a
  // default vertex.
  if (Objects.empty()) return c;
  for (const auto& o : Objects) {
    const TVertex oc = o->GetCenter();
    c.x += oc.x;
    c.y += oc.y;
    c.z += oc.z;
  }
  // Each object counts once, however many vertices it has: centres at x=0 and x=30 give 15 even if
  // the second object is far more detailed.
  const auto n = static_cast<double>(Objects.size());
  c.x /= n;
  c.y /= n;
  c.z /= n;
  return c;
}

// --- Engine --------------------------------------------------------------------------------

void TDocument::Move(double x, double y) {
  for (auto& g : Objects) {
    if (!g->Marked) continue;
    if (!g->Editable) {
      // A closed group moves whole, whatever its objects' grab status.
      g->MoveAll(x, y);
    } else {
      g->Move(x, y);
    }
  }
}

void TDocument::Rotate(double aAngle, const TVertex& aOrg) {
  for (auto& g : Objects) {
    if (!g->Marked) continue;
    if (!g->Editable) {
      if (RotationMode == TRotationMode::SingleObject) {
        // TGroup::RotateAll does not look at the mode, so the group's own centre has to be passed
        // in as the origin. In an open group, TShape::Rotate makes the matching choice for each
        // object.
        const TVertex centre = g->GetCenter();
        g->RotateAll(aAngle, centre, RotationMode, TRotationAxis::XY);
      } else {
        g->RotateAll(aAngle, aOrg, RotationMode, TRotationAxis::XY);
      }
    } else {
      g->Rotate(aAngle, aOrg, RotationMode, TRotationAxis::XY);
    }
  }
}

TVertex TDocument::GetRotationCenter() const {
  TVertex sum;
  int groups = 0;
  for (const auto& g : Objects) {
    // Empty groups are left out, since their default centre would pull the average towards it.
    if (!g->Marked || g->Objects.empty()) continue;
    const TVertex c = g->GetCenter();
    sum.x += c.x;
    sum.y += c.y;
    sum.z += c.z;
    ++groups;
  }
  TVertex r;
  if (groups == 0) return r;
  // The average is in world units and is scaled by Zoom, without subtracting the view offset.
  // Centres at x=100 and x=302 with Zoom 0.5 give 201 * 0.5 = 100.5, which rounds to the even 100.
  r.x = RoundHalfEven(sum.x / groups * Zoom);
  r.y = RoundHalfEven(sum.y / groups * Zoom);
  r.z = RoundHalfEven(sum.z / groups * Zoom);
  return r;
}

TRect TDocument::Get2DSelectedChunksBounds() const {
  const TViewExtent e = ExtentOfGroups(Objects, View(), IsMarkedGroup);
  if (!e.any) return {};
  // These are true edges in view pixels, unlike the bounds form; RoundToInt saturates coordinates
  // outside the 32-bit range.
  return TRect{RoundToInt(e.minX), RoundToInt(e.minY), RoundToInt(e.maxX), RoundToInt(e.maxY)};
}

void TDocument::Scale(double aFactorX, double aFactorY) {
  const TRect r = Get2DSelectedChunksBounds();
  // Turns the box's top-left corner back into world units, which keeps that corner in place while
  // the selection scales. With Left 20, ViewOffsetX 10 and Zoom 0.5 the origin is 40 + 20 = 60.
  // Each part is rounded by itself because the scale methods take integer origins.
  const std::int32_t ox = RoundToInt(r.Left / Zoom) + RoundToInt(ViewOffsetX / Zoom);
  const std::int32_t oy = RoundToInt(r.Top / Zoom) + RoundToInt(ViewOffsetY / Zoom);
  // A fixed scale keeps the proportions: the horizontal factor serves both directions.
  const double fy = ScalingMode == TScaleMode::Fixed ? aFactorX : aFactorY;
  for (auto& g : Objects) {
    if (!g->Marked) continue;
    if (!g->Editable)
      g->ScaleAll(aFactorX, fy, ox, oy);
    else
      g->Scale(aFactorX, fy, ox, oy);
  }
}

TRectF TDocument::GetMarkedLayersBounds() const { return BoundsForm(ExtentOfGroups(Objects, View(), IsMarkedGroup)); }

// Takes in every group, marked or not, and returns the bounds form with sums in Right and Bottom.
TRectF TDocument::GetBounds() const {
  return BoundsForm(ExtentOfGroups(Objects, View(), [](const TGroup&) { return true; }));
}

void TDocument::Mirror() {
  // In this mode each marked group flips about its own middle line, so groups keep their places;
  // otherwise they share one line and can swap sides.
  if (MirrorMode == TRotationMode::SingleObject) {
    for (auto& g : Objects)
      if (g->Marked) g->Editable ? g->Mirror() : g->MirrorAll();
    return;
  }
  const TViewExtent e = ExtentOfGroups(Objects, View(), IsMarkedGroup);
  // Without a finite view point there is no middle line to flip about, so the document stays as it
  // is.
  if (!e.any) return;
  // Twice the world y of the box's middle line: every selected thing flips about one line.
  const auto offset =
      static_cast<float>(((static_cast<double>(e.maxY) + e.minY + ViewOffsetY) / Zoom) + ViewOffsetY / Zoom);
  // The view offset enters twice because two edges are summed: with minY 20, maxY 40, ViewOffsetY
  // 10 and Zoom 0.5, the offset is 70 / 0.5 + 10 / 0.5 = 160. That equals the world edges 60 +
  // 100, which therefore trade places.
  for (auto& g : Objects) {
    if (!g->Marked) continue;
    if (g->Editable)
      g->MirrorChunksGlobally(offset);
    else
      g->MirrorGlobally(offset);
  }
}

void TDocument::MirrorVertical() {
  // Follows the same two paths as Mirror, but reflects x about a vertical line and leaves y alone.
  if (MirrorMode == TRotationMode::SingleObject) {
    for (auto& g : Objects)
      if (g->Marked) g->Editable ? g->MirrorV() : g->MirrorVAll();
    return;
  }
  const TViewExtent e = ExtentOfGroups(Objects, View(), IsMarkedGroup);
  if (!e.any) return;
  // Computed before the loop, because the bounds would change as soon as the first group had been
  // flipped.
  const auto offset =
      static_cast<float>(((static_cast<double>(e.maxX) + e.minX + ViewOffsetX) / Zoom) + ViewOffsetX / Zoom);
  for (auto& g : Objects) {
    if (!g->Marked) continue;
    if (g->Editable)
      g->MirrorChunksGloballyV(offset);
    else
      g->MirrorGloballyV(offset);
  }
}
