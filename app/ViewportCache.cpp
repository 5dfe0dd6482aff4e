// The layered picture of a Move drag: below, the rigidly moving selection, what changes shape,
// above, and the overlays on top.
#include "ViewportCache.h"

#include <QPainter>
#include <QWidget>
#include <cmath>

#include "Document.h"
#include "QPainterCanvas.h"
#include "RenderParts.h"
#include "ViewHash.h"
#include "ViewportChild.h"

namespace {

// A group that the drag moves as one piece: closed groups move whole, and only vertices at depth
// zero shift by the same number of pixels as the pointer.
bool IsRigid(const TGroup& g) {
  if (!g.Marked || g.Editable) return false;
  for (const auto& o : g.Objects)
    for (const TVertex& v : o->Vertices)
      if (v.z != 0) return false;
  return true;
}

}  // namespace

TDragCache& TDragCache::Of(QWidget* viewport) {
  return ViewportChild<TDragCache>(viewport, "TDragCache", [](QObject* parent) { return new TDragCache(parent); });
}

void TDragCache::Begin() {
  End();
  fActive = true;
}

void TDragCache::End() {
  fActive = false;
  fBuilt = false;
  fBuilds = 0;
  fBelow = fRigid = fAbove = QImage();
  fLive.clear();
  fRigidGroups.clear();
  fAnchors.clear();
}

TDragCache::TKey TDragCache::MakeKey(const TDocument& engine, QSize size, qreal ratio) const {
  TKey key;
  key.state = engine.GetState();
  key.background = engine.Background.Revision();
  key.zoom = engine.Zoom;
  key.perspective = engine.PerspectiveOffset;
  key.offsetX = engine.OffsetX;
  key.offsetY = engine.OffsetY;
  key.size = size;
  key.ratio = ratio;
  // The document's state number covers every command; this covers what changes without one:
  // selection, grab, style and the place of everything the drag does not move.
  // A group wholly outside the view shows in no layer; being unselected, it changes only by a
  // command, which the state covers.
  const bool cull = engine.RegionsFitView();
  const TRectF visible{0, 0, static_cast<float>(size.width()), static_cast<float>(size.height())};
  TViewHash hash;
  hash.Add(static_cast<std::uint64_t>(engine.Objects.size()));
  for (const auto& g : engine.Objects) {
    if (cull && OutsideView(*g, visible)) continue;
    hash.Add(static_cast<std::uint64_t>(g->Marked) | static_cast<std::uint64_t>(g->Editable) << 1 |
             static_cast<std::uint64_t>(g->Objects.size()) << 2);
    for (const auto& o : g->Objects) {
      const TShape& ob = *o;
      hash.AddLook(ob);
      if (g->Marked || ob.Vertices.empty()) continue;
      hash.AddVertex(ob.Vertices.front());
      hash.AddVertex(ob.Vertices.back());
      if (ob.Marked && ob.Editable)
        for (const TVertex& v : ob.Vertices) hash.Add(static_cast<std::uint64_t>(v.Marked));
    }
  }
  key.contents = hash.h;
  return key;
}

QImage TDragCache::NewLayer(QSize size, qreal ratio, bool opaque) const {
  const QSize pixels(qRound(size.width() * ratio), qRound(size.height() * ratio));
  QImage image(pixels, opaque ? QImage::Format_RGB32 : QImage::Format_ARGB32_Premultiplied);
  image.setDevicePixelRatio(ratio);
  image.fill(opaque ? Qt::white : Qt::transparent);
  return image;
}

void TDragCache::Build(TDocument& engine, QSize size, qreal ratio) {
  fBelow = fRigid = fAbove = QImage();
  fLive.clear();
  fRigidGroups.clear();
  fAnchors.clear();
  std::size_t firstMarked = engine.Objects.size();
  for (std::size_t i = 0; i < engine.Objects.size(); ++i)
    if (engine.Objects[i]->Marked) {
      firstMarked = i;
      break;
    }
  // The layers are drawn as a plain frame is: what lies outside the view is left out, and small
  // groups come from their pictures.
  const TRectF visible{0, 0, static_cast<float>(size.width()), static_cast<float>(size.height())};
  // Below: the white page, the background and every group under the first marked one.
  fBelow = NewLayer(size, ratio, true);
  {
    QPainter p(&fBelow);
    TQPainterCanvas canvas(p);
    RenderBackground(engine, canvas);
    TScreenGroups groups(engine, canvas, visible);
    for (std::size_t i = 0; i < firstMarked; ++i) groups.Draw(i);
    groups.Finish();
  }
  // Above it, in order, the marked groups: those that move as one piece go to an image; unmarked
  // groups between them go above all of them during the drag.
  std::vector<std::size_t> above;
  for (std::size_t i = firstMarked; i < engine.Objects.size(); ++i) {
    const TGroup& g = *engine.Objects[i];
    if (!g.Marked)
      above.push_back(i);
    else if (IsRigid(g))
      fRigidGroups.push_back(i);
    else
      fLive.push_back(i);
  }
  if (!fRigidGroups.empty()) {
    fRigid = NewLayer(size, ratio, false);
    QPainter p(&fRigid);
    TQPainterCanvas canvas(p);
    for (std::size_t i : fRigidGroups) {
      TGroup& g = *engine.Objects[i];
      RenderGroup(g, canvas, engine.View());
      for (std::size_t k = 0; k < g.Objects.size(); ++k) {
        const auto& v = g.Objects[k]->Vertices;
        if (!v.empty()) fAnchors.push_back({i, k, v.front().x, v.front().y, v.back().x, v.back().y});
      }
    }
  }
  if (!above.empty()) {
    fAbove = NewLayer(size, ratio, false);
    QPainter p(&fAbove);
    TQPainterCanvas canvas(p);
    TScreenGroups groups(engine, canvas, visible);
    for (std::size_t i : above) groups.Draw(i);
    groups.Finish();
  }
  fBuilt = true;
  ++fBuilds;
}

bool TDragCache::RigidShift(const TDocument& engine, qreal ratio, QPoint& shift) const {
  shift = QPoint();
  if (fAnchors.empty()) return true;
  const TAnchor& first = fAnchors.front();
  const TVertex& ref = engine.Objects[first.group]->Objects[first.object]->Vertices.front();
  const double dx = ref.x - first.x0, dy = ref.y - first.y0;
  // A drag moves by sums of pixel steps divided by the zoom: allow that much rounding, no more.
  const double eps = 1e-6 * (1 + std::abs(dx) + std::abs(dy));
  for (const TAnchor& a : fAnchors) {
    const auto& v = engine.Objects[a.group]->Objects[a.object]->Vertices;
    if (std::abs(v.front().x - a.x0 - dx) > eps || std::abs(v.front().y - a.y0 - dy) > eps ||
        std::abs(v.back().x - a.x1 - dx) > eps || std::abs(v.back().y - a.y1 - dy) > eps)
      return false;
  }
  const double px = dx * engine.Zoom * ratio, py = dy * engine.Zoom * ratio;
  if (!std::isfinite(px) || !std::isfinite(py) || std::abs(px) > 1e6 || std::abs(py) > 1e6) return false;
  const double rx = std::round(px), ry = std::round(py);
  if (std::abs(px - rx) > 1e-3 || std::abs(py - ry) > 1e-3) return false;
  shift = QPoint(static_cast<int>(rx), static_cast<int>(ry));
  return true;
}

bool TDragCache::Paint(TDocument& engine, QPainter& painter, TCanvas& live, QSize size, qreal ratio) {
  if (!fActive) return false;
  const TKey key = MakeKey(engine, size, ratio);
  QPoint shift;
  if (!fBuilt || !(key == fKey) || !RigidShift(engine, ratio, shift)) {
    // Anything else that changed, or a selection that no longer moves as one piece: draw afresh.
    fKey = key;
    Build(engine, size, ratio);
    if (!RigidShift(engine, ratio, shift)) return false;
  }
  painter.save();
  painter.setCompositionMode(QPainter::CompositionMode_Source);
  painter.drawImage(QPointF(0, 0), fBelow);
  painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
  if (!fRigid.isNull()) painter.drawImage(QPointF(shift.x() / ratio, shift.y() / ratio), fRigid);
  painter.restore();
  for (std::size_t i : fLive) RenderGroup(*engine.Objects[i], live, engine.View());
  if (!fAbove.isNull()) painter.drawImage(QPointF(0, 0), fAbove);
  RenderOverlays(engine, live);
  return true;
}
