// Pointer and wheel events sent straight to the editor's viewport, as the benches drive it.
#pragma once

#include <QApplication>
#include <QMouseEvent>
#include <QWheelEvent>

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
