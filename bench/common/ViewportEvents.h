// Pointer and wheel events sent straight to the editor's viewport, as the benches drive it.
#pragma once

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QMouseEvent>
#include <QWheelEvent>

#include "Document.h"
#include "Viewport.h"

inline void SendMouse(TViewport* view, QEvent::Type type, QPoint p, Qt::MouseButton button, Qt::MouseButtons held) {
  QMouseEvent event(type, QPointF(p), QPointF(view->mapToGlobal(p)), button, held, Qt::NoModifier);
  QApplication::sendEvent(view, &event);
}

// Wheel notches at the middle of the viewport.
inline void SendWheel(TViewport* view, int notches, Qt::KeyboardModifiers modifiers) {
  const QPointF at(view->width() / 2.0, view->height() / 2.0);
  QWheelEvent event(at, view->mapToGlobal(at), QPoint(), QPoint(0, 120 * notches), Qt::NoButton, modifiers,
                    Qt::NoScrollPhase, false);
  QApplication::sendEvent(view, &event);
}

// The steps of a drag pressed at from: each a pointer move of 7 pixels to and fro with the button
// held and a synchronous repaint, as the editor handles one event of a real drag (it remakes the
// regions at the release). Returns where the pointer is, for the release.
inline QPoint DragToAndFro(benchmark::State& state, TViewport* view, QPoint from) {
  QPoint at = from;
  int step = 7;
  for (auto _ : state) {
    at += QPoint(step, 0);
    step = -step;
    SendMouse(view, QEvent::MouseMove, at, Qt::NoButton, Qt::LeftButton);
    view->repaint();
  }
  return at;
}
