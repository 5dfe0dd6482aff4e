// Value records of the drawing objects, laid out exactly as the document stream stores them.
#pragma once

#include <QString>
#include <bit>
#include <cstddef>
#include <cstdint>

#include "Types.h"

static_assert(std::endian::native == std::endian::little, "the stream code copies records as they lie in memory");

struct TVertex {
  double x = 0;
  double y = 0;
  double z = 0;
  bool Marked = false;
  std::uint8_t Padding[7] = {};
};
static_assert(sizeof(TVertex) == 32 && offsetof(TVertex, Marked) == 24);

enum class TShapeKind : std::uint8_t { Polyline = 0, Polygon = 1, Text = 2, None = 3 };

constexpr TAlphaColor OpaqueBlack = 0xff000000u;

struct TPen {
  TAlphaColor Color = OpaqueBlack;
  std::uint32_t Padding1 = 0;
  double Width = 0.0;
  std::int32_t Alpha = 1;
  std::uint32_t Padding2 = 0;
};
static_assert(sizeof(TPen) == 24 && offsetof(TPen, Width) == 8 && offsetof(TPen, Alpha) == 16);

// The widest pen drawn, in drawing units (about 26 cm in the exports): far beyond any line of an
// inscription, yet small enough that extents, pages and coordinates stay ordinary numbers.
constexpr double kMaxDrawnPenWidth = 1000;

// The width a pen is measured and drawn with: a stored width above the bound (infinite, 1e308)
// is drawn at the bound, one that is no number or below zero as zero (the thinnest line). The
// stored value itself is kept, so a file is written back as it was read.
inline double DrawnPenWidth(double stored) { return stored > 0 ? (stored < kMaxDrawnPenWidth ? stored : kMaxDrawnPenWidth) : 0; }

// Whether the stored width is one that DrawnPenWidth changes on the way to the drawing.
inline bool IsPenWidthClamped(double stored) { return !(stored >= 0 && stored <= kMaxDrawnPenWidth); }

struct TBrush {
  TAlphaColor Color = OpaqueBlack;
  std::int32_t Alpha = 1;
};
static_assert(sizeof(TBrush) == 8);

struct TFont {
  TAlphaColor Color = OpaqueBlack;
  std::int32_t Size = 14;
  std::int32_t Style = 0;  // 0 regular, 1 bold, 2 italic, 3 underline, 4 strike-out
  QString Name = QStringLiteral("Default");
};

struct TXForm {
  float eM11 = 1, eM12 = 0, eM21 = 0, eM22 = 1, eDx = 0, eDy = 0;
};

enum class TRotationMode : std::uint8_t { AllObjects = 0, SingleObject = 1 };
enum class TScaleMode : std::uint8_t { Fixed = 0, Variable = 1 };
enum class TRotationAxis : std::uint8_t { XY = 0, YZ = 1, XZ = 2 };
