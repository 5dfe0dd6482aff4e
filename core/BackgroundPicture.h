// The photograph under the drawing: a picture placed in world coordinates like every object,
// shown on screen under the document and never exported or printed.
#pragma once

#include <QImage>
#include <QPointF>
#include <QRectF>
#include <QSize>
#include <QString>
#include <cstdint>
#include <functional>
#include <vector>

class TCanvas;

class TBackgroundPicture {
 public:
  bool IsEmpty() const { return fPicture.isNull() || fPicture.width() <= 0 || fPicture.height() <= 0; }
  const QImage& Picture() const { return fPicture; }
  // The file the picture came from, absolute; empty for a picture that has none.
  const QString& File() const { return fFile; }

  // Called with a picture's size before it is decoded: raises TFileError to refuse a picture
  // there is no memory for, or lifts the decoders' own ceiling for one there is.
  using TDecodeCheck = std::function<void(QSize)>;

  // Reads a picture file and puts its top-left pixel at the world point origin, one world
  // unit per pixel. A file that cannot be read raises TFileError and changes nothing.
  void Load(const QString& file, QPointF origin, const TDecodeCheck& check = {});
  void SetPicture(QImage picture, const QString& file, QPointF origin, double worldPerPixel = 1);
  void Clear();

  // Pixel (px, py) of the picture covers the world square from Origin + (px, py) * WorldPerPixel
  // to one pixel further; a value that is not finite or not positive keeps the one before.
  QPointF Origin() const { return fOrigin; }
  double WorldPerPixel() const { return fWorldPerPixel; }
  void SetPlacement(QPointF origin, double worldPerPixel);
  QRectF WorldRect() const;

  // From 0 (not seen) to 1 (opaque).
  double Opacity() const { return fOpacity; }
  void SetOpacity(double opacity);
  bool Visible() const { return fVisible; }
  void SetVisible(bool visible);

  // Changes whenever anything that is drawn changes, for the caches of the drawn view.
  std::uint64_t Revision() const { return fRevision; }

  // Draws the picture into the rectangle of the view that its world rectangle maps to. Only
  // the part inside the canvas is scaled, and a picture shown much smaller than its pixels is
  // taken from a halved copy, so that neither a deep zoom nor a far one costs more than the view.
  void Draw(TCanvas& canvas, const QRectF& view) const;
  // The same with the flat view mapping: world point w shows at (w + offset) * zoom.
  void Draw(TCanvas& canvas, double zoom, double offsetX, double offsetY) const;
  // Makes the halved copy that Draw into this rectangle takes, so that threads drawing parts of
  // one frame only read.
  void Prepare(const QRectF& view) const;

 private:
  // The halved copy that a picture shown at scale (view pixels per picture pixel) is taken from.
  static int LevelFor(double scale);
  // The picture halved level times (0: the picture itself), made when first needed.
  const QImage& Level(int level) const;

  QImage fPicture;
  QString fFile;
  QPointF fOrigin;
  double fWorldPerPixel = 1;
  double fOpacity = 1;
  bool fVisible = true;
  std::uint64_t fRevision = 0;
  mutable std::vector<QImage> fLevels;
};
