// Raster export: the placed drawing drawn through the core canvas into an image, saved by extension.
#include <QFileInfo>
#include <QImageWriter>
#include <QPainter>
#include <stdexcept>

#include "AtomicFile.h"
#include "ExportInternals.h"
#include "Exports.h"
#include "GifWriter.h"
#include "QPainterCanvas.h"

namespace {

// Pictures beyond this many pixels are refused rather than allocated.
constexpr qint64 MaxPixels = 200'000'000;

// The style is a single choice, not a set of flags: 3 means underline, never bold plus italic. Any
// number outside 1 to 4 draws as regular text.
TCanvasFontStyle CanvasStyle(std::int32_t style) {
  switch (style) {
    case 1:
      return TCanvasFontStyle::Bold;
    case 2:
      return TCanvasFontStyle::Italic;
    case 3:
      return TCanvasFontStyle::Underline;
    case 4:
      return TCanvasFontStyle::StrikeOut;
    default:
      return TCanvasFontStyle::Regular;
  }
}

void DrawPNGObject(const TDocument& engine, const TExportPlacement& placement, const TGroup& group, const TShape& o,
                   TCanvas& canvas) {
  const std::vector<TPointF> points = placement.Map(group, o);
  // Leaving here keeps BoundsRectOfPoints below from ever being called with an empty list.
  if (points.empty()) return;
  // Pens thinner than one unit are widened so that fine lines stay visible: 0.3 becomes 1.0, while
  // 2.5 is kept.
  canvas.SetStrokeThickness(std::max(o.DrawnPenWidth(), 1.0));
  canvas.SetStrokeColor(o.Pen.Color);
  canvas.SetFillColor(o.Brush.Color);
  canvas.SetFontSize(o.Font.Size);
  canvas.SetFontFamily(o.Font.Name);
  canvas.SetFontStyle(CanvasStyle(o.Font.Style));
  switch (o.Kind) {
    case TShapeKind::Polyline:
      canvas.StrokePolyline(points);
      break;
    case TShapeKind::Polygon:
      canvas.FillPolygon(points);
      break;
    case TShapeKind::Text:
      // The bounds form, as on screen: width and height carry the largest X and Y.
      if (!engine.IgnoreFontExport)
        canvas.FillText(TShape::BoundsRectOfPoints(points), o.Text, true, TTextAlign::Leading, TTextAlign::Leading);
      break;
    case TShapeKind::None:
      break;
  }
}

}  // namespace

QImage RenderPlaced(const TDocument& engine, const TExportPlacement& placement, bool transparent) {
  const int w = placement.PictureWidth(), h = placement.PictureHeight();
  // The product is taken in 64 bits because two int sides can overflow 32: 50000 by 50000 is 2.5
  // billion. A picture of 20000 by 10000 lands exactly on the limit and still passes.
  if (static_cast<qint64>(w) * h > MaxPixels) throw std::length_error("the picture would be too large to export");
  // A side of zero would give a null image, which the next check would report as a failed
  // allocation, so an empty drawing becomes a picture of at least one pixel.
  QImage image(std::max(w, 1), std::max(h, 1), QImage::Format_ARGB32_Premultiplied);
  if (image.isNull()) throw std::bad_alloc();
  // QImage leaves its new pixels uninitialised, so the background has to be filled even when it is
  // transparent.
  image.fill(transparent ? Qt::transparent : Qt::white);
  QPainter painter(&image);
  TQPainterCanvas canvas(painter);
  canvas.BeginScene();
  // Groups and their shapes are painted in stored order, so later ones cover earlier ones.
  for (const auto& g : engine.Objects)
    if (IsExported(placement, *g))
      for (const auto& o : g->Objects) DrawPNGObject(engine, placement, *g, *o, canvas);
  canvas.EndScene();
  return image;
}

QImage RenderPicture(const TDocument& engine, bool selectionOnly, bool transparent) {
  const TExportPlacement placement(
      engine, selectionOnly ? TExportPlacement::TScope::Selection : TExportPlacement::TScope::Document);
  return RenderPlaced(engine, placement, transparent);
}

void SaveBitmaps(TDocument& engine, const QString& aFile) {
  const QString ext = QFileInfo(aFile).suffix().toLower();
  // Stays empty for GIF alone, which WriteGif handles; every other accepted extension names a
  // QImageWriter format.
  QByteArray format;
  if (ext == QLatin1String("bmp"))
    format = "BMP";
  else if (ext == QLatin1String("png"))
    format = "PNG";
  else if (ext == QLatin1String("tif") || ext == QLatin1String("tiff"))
    format = "TIFF";
  else if (ext == QLatin1String("jpg") || ext == QLatin1String("jpeg"))
    format = "JPEG";
  else if (ext != QLatin1String("gif"))
    throw std::invalid_argument(("no picture format for the extension \"" + ext + "\"").toStdString());
  // Qt lists its formats in lower case, hence the conversion. Checking before anything is rendered
  // means a missing writer fails without touching the target file.
  if (!format.isEmpty() && !QImageWriter::supportedImageFormats().contains(format.toLower()))
    throw std::runtime_error(("this system has no " + format + " writer").toStdString());

  const TExportEnd end(engine);
  // The picture is drawn on opaque white, so dropping the alpha channel here loses nothing.
  const QImage image = RenderPicture(engine, false, false).convertToFormat(QImage::Format_RGB32);
  engine.Host().RepaintViewport();
  WriteFileAtomically(
      aFile,
      [&](QIODevice& device) {
        // Both branches return whether the write succeeded, which hands the outcome to
        // WriteFileAtomically.
        if (format.isEmpty()) return WriteGif(image, device);
        QImageWriter writer(&device, format);
        return writer.write(image);
      },
      TLinkAtTarget::WriteThrough);
}
