// Otsu's threshold on an intensity histogram.
#include "AutomaticThreshold.h"

#include <algorithm>
#include <utility>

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

namespace {
// The level in [first, last] with the most pixels within two levels of it, and among those the
// fullest level itself; ties beyond that go to the middle of the tied run, so that a flat top
// gives its centre. -1 when the range holds no pixel.
std::int32_t Mode(const TIntensityHistogram& h, std::int32_t first, std::int32_t last) {
  std::pair<std::uint64_t, std::uint64_t> best{0, 0};
  std::int32_t from = -1, to = -1;
  for (std::int32_t level = first; level <= last; ++level) {
    std::uint64_t around = 0;
    for (std::int32_t i = std::max(first, level - 2); i <= std::min(last, level + 2); ++i)
      around += h[static_cast<std::size_t>(i)];
    const std::pair<std::uint64_t, std::uint64_t> merit{around, h[static_cast<std::size_t>(level)]};
    if (merit > best) {
      best = merit;
      from = to = level;
    } else if (merit == best && around > 0 && to == level - 1) {
      to = level;
    }
  }
  return from < 0 ? -1 : (from + to) / 2;
}
}  // namespace

std::int32_t AutomaticCut(const TIntensityHistogram& histogram) {
  const std::int32_t otsu = OtsuCut(histogram);
  const std::int32_t ink = Mode(histogram, 0, otsu), ground = Mode(histogram, otsu + 1, 255);
  if (ink < 0 || ground < 0) return otsu;
  return (ink + ground) / 2;
}
