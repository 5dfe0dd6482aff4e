// The viewport widget: painting through the core's canvas, pointer events, the grid overlay.
#include "Viewport.h"

#include <QMouseEvent>
#include <QPainter>
#include <QSlider>
#include <QWheelEvent>

#include "MainUnit.h"
#include "QPainterCanvas.h"

TViewport::TViewport(TMainform* form) : QWidget(form), fForm(form) {
  setMouseTracking(true);
  setAutoFillBackground(false);
  setFocusPolicy(Qt::ClickFocus);
  setAttribute(Qt::WA_OpaquePaintEvent);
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
    fForm->fCanvas = &canvas;
    try {
      fForm->ViewportPaint(canvas);
    } catch (...) {
      fForm->fCanvas = nullptr;
      throw;
    }
    fForm->fCanvas = nullptr;
  }
  if (fGrid > 0) {
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setPen(QColor(Qt::darkGray));
    for (int x = 0; x < width(); x += fGrid) painter.drawLine(x, 0, x, height());
    for (int y = 0; y < height(); y += fGrid) painter.drawLine(0, y, width(), y);
  }
}

void TViewport::mousePressEvent(QMouseEvent* event) {
  const QPointF p = event->position();
  fForm->ViewportMouseDown(event->button(), static_cast<float>(p.x()), static_cast<float>(p.y()),
                           event->globalPosition().toPoint());
}

void TViewport::mouseMoveEvent(QMouseEvent* event) {
  const QPointF p = event->position();
  fForm->PaintBox1MouseMove(event->buttons(), static_cast<float>(p.x()), static_cast<float>(p.y()));
}

void TViewport::mouseReleaseEvent(QMouseEvent* event) {
  const QPointF p = event->position();
  fForm->ViewportMouseUp(event->button(), static_cast<float>(p.x()), static_cast<float>(p.y()));
}

void TViewport::wheelEvent(QWheelEvent* event) {
  if (!(event->modifiers() & Qt::ControlModifier)) {
    event->ignore();
    return;
  }
  // One notch is one step of the zoom bar, as its "-" and "+" buttons do.
  const int steps = event->angleDelta().y() / 120;
  if (steps != 0) fForm->TrackBar1->setValue(fForm->TrackBar1->value() + steps);
  event->accept();
}
