// `render FILE.tsd OUT.png [--zoom Z] [--offset X,Y] [--width W --height H]`: the viewport's picture.
#include <QFile>
#include <QImage>
#include <QPainter>
#include <algorithm>
#include <cmath>
#include <exception>

#include "Commands.h"
#include "Document.h"
#include "ExportPlacement.h"
#include "FileWrite.h"
#include "QPainterCanvas.h"

namespace {

// Larger pictures are refused rather than allocated: 16384² pixels are a gigabyte already.
constexpr int MaxSide = 16384;

// Accepts 1 to MaxSide only, which leaves 0 free to mean "not given" in RenderCommand. On failure
// side is overwritten all the same, so the caller must not go on with it.
bool ParseSide(const QString& text, int& side) {
  bool ok = false;
  side = text.toInt(&ok);
  return ok && side >= 1 && side <= MaxSide;
}

// Settles the view first (zoom, then offset), derives the missing picture sides from it, and only
// then allocates, draws and writes. Wrong arguments return 2, failures 1; a damaged document that
// could be opened is still drawn, but ends with 1.
int RenderCommand(const QStringList& args, QTextStream& out, QTextStream& err) {
  QStringList files;
  double zoom = 0;
  bool zoomGiven = false;
  int viewX = 0, viewY = 0, width = 0, height = 0;
  for (qsizetype i = 0; i < args.size(); ++i) {
    const QString& a = args[i];
    // Taken before any ++i below. The reference a likewise stays on the option's name after i has
    // moved to its value, so messages can still quote it.
    const bool hasValue = i + 1 < args.size();
    if (a == QLatin1String("--zoom")) {
      bool ok = false;
      zoom = hasValue ? args[++i].toDouble(&ok) : 0;
      if (!ok || !std::isfinite(zoom) || zoom <= 0) {
        err << "error: --zoom needs a finite number above zero\n";
        return 2;
      }
      zoomGiven = true;
    } else if (a == QLatin1String("--offset")) {
      // "10,-20" splits into two parts and is accepted. "10" gives one part, so neither number is
      // parsed, both flags stay false and the check below refuses it.
      const QStringList xy = hasValue ? args[++i].split(QLatin1Char(',')) : QStringList{};
      bool okX = false, okY = false;
      if (xy.size() == 2) {
        viewX = xy[0].trimmed().toInt(&okX);
        viewY = xy[1].trimmed().toInt(&okY);
      }
      if (!okX || !okY) {
        err << "error: --offset needs two whole numbers of view pixels, as X,Y\n";
        return 2;
      }
    } else if (a == QLatin1String("--width") || a == QLatin1String("--height")) {
      // One branch serves both options: side refers to the variable that the option sets, and
      // ParseSide writes straight into it.
      int& side = a == QLatin1String("--width") ? width : height;
      if (!hasValue || !ParseSide(args[++i], side)) {
        err << "error: " << a << " needs a whole number from 1 to " << MaxSide << "\n";
        return 2;
      }
    } else if (a.startsWith(QLatin1String("--"))) {
      return UnknownOption("render", a, err);
    } else {
      files << a;
    }
  }
  if (files.size() != 2) {
    err << "usage: tessaro-cli render FILE.tsd OUT.png [--zoom Z] [--offset X,Y] [--width W --height H]\n";
    return 2;
  }
  if (!files[1].endsWith(QLatin1String(".png"), Qt::CaseInsensitive)) {
    err << "error: the picture is written as PNG; name it *.png\n";
    return 2;
  }
  if (OutputIsAnInput({files[0]}, files[1], err)) return 1;
  bool damaged = false;
  try {
    TDocument engine;
    if (!OpenDocument(engine, files[0], err, damaged)) return 1;
    if (zoomGiven) engine.SetZoom(zoom);
    // Tested after --zoom has been applied, so the option can rescue a document with a bad zoom of
    // its own. The division for the offset below relies on a zoom above zero.
    if (!std::isfinite(engine.Zoom) || engine.Zoom <= 0) {
      err << "error: the document's zoom is unusable; give --zoom\n";
      return 1;
    }
    // As the viewport does after opening or panning: its pixel offset drives the engine's offset.
    engine.ViewOffsetX = viewX;
    engine.ViewOffsetY = viewY;
    // View pixels become document units by dividing by the zoom, with the sign turned: --offset
    // 100,0 at zoom 2 sets an X offset of -50.
    engine.SetOffset(RoundToInt(-viewX / engine.Zoom), RoundToInt(-viewY / engine.Zoom));
    // Too large is a zoom that carries a point placed at zoom 1 beyond the float range of view
    // positions: every such point would be left out and the picture silently empty.
    if (ZoomOverflowsView(engine)) {
      err << "error: the zoom is too large: the drawing's view coordinates overflow at this zoom\n";
      return 1;
    }
    // Runs once zoom and offset are final, and before both GetBounds and Render; a step that
    // changes the view belongs above it.
    engine.CreateRegions();
    if (width == 0 || height == 0) {
      // Unless told otherwise, the picture reaches to the document's far corner with a margin.
      const TRectF b = engine.GetBounds();
      // A width of 200.3 becomes 210.3 with the margin and is rounded up to 211, so no part of a
      // pixel is cut off.
      const double farX = std::ceil(static_cast<double>(b.Width()) + 10);
      const double farY = std::ceil(static_cast<double>(b.Height()) + 10);
      // Only a side still at 0 is derived, so a given --width is kept while the height is worked
      // out. The clamp comes before the cast because converting a double outside the range of int
      // is undefined. MaxSide + 1 marks "too large": 50000 and an infinite extent both become
      // 16385, which the test below refuses.
      if (width == 0)
        width = std::isfinite(farX) ? static_cast<int>(std::clamp(farX, 1.0, MaxSide + 1.0)) : MaxSide + 1;
      if (height == 0)
        height = std::isfinite(farY) ? static_cast<int>(std::clamp(farY, 1.0, MaxSide + 1.0)) : MaxSide + 1;
      if (width > MaxSide || height > MaxSide) {
        err << "error: the document reaches beyond " << MaxSide << " pixels at this zoom; give --width and --height\n";
        return 1;
      }
    }
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    // QImage reports a failed allocation by being null instead of throwing, so the catch below
    // would not notice it.
    if (image.isNull()) {
      err << "error: no memory for a picture of " << width << " x " << height << " pixels\n";
      return 1;
    }
    // A new QImage holds uninitialised pixels, so the whole picture needs a background before
    // anything is drawn.
    image.fill(Qt::white);
    {
      // The inner block ends the painting before the image is saved. Canvas is declared after
      // painter and so is destroyed first, while the painter it draws with still exists.
      QPainter painter(&image);
      TQPainterCanvas canvas(painter);
      engine.Render(canvas);
    }
    WriteFileAtomically(
        files[1], [&](QIODevice& d) { return image.save(&d, "PNG"); }, TLinkAtTarget::WriteThrough);
  } catch (const std::exception& e) {
    err << "error: " << FailureText(e) << "\n";
    return 1;
  }
  out << "Wrote " << files[1] << " (" << width << " x " << height << ")\n";
  return damaged ? 1 : 0;
}

// The limit 16384 is written out in this help text; change it together with MaxSide.
const TCliCommandRegistration registration({"render",
                                            "FILE.tsd OUT.png [--zoom Z] [--offset X,Y] [--width W --height H]",
                                            RenderCommand,
                                            "Draws a document as the editor's view shows it and writes the picture "
                                            "as PNG.\n"
                                            "--zoom Z\tthe zoom, a finite number above zero (default: the document's own)\n"
                                            "--offset X,Y\tthe view's offset, in whole view pixels (default 0,0)\n"
                                            "--width W\tthe picture's width in pixels, 1 to 16384 (default: to the "
                                            "drawing's right edge and a margin)\n"
                                            "--height H\tthe picture's height in pixels, 1 to 16384 (default: to "
                                            "the drawing's bottom edge and a margin)"});
}  // namespace
