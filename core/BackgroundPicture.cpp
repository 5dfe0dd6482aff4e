// The background photograph: its picture, its place in the world and its drawing.
#include "BackgroundPicture.h"

#include <QFileInfo>
#include <QImageReader>
#include <algorithm>
#include <cmath>

#include "Canvas.h"
#include "Document.h"

namespace {
// Halved copies go no further than this: a picture of 65536 pixels is one pixel at level 16.
constexpr int MaxLevel = 16;
}  // namespace

void TBackgroundPicture::Load(const QString& file, QPointF origin, const TDecodeCheck& check) {
  QImageReader reader(file);
  reader.setAutoTransform(true);  // a camera's upright photo stays upright
  // The check runs on the size from the file's header, before any pixel is decoded and before any
  // member changes, so a refusal thrown here leaves the old picture in place. A size the reader
  // cannot tell skips the check.
  if (check && reader.size().isValid()) check(reader.size());
  QImage picture = reader.read();
  if (picture.isNull()) throw TFileError(("Cannot load the picture: " + reader.errorString()).toStdString());
  SetPicture(std::move(picture), QFileInfo(file).absoluteFilePath(), origin, 1);
}

void TBackgroundPicture::SetPicture(QImage picture, const QString& file, QPointF origin, double worldPerPixel) {
  // Drawn as it is stored: a premultiplied picture scales and blends without a converted copy.
  if (picture.format() != QImage::Format_ARGB32_Premultiplied && picture.format() != QImage::Format_RGB32)
    picture =
        picture.convertToFormat(picture.hasAlphaChannel() ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32);
  fPicture = std::move(picture);
  fFile = file;
  // The halved copies were made from the previous picture, and Level would go on returning them.
  fLevels.clear();
  // SetPlacement keeps the old value where it is given a bad one, so the defaults go in first;
  // otherwise a new picture could inherit the last one's place.
  fOrigin = QPointF();
  fWorldPerPixel = 1;
  SetPlacement(origin, worldPerPixel);
  ++fRevision;
}

void TBackgroundPicture::Clear() {
  fPicture = QImage();
  fFile.clear();
  fLevels.clear();
  fOrigin = QPointF();
  fWorldPerPixel = 1;
  fOpacity = 1;
  fVisible = true;
  // The revision counts on instead of returning to 0, so a cache holding an earlier number sees
  // the change.
  ++fRevision;
}

void TBackgroundPicture::SetPlacement(QPointF origin, double worldPerPixel) {
  // Origin and scale are judged apart: a NaN origin with scale 2 keeps the old origin but takes
  // the 2.
  if (std::isfinite(origin.x()) && std::isfinite(origin.y())) fOrigin = origin;
  if (std::isfinite(worldPerPixel) && worldPerPixel > 0) fWorldPerPixel = worldPerPixel;
  ++fRevision;
}

QRectF TBackgroundPicture::WorldRect() const {
  if (IsEmpty()) return {};
  return {fOrigin, QSizeF(fPicture.width() * fWorldPerPixel, fPicture.height() * fWorldPerPixel)};
}

void TBackgroundPicture::SetOpacity(double opacity) {
  // NaN compares false with both bounds, so clamp would let it through.
  if (std::isnan(opacity)) return;
  fOpacity = std::clamp(opacity, 0.0, 1.0);
  ++fRevision;
}

void TBackgroundPicture::SetVisible(bool visible) {
  fVisible = visible;
  ++fRevision;
}

const QImage& TBackgroundPicture::Level(int level) const {
  if (level <= 0) return fPicture;
  // The resize comes before the reference is taken and before the recursion. The inner calls ask
  // for lower levels, find the vector long enough and leave it alone, so the reference stays
  // valid.
  if (fLevels.size() < static_cast<std::size_t>(level)) fLevels.resize(static_cast<std::size_t>(level));
  QImage& made = fLevels[static_cast<std::size_t>(level - 1)];
  if (made.isNull()) {
    const QImage& finer = Level(level - 1);
    // Odd sizes round up, so a width of 5 goes 3, 2, 1 and never reaches 0.
    made = finer.scaled(std::max(1, (finer.width() + 1) / 2), std::max(1, (finer.height() + 1) / 2),
                        Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    // Without the memory for the copy the picture itself serves.
    if (made.isNull()) return finer;
  }
  return made;
}

void TBackgroundPicture::Draw(TCanvas& canvas, double zoom, double offsetX, double offsetY) const {
  const QRectF world = WorldRect();
  Draw(canvas, QRectF(QPointF((world.left() + offsetX) * zoom, (world.top() + offsetY) * zoom),
                      QPointF((world.right() + offsetX) * zoom, (world.bottom() + offsetY) * zoom)));
}

int TBackgroundPicture::LevelFor(double scale) {
  // The copy whose pixels come closest to the view's without being fewer than them.
  int level = 0;
  // At scale 0.2 the loop passes 0.4 and 0.8 and stops before 1.6, giving level 2: a quarter-size
  // copy, drawn at about 0.8. Any scale above 0.5 takes the picture itself.
  for (double shown = scale; shown * 2 <= 1 && level < MaxLevel; shown *= 2) ++level;
  return level;
}

void TBackgroundPicture::Prepare(const QRectF& view) const {
  if (IsEmpty() || !fVisible || fOpacity <= 0) return;
  const double scale = view.width() / fPicture.width();
  // Level fills the shared fLevels, so this must finish before parallel drawing starts, and with a
  // view of the same width, or Draw may pick another level.
  if (std::isfinite(scale) && scale > 0) Level(LevelFor(scale));
}

void TBackgroundPicture::Draw(TCanvas& canvas, const QRectF& view) const {
  if (IsEmpty() || !fVisible || fOpacity <= 0) return;
  const double scale = view.width() / fPicture.width();  // view pixels per picture pixel
  if (!std::isfinite(scale) || scale <= 0 || !std::isfinite(view.left()) || !std::isfinite(view.top()) ||
      !std::isfinite(view.right()) || !std::isfinite(view.bottom()))
    return;
  const QImage& picture = Level(LevelFor(scale));
  const double before = canvas.ImageOpacity();
  canvas.SetImageOpacity(fOpacity);
  // The source is the whole chosen copy and the destination the full view rectangle, so the level
  // changes the detail but not the place.
  canvas.DrawImage(picture, TRectF{0, 0, static_cast<float>(picture.width()), static_cast<float>(picture.height())},
                   TRectF{static_cast<float>(view.left()), static_cast<float>(view.top()),
                          static_cast<float>(view.right()), static_cast<float>(view.bottom())});
  canvas.SetImageOpacity(before);
}
