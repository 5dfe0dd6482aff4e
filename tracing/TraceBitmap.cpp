// Binarising, cropping and scaling the tracer's picture.
#include "TraceBitmap.h"

#include <algorithm>

// Reduces a picture to bytes of 0 and 1, cuts windows out of it and resizes it. Each function that
// returns a filled bitmap sizes it through Resize, which overwrites every pixel, and then writes
// it row by row, leaving its source unaltered. Grey levels are gone after binarising, so scaling
// goes through a temporary grey image and applies a cut again to get back to two values.
void TTraceBitmap::Resize(std::int32_t w, std::int32_t h, std::uint8_t value) {
  Width = std::max(w, 0);
  Height = std::max(h, 0);
  Pixels.assign(static_cast<std::size_t>(Width) * static_cast<std::size_t>(Height), value);
}

void TTraceBitmap::Clear() {
  Width = Height = 0;
  Release(Pixels);
}

TTraceBitmap Binarise(const QImage& image, std::int32_t cut) {
  TTraceBitmap b;
  b.Resize(image.width(), image.height());
  // These formats hold a pixel as one 32-bit value with red, green and blue in the same places, so
  // their rows can be read without conversion.
  const bool direct = image.format() == QImage::Format_RGB32 || image.format() == QImage::Format_ARGB32 ||
                      image.format() == QImage::Format_ARGB32_Premultiplied;
  constexpr int Band = 64;
  for (int top = 0; top < b.Height; top += Band) {
    const int rows = std::min(Band, b.Height - top);
    QImage band;
    if (!direct) band = image.copy(0, top, b.Width, rows).convertToFormat(QImage::Format_ARGB32);
    for (int r = 0; r < rows; ++r) {
      const auto* line = reinterpret_cast<const TAlphaColor*>(direct ? image.constScanLine(top + r)
                                                                      : band.constScanLine(r));
      std::uint8_t* out = &b.At(0, top + r);
      for (int x = 0; x < b.Width; ++x) out[x] = RGBIntensity(line[x]) > cut ? 1 : 0;
    }
  }
  return b;
}

TTraceBitmap CropBitmap(const TTraceBitmap& b, std::int32_t left, std::int32_t top, std::int32_t right,
                        std::int32_t bottom) {
  // Clamping left first, then right to at least left, keeps the size from going negative: with
  // width 100, left 120 and right 90 both become 100 and the crop is empty.
  left = std::clamp(left, 0, b.Width);
  right = std::clamp(right, left, b.Width);
  top = std::clamp(top, 0, b.Height);
  bottom = std::clamp(bottom, top, b.Height);
  TTraceBitmap c;
  c.Resize(right - left, bottom - top);
  for (int y = 0; y < c.Height; ++y)
    std::copy_n(b.Pixels.begin() + static_cast<std::ptrdiff_t>(top + y) * b.Width + left, c.Width,
                c.Pixels.begin() + static_cast<std::ptrdiff_t>(y) * c.Width);
  return c;
}

TTraceBitmap ScaleBitmap(const TTraceBitmap& b, std::int32_t w, std::int32_t h, std::int32_t cut) {
  TTraceBitmap s;
  if (b.IsEmpty() || w <= 0 || h <= 0) return s;
  QImage grey(b.Width, b.Height, QImage::Format_Grayscale8);
  for (int y = 0; y < b.Height; ++y) {
    uchar* line = grey.scanLine(y);
    for (int x = 0; x < b.Width; ++x) line[x] = b.At(x, y) ? 255 : 0;
  }
  const QImage scaled = grey.scaled(w, h, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                            .convertToFormat(QImage::Format_Grayscale8);
  // Drops the grey source before the result is allocated, so that fewer buffers are held at once.
  grey = QImage();
  s.Resize(scaled.width(), scaled.height());
  // A grey value g stands for the colour (g, g, g), whose intensity is g.
  for (int y = 0; y < s.Height; ++y) {
    const uchar* line = scaled.constScanLine(y);
    for (int x = 0; x < s.Width; ++x) s.At(x, y) = line[x] > cut ? 1 : 0;
  }
  return s;
}
