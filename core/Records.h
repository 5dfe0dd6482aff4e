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
