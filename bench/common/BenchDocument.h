// The benchmark document: 10,000 polygons of 100 vertices in 1,000 groups (1,000,000 vertices).
#pragma once

#include <cmath>

#include "Document.h"

// Fills the engine with the benchmark document: 1,000 groups laid out on a 40 x 25 grid of
// 250-unit cells, each holding 10 ring-shaped polygons of 100 vertices.
inline void BuildBenchDocument(TDocument& engine, int groups = 1000, int polygonsPerGroup = 10,
                               int verticesPerPolygon = 100) {
  engine.DeleteAllObjects();
  for (int g = 0; g < groups; ++g) {
    auto group = std::make_unique<TGroup>();
    const double cx = (g % 40) * 250.0 + 125.0, cy = (g / 40) * 250.0 + 125.0;
    for (int p = 0; p < polygonsPerGroup; ++p) {
      auto obj = std::make_unique<TShape>();
      obj->Kind = (p % 2) ? TShapeKind::Polyline : TShapeKind::Polygon;
      obj->Brush.Color = 0xff8b4513u;
      obj->Pen.Width = 1.0;
      obj->Vertices.resize(static_cast<std::size_t>(verticesPerPolygon));
      const double r = 20.0 + 10.0 * p;
      for (int v = 0; v < verticesPerPolygon; ++v) {
        const double a = 2 * M_PI * v / verticesPerPolygon;
        obj->Vertices[static_cast<std::size_t>(v)] =
            TVertex{cx + r * std::cos(a), cy + r * std::sin(a) * 0.8, 0, false, {}};
      }
      obj->ObjCount = verticesPerPolygon;
      group->Objects.push_back(std::move(obj));
    }
    engine.Objects.push_back(std::move(group));
  }
}
