// The kept frame of the viewport: shifted for a scroll, drawn anew in bands for anything else.
#include "ScreenFrame.h"

#include <QPainter>
#include <QWidget>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "Document.h"
#include "RenderParts.h"
#include "SecondThread.h"
#include "ViewHash.h"
#include "ViewportChild.h"

namespace {

// Vertices of selected and open groups beyond which hashing them at every paint costs more than
// drawing them: such a frame is drawn anew each time.
constexpr std::size_t kMostHashedVertices = 2000000;

// Moves the image's pixels by shift, as far as they stay inside it; what comes into view is left
// as it was, for the caller to draw.
void ShiftPixels(QImage& image, QPoint shift) {
  const int w = image.width(), h = image.height(), dx = shift.x(), dy = shift.y();
  const int columns = w - std::abs(dx);
  if (columns <= 0 || std::abs(dy) >= h) return;
  const int bytes = image.depth() / 8;
  uchar* bits = image.bits();
  const qsizetype stride = image.bytesPerLine();
  const int from = std::max(0, -dx), to = std::max(0, dx);  // first column read and written
  const auto copy = [&](int y) {
    std::memmove(bits + y * stride + static_cast<qsizetype>(to) * bytes,
                 bits + (y - dy) * stride + static_cast<qsizetype>(from) * bytes,
                 static_cast<std::size_t>(columns) * bytes);
  };
  // Rows are written in the order that reads each before it is overwritten.
  if (dy > 0)
    for (int y = h - 1; y >= dy; --y) copy(y);
  else
    for (int y = 0; y < h + dy; ++y) copy(y);
}

// The view pixels that cover the device pixels [from, to) at the ratio.
std::pair<int, int> ViewSpan(int from, int to, qreal ratio) {
  return {static_cast<int>(std::floor(from / ratio)), static_cast<int>(std::ceil(to / ratio))};
}

}  // namespace

TScreenFrame& TScreenFrame::Of(QWidget* viewport) {
  return ViewportChild<TScreenFrame>(viewport, "TScreenFrame", [](QObject* parent) { return new TScreenFrame(parent); });
}

TScreenFrame::TKey TScreenFrame::MakeKey(const TDocument& engine, QSize size, qreal ratio, bool& shiftable) const {
  TKey key;
  key.state = engine.GetState();
  key.background = engine.Background.Revision();
  key.zoom = engine.Zoom;
  key.perspective = engine.PerspectiveOffset;
  key.size = size;
  key.ratio = ratio;
  // The state number covers every command. Without one only the selection changes, and what is
  // selected or open: a drag or a vertex edit moves those before the command closes. One pass
  // over every group, in two halves on two threads, then one over those selected or open.
  struct THalf {
    TViewHash hash;
    std::vector<const TGroup*> chosen;
  } halves[2];
  const std::size_t n = engine.Objects.size();
  RunSplit(n >= 20000 ? n / 2 : 0, n, [&](std::size_t from, std::size_t to) {
    THalf& half = halves[from == 0 ? 0 : 1];
    for (std::size_t i = from; i < to; ++i) {
      if (i + kFetchAhead < to) PrefetchGroup(*engine.Objects[i + kFetchAhead], 1);
      const TGroup& g = *engine.Objects[i];
      half.hash.Add(reinterpret_cast<std::uintptr_t>(&g));
      half.hash.Add(static_cast<std::uint64_t>(g.Marked) | static_cast<std::uint64_t>(g.Editable) << 1 |
                    static_cast<std::uint64_t>(g.Objects.size()) << 2);
      if (g.Marked || g.Editable) half.chosen.push_back(&g);
    }
  });
  TViewHash hash;
  hash.Add(static_cast<std::uint64_t>(n));
  hash.Add(halves[0].hash.h);
  hash.Add(halves[1].hash.h);
  std::size_t chosenVertices = 0;
  for (const THalf& half : halves)
    for (const TGroup* g : half.chosen) chosenVertices += static_cast<std::size_t>(g->GetVertexCount());
  const bool hashable = chosenVertices <= kMostHashedVertices;
  if (hashable)
    for (const THalf& half : halves)
      for (const TGroup* g : half.chosen)
        for (const auto& o : g->Objects) {
          hash.AddLook(*o);
          for (const TVertex& v : o->Vertices) {
            hash.AddVertex(v);
            hash.Add(static_cast<std::uint64_t>(v.Marked));
          }
        }
  key.contents = hash.h;
  // Unselected groups change only by a command, which the state covers: their depths are those
  // the regions were made with.
  shiftable = hashable && engine.RegionsFitView() && engine.RegionsFlat();
  return key;
}

bool TScreenFrame::Shift(const TDocument& engine, qreal ratio, QPoint& shift) const {
  const double px = (static_cast<double>(engine.OffsetX) - fOffsetX) * engine.Zoom * ratio;
  const double py = (static_cast<double>(engine.OffsetY) - fOffsetY) * engine.Zoom * ratio;
  if (!std::isfinite(px) || !std::isfinite(py) || std::abs(px) >= fImage.width() || std::abs(py) >= fImage.height())
    return false;
  const double rx = std::round(px), ry = std::round(py);
  if (std::abs(px - rx) > 1e-3 || std::abs(py - ry) > 1e-3) return false;
  shift = QPoint(static_cast<int>(rx), static_cast<int>(ry));
  return true;
}

void TScreenFrame::DrawWhole(TDocument& engine, QSize size, qreal ratio) {
  const QSize pixels(qRound(size.width() * ratio), qRound(size.height() * ratio));
  if (fImage.size() != pixels || fImage.devicePixelRatio() != ratio) {
    fImage = QImage(pixels, QImage::Format_RGB32);
    fImage.setDevicePixelRatio(ratio);
  }
  RenderScreen(engine, fImage, QRect(QPoint(0, 0), size));
  ++fWholeDraws;
}

void TScreenFrame::DrawShifted(TDocument& engine, QPoint shift, qreal ratio) {
  ShiftPixels(fImage, shift);
  const int w = fImage.width(), h = fImage.height();
  // The rows that came into view across the whole width, then the columns beside the rest.
  const int rowsFrom = shift.y() > 0 ? 0 : h + shift.y(), rowsTo = shift.y() > 0 ? shift.y() : h;
  const int colsFrom = shift.x() > 0 ? 0 : w + shift.x(), colsTo = shift.x() > 0 ? shift.x() : w;
  const auto [left, right] = ViewSpan(0, w, ratio);
  if (shift.y() != 0) {
    const auto [top, bottom] = ViewSpan(rowsFrom, rowsTo, ratio);
    RenderScreen(engine, fImage, QRect(QPoint(left, top), QPoint(right - 1, bottom - 1)));
  }
  if (shift.x() != 0) {
    const auto [top, bottom] = shift.y() > 0 ? ViewSpan(shift.y(), h, ratio) : ViewSpan(0, h + shift.y(), ratio);
    const auto [from, to] = ViewSpan(colsFrom, colsTo, ratio);
    if (bottom > top) RenderScreen(engine, fImage, QRect(QPoint(from, top), QPoint(to - 1, bottom - 1)));
  }
  ++fShiftedDraws;
}

void TScreenFrame::Paint(TDocument& engine, QPainter& painter, QSize size, qreal ratio) {
  ++fPaints;
  bool shiftable = false;
  const TKey key = MakeKey(engine, size, ratio, shiftable);
  QPoint shift;
  if (fKept && shiftable && key == fKey && Shift(engine, ratio, shift)) {
    if (!shift.isNull()) DrawShifted(engine, shift, ratio);
  } else {
    DrawWhole(engine, size, ratio);
  }
  fKey = key;
  fOffsetX = engine.OffsetX;
  fOffsetY = engine.OffsetY;
  fKept = shiftable;
  painter.save();
  painter.setCompositionMode(QPainter::CompositionMode_Source);
  painter.drawImage(QPointF(0, 0), fImage);
  painter.restore();
}
