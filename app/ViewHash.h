// A running hash of what the viewport's kept images show, for telling when they are stale.
#pragma once

#include <QHash>
#include <bit>
#include <cstdint>

#include "Shape.h"

struct TViewHash {
  std::uint64_t h = 1469598103934665603ull;
  void Add(std::uint64_t v) { h ^= v + 0x9e3779b97f4a7c15ull + (h << 6) + (h >> 2); }
  void Add(double v) { Add(std::bit_cast<std::uint64_t>(v)); }

  // How a shape is drawn but for its vertices: which shape it is, its flags and its style.
  void AddLook(const TShape& o) {
    Add(reinterpret_cast<std::uintptr_t>(&o));
    Add(static_cast<std::uint64_t>(o.Marked) | static_cast<std::uint64_t>(o.Editable) << 1 |
        static_cast<std::uint64_t>(o.Kind) << 2 | static_cast<std::uint64_t>(o.Vertices.size()) << 8);
    Add(static_cast<std::uint64_t>(o.Pen.Color) << 32 | o.Brush.Color);
    Add(o.Pen.Width);
    Add(static_cast<std::uint64_t>(static_cast<std::uint32_t>(o.Font.Size)) << 32 |
        static_cast<std::uint32_t>(o.Font.Style));
    if (o.Kind == TShapeKind::Text) {
      Add(static_cast<std::uint64_t>(qHash(o.Text)));
      Add(static_cast<std::uint64_t>(qHash(o.Font.Name)));
    }
  }
  void AddVertex(const TVertex& v) {
    Add(v.x);
    Add(v.y);
    Add(v.z);
  }
};
