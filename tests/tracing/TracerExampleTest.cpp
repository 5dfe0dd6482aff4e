// The tracer on a small picture whose outlines are known by hand.
#include <gtest/gtest.h>

#include <tuple>

#include "TracingFixtures.h"

namespace {
TEST(TracerExample, SquareOnWhiteGivesFrameThenSquare) {
  QImage img = WhitePicture(10, 10);
  FillBlack(img, 3, 3, 6, 6);
  // The square's outline starts at grid cell (8, 10) and ends at (8, 9), so the simplification
  // sees an open line whose ends nearly meet: with tolerance 2 the top edge (one cell off the
  // chord from (20, 9) to (8, 9)) is dropped and the polygon starts one pixel lower; with
  // tolerance 0 every corner stays.
  const struct {
    double reduction;
    TExtent square;
  } cases[] = {{2.0, {2, 3, 6, 6}}, {0.0, {2, 2, 6, 6}}};
  for (const auto& c : cases) {
    TTraceSettings settings;
    settings.SetDenoise(0);
    settings.SetReduction(c.reduction);
    const TTraceResult t = TraceWhole(settings, img);
    ASSERT_TRUE(t.IsReady());
    // The white outline around the square fails the start test, and the one-cell outlines at
    // the square's corners are too short.
    ASSERT_EQ(t.GetObjectCount(), 2) << c.reduction;
    EXPECT_EQ(t.GetObjectColor(0), 0xffffffffu);
    EXPECT_EQ(t.GetObjectColor(1), 0xff000000u);
    const TExtent frame = ExtentOf(t, 0), square = ExtentOf(t, 1);
    EXPECT_EQ(std::tie(frame.minX, frame.minY, frame.maxX, frame.maxY), std::make_tuple(0, 0, 9, 9));
    EXPECT_EQ(std::tie(square.minX, square.minY, square.maxX, square.maxY),
              std::tie(c.square.minX, c.square.minY, c.square.maxX, c.square.maxY))
        << c.reduction;
    EXPECT_EQ(t.GetImageWidth(), 8);
    EXPECT_EQ(t.GetImageHeight(), 8);
  }
}

TEST(TracerExample, FirstOutlineStartsAtTheGridsCorner) {
  QImage img = WhitePicture(10, 10);
  FillBlack(img, 3, 3, 6, 6);
  TTraceSettings settings;
  settings.SetWindow(0, 0, 10, 10);
  TTraceRun t(TTracePicture{img, {}}, settings);
  t.BlackAndWhite();
  t.Rescale();
  t.DrawBorder();
  t.CreateCheckData();
  t.ReleaseBitmap();
  t.DetectEdgePoints();
  // The square's top-left black cell differs from neither neighbour; the white cell left of it does.
  EXPECT_FALSE(t.IsEdgePoint(9, 9));
  EXPECT_TRUE(t.IsEdgePoint(8, 9));
  EXPECT_TRUE(t.IsEdgePoint(0, 5));
  t.CreateObjectList();
  ASSERT_FALSE(t.GetVectorData().empty());
  EXPECT_EQ(t.GetVectorData()[0].front(), (TPoint{0, 0}));
  t.BuildDocument(2.0);
  EXPECT_TRUE(t.Result().IsReady());
  EXPECT_EQ(t.Result().GetObjectCount(), 2);
}
}  // namespace
