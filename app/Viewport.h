// The viewport: a white paint box that draws the document and hands pointer events to the window.
#pragma once

#include <QWidget>

class TMainform;

class TViewport : public QWidget {
 public:
  explicit TViewport(TMainform* form);

  // The snapping grid overlay: 0 hides it.
  void SetGrid(int spacing);
  int Grid() const { return fGrid; }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;

 private:
  TMainform* fForm;
  int fGrid = 0;
};
