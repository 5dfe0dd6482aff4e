// Thumbnails: the scale rule, the sign drawn into 90 x 90 pixels, its name written over it.
#include <gtest/gtest.h>

#include <QGuiApplication>

#include "Document.h"
#include "SignLibrary.h"
#include "Thumbnails.h"

namespace {
// Draws signs of one rectangle from a library and checks single pixels or counts of coloured ones.
// AddSign builds the sign in the scratch document e and adds it to the library; the drawing calls
// then find it by the string that was set as its author.
class Thumbnail : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // Static because QGuiApplication keeps a reference to argc and the pointer to argv for its
    // whole life.
    static int argc = 1;
    static char name[] = "test";
    static char* argv[] = {name, nullptr};
    if (!QGuiApplication::instance()) new QGuiApplication(argc, argv);
  }
  void AddSign(const QString& name, double x, double y) {
    e.DeleteAllObjects();
    e.Objects.push_back(std::make_unique<TGroup>());
    auto o = std::make_unique<TShape>();
    o->Kind = TShapeKind::Polygon;
    o->Vertices = {TVertex{0, 0, 0, false, {}}, TVertex{x, 0, 0, false, {}}, TVertex{x, y, 0, false, {}},
                   TVertex{0, y, 0, false, {}}};
    e.Objects.back()->Objects.push_back(std::move(o));
    e.SetAuthor(name);
    e.SetRemarks("Test");
    library.Add(e);
    // With e emptied, a later drawing can only come from what the library holds.
    e.DeleteAllObjects();
  }
  int Count(const QImage& img, const QRect& area, auto pred) {
    int n = 0;
    // QRect's bottom and right are inclusive, hence <=: QRect(0, 0, 40, 14) covers columns 0 to 39
    // and rows 0 to 13.
    for (int y = area.top(); y <= area.bottom(); ++y)
      for (int x = area.left(); x <= area.right(); ++x) n += pred(img.pixelColor(x, y));
    return n;
  }
  TDocument e;
  TSignLibrary library;
};

bool IsBlack(const QColor& c) { return c.red() < 40 && c.green() < 40 && c.blue() < 40; }
// The red floor of 90 lies above IsBlack's limit of 40, so no pixel counts as both sign and name.
bool IsName(const QColor& c) { return c.red() > 90 && c.green() < 60 && c.blue() < 60; }
}  // namespace

TEST(ThumbnailZoom, LargerExtentBecomes65PixelsSquareSignsGetTheFixedScale) {
  EXPECT_DOUBLE_EQ(ThumbnailZoom(300, 120), 65.0 / 300);
  EXPECT_DOUBLE_EQ(ThumbnailZoom(120, 300), 65.0 / 300);
  // Equal sides take the fixed scale, and so do tiny and zero extents, which would otherwise blow
  // up or divide by zero.
  EXPECT_DOUBLE_EQ(ThumbnailZoom(100, 100), 13.0 / 90);
  EXPECT_DOUBLE_EQ(ThumbnailZoom(0.5, 0.2), 13.0 / 90);
  EXPECT_DOUBLE_EQ(ThumbnailZoom(0, 0), 13.0 / 90);
}

TEST_F(Thumbnail, DrawsTheSignWithAMarginAndItsNameAtTheTopLeft) {
  AddSign("wide", 300, 120);
  QImage img;
  const double zoom = library.DrawThumbnail(img, "wide");
  ASSERT_EQ(img.size(), QSize(90, 90));
  EXPECT_DOUBLE_EQ(zoom, 65.0 / 300);
  // The rectangle spans (15, 15) to (80, 41); around it the picture is white.
  EXPECT_TRUE(IsBlack(img.pixelColor(70, 35)));
  EXPECT_EQ(img.pixelColor(85, 60), QColor(Qt::white));
  EXPECT_EQ(img.pixelColor(10, 60), QColor(Qt::white));
  EXPECT_GT(Count(img, QRect(0, 0, 40, 14), IsName), 5);
}

TEST_F(Thumbnail, LongNameWrapsInsideThePicture) {
  AddSign("a name of many words", 10, 10);
  QImage img;
  library.DrawThumbnail(img, "a name of many words");
  // These rows start below the first line of text, and the sign itself is only 10 * 13 / 90, about
  // 1.4 pixels wide, so name pixels here come from a wrapped line.
  EXPECT_GT(Count(img, QRect(0, 18, 90, 40), IsName), 5);
  EXPECT_EQ(Count(img, QRect(0, 0, 90, 90), [](const QColor& c) { return c.alpha() != 255; }), 0);
}

TEST_F(Thumbnail, UnknownSignLeavesAWhiteThumbnail) {
  QImage img;
  library.DrawThumbnail(img, "nothing");
  ASSERT_EQ(img.size(), QSize(90, 90));
  EXPECT_EQ(Count(img, img.rect(), [](const QColor& c) { return c != QColor(Qt::white); }), 0);
}

TEST_F(Thumbnail, PreviewTakesTheGivenSizeAndNoName) {
  AddSign("tall", 50, 200);
  QImage img;
  const double zoom = library.DrawPreview(img, 180.4, 96.6, "tall");
  ASSERT_EQ(img.size(), QSize(180, 97));
  // The scale ignores the requested picture size: 50 x 200 becomes 16.25 x 65 pixels, which still
  // covers the point (20, 60) tested next.
  EXPECT_DOUBLE_EQ(zoom, 65.0 / 200);
  EXPECT_TRUE(IsBlack(img.pixelColor(20, 60)));
  EXPECT_EQ(Count(img, img.rect(), IsName), 0);
}
