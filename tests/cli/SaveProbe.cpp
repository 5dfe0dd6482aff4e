// A program that only saves: `save_probe document|library|svg VERTICES OUT` builds a drawing of
// that many vertices, says "saving" on stdout, then saves it to OUT the way the editor does. The
// kill-during-save test kills it while it writes.
#include <QGuiApplication>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>

#include "Document.h"
#include "Exports.h"
#include "SignLibrary.h"

namespace {
// Polygons of a thousand vertices each, every vertex placed by its index so that each run
// writes the same bytes.
void AddPolygons(TDocument& e, int vertices) {
  e.Objects.push_back(std::make_unique<TGroup>());
  for (int first = 0; first < vertices; first += 1000) {
    auto o = std::make_unique<TShape>();
    o->Kind = TShapeKind::Polygon;
    o->Pen.Width = 1;
    o->Vertices.reserve(1000);
    o->Brush.Color = 0xff000000u | static_cast<std::uint32_t>(first * 2654435761u >> 8);
    for (int i = first; i < vertices && i < first + 1000; ++i)
      o->Vertices.push_back(TVertex{(i % 1000) * 0.9 + std::sin(i) * 3, (i / 1000) * 0.7 + (i % 2) * 5, 0, false, {}});
    e.Objects.back()->Objects.push_back(std::move(o));
  }
}
}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: save_probe document|library|svg VERTICES OUT\n");
    return 2;
  }
  QGuiApplication app(argc, argv);
  const QString kind = QString::fromLocal8Bit(argv[1]), out = QString::fromLocal8Bit(argv[3]);
  TDocument e;
  TSignLibrary library;
  AddPolygons(e, std::atoi(argv[2]));
  if (kind == "library") {
    e.DocToOneLayer();
    e.SetAuthor("Probe");
    e.SetRemarks("Tests");
    library.Add(e);
  }
  std::printf("saving\n");
  std::fflush(stdout);
  try {
    if (kind == "document")
      e.SaveToFile(out);
    else if (kind == "library")
      library.SaveToFile(out);
    else if (kind == "svg")
      SaveToSVG(e, out);
    else
      return 2;
  } catch (const std::exception& error) {
    std::fprintf(stderr, "%s\n", error.what());
    return 1;
  }
  return 0;
}
