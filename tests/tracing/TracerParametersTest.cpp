// The tracer's parameter ranges, its crop window and its scaling.
#include <gtest/gtest.h>

#include "TracingFixtures.h"

namespace {
// Checks trace settings by what can be read back from them and by the picture they produce. The
// range test runs a table of setter and getter pairs, while the window, scale and threshold tests
// build a small picture, run BlackAndWhite and then, where size matters, Rescale, and inspect the
// result. Two further tests go through the full trace. In the binarised picture 0 is black and 1
// is white.
struct TSetterCase {
  const char* name;
  void (*set)(TTraceSettings&, double);
  double (*get)(const TTraceSettings&);
  double value;
  double expected;
};

// These adapters give int and double parameters one signature, so a single table can hold them
// all; the casts are exact because the int cases use whole numbers.
void Threshold(TTraceSettings& t, double v) { t.SetThreshold(static_cast<int>(v)); }
void Reduction(TTraceSettings& t, double v) { t.SetReduction(v); }
void Minimum(TTraceSettings& t, double v) { t.SetMinimumSize(static_cast<int>(v)); }
void Noise(TTraceSettings& t, double v) { t.SetDenoise(static_cast<int>(v)); }
double GetThreshold(const TTraceSettings& t) { return t.GetThreshold(); }
double GetReduction(const TTraceSettings& t) { return t.GetReduction(); }
double GetMinimum(const TTraceSettings& t) { return t.GetMinimumSize(); }
double GetNoise(const TTraceSettings& t) { return t.GetDenoise(); }

TEST(TracerParameters, SettersKeepTheirRanges) {
  const TSetterCase cases[] = {
      {"threshold 1", Threshold, GetThreshold, 1, 1},
      {"threshold 23", Threshold, GetThreshold, 23, 23},
      {"threshold 24", Threshold, GetThreshold, 24, 8},
      {"threshold 0", Threshold, GetThreshold, 0, 8},
      {"threshold -3", Threshold, GetThreshold, -3, 8},
      {"reduction 0", Reduction, GetReduction, 0, 0},
      {"reduction 7.5", Reduction, GetReduction, 7.5, 7.5},
      {"reduction -1", Reduction, GetReduction, -1, 2},
      {"minimum 5", Minimum, GetMinimum, 5, 5},
      {"minimum 0", Minimum, GetMinimum, 0, 2},
      {"minimum -4", Minimum, GetMinimum, -4, 2},
      {"denoise 0", Noise, GetNoise, 0, 0},
      {"denoise 4", Noise, GetNoise, 4, 4},
      {"denoise 5", Noise, GetNoise, 5, 1},
      {"denoise -1", Noise, GetNoise, -1, 1},
  };
  for (const TSetterCase& c : cases) {
    // Fresh settings for each case keep an earlier value from leaking in, so a refused value reads
    // back as the default: threshold 24 leaves 8.
    TTraceSettings t;
    c.set(t, c.value);
    EXPECT_EQ(c.get(t), c.expected) << c.name;
  }
}

// The table starts from defaults and cannot tell "kept" from "reset". Here 6 differs from the
// default 2, so only a setter that ignores 0 passes.
TEST(TracerParameters, MinimumZeroKeepsThePreviousValue) {
  TTraceSettings t;
  t.SetMinimumSize(6);
  t.SetMinimumSize(0);
  EXPECT_EQ(t.GetMinimumSize(), 6);
}

TEST(TracerParameters, WindowEqualToThePictureDoesNotCrop) {
  QImage img = WhitePicture(30, 20);
  FillBlack(img, 0, 0, 4, 4);
  TTraceSettings settings;
  settings.SetWindow(0, 0, 30, 20);
  TTraceRun t(TTracePicture{img, {}}, settings);
  t.BlackAndWhite();
  t.Rescale();
  EXPECT_EQ(t.Picture().Width, 30);
  EXPECT_EQ(t.Picture().Height, 20);
  EXPECT_EQ(t.Picture().At(0, 0), 0);
}

TEST(TracerParameters, WindowCropsFromItsCorner) {
  QImage img = WhitePicture(30, 20);
  // Both corners are inclusive, so this blackens the single pixel (5, 4). After the crop it must
  // land at (0, 0) with white beside it, which would expose an offset of even one pixel.
  FillBlack(img, 5, 4, 5, 4);
  TTraceSettings settings;
  settings.SetWindow(5, 4, 25, 14);  // right and bottom edges, not a size
  TTraceRun t(TTracePicture{img, {}}, settings);
  t.BlackAndWhite();
  t.Rescale();
  EXPECT_EQ(t.Picture().Width, 20);
  EXPECT_EQ(t.Picture().Height, 10);
  EXPECT_EQ(t.Picture().At(0, 0), 0);
  EXPECT_EQ(t.Picture().At(1, 0), 1);
}

TEST(TracerParameters, WindowBeyondThePictureTakesWhatLiesInside) {
  TTraceSettings settings;
  // Clipped to the picture, x runs from 20 to 30 and y from 0 to 10, hence 10 by 10.
  settings.SetWindow(20, -5, 50, 10);
  TTraceRun t(TTracePicture{WhitePicture(30, 20), {}}, settings);
  t.BlackAndWhite();
  t.Rescale();
  EXPECT_EQ(t.Picture().Width, 10);
  EXPECT_EQ(t.Picture().Height, 10);
}

// The lower bound is exclusive and the upper one inclusive: 0.1 leaves 40 by 30 instead of giving
// 4 by 3, while 10 is applied and gives 400 by 300.
TEST(TracerParameters, ScaleOutsideItsRangeKeepsTheSize) {
  const struct {
    double scale;
    int width, height;
  } cases[] = {{1.0, 40, 30}, {0.1, 40, 30}, {0.05, 40, 30}, {10.5, 40, 30}, {-2, 40, 30},
               {0.5, 20, 15}, {1.5, 60, 45}, {10, 400, 300}, {0.25, 10, 8}};  // 7.5 rounds to 8
  for (const auto& c : cases) {
    TTraceSettings settings;
    settings.SetWindow(0, 0, 40, 30);
    settings.SetScale(c.scale);
    TTraceRun t(TTracePicture{WhitePicture(40, 30), {}}, settings);
    t.BlackAndWhite();
    t.Rescale();
    EXPECT_EQ(t.Picture().Width, c.width) << c.scale;
    EXPECT_EQ(t.Picture().Height, c.height) << c.scale;
  }
}

TEST(TracerParameters, ImageWidthIsThePictureLessTwo) {
  QImage img = WhitePicture(200, 50);
  FillBlack(img, 50, 10, 120, 30);
  TTraceSettings settings;
  // TraceWhole takes the settings by value and sets the window on its copy, so none is needed
  // here.
  const TTraceResult t = TraceWhole(settings, img);
  EXPECT_EQ(t.GetImageWidth(), 198);
  EXPECT_EQ(t.GetImageHeight(), 48);
}

// The last three windows lie outside the picture, have no width (5 to 5), or have their right edge
// left of the left one (6 to 3). The trace must still finish and report ready.
TEST(TracerParameters, TinyAndEmptyPicturesTraceWithoutFault) {
  const struct {
    int w, h;
    int window[4];
  } cases[] = {{1, 1, {0, 0, 1, 1}}, {1, 7, {0, 0, 1, 7}},     {7, 1, {0, 0, 7, 1}}, {2, 2, {0, 0, 2, 2}},
               {3, 3, {0, 0, 3, 3}}, {9, 9, {20, 20, 30, 30}}, {9, 9, {5, 5, 5, 9}}, {9, 9, {6, 2, 3, 8}}};
  for (const auto& c : cases) {
    QImage img(c.w, c.h, QImage::Format_RGB32);
    // All black, so the ink touches every border of the picture.
    img.fill(Qt::black);
    TTraceSettings settings;
    settings.SetDenoise(4);
    settings.SetWindow(c.window[0], c.window[1], c.window[2], c.window[3]);
    const TTraceResult t = Trace(img, settings);
    EXPECT_TRUE(t.IsReady()) << c.w << "x" << c.h;
    // Finding no objects is acceptable, but an object that is reported needs at least three
    // vertices to be a polygon.
    for (int i = 0; i < t.GetObjectCount(); ++i) EXPECT_GT(t.GetVertexCount(i), 2);
  }
}

TEST(TracerParameters, ThresholdCutsAtTenTimesItsValue) {
  QImage img(2, 1, QImage::Format_RGB32);
  img.setPixel(0, 0, qRgb(80, 80, 80));  // intensity 80: not above the default cut
  // The plain mean is (81 + 80 + 82) / 3 = 81, whereas Qt's weighted qGray would give 80 and leave
  // the pixel black, so this colour also pins down how intensity is computed.
  img.setPixel(1, 0, qRgb(81, 80, 82));  // intensity 81
  TTraceRun t(TTracePicture{img, {}}, TTraceSettings());
  t.BlackAndWhite();
  EXPECT_EQ(t.Picture().At(0, 0), 0);
  EXPECT_EQ(t.Picture().At(1, 0), 1);
}
}  // namespace
