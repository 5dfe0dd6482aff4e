// The picture of a Move drag in layers. What the drag leaves in place is drawn once into images,
// and a selection that moves rigidly is kept as an image too, shifted by whole pixels; each step
// then draws only what changes shape. The release draws the exact picture the plain way again.
#pragma once

#include <QImage>
#include <QObject>
#include <QSize>
#include <cstdint>
#include <vector>

class QPainter;
class QWidget;
class TCanvas;
class TGroup;
class TDocument;

class TDragCache : public QObject {
 public:
  // The viewport's cache, made on first use as a child of the widget.
  static TDragCache& Of(QWidget* viewport);

  // A Move drag starts: paints until End may draw from the layers.
  void Begin();
  // The drag is over: the images go, and paints take the plain path.
  void End();
  bool Active() const { return fActive; }

  // Draws the engine's picture at the engine's zoom and offsets for a view of the given size and
  // pixel ratio; false (nothing drawn) when no drag is on. The layers are remade whenever anything
  // they show may have changed, so they never show a stale picture.
  bool Paint(TDocument& engine, QPainter& painter, TCanvas& live, QSize size, qreal ratio);

  // How often the layers were drawn since Begin: a check that a drag reuses them.
  int Builds() const { return fBuilds; }

 private:
  explicit TDragCache(QObject* parent) : QObject(parent) {}

  struct TKey {
    std::uint64_t state = 0, contents = 0;
    std::uint64_t background = 0;
    double zoom = 0, perspective = 0;
    std::int32_t offsetX = 0, offsetY = 0;
    QSize size;
    qreal ratio = 0;
    bool operator==(const TKey&) const = default;
  };
  // The first and last vertex of one object of the rigid layer, where they were when it was drawn.
  struct TAnchor {
    std::size_t group, object;
    double x0, y0, x1, y1;
  };

  TKey MakeKey(const TDocument& engine, QSize size, qreal ratio) const;
  void Build(TDocument& engine, QSize size, qreal ratio);
  // The rigid layer's shift since it was drawn, in device pixels; false when it did not move as
  // one piece by whole pixels (then it is drawn live this time).
  bool RigidShift(const TDocument& engine, qreal ratio, QPoint& shift) const;
  QImage NewLayer(QSize size, qreal ratio, bool opaque) const;

  bool fActive = false;
  bool fBuilt = false;
  int fBuilds = 0;
  TKey fKey;
  QImage fBelow, fRigid, fAbove;
  // Groups by index: drawn live each step (marked, changing shape) and drawn in the rigid layer.
  std::vector<std::size_t> fLive, fRigidGroups;
  std::vector<TAnchor> fAnchors;
};
