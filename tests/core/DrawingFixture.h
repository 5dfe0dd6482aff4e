// Shared pieces of the drawing tests: a GUI application for fonts, a recording canvas, pixels.
#pragma once

#include <QGuiApplication>
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <QImage>
#include <QPainter>
#include <vector>

#include "Canvas.h"
#include "QPainterCanvas.h"
#include "TestDocument.h"

// Text drawing needs the font database of a GUI application; one lives for the whole program.
inline void EnsureGuiApplication() {
  static int argc = 1;
  static char name[] = "core_drawing_tests";
  static char* argv[] = {name, nullptr};
  if (!QGuiApplication::instance()) new QGuiApplication(argc, argv);
}

// Remembers the calls that reach it, with the canvas state they were made with.
class TRecordingCanvas : public TCanvas {
 public:
  struct TCall {
    const char* Op;
    std::vector<TPointF> Points;
    TRectF Rect;
    TAlphaColor Stroke, Fill;
    double Thickness;
    TCanvasFontStyle Style;
    TTextAlign Horizontal = TTextAlign::Leading, Vertical = TTextAlign::Leading;
    bool WordWrap = false;
  };
  std::vector<TCall> Calls;

  void StrokePolyline(std::span<const TPointF> p) override { Record("polyline", p, {}); }
  void FillPolygon(std::span<const TPointF> p) override { Record("polygon", p, {}); }
  void FillText(const TRectF& r, const QString&, bool wrap, TTextAlign h, TTextAlign v) override {
    Record("text", {}, r);
    Calls.back().WordWrap = wrap;
    Calls.back().Horizontal = h;
    Calls.back().Vertical = v;
  }
  void StrokeRect(const TRectF& r) override { Record("strokerect", {}, r); }
  void FillRect(const TRectF& r) override { Record("fillrect", {}, r); }
  void StrokeDashedRect(const TRectF& r, TAlphaColor c) override {
    Record("dashed", {}, r);
    Calls.back().Stroke = c;
  }
  void DrawImage(const QImage&, const TRectF&, const TRectF& d) override { Record("image", {}, d); }

  std::vector<TCall> Of(const char* op) const {
    std::vector<TCall> r;
    for (const TCall& c : Calls)
      if (std::string_view(c.Op) == op) r.push_back(c);
    return r;
  }

 private:
  void Record(const char* op, std::span<const TPointF> p, const TRectF& r) {
    Calls.push_back({op, {p.begin(), p.end()}, r, StrokeColor(), FillColor(), StrokeThickness(), FontStyle()});
  }
};

// Draws the engine's document onto a white image through the QPainter canvas; as a screen draws
// it when screen is true: the canvas says that it shows the image, so that groups outside may be
// left out and small ones simplified.
inline QImage RenderToImage(TDocument& engine, int w, int h, bool screen = false) {
  QImage image(w, h, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::white);
  QPainter painter(&image);
  TQPainterCanvas canvas(painter);
  if (screen) canvas.SetVisibleRect(TRectF{0, 0, static_cast<float>(w), static_cast<float>(h)});
  engine.Render(canvas);
  painter.end();
  return image;
}

// The share of pixels whose colour differs by more than an eighth of the range in a channel: what
// a screen's simplified frame may differ from the full drawing by.
inline double DifferingShare(const QImage& a, const QImage& b) {
  std::int64_t differ = 0;
  for (int y = 0; y < a.height(); ++y)
    for (int x = 0; x < a.width(); ++x) {
      const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
      const int most = std::max({std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)), std::abs(qBlue(p) - qBlue(q))});
      if (most > 32) ++differ;
    }
  return static_cast<double>(differ) / (static_cast<double>(a.width()) * a.height());
}

// The host that hands the engine a canvas and counts repaint requests.
class TTestHost : public TEngineHost {
 public:
  TCanvas* Canvas = nullptr;
  int Repaints = 0;
  void RepaintViewport() override { ++Repaints; }
  TCanvas* ViewportCanvas() override { return Canvas; }
};
