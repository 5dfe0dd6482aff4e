// Thumbnails and the preview of library signs, drawn through the core's canvas.
#include "Thumbnails.h"

#include <QPainter>

#include "Document.h"
#include "QPainterCanvas.h"

double ThumbnailZoom(double Width, double Height) {
  if (Width > Height && Width >= 1) return 65 / Width;
  if (Height > Width && Height >= 1) return 65 / Height;
  return 13.0 / 90.0;
}

namespace {
constexpr TAlphaColor kNameColor = 0xff800000u;

void DrawSign(TDocument& e, TCanvas& canvas) {
  e.libZoom = ThumbnailZoom(e.GetThumbSignBounds_Width(), e.GetThumbSignBounds_Height());
  for (auto& g : e.LibObjects) g->RenderLibSign(canvas, e.LibrarySheet());
}
}  // namespace

void TDocument::DrawLibPic(QImage& Bmp, const QString& Value) {
  Bmp = QImage(90, 90, QImage::Format_ARGB32_Premultiplied);
  Bmp.fill(QColor(255, 255, 255));
  QPainter painter(&Bmp);
  TQPainterCanvas canvas(painter);
  canvas.BeginScene();
  // A sign that cannot be found or read leaves a white thumbnail.
  try {
    LoadLibraryThumbByName(Value);
    DrawSign(*this, canvas);
    canvas.SetFontSize(12);
    canvas.SetFontStyle(TCanvasFontStyle::Bold);
    canvas.SetFillColor(kNameColor);
    canvas.FillText(TRectF{0, 0, 90, 90}, Value, true, TTextAlign::Leading, TTextAlign::Leading);
  } catch (const std::exception&) {
  }
  canvas.EndScene();
}

void TDocument::DrawPreview(QImage& Bmp, double Width, double Height, const QString& Value) {
  LoadLibraryThumbByName(Value);
  Bmp = QImage(std::max(RoundToInt(Width), 1), std::max(RoundToInt(Height), 1), QImage::Format_ARGB32_Premultiplied);
  Bmp.fill(QColor(255, 255, 255));
  QPainter painter(&Bmp);
  TQPainterCanvas canvas(painter);
  canvas.BeginScene();
  DrawSign(*this, canvas);
  canvas.EndScene();
}
