// The viewport widget: painting through the core's canvas, pointer events, the grid overlay, and
// navigation: wheel, middle-button panning and the scroll bars beside it.
#include "Viewport.h"

#include <QApplication>
#include <QGridLayout>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QSlider>
#include <QWheelEvent>
#include <cmath>

#include "MainWindow.h"
#include "QPainterCanvas.h"

namespace {
// A pointer position no region reaches: hit-testing it clears the hover.
constexpr std::int32_t kNowhere = -1000000000;
// Pixels per scroll-bar step; a wheel notch scrolls the desktop's number of such lines.
constexpr int kLineStep = 20;
}  // namespace

TViewport::TViewport(TMainWindow* window) : QWidget(window), fWindow(window) {
  setMouseTracking(true);
  setAutoFillBackground(false);
  setFocusPolicy(Qt::ClickFocus);
  setAttribute(Qt::WA_OpaquePaintEvent);

  fArea = new QWidget(window);
  fHBar = new QScrollBar(Qt::Horizontal, fArea);
  fVBar = new QScrollBar(Qt::Vertical, fArea);
  for (QScrollBar* bar : {fHBar, fVBar}) {
    bar->setSingleStep(kLineStep);
    bar->setRange(0, 0);
    connect(bar, &QScrollBar::valueChanged, this, [this] { BarMoved(); });
    connect(bar, &QScrollBar::sliderReleased, this, [this] { ScrollBy(0, 0); });
  }
  auto* grid = new QGridLayout(fArea);
  grid->setContentsMargins(0, 0, 0, 0);
  grid->setSpacing(0);
  grid->addWidget(this, 0, 0);
  grid->addWidget(fVBar, 0, 1);
  grid->addWidget(fHBar, 1, 0);
}

void TViewport::SetGrid(int spacing) {
  fGrid = spacing;
  update();
}

void TViewport::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.fillRect(rect(), Qt::white);
  {
    TQPainterCanvas canvas(painter);
    canvas.SetVisibleRect(TRectF{0, 0, static_cast<float>(width()), static_cast<float>(height())});
    fWindow->fCanvas = &canvas;
    try {
      fWindow->ViewportPaint(canvas);
    } catch (...) {
      fWindow->fCanvas = nullptr;
      throw;
    }
    fWindow->fCanvas = nullptr;
  }
  if (fGrid > 0) {
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setPen(QColor(Qt::darkGray));
    for (int x = 0; x < width(); x += fGrid) painter.drawLine(x, 0, x, height());
    for (int y = 0; y < height(); y += fGrid) painter.drawLine(0, y, width(), y);
  }
}

bool TViewport::event(QEvent* event) {
  // Every change of offsets, zoom or drawing repaints, wherever it came from; the bars follow here.
  if (event->type() == QEvent::Paint) FollowView();
  return QWidget::event(event);
}

void TViewport::mousePressEvent(QMouseEvent* event) {
  const QPointF p = event->position();
  if (event->button() == Qt::MiddleButton) {
    // Panning leaves the tool as it is: the press never reaches the tool's handler.
    if (event->buttons() == Qt::MiddleButton) {
      fPanning = true;
      fPanLast = p.toPoint();
      setCursor(Qt::ClosedHandCursor);
      fPointerInside = false;
      RefreshHover();
    }
    return;
  }
  fWindow->ViewportMouseDown(event->button(), static_cast<float>(p.x()), static_cast<float>(p.y()),
                             event->globalPosition().toPoint(), event->modifiers());
}

void TViewport::mouseDoubleClickEvent(QMouseEvent* event) {
  // The second press of a double-click: it finishes a line being drawn, and otherwise counts
  // as a press like any other.
  if (event->button() == Qt::LeftButton && fWindow->ViewportDoubleClick()) return;
  mousePressEvent(event);
}

void TViewport::mouseMoveEvent(QMouseEvent* event) {
  const QPointF p = event->position();
  fPointer = p;
  if (fPanning) {
    const QPoint now = p.toPoint();
    ScrollBy(fPanLast.x() - now.x(), fPanLast.y() - now.y(), false);
    fPanLast = now;
    return;
  }
  fPointerInside = rect().contains(p.toPoint());
  fWindow->ViewportMouseMove(event->buttons(), static_cast<float>(p.x()), static_cast<float>(p.y()));
}

void TViewport::mouseReleaseEvent(QMouseEvent* event) {
  const QPointF p = event->position();
  if (event->button() == Qt::MiddleButton) {
    if (fPanning) {
      fPanning = false;
      setCursor(Qt::ArrowCursor);
      fPointer = p;
      fPointerInside = rect().contains(p.toPoint());
      ScrollBy(0, 0);  // the hover, taken once at the end of the drag
      // The pointer moved during the pan without the tool seeing it: the status bar's position
      // and the cursor catch up, as after any move.
      fWindow->ViewportMouseMove(event->buttons(), static_cast<float>(p.x()), static_cast<float>(p.y()));
    }
    return;
  }
  fWindow->ViewportMouseUp(event->button(), static_cast<float>(p.x()), static_cast<float>(p.y()));
}

void TViewport::wheelEvent(QWheelEvent* event) {
  event->accept();
  const QPoint angle = event->angleDelta();
  if (event->modifiers() & Qt::ControlModifier) {
    // Fine-grained wheels send parts of a notch; they add up to whole zoom steps.
    fZoomWheelRest += angle.y() != 0 ? angle.y() : angle.x();
    const int steps = fZoomWheelRest / 120;
    fZoomWheelRest -= steps * 120;
    if (steps != 0) ZoomAbout(ZoomStep(fWindow->ZoomPercentModel->value(), steps), event->position());
    return;
  }
  QPoint pixels = event->pixelDelta();
  if (pixels.isNull()) pixels = angle * (QApplication::wheelScrollLines() * kLineStep) / 120;
  // Shift turns the wheel sideways; some systems already deliver that as a horizontal delta.
  if (event->modifiers() & Qt::ShiftModifier) pixels = QPoint(pixels.y() != 0 ? pixels.y() : pixels.x(), 0);
  if (!pixels.isNull()) ScrollBy(-pixels.x(), -pixels.y());
}

void TViewport::leaveEvent(QEvent* event) {
  QWidget::leaveEvent(event);
  if (fPanning) return;
  fPointerInside = false;
  RefreshHover();
}

void TViewport::ScrollBy(int dx, int dy, bool hover) {
  const TDocument& e = fWindow->Engine();
  // What earlier small steps asked for beyond the shown offset still counts, so that a slow pan
  // at a high zoom moves at all.
  const QPoint rest = QPoint(e.ViewOffsetX, e.ViewOffsetY) == fShownOffset ? fOffsetRest : QPoint();
  ScrollTo(e.ViewOffsetX + rest.x() + dx, e.ViewOffsetY + rest.y() + dy, hover);
}

void TViewport::ScrollTo(int x, int y, bool hover) {
  TDocument& e = fWindow->Engine();
  const double zoom = fWindow->ViewZoom();
  // The drawing is placed by the engine's offset in whole world units; the tools' pixel offset is
  // that offset at this zoom, so the pointer and the drawing agree to a pixel. Above 100 % a
  // world unit is several pixels, and the view moves by whole units.
  const std::int32_t ox = RoundToInt(-x / zoom), oy = RoundToInt(-y / zoom);
  const int shownX = RoundToInt(-ox * zoom), shownY = RoundToInt(-oy * zoom);
  const QPoint moved(shownX - e.ViewOffsetX, shownY - e.ViewOffsetY);
  e.ViewOffsetX = shownX;
  e.ViewOffsetY = shownY;
  fShownOffset = QPoint(shownX, shownY);
  fOffsetRest = QPoint(x - shownX, y - shownY);
  e.SetZoom(zoom);
  e.SetOffset(ox, oy);
  // Text being typed in place stays on the spot of the drawing it was started at.
  if (!fWindow->InPlaceTextEdit->isHidden()) fWindow->InPlaceTextEdit->move(fWindow->InPlaceTextEdit->pos() - moved);
  // The regions follow the view at every step: the kept boxes make that cheap, and the frame
  // draws only the groups they show in view.
  e.CreateRegionsForView();
  if (hover) RefreshHover();
  FollowView();
  update();
}

int TViewport::ZoomStep(int percent, int steps) {
  for (; steps > 0; --steps) percent = std::max(percent + 1, RoundToInt(percent * 1.25));
  for (; steps < 0; ++steps) percent = std::min(percent - 1, RoundToInt(percent / 1.25));
  return percent;
}

void TViewport::ZoomStepAboutCentre(int steps) {
  ZoomAbout(ZoomStep(fWindow->ZoomPercentModel->value(), steps), QPointF(width() / 2.0, height() / 2.0));
}

void TViewport::ZoomAbout(int percent, QPointF at) {
  QSlider* bar = fWindow->ZoomPercentModel;
  percent = std::clamp(percent, bar->minimum(), bar->maximum());
  if (percent == bar->value()) return;
  TDocument& e = fWindow->Engine();
  const double from = fWindow->ViewZoom(), to = percent / 100.0;
  // The world point under `at`, as the tools convert it, is to stay under `at`. Steps at the same
  // spot with nothing moved in between keep the first step's point, so pixel rounding does not
  // make the drawing creep under the pointer.
  if (!(at == fZoomAt && QPoint(e.ViewOffsetX, e.ViewOffsetY) == fZoomOffset))
    fZoomWorld = QPointF((at.x() + e.ViewOffsetX) / from, (at.y() + e.ViewOffsetY) / from);
  const int x = RoundToInt(fZoomWorld.x() * to - at.x()), y = RoundToInt(fZoomWorld.y() * to - at.y());
  // The zoom bar's handler keeps the engine's offset and takes the pixel offset from it, so
  // setting the engine's offset first makes one zoom step remake the regions once.
  e.SetOffset(RoundToInt(-x / to), RoundToInt(-y / to));
  bar->setValue(percent);
  if (e.ViewOffsetX != x || e.ViewOffsetY != y) {
    ScrollTo(x, y);
  } else {
    RefreshHover();
    FollowView();
  }
  fZoomAt = at;
  fZoomOffset = QPoint(e.ViewOffsetX, e.ViewOffsetY);
}

void TViewport::ZoomToFit() {
  double left, top, right, bottom;
  if (!WorldExtent(left, top, right, bottom)) return;
  QSlider* bar = fWindow->ZoomPercentModel;
  // A small border keeps the outermost strokes off the view's edge.
  const double border = 16;
  const double w = std::max(right - left, 1e-6), h = std::max(bottom - top, 1e-6);
  const double fit = std::min((width() - 2 * border) / w, (height() - 2 * border) / h);
  const int percent = std::clamp(static_cast<int>(std::floor(fit * 100)), bar->minimum(), bar->maximum());
  const double zoom = percent / 100.0;
  const int x = RoundToInt((left + right) / 2 * zoom - width() / 2.0);
  const int y = RoundToInt((top + bottom) / 2 * zoom - height() / 2.0);
  TDocument& e = fWindow->Engine();
  e.SetOffset(RoundToInt(-x / zoom), RoundToInt(-y / zoom));
  bar->setValue(percent);
  ScrollTo(x, y);
}

bool TViewport::WorldExtent(double& left, double& top, double& right, double& bottom) {
  TDocument& e = fWindow->Engine();
  const std::int32_t count = e.GetObjectCount();
  // Measuring walks every vertex; the result holds until the drawing changes.
  if (!fExtentValid || fExtentState != e.GetState() || fExtentCount != count) {
    fExtentValid = true;
    fExtentState = e.GetState();
    fExtentCount = count;
    fExtentAny = false;
    if (count > 0 && e.GetZoom() > 0) {
      // The bounds are in view pixels at the engine's zoom and offset; their width and height
      // hold the largest x and y.
      const TRectF b = e.GetBounds();
      const double z = e.GetZoom();
      const double l = b.Left / z - e.GetOffsetX(), t = b.Top / z - e.GetOffsetY();
      const double r = b.Width() / z - e.GetOffsetX(), bt = b.Height() / z - e.GetOffsetY();
      if (std::isfinite(l) && std::isfinite(t) && std::isfinite(r) && std::isfinite(bt) && l <= r && t <= bt) {
        fExtent[0] = l;
        fExtent[1] = t;
        fExtent[2] = r;
        fExtent[3] = bt;
        fExtentAny = true;
      }
    }
  }
  left = fExtent[0];
  top = fExtent[1];
  right = fExtent[2];
  bottom = fExtent[3];
  // The photo under the drawing belongs to it: fitting shows it, and the bars reach over it.
  const QRectF photo = e.Background.WorldRect();
  if (photo.isEmpty()) return fExtentAny;
  if (!fExtentAny) {
    left = photo.left();
    top = photo.top();
    right = photo.right();
    bottom = photo.bottom();
    return true;
  }
  left = std::min(left, photo.left());
  top = std::min(top, photo.top());
  right = std::max(right, photo.right());
  bottom = std::max(bottom, photo.bottom());
  return true;
}

void TViewport::FollowView() {
  const TDocument& e = fWindow->Engine();
  const double zoom = fWindow->ViewZoom();
  double left = 0, top = 0, right = 0, bottom = 0;
  if (!WorldExtent(left, top, right, bottom)) left = top = right = bottom = 0;
  // The bars span the drawing and one view beyond it on each side; a view panned further out
  // widens them to where it is.
  const auto span = [](QScrollBar* bar, double lo, double hi, int view, int value) {
    const double from = std::clamp(std::floor(lo) - view, -1e9, 1e9), to = std::clamp(std::ceil(hi), -1e9, 1e9);
    const QSignalBlocker quiet(bar);
    bar->setPageStep(std::max(view, 1));
    bar->setRange(std::min(static_cast<int>(from), value), std::max(static_cast<int>(to), value));
    bar->setValue(value);
  };
  span(fHBar, left * zoom, right * zoom, width(), e.ViewOffsetX);
  span(fVBar, top * zoom, bottom * zoom, height(), e.ViewOffsetY);
}

void TViewport::BarMoved() {
  ScrollTo(fHBar->value(), fVBar->value(), !fHBar->isSliderDown() && !fVBar->isSliderDown());
}

void TViewport::RefreshHover() {
  TDocument& e = fWindow->Engine();
  const std::int32_t before = e.GetLayerID();
  if (fPointerInside && e.RenderEffectsAllowed())
    e.RenderEffects(RoundToInt(fPointer.x()), RoundToInt(fPointer.y()));
  else
    e.RenderEffects(kNowhere, kNowhere);
  if (e.GetLayerID() != before) update();
}

void TViewport::DrawingChanged() {
  fExtentValid = false;
  RefreshHover();
}

void TViewport::DrawingReplaced() {
  fExtentValid = false;
  TDocument& e = fWindow->Engine();
  const std::int32_t before = e.GetLayerID();
  e.RenderEffects(kNowhere, kNowhere);
  if (before != -1) update();
}
