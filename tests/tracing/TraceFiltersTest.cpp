// The tracer's noise filters on tiny pictures.
#include <gtest/gtest.h>

#include <cstring>

#include "TracingFixtures.h"

namespace {
TTraceBitmap FromRows(std::initializer_list<const char*> rows) {  // '#' black, '.' white
  TTraceBitmap b;
  b.Resize(static_cast<int>(std::strlen(*rows.begin())), static_cast<int>(rows.size()));
  int y = 0;
  for (const char* r : rows) {
    for (int x = 0; x < b.Width; ++x) b.At(x, y) = r[x] == '#' ? 0 : 1;
    ++y;
  }
  return b;
}

TEST(TraceFilters, SpikeFiltersRemoveOnePixelLines) {
  TTraceBitmap horizontal = FromRows({"......", "######", "......"});
  SpikeFilterVertical(horizontal);
  EXPECT_EQ(horizontal.Pixels, FromRows({"......", "#....#", "......"}).Pixels);  // the ends are outside the range

  TTraceBitmap vertical = FromRows({".#.", ".#.", ".#.", ".#."});
  SpikeFilterHorizontal(vertical);
  EXPECT_EQ(vertical.Pixels, FromRows({".#.", "...", "...", ".#."}).Pixels);

  TTraceBitmap thick = FromRows({"....", "####", "####", "...."});
  const auto before = thick.Pixels;
  SpikeFilterVertical(thick);
  SpikeFilterHorizontal(thick);
  EXPECT_EQ(thick.Pixels, before);
}

TEST(TraceFilters, MedianFiltersReturnTheMajority) {
  // A black centre among eight whites turns white; a white centre with five black neighbours
  // turns black.
  TTraceBitmap speck = FromRows({"...", ".#.", "..."});
  MedianSquare(speck, 1);
  EXPECT_EQ(speck.At(1, 1), 1);
  TTraceBitmap mostly = FromRows({"##.", "#..", "##."});
  MedianSquare(mostly, 1);
  EXPECT_EQ(mostly.At(1, 1), 0);
  // 13 values: the four far corners are black, the 3 x 3 block holds three blacks: 7 of 13 black.
  TTraceBitmap middle = FromRows({"#...#", ".#...", "..#..", "...#.", "#...#"});
  MedianMiddle(middle);
  EXPECT_EQ(middle.At(2, 2), 0);
  TTraceBitmap middle2 = FromRows({"#...#", ".....", "..#..", "...#.", "#...#"});
  MedianMiddle(middle2);
  EXPECT_EQ(middle2.At(2, 2), 1);
}

TEST(TraceFilters, MedianFiltersWorkInPlace) {
  // The first centre turns black; the next centre then sees it and follows the majority it makes.
  TTraceBitmap b = FromRows({"##...", "#....", "##..."});
  MedianSquare(b, 1);
  EXPECT_EQ(b.At(1, 1), 0);
  EXPECT_EQ(b.At(2, 1), 1);  // three blacks of nine after the update: white
  TTraceBitmap c = FromRows({"###..", "#....", "###.."});
  MedianSquare(c, 1);
  EXPECT_EQ(c.At(1, 1), 0);
  EXPECT_EQ(c.At(2, 1), 0);  // four originally, five with the filtered centre on its left
}

TEST(TraceFilters, LargerBlocksKeepTheirEdges) {
  TTraceBitmap b;
  b.Resize(11, 11);
  for (int y = 0; y < 11; ++y)
    for (int x = 0; x < 11; ++x) b.At(x, y) = x < 5 ? 0 : 1;
  b.At(7, 5) = 0;  // a speck
  const auto expected = [&] {
    TTraceBitmap e = b;
    e.At(7, 5) = 1;
    return e.Pixels;
  }();
  for (int r : {2, 3}) {
    TTraceBitmap f = b;
    MedianSquare(f, r);
    EXPECT_EQ(f.Pixels, expected) << r;
  }
}

TEST(TraceFilters, MedianStatistics) {
  EXPECT_EQ(MedianInteger({5, 1, 3}), 3);
  EXPECT_EQ(MedianInteger({1, 2, 4, 9}), 3);
  EXPECT_EQ(RGBMedian({0xff000000u, 0xffffffffu, 0xff000000u}), 0xff000000u);
  // Intensities 10, 30, 20, 40: the median 25 matches none, so the last value comes back.
  EXPECT_EQ(RGBMedian({0xff0a0a0au, 0xff1e1e1eu, 0xff141414u, 0xff282828u}), 0xff282828u);
  // The first value in the given order wins among equal intensities.
  EXPECT_EQ(RGBMedian({0xff000000u, 0xff0000ffu, 0xffff0000u, 0xffffffffu, 0xff000000u}), 0xff0000ffu);
}

TEST(TraceFilters, FrameTurnsTheOuterRingWhite) {
  TTraceBitmap b;
  b.Resize(4, 3, 0);
  WhiteFrame(b);
  EXPECT_EQ(b.Pixels, FromRows({"....", ".##.", "...."}).Pixels);
}
}  // namespace
