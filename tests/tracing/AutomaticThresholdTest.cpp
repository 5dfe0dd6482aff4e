// The automatic threshold: Otsu's cut and the refined cut on known histograms, and the histogram
// of a picture's window.
#include <gtest/gtest.h>

#include <initializer_list>
#include <utility>

#include "AutomaticThreshold.h"

namespace {
TIntensityHistogram Histogram(std::initializer_list<std::pair<int, std::uint64_t>> counts) {
  TIntensityHistogram h{};
  for (const auto& [level, n] : counts) h[static_cast<std::size_t>(level)] = n;
  return h;
}

TEST(AutomaticThreshold, OtsuCutOfSmallHistograms) {
  const struct {
    const char* what;
    TIntensityHistogram histogram;
    int cut;
  } cases[] = {
      // Every cut from 50 to 199 separates the two levels; the middle one is taken.
      {"two levels", Histogram({{50, 10}, {200, 30}}), 124},
      {"two levels, weights swapped", Histogram({{50, 30}, {200, 10}}), 124},
      // Splitting off the bright pixel leaves classes further apart (variance 9339 against
      // 7001 for splitting off the dark one), so the cut lies in the upper gap.
      {"three single pixels", Histogram({{0, 1}, {100, 1}, {255, 1}}), 177},
      // Dark ink with a spread, and a paper with a spread: the gap from 30 to 199.
      {"two spread levels", Histogram({{20, 5}, {30, 5}, {200, 10}, {220, 10}}), 114},
      // Few ink pixels on much paper: the cut still falls between them, not at the mean (196).
      {"sparse ink", Histogram({{40, 2}, {200, 98}}), 119},
      {"empty", Histogram({}), 127},
      {"black only", Histogram({{0, 100}}), 127},
      {"white only", Histogram({{255, 100}}), 127},
  };
  for (const auto& c : cases) EXPECT_EQ(OtsuCut(c.histogram), c.cut) << c.what;
}

TEST(AutomaticThreshold, AutomaticCutLiesHalfwayBetweenTheTonesOfInkAndGround) {
  // Thin anti-aliased strokes: ink of tone 47 on ground of 206, with as many partly covered
  // pixels between them. Otsu's cut (144) leans toward the ground; the tone a pixel half
  // covered by ink has is 126.
  TIntensityHistogram lines = Histogram({{47, 100}, {206, 1000}});
  for (int level = 60; level < 200; level += 10) lines[static_cast<std::size_t>(level)] = 40;
  ASSERT_EQ(OtsuCut(lines), 144);
  TIntensityHistogram plateau = Histogram({{200, 200}});
  for (int level = 40; level <= 60; ++level) plateau[static_cast<std::size_t>(level)] = 5;
  const struct {
    const char* what;
    TIntensityHistogram histogram;
    int cut;
  } cases[] = {
      {"anti-aliased lines", lines, 126},
      {"two levels", Histogram({{50, 10}, {200, 30}}), 125},
      {"black and white", Histogram({{0, 10}, {255, 10}}), 127},
      // A flat-topped ink tone counts at the middle of its top.
      {"flat ink tone", plateau, 125},
      // Nothing to separate: Otsu's middle cut stays.
      {"black only", Histogram({{0, 100}}), 127},
      {"empty", Histogram({}), 127},
  };
  for (const auto& c : cases) EXPECT_EQ(AutomaticCut(c.histogram), c.cut) << c.what;
}

TEST(AutomaticThreshold, HistogramCountsOnlyTheWindow) {
  // Left half black, right half a grey of intensity (30 + 60 + 90) / 3 = 60, in a format that
  // the histogram has to convert.
  QImage img(20, 10, QImage::Format_RGB888);
  img.fill(Qt::black);
  for (int y = 0; y < 10; ++y)
    for (int x = 10; x < 20; ++x) img.setPixelColor(x, y, QColor(30, 60, 90));
  const TIntensityHistogram right = IntensityHistogram(img, QRect(12, 2, 100, 5));
  EXPECT_EQ(right[60], 8u * 5u);  // clipped to the picture at x = 19
  EXPECT_EQ(right[0], 0u);
  const TIntensityHistogram all = IntensityHistogram(img, img.rect());
  EXPECT_EQ(all[0], 100u);
  EXPECT_EQ(all[60], 100u);

  TTraceBitmap intensities;
  intensities.Resize(4, 3, 200);
  intensities.At(1, 1) = 7;
  const TIntensityHistogram inner = IntensityHistogram(intensities, QRect(1, 1, 2, 2));
  EXPECT_EQ(inner[7], 1u);
  EXPECT_EQ(inner[200], 3u);
  EXPECT_EQ(IntensityHistogram(intensities, QRect(5, 5, 2, 2))[200], 0u);  // outside the picture
}
}  // namespace
