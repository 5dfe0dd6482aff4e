// The screen's pictures of small groups. A group a few pixels large costs its thousands of vertices
// to draw, yet covers a few dozen pixels: a whole wall fitted into the window would take a second a
// frame. Such a group's polygons are drawn once into a small coverage mask kept with the group, and
// each frame blends the mask, scaled to where the group shows, into one layer. Exports and
// printing always draw in full.
#pragma once

#include <QImage>
#include <QRect>
#include <cstdint>
#include <limits>
#include <memory>
#include <vector>

#include "Types.h"
#include "ViewTransform.h"

class TCanvas;
class TGroup;

// Groups whose region is at most this many view pixels wide and high may be drawn from a picture.
constexpr float kPictureGroupPixels = 16;

// A group's coverage mask at falling sizes, each level half the one before, all in one buffer.
struct TGroupPicture {
  struct TLevel {
    int Width = 0, Height = 0;
    std::size_t Offset = 0;  // of its first pixel in Alpha
  };
  static constexpr int kMostLevels = 8;
  std::uint64_t Stamp = 0;          // the group's geometry and colour it was drawn from
  double OriginX = 0, OriginY = 0;  // the world point at the top-left corner of every level
  double Scale = 0;                 // level 0's pixels per world unit
  int LevelCount = 0;
  TLevel Levels[kMostLevels];
  std::vector<std::uint8_t> Alpha;
};

// The group's picture, made now when it has none or its geometry changed since; null for a group
// that cannot have one (see TGroup::PictureColour).
const TGroupPicture* GroupPicture(TGroup& group);

// Makes the pictures that the groups lack, sharing the work with one more thread when many do.
void MakeGroupPictures(const std::vector<TGroup*>& groups);

// One frame's layer of small groups, as large as the view. Blend collects pictures; Flush blends
// them, its rows shared between two threads when there are many, draws the result onto the canvas
// and leaves the layer clear, so that groups drawn in full between two flushes keep their place in
// the stacking order. A layer for a band of the frame blends the rows [fromRow, toRow) only, on
// its own thread, but tells what lies under a box as the whole frame's layer does.
class TPictureLayer {
 public:
  TPictureLayer(int width, int height, const TViewTransform& view, int fromRow = 0,
                int toRow = std::numeric_limits<int>::max());
  // The picture in the colour, at the place the view gives the group's world box; region is the
  // group's box in view pixels.
  void Blend(const TGroupPicture& picture, TAlphaColor colour, const TRectF& region);
  // Whether a picture blended since the last flush may lie under the box (view pixels): only then
  // must the layer be drawn before what covers the box.
  bool Under(const TRectF& box) const;
  void Flush(TCanvas& canvas);

  // The number of pictures from which a flush shares its rows with a second thread; a test sets
  // it out of reach to have one thread draw the reference.
  static inline std::size_t SharedFrom = 256;

 private:
  struct TPending {
    const TGroupPicture* Picture;
    TAlphaColor Colour;
  };
  // Where a pending picture goes: the level used, its pixels per screen pixel, the screen point of
  // its top-left corner and the screen pixels it covers.
  struct TPlaced {
    const TPending* Pending;
    const TGroupPicture::TLevel* Mask;
    double PerPixel, Left, Top;
    int X0, X1, Y0, Y1;
  };
  static constexpr int kMostColumns = 64;
  // False for a picture that covers no screen pixel or cannot be shown from its levels.
  bool Place(const TPending& p, TPlaced& placed) const;
  // Blends one placed picture into the rows [fromRow, toRow); the pixels it touched widen dirty.
  void BlendRows(const TPlaced& at, int fromRow, int toRow, QRect& dirty);

  int fWidth, fHeight;
  int fFromRow, fToRow;  // the rows blended, within the layer
  TViewTransform fView;
  QImage fImage;  // made at the first flush with pictures
  uchar* fBits = nullptr;
  qsizetype fStride = 0;
  std::vector<TPending> fPending;
  // Which tiles of kTile by kTile view pixels the pending pictures touch.
  static constexpr int kTile = 32;
  int fTilesAcross, fTilesDown;
  std::vector<std::uint8_t> fTouched;
  // The tiles a box covers, clipped to the layer; false when it covers none.
  bool TileSpan(const TRectF& box, int& left, int& top, int& right, int& bottom) const;
};
