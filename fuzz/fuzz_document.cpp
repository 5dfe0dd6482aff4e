// Feeds any bytes to the document reader. What it keeps must save and read back unchanged, and
// survive the pointer tools' hit tests, grabbing and moving. The same bytes read from a file, as
// its groups are built, must give the same document and report.
//
// Built with TESSARO_FUZZ_USE it is a second target that also looks at what was read as the
// editor does: regions, drawing and every export into memory, none of which may change it. That
// costs far more per input, so the reader alone gets its own, faster target.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "Document.h"
#ifndef TESSARO_FUZZ_USE
#include <unistd.h>

#include <QDir>
#include <QFile>
#endif
#ifdef TESSARO_FUZZ_USE
#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include "ExportPlacement.h"
#include "Exports.h"
#include "RenderParts.h"
#include "QPainterCanvas.h"
#endif

namespace {
#ifdef TESSARO_FUZZ_USE
// Drawing and exports need fonts and painting, so a (headless) application must exist.
void App() {
  static int argc = 1;
  static char name[] = "fuzz_document_use";
  static char* argv[] = {name, nullptr};
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  static QGuiApplication app(argc, argv);
}

// Texts and pens draw at their own size in pixels whatever the zoom, so a fuzzed string of
// thousands of characters at 60 px makes Qt fill a glyph cache of many megapixels, and a pen a
// million pixels wide makes a picture as large. Either took nearly all the time of an input. The
// drawing code of ours that runs is the same for 3-pixel texts and pens; the exports still see
// the sizes as read.
struct TSmallStyles {
  struct TSaved {
    TShape* Object;
    std::int32_t FontSize;
    decltype(TPen::Width) PenWidth;
  };
  std::vector<TSaved> Saved;

  explicit TSmallStyles(TDocument& engine) {
    for (const auto& group : engine.Objects)
      for (std::int32_t i = 0; i < group->GetChunksCount(); ++i) {
        TShape* o = group->GetChunk(i);
        if (o->Font.Size > 3 || !(o->Pen.Width <= 3)) {
          Saved.push_back({o, o->Font.Size, o->Pen.Width});
          o->Font.Size = std::min(o->Font.Size, 3);
          o->Pen.Width = 3;
        }
      }
  }
  ~TSmallStyles() {
    for (const TSaved& s : Saved) {
      s.Object->Font.Size = s.FontSize;
      s.Object->Pen.Width = s.PenWidth;
    }
  }
};

// The stored zoom is part of what was fuzzed, but every export's picture is as large as the
// drawing at that zoom: shrink it to a few dozen pixels, which exercises the same paths. Tells
// whether the picture exports are worth running: where the view could not shrink the picture,
// filling megapixels took most of an input's time in Qt, not in our code.
bool ShrinkView(TDocument& engine) {
  if (!(engine.Zoom > 0.01 && engine.Zoom < 4)) engine.SetZoom(0.5);
  // Pictures reach from the origin to the drawing's far corner, however far it lies.
  const TRectF box = engine.GetBounds();
  const double side = std::max({box.Width(), box.Height(), std::abs(box.Right), std::abs(box.Bottom)});
  if (side > 48 && engine.Zoom * 48 / side > 1e-6) engine.SetZoom(engine.Zoom * 48 / side);
  // The placed picture can still be far larger: points far out in depth lie beyond the world
  // bounds. Measure it as the picture exports do, with the small pens they draw with.
  for (int tries = 0;; ++tries) {
    int width = 0, height = 0;
    try {
      const TSmallStyles small(engine);
      const TExportPlacement placement(engine, TExportPlacement::TScope::Document);
      width = placement.PictureWidth();
      height = placement.PictureHeight();
    } catch (const std::exception&) {
      return false;
    }
    const int picture = std::max(width, height);
    if (picture <= 64 || tries == 3 || !(engine.Zoom * 48 / picture > 1e-6))
      return static_cast<std::int64_t>(width) * height <= 1 << 16;
    engine.SetZoom(engine.Zoom * 48 / picture);
  }
}

// Looks at the document without changing it: hit tests, every export into memory, drawing.
void Look(TDocument& engine, std::uint8_t seed, bool pictures) {
  engine.CreateRegions();
  std::int32_t world, group, object, vertex;
  engine.IsOn2DObject(seed * 3, seed * 2, world, group, object, vertex);
  engine.IgnoreNormalFonts(seed & 1);
  SVGText(engine);
  EPSText(engine);
  PDFText(engine);
  EMFBytes(engine);
  WMFBytes(engine);
  engine.MarkAllObjects();
  EMFBytes(engine, true);
  engine.UnMarkAllObjects();

  const TSmallStyles small(engine);
  QImage picture(64, 64, QImage::Format_ARGB32_Premultiplied);
  picture.fill(Qt::white);
  {
    QPainter painter(&picture);
    TQPainterCanvas canvas(painter);
    engine.Render(canvas);
  }
  // As a screen draws it, regions made for its view: groups left out, small ones from their
  // pictures, the frame in two bands.
  const double zoom = engine.GetZoom();
  engine.SetZoom(1.0 / (1 + seed % 64));
  engine.CreateRegionsForView();
  QImage screen(96, 160, QImage::Format_RGB32);
  RenderScreen(engine, screen, QRect(0, 0, 96, 160));
  engine.SetZoom(zoom);
  engine.CreateRegions();
  if (!pictures) return;
  RenderPicture(engine, false, false);
  engine.MarkAllObjects();
  RenderPicture(engine, true, true);
  engine.UnMarkAllObjects();
}
#endif

#ifndef TESSARO_FUZZ_USE
// The bytes read from a file give what the stream of them gave: the same report and document.
void ReadAsFile(const std::uint8_t* data, std::size_t size, const TLoadReport& expected, const TMemoryStream& saved) {
  static const QString file = QDir::temp().filePath(QStringLiteral("fuzz_document_%1.tsd").arg(getpid()));
  {
    QFile out(file);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate)) std::abort();
    if (out.write(reinterpret_cast<const char*>(data), static_cast<qint64>(size)) != static_cast<qint64>(size))
      std::abort();
  }
  TDocument fromFile;
  const TLoadReport report = fromFile.LoadFromFile(file);
  // A file that is not a document leaves the document alone and reports nothing read.
  if (expected.Status == TLoadReport::NotADocument) {
    if (report.Status != TLoadReport::NotADocument || fromFile.GetObjectCount() != 0) std::abort();
    return;
  }
  if (report.Status != expected.Status || report.GroupsRead != expected.GroupsRead ||
      report.GroupsStored != expected.GroupsStored)
    std::abort();
  TMemoryStream again;
  fromFile.SaveToStream(again);
  if (!again.SameBytes(saved)) std::abort();
}
#endif

// Changes it as the pointer tools do: hit test, grab under a point, move the selection there
// and back.
void Touch(TDocument& engine, std::uint8_t seed) {
  std::int32_t world, group, object, vertex;
  engine.IsOn2DObject(seed * 3, seed * 2, world, group, object, vertex);
  engine.Grab(seed * 3, seed * 2);
  engine.MarkAllObjects();
  engine.Move(seed % 7, -(seed % 5));
  engine.Move(-(seed % 7), seed % 5);
  engine.UnMarkAllObjects();
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static TDocument engine;
  const std::uint8_t seed = size ? data[size - 1] : 0;
  engine.DeleteAllObjects();
  TMemoryStream in(data, size);
  const TLoadReport report = engine.LoadFromStream(in);
#ifdef TESSARO_FUZZ_USE
  App();
  // Every font name and size read makes Qt keep a font engine and its glyph cache, which only an
  // event loop's timer would free: without this the process grows by hundreds of kilobytes an
  // input until it hits the memory limit.
  static unsigned inputs = 0;
  if (++inputs % 256 == 0) QFont::cleanup();
  const bool pictures = ShrinkView(engine);
#endif

  TMemoryStream first;
  engine.SaveToStream(first);
#ifndef TESSARO_FUZZ_USE
  ReadAsFile(data, size, report, first);
#else
  (void)report;
#endif
#ifdef TESSARO_FUZZ_USE
  // Looking, drawing and exporting leave the document exactly as it was. An export may refuse
  // a drawing (a picture too large, say) by raising an error; that is no fault.
  try {
    Look(engine, seed, pictures);
  } catch (const std::exception&) {
  }
  TMemoryStream looked;
  engine.SaveToStream(looked);
  if (!first.SameBytes(looked)) std::abort();
#endif
  Touch(engine, seed);

  engine.DeleteAllObjects();
  engine.LoadFromStream(first);
  TMemoryStream second;
  engine.SaveToStream(second);
  if (!first.SameBytes(second)) std::abort();
  return 0;
}
