// Raster export: the placed drawing painted antialiased into an image, saved by extension.
#include <QFileInfo>
#include <QImageWriter>
#include <QPainter>
#include <QPainterPath>
#include <stdexcept>

#include "AtomicFile.h"
#include "ExportInternals.h"
#include "Exports.h"
#include "GifWriter.h"

namespace {

// Pictures beyond this many pixels are refused rather than allocated.
constexpr qint64 MaxPixels = 200'000'000;

QColor Argb(TAlphaColor c) { return QColor::fromRgba(c); }

QPolygonF Polygon() {
  QPolygonF poly;
  poly.reserve(static_cast<qsizetype>(ViewPoints.size()));
  for (const TPointF& p : ViewPoints) poly.append(QPointF(p.x, p.y));
  return poly;
}

void DrawPNGObject(const TVectorEngine& engine, const TObject2D& o, QPainter& painter) {
  o.WorldSpaceToViewSpace();
  if (ViewPoints.empty()) return;
  switch (o.Kind) {
    case TKind::Pl: {
      QPen pen(Argb(o.Pen.Color), o.Pen.Width < 1 ? 1.0 : o.Pen.Width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
      painter.setPen(pen);
      painter.setBrush(Qt::NoBrush);
      painter.drawPolyline(Polygon());
      break;
    }
    case TKind::Pg:
      painter.setPen(Qt::NoPen);
      painter.setBrush(Argb(o.Brush.Color));
      painter.drawPolygon(Polygon(), Qt::OddEvenFill);
      break;
    case TKind::Tx: {
      if (engine.IgnoreFontExport) break;
      QFont font(o.Font.Name);
      font.setPixelSize(std::max(1, o.Font.Size));
      font.setBold(o.Font.Style == 1);
      font.setItalic(o.Font.Style == 2);
      font.setUnderline(o.Font.Style == 3);
      font.setStrikeOut(o.Font.Style == 4);
      painter.setFont(font);
      painter.setPen(Argb(o.Brush.Color));
      // The bounds form: left and top at the least X and Y, width and height the largest.
      const TRectF r = TObject2D::BoundsRectOfPoints(ViewPoints);
      painter.drawText(QRectF(r.Left, r.Top, r.Width(), r.Height()), Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap,
                       o.Text);
      break;
    }
    case TKind::nl:
      break;
  }
}

}  // namespace

QImage RenderPlaced(TVectorEngine& engine, const TExportPlacement& placement, bool transparent) {
  const int w = placement.PictureWidth(), h = placement.PictureHeight();
  if (static_cast<qint64>(w) * h > MaxPixels) throw std::length_error("the picture would be too large to export");
  QImage image(std::max(w, 1), std::max(h, 1), QImage::Format_ARGB32_Premultiplied);
  if (image.isNull()) throw std::bad_alloc();
  image.fill(transparent ? Qt::transparent : Qt::white);
  QPainter painter(&image);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setRenderHint(QPainter::TextAntialiasing);
  for (const auto& g : engine.Objects)
    if (IsExported(placement, *g))
      for (const auto& o : g->Objects) DrawPNGObject(engine, *o, painter);
  return image;
}

QImage RenderPicture(TVectorEngine& engine, bool selectionOnly, bool transparent) {
  TExportPlacement placement(engine, selectionOnly ? TExportPlacement::TScope::Selection
                                                   : TExportPlacement::TScope::Document);
  return RenderPlaced(engine, placement, transparent);
}

void SaveBitmaps(TVectorEngine& engine, const QString& aFile) {
  const QString ext = QFileInfo(aFile).suffix().toLower();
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
  if (!format.isEmpty() && !QImageWriter::supportedImageFormats().contains(format.toLower()))
    throw std::runtime_error(("this system has no " + format + " writer").toStdString());

  const QImage image = RenderPicture(engine, false, false).convertToFormat(QImage::Format_RGB32);
  engine.Host().RepaintViewport();
  WriteFileAtomically(aFile, [&](QIODevice& device) {
    if (format.isEmpty()) return WriteGif(image, device);
    QImageWriter writer(&device, format);
    return writer.write(image);
  });
}
