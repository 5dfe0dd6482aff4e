// Otsu's threshold on an intensity histogram.
#include "AutomaticThreshold.h"

#include <algorithm>

TIntensityHistogram IntensityHistogram(const QImage& image, QRect window) {
  TIntensityHistogram h{};
  window = window.intersected(image.rect());
  if (window.isEmpty()) return h;
  const bool direct = image.format() == QImage::Format_RGB32 || image.format() == QImage::Format_ARGB32 ||
                      image.format() == QImage::Format_ARGB32_Premultiplied;
  // A band at a time, as the binarisation does, so that no full-size copy is made.
  constexpr int Band = 64;
  for (int top = window.top(); top <= window.bottom(); top += Band) {
    const int rows = std::min(Band, window.bottom() + 1 - top);
    QImage band;
    if (!direct) band = image.copy(window.left(), top, window.width(), rows).convertToFormat(QImage::Format_ARGB32);
    for (int r = 0; r < rows; ++r) {
      const auto* line = direct ? reinterpret_cast<const TAlphaColor*>(image.constScanLine(top + r)) + window.left()
                                : reinterpret_cast<const TAlphaColor*>(band.constScanLine(r));
      for (int x = 0; x < window.width(); ++x) ++h[static_cast<std::size_t>(RGBIntensity(line[x]))];
    }
  }
  return h;
}

TIntensityHistogram IntensityHistogram(const TTraceBitmap& intensities, QRect window) {
  TIntensityHistogram h{};
  window = window.intersected(QRect(0, 0, intensities.Width, intensities.Height));
  for (int y = window.top(); y <= window.bottom() && !window.isEmpty(); ++y) {
    const std::uint8_t* row = intensities.Row(y);
    for (int x = window.left(); x <= window.right(); ++x) ++h[row[x]];
  }
  return h;
}

std::int32_t OtsuCut(const TIntensityHistogram& histogram) {
  // Exact sums; long double holds their products exactly for any picture that fits in memory,
  // so that cuts of equal merit compare equal and the middle of them is found.
  long double total = 0, weighted = 0;
  for (std::size_t i = 0; i < histogram.size(); ++i) {
    total += static_cast<long double>(histogram[i]);
    weighted += static_cast<long double>(histogram[i]) * static_cast<long double>(i);
  }
  long double below = 0, belowWeighted = 0, best = -1;
  std::int32_t first = 0, last = 254;
  for (std::int32_t cut = 0; cut < 255; ++cut) {
    below += static_cast<long double>(histogram[static_cast<std::size_t>(cut)]);
    belowWeighted += static_cast<long double>(histogram[static_cast<std::size_t>(cut)]) * cut;
    const long double above = total - below;
    // The between-class variance times total², up to a constant factor.
    long double merit = 0;
    if (below > 0 && above > 0) {
      const long double d = total * belowWeighted - below * weighted;
      merit = d * d / (below * above);
    }
    if (merit > best) {
      best = merit;
      first = last = cut;
    } else if (merit == best && last == cut - 1) {
      last = cut;
    }
  }
  return (first + last) / 2;
}
