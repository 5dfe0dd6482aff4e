// The tracer's picture after binarisation: one byte per pixel, 0 black and 1 white.
#pragma once

#include <QImage>
#include <cstdint>
#include <vector>

#include "Types.h"

// Empties a buffer and gives its memory back; `v = {}` would keep the capacity, and with it the
// whole picture, for as long as v lives.
template <typename T>
void Release(T& v) {
  T().swap(v);
}

constexpr TAlphaColor TraceBlack = 0xff000000u;
constexpr TAlphaColor TraceWhite = 0xffffffffu;

struct TTraceBitmap {
  std::int32_t Width = 0;
  std::int32_t Height = 0;
  std::vector<std::uint8_t> Pixels;  // row by row

  bool IsEmpty() const { return Width <= 0 || Height <= 0; }
  std::uint8_t& At(std::int32_t x, std::int32_t y) {
    return Pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(Width) + static_cast<std::size_t>(x)];
  }
  std::uint8_t At(std::int32_t x, std::int32_t y) const {
    return Pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(Width) + static_cast<std::size_t>(x)];
  }
  const std::uint8_t* Row(std::int32_t y) const {
    return Pixels.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(Width);
  }
  void Resize(std::int32_t w, std::int32_t h, std::uint8_t value = 1);
  void Clear();
};

// (red + green + blue) / 3 of an ARGB colour, alpha ignored.
inline std::int32_t RGBIntensity(TAlphaColor c) {
  return static_cast<std::int32_t>(((c >> 16) & 0xff) + ((c >> 8) & 0xff) + (c & 0xff)) / 3;
}

inline TAlphaColor TraceColor(std::uint8_t white) { return white ? TraceWhite : TraceBlack; }

// Pixels brighter than the cut become white, the others black. Any image format is accepted;
// it is converted a band of rows at a time so that no full-size copy is made.
TTraceBitmap Binarise(const QImage& image, std::int32_t cut);

// The part of the picture inside [left, right) x [top, bottom), clipped to the picture.
TTraceBitmap CropBitmap(const TTraceBitmap& b, std::int32_t left, std::int32_t top, std::int32_t right,
                        std::int32_t bottom);

// Smooth (bilinear) scaling to w x h, binarised again with the cut.
TTraceBitmap ScaleBitmap(const TTraceBitmap& b, std::int32_t w, std::int32_t h, std::int32_t cut);
