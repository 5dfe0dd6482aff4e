// Thumbnails and the preview of library signs, drawn through the core's canvas.
#include "Thumbnails.h"

#include <QPainter>

#include "QPainterCanvas.h"
#include "SignLibrary.h"

// The longer side is scaled to 65: 200 by 100 gives 0.325, so the sign spans 65 by 32.5. Equal
// sides of any size, 0 by 0 included, and a longer side under 1 take the fixed 13/90, so nothing
// is divided by zero.
double ThumbnailZoom(double Width, double Height) {
  if (Width > Height && Width >= 1) return 65 / Width;
  if (Height > Width && Height >= 1) return 65 / Height;
  return 13.0 / 90.0;
}

namespace {
constexpr TAlphaColor kNameColor = 0xff800000u;

double DrawSign(TLibrarySign& sign, TCanvas& canvas) {
  const double zoom = ThumbnailZoom(sign.ThumbnailWidth(), sign.ThumbnailHeight());
  for (auto& g : sign.Groups) g->RenderLibSign(canvas, TViewTransform::LibrarySheet(zoom, TSignLibrary::Perspective));
  return zoom;
}
}  // namespace

double TSignLibrary::DrawThumbnail(QImage& picture, const QString& name) const {
  picture = QImage(90, 90, QImage::Format_ARGB32_Premultiplied);
  picture.fill(QColor(255, 255, 255));
  QPainter painter(&picture);
  TQPainterCanvas canvas(painter);
  canvas.BeginScene();
  double zoom = 0;
  // A sign that cannot be found or read leaves a white thumbnail.
  try {
    TLibrarySign sign = ReadSign(name);
    // Set only once every group is drawn, so an exception on the way still returns 0.
    zoom = DrawSign(sign, canvas);
    canvas.SetFontSize(12);
    canvas.SetFontStyle(TCanvasFontStyle::Bold);
    canvas.SetFillColor(kNameColor);
    canvas.FillText(TRectF{0, 0, 90, 90}, name, true, TTextAlign::Leading, TTextAlign::Leading);
  } catch (const std::exception&) {
  }
  // Outside the try, so the scene is closed after a failure too.
  canvas.EndScene();
  return zoom;
}

double TSignLibrary::DrawPreview(QImage& picture, double width, double height, const QString& name) const {
  // Read before the picture is replaced: an unknown name throws to the caller and leaves its
  // picture as it was.
  TLibrarySign sign = ReadSign(name);
  // At least one pixel each way, as a QImage without area is null and cannot be painted on. The
  // size does not affect the scale.
  picture =
      QImage(std::max(RoundToInt(width), 1), std::max(RoundToInt(height), 1), QImage::Format_ARGB32_Premultiplied);
  picture.fill(QColor(255, 255, 255));
  QPainter painter(&picture);
  TQPainterCanvas canvas(painter);
  canvas.BeginScene();
  const double zoom = DrawSign(sign, canvas);
  canvas.EndScene();
  return zoom;
}
