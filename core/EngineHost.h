// What the engine asks of the window that shows it, so the core needs no widgets.
#pragma once

#include <QString>

class TCanvas;

class TEngineHost {
 public:
  virtual ~TEngineHost() = default;
  // Schedules a repaint of the viewport.
  virtual void RepaintViewport() {}
  // The document's drawing changed (an undo step closed with a change): views re-measure and redraw.
  virtual void DocumentChanged() {}
  // The viewport's canvas, or none while nothing is shown.
  virtual TCanvas* ViewportCanvas() { return nullptr; }
  // Shows a progress window at position of maximum; HideProgress closes it.
  virtual void ShowProgress(int /*position*/, int /*maximum*/) {}
  virtual void HideProgress() {}
  // The progress window's label text.
  virtual void ShowProgressText(const QString& /*text*/) {}
  // Lets the window handle its pending events during a long operation.
  virtual void ProcessEvents() {}
};
