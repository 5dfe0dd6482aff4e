// Majority (median) filters, spike filters and the white frame of the tracer's picture.
#include "TraceFilters.h"

#include <algorithm>

namespace {
// Every so many rows, so that telling costs nothing beside the filtering.
constexpr std::int32_t RowsBetweenReports = 64;
}  // namespace

// Slides a running count of white pixels along the row instead of adding up the whole block, so
// the work per pixel does not grow with r. The r outermost rows and columns keep their values.
void MedianSquare(TTraceBitmap& b, std::int32_t r, const std::function<void(double)>& rowsDone) {
  const std::int32_t W = b.Width, H = b.Height, n = (2 * r + 1) * (2 * r + 1);
  if (W < 2 * r + 1 || H < 2 * r + 1) return;
  // colsum[x]: white pixels of column x in rows y - r .. y + r, kept current while row y changes.
  std::vector<std::int32_t> colsum(static_cast<std::size_t>(W), 0);
  // Loads only rows 0 to 2r - 1; the main loop adds row y + r, which is row 2r the first time,
  // before it counts.
  for (std::int32_t x = 0; x < W; ++x)
    for (std::int32_t dy = 0; dy < 2 * r; ++dy) colsum[static_cast<std::size_t>(x)] += b.At(x, dy);
  for (std::int32_t y = r; y < H - r; ++y) {
    if (rowsDone && y % RowsBetweenReports == 0) rowsDone(static_cast<double>(y) / H);
    // The leaving row may have been filtered since it was added, but delta kept colsum in step, so
    // subtracting its present values balances exactly.
    if (y > r)
      for (std::int32_t x = 0; x < W; ++x) colsum[static_cast<std::size_t>(x)] -= b.At(x, y - r - 1);
    for (std::int32_t x = 0; x < W; ++x) colsum[static_cast<std::size_t>(x)] += b.At(x, y + r);
    std::int32_t run = 0;
    for (std::int32_t x = 0; x <= 2 * r; ++x) run += colsum[static_cast<std::size_t>(x)];
    std::uint8_t* row = &b.At(0, y);
    for (std::int32_t x = r; x < W - r; ++x) {
      // n is odd, so there is no tie: for r = 1, five white of nine give 10 > 9 and white, four
      // give 8 and black.
      const std::uint8_t v = run * 2 > n ? 1 : 0;
      if (v != row[x]) {
        const std::int32_t delta = v ? 1 : -1;
        row[x] = v;
        colsum[static_cast<std::size_t>(x)] += delta;
        run += delta;
      }
      if (x + r + 1 < W) run += colsum[static_cast<std::size_t>(x + r + 1)] - colsum[static_cast<std::size_t>(x - r)];
    }
  }
}

void MedianMiddle(TTraceBitmap& b, const std::function<void(double)>& rowsDone) {
  const std::int32_t W = b.Width, H = b.Height;
  for (std::int32_t y = 2; y < H - 2; ++y) {
    if (rowsDone && y % RowsBetweenReports == 0) rowsDone(static_cast<double>(y) / H);
    for (std::int32_t x = 2; x < W - 2; ++x) {
      std::int32_t white = b.At(x - 2, y - 2) + b.At(x - 2, y + 2) + b.At(x + 2, y - 2) + b.At(x + 2, y + 2);
      for (std::int32_t dy = -1; dy <= 1; ++dy)
        for (std::int32_t dx = -1; dx <= 1; ++dx) white += b.At(x + dx, y + dy);
      // Thirteen pixels vote, so seven white ones are needed: 14 > 13.
      b.At(x, y) = white * 2 > 13 ? 1 : 0;
    }
  }
}

void SpikeFilterVertical(TTraceBitmap& b) {
  for (std::int32_t y = 1; y < b.Height - 1; ++y)
    for (std::int32_t x = 1; x < b.Width - 1; ++x) {
      const std::uint8_t c = b.At(x, y);
      // With two colours, neighbours that both differ from c are equal, so either could be copied.
      // The row above is already filtered: a column 0 1 0 1 0 becomes all 0.
      if (b.At(x, y - 1) != c && b.At(x, y + 1) != c) b.At(x, y) = b.At(x, y + 1);
    }
}

void SpikeFilterHorizontal(TTraceBitmap& b) {
  for (std::int32_t y = 1; y < b.Height - 1; ++y) {
    std::uint8_t* row = &b.At(0, y);
    for (std::int32_t x = 1; x < b.Width - 1; ++x)
      if (row[x - 1] != row[x] && row[x + 1] != row[x]) row[x] = row[x + 1];
  }
}

void WhiteFrame(TTraceBitmap& b) {
  if (b.IsEmpty()) return;
  for (std::int32_t x = 0; x < b.Width; ++x) b.At(x, 0) = b.At(x, b.Height - 1) = 1;
  for (std::int32_t y = 0; y < b.Height; ++y) b.At(0, y) = b.At(b.Width - 1, y) = 1;
}

std::int32_t MedianInteger(std::vector<std::int32_t> values) {
  if (values.empty()) return 0;
  std::sort(values.begin(), values.end());
  const std::size_t m = values.size() / 2;
  if (values.size() % 2) return values[m];
  return (values[m - 1] + values[m]) / 2;
}

TAlphaColor RGBMedian(const std::vector<TAlphaColor>& values) {
  if (values.empty()) return TraceBlack;
  std::vector<std::int32_t> intensities;
  intensities.reserve(values.size());
  for (TAlphaColor c : values) intensities.push_back(RGBIntensity(c));
  // MedianInteger sorts its own copy, so intensities[i] still belongs to values[i]. An even count
  // can give a mean that no colour has: 10, 20, 31 and 40 give 25, and the last colour is
  // returned.
  const std::int32_t m = MedianInteger(intensities);
  for (std::size_t i = 0; i < values.size(); ++i)
    if (intensities[i] == m) return values[i];
  return values.back();
}
