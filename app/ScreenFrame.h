// The viewport's last frame, kept. A scroll shifts it by whole pixels and draws only the strips
// that come into view; anything else that may change what it shows draws it anew, in two bands
// on two threads. The overlays (hover frame, marquee) are drawn above it at every paint.
#pragma once

#include <QImage>
#include <QObject>
#include <QRect>
#include <QSize>
#include <cstdint>

class QPainter;
class QWidget;
class TDocument;

class TScreenFrame : public QObject {
 public:
  // The viewport's frame, made on first use as a child of the widget.
  static TScreenFrame& Of(QWidget* viewport);

  // Draws the engine's picture without its overlays at the engine's zoom and offsets, for a view
  // of the given size and pixel ratio.
  void Paint(TDocument& engine, QPainter& painter, QSize size, qreal ratio);
  // Forgets the kept frame: the next paint draws it whole.
  void Drop() { fKept = false; }

  // For tests: the frame as last drawn, and how it was made since the widget was made.
  const QImage& Image() const { return fImage; }
  int Paints() const { return fPaints; }
  int WholeDraws() const { return fWholeDraws; }
  int ShiftedDraws() const { return fShiftedDraws; }

 private:
  explicit TScreenFrame(QObject* parent) : QObject(parent) {}

  // Everything the frame shows besides the offsets.
  struct TKey {
    std::uint64_t state = 0, contents = 0, background = 0;
    double zoom = 0, perspective = 0;
    QSize size;
    qreal ratio = 0;
    bool operator==(const TKey&) const = default;
  };
  // The key, and whether the drawing moves by the same pixels everywhere when only the offsets
  // change: every vertex at depth zero (deeper ones move less) and regions that fit the view.
  TKey MakeKey(const TDocument& engine, QSize size, qreal ratio, bool& shiftable) const;
  // The kept frame's shift to the engine's offsets in device pixels; false unless whole pixels.
  bool Shift(const TDocument& engine, qreal ratio, QPoint& shift) const;
  void DrawWhole(TDocument& engine, QSize size, qreal ratio);
  void DrawShifted(TDocument& engine, QPoint shift, qreal ratio);

  QImage fImage;
  TKey fKey;
  std::int32_t fOffsetX = 0, fOffsetY = 0;  // the engine's offsets the frame shows
  bool fKept = false;
  int fPaints = 0, fWholeDraws = 0, fShiftedDraws = 0;
};
