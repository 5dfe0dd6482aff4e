// Feeds any bytes to the document reader, then uses what it kept as the editor does: hit tests,
// grabbing, moving, drawing and every export into memory. What it keeps must save and read back
// unchanged.
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <cstdint>
#include <cstdlib>

#include "Exports.h"
#include "QPainterCanvas.h"
#include "VCore.h"

namespace {
// Drawing and exports need fonts and painting, so a (headless) application must exist.
QGuiApplication& App() {
  static int argc = 1;
  static char name[] = "fuzz_document";
  static char* argv[] = {name, nullptr};
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  static QGuiApplication app(argc, argv);
  return app;
}

// Looks at the document without changing it: hit tests, drawing, every export into memory.
void Look(TVectorEngine& engine, std::uint8_t seed) {
  engine.CreateRegions();
  std::int32_t world, group, object, vertex;
  engine.IsOn2DObject(seed * 3, seed * 2, world, group, object, vertex);
  QImage picture(64, 64, QImage::Format_ARGB32_Premultiplied);
  picture.fill(Qt::white);
  {
    QPainter painter(&picture);
    TQPainterCanvas canvas(painter);
    engine.Render(canvas);
  }
  engine.IgnoreNormalFonts(seed & 1);
  SVGText(engine);
  EPSText(engine);
  PDFText(engine);
  EMFBytes(engine);
  WMFBytes(engine);
  RenderPicture(engine, false, false);
  engine.MarkAllObjects();
  EMFBytes(engine, true);
  RenderPicture(engine, true, true);
  engine.UnMarkAllObjects();
}

// Changes it as the pointer tools do: grab under a point, move the selection there and back.
void Touch(TVectorEngine& engine, std::uint8_t seed) {
  engine.Grab(seed * 3, seed * 2);
  engine.MarkAllObjects();
  engine.Move(seed % 7, -(seed % 5));
  engine.Move(-(seed % 7), seed % 5);
  engine.UnMarkAllObjects();
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  App();
  static TVectorEngine engine;
  const std::uint8_t seed = size ? data[size - 1] : 0;
  engine.DeleteAllObjects();
  TMemoryStream in(data, size);
  engine.LoadFromStream(in);
  // The stored zoom is part of what was fuzzed, but a zoom of thousands only makes pictures huge.
  if (!(engine.Zoom > 0.01 && engine.Zoom < 4)) engine.SetZoom(0.5);

  TMemoryStream first;
  engine.SaveToStream(first);
  // Looking, drawing and exporting leave the document exactly as it was. An export may refuse
  // a drawing (a picture too large, say) by raising an error; that is no fault.
  try {
    Look(engine, seed);
  } catch (const std::exception&) {
  }
  TMemoryStream looked;
  engine.SaveToStream(looked);
  if (!first.SameBytes(looked)) std::abort();
  Touch(engine, seed);

  engine.DeleteAllObjects();
  engine.LoadFromStream(first);
  TMemoryStream second;
  engine.SaveToStream(second);
  if (!first.SameBytes(second)) std::abort();
  return 0;
}
