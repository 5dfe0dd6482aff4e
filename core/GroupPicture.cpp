// Coverage masks of small groups, and the layer a frame blends them into.
#include "GroupPicture.h"

#include <QPainter>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#include "Canvas.h"
#include "Group.h"
#include "PixelBlend.h"
#include "QPainterCanvas.h"
#include "SecondThread.h"

namespace {

// Level 0's longest side, in mask pixels: twice the largest size a picture is shown at, so that
// every level in use is drawn at least as finely as the screen shows it.
constexpr double kMaskSide = 2 * kPictureGroupPixels;

std::shared_ptr<TGroupPicture> DrawPicture(const TGroup& group) {
  const double minX = group.Extent.MinX, minY = group.Extent.MinY, maxX = group.Extent.MaxX, maxY = group.Extent.MaxY;
  auto picture = std::make_shared<TGroupPicture>();
  picture->Stamp = group.PictureStamp;
  const double side = std::max(maxX - minX, maxY - minY);
  picture->Scale = side > 0 ? kMaskSide / side : 1;
  // A box whose side or scale overflows (a damaged document's coordinates near the largest
  // number) has no picture: the group is drawn from its vertices.
  if (!(picture->Scale > 0 && std::isfinite(1 / picture->Scale) && side * picture->Scale <= kMaskSide))
    return picture;
  // A pixel of border takes the antialiased edge.
  picture->OriginX = minX - 1 / picture->Scale;
  picture->OriginY = minY - 1 / picture->Scale;
  const int width = static_cast<int>(std::ceil((maxX - minX) * picture->Scale)) + 3;
  const int height = static_cast<int>(std::ceil((maxY - minY) * picture->Scale)) + 3;
  QImage mask(width, height, QImage::Format_Alpha8);
  mask.fill(0);
  {
    QPainter painter(&mask);
    TQPainterCanvas canvas(painter);
    canvas.SetFillColor(OpaqueBlack);
    const TViewTransform toMask{picture->Scale, -picture->OriginX, -picture->OriginY};
    std::vector<TPointF> points;
    for (const auto& o : group.Objects) {
      toMask.Map(o->Vertices, points);
      canvas.FillPolygon(points);
    }
  }
  // The levels' sizes first, then one buffer for all: each further level averages two by two
  // pixels of the one before, and what lies past the edge is empty, as the mask's border is.
  std::size_t size = 0;
  for (int w = width, h = height;; w = (w + 1) / 2, h = (h + 1) / 2) {
    TGroupPicture::TLevel& level = picture->Levels[picture->LevelCount++];
    level = {w, h, size};
    size += static_cast<std::size_t>(w) * h;
    if ((w == 1 && h == 1) || picture->LevelCount == TGroupPicture::kMostLevels) break;
  }
  picture->Alpha.resize(size);
  for (int y = 0; y < height; ++y)
    std::memcpy(picture->Alpha.data() + static_cast<std::size_t>(y) * width, mask.constScanLine(y),
                static_cast<std::size_t>(width));
  for (int l = 1; l < picture->LevelCount; ++l) {
    const TGroupPicture::TLevel &from = picture->Levels[l - 1], &to = picture->Levels[l];
    const std::uint8_t* source = picture->Alpha.data() + from.Offset;
    std::uint8_t* target = picture->Alpha.data() + to.Offset;
    const auto at = [&](int x, int y) -> int {
      return x < from.Width && y < from.Height ? source[static_cast<std::size_t>(y) * from.Width + x] : 0;
    };
    for (int y = 0; y < to.Height; ++y)
      for (int x = 0; x < to.Width; ++x)
        target[static_cast<std::size_t>(y) * to.Width + x] = static_cast<std::uint8_t>(
            (at(2 * x, 2 * y) + at(2 * x + 1, 2 * y) + at(2 * x, 2 * y + 1) + at(2 * x + 1, 2 * y + 1) + 2) / 4);
  }
  return picture;
}

bool PictureIsCurrent(const TGroup& group) { return group.Picture && group.Picture->Stamp == group.PictureStamp; }

}  // namespace

const TGroupPicture* GroupPicture(TGroup& group) {
  if (group.PictureColour == 0) return nullptr;
  if (!PictureIsCurrent(group)) group.Picture = DrawPicture(group);
  return group.Picture.get();
}

void MakeGroupPictures(const std::vector<TGroup*>& groups) {
  std::vector<TGroup*> missing;
  for (TGroup* g : groups)
    if (g->PictureColour != 0 && !PictureIsCurrent(*g)) missing.push_back(g);
  constexpr std::size_t kShared = 64;  // pictures below which a second thread costs more than it saves
  RunSplit(missing.size() >= kShared ? missing.size() / 2 : 0, missing.size(), [&missing](std::size_t from, std::size_t to) {
    for (std::size_t i = from; i < to; ++i) GroupPicture(*missing[i]);
  });
}

namespace {
// The mask pixels under one screen pixel's span, each with the share of the span it covers in
// 256ths; pixels outside the mask are left out, for they are empty. Left uninitialised: a group
// fills a few of them, and a frame blends tens of thousands of groups.
struct TTaps {
  static constexpr int kMost = 6;
  int First, Count;
  std::uint32_t Weight[kMost];
};

// The taps of spans of one length over a mask of one size. Places are whole numbers of 65536ths
// of a mask pixel: a frame takes millions of taps, and the doubles' floors, conversions and
// divisions cost several times what whole numbers do.
class TSpans {
 public:
  static constexpr std::int64_t kOne = 1 << 16;
  TSpans(double length, int size)
      : fLength(std::max<std::int64_t>(Fixed(length), 1)), fReciprocal((std::int64_t{256} << 32) / fLength), fSize(size) {}
  static std::int64_t Fixed(double v) { return static_cast<std::int64_t>(std::floor(v * kOne + 0.5)); }
  std::int64_t Length() const { return fLength; }
  void operator()(std::int64_t from, TTaps& t) const {
    const std::int64_t to = from + fLength;
    const std::int64_t first = std::max<std::int64_t>(from >> 16, 0);
    const std::int64_t end = std::min({(to + kOne - 1) >> 16, std::int64_t{fSize}, first + TTaps::kMost});
    t.First = static_cast<int>(std::min<std::int64_t>(first, fSize));
    t.Count = static_cast<int>(std::max<std::int64_t>(end - first, 0));
    if (t.Count == 0) return;
    // Every pixel but the two at the ends lies wholly under the span.
    const std::uint32_t whole = Weight(kOne);
    for (int k = 1; k + 1 < t.Count; ++k) t.Weight[k] = whole;
    const std::int64_t last = end - 1;
    t.Weight[0] = Weight(std::min(to, (first + 1) << 16) - std::max(from, first << 16));
    if (last > first) t.Weight[t.Count - 1] = Weight(to - (last << 16));
  }

 private:
  std::uint32_t Weight(std::int64_t covered) const {
    return static_cast<std::uint32_t>((covered * fReciprocal + (std::int64_t{1} << 31)) >> 32);
  }
  std::int64_t fLength, fReciprocal;
  int fSize;
};
}  // namespace

TPictureLayer::TPictureLayer(int width, int height, const TViewTransform& view, int fromRow, int toRow)
    : fWidth(width),
      fHeight(height),
      fFromRow(std::clamp(fromRow, 0, std::max(height, 0))),
      fToRow(std::clamp(toRow, fFromRow, std::max(height, 0))),
      fView(view),
      fTilesAcross(std::max(0, (width + kTile - 1) / kTile)),
      fTilesDown(std::max(0, (height + kTile - 1) / kTile)),
      fTouched(static_cast<std::size_t>(fTilesAcross) * fTilesDown) {}

bool TPictureLayer::TileSpan(const TRectF& box, int& left, int& top, int& right, int& bottom) const {
  // A picture reaches a pixel past its group's box (the mask's border).
  const auto tile = [](float v, int most) {
    return static_cast<int>(std::clamp(std::floor(v / kTile), -1.0f, static_cast<float>(most)));
  };
  left = std::max(tile(box.Left - 2, fTilesAcross), 0);
  top = std::max(tile(box.Top - 2, fTilesDown), 0);
  right = std::min(tile(box.Right + 2, fTilesAcross), fTilesAcross - 1);
  bottom = std::min(tile(box.Bottom + 2, fTilesDown), fTilesDown - 1);
  return left <= right && top <= bottom && std::isfinite(box.Left) && std::isfinite(box.Right) &&
         std::isfinite(box.Top) && std::isfinite(box.Bottom);
}

void TPictureLayer::Blend(const TGroupPicture& picture, TAlphaColor colour, const TRectF& region) {
  // A picture reaches a pixel past its group's box (the mask's border); one outside this layer's
  // rows adds no pixel to them, yet counts for what lies under a box.
  if (!(region.Bottom + 2 < fFromRow || region.Top - 2 >= fToRow)) fPending.push_back({&picture, colour});
  int left, top, right, bottom;
  if (!TileSpan(region, left, top, right, bottom)) return;
  for (int y = top; y <= bottom; ++y)
    std::fill_n(fTouched.begin() + static_cast<std::ptrdiff_t>(y) * fTilesAcross + left, right - left + 1, 1);
}

bool TPictureLayer::Under(const TRectF& box) const {
  if (fPending.empty()) return false;
  int left, top, right, bottom;
  // A box with no place in the view is drawn as whatever its points give: flush to be safe.
  if (!TileSpan(box, left, top, right, bottom))
    return !(std::isfinite(box.Left) && std::isfinite(box.Right) && std::isfinite(box.Top) && std::isfinite(box.Bottom));
  for (int y = top; y <= bottom; ++y)
    for (int x = left; x <= right; ++x)
      if (fTouched[static_cast<std::size_t>(y) * fTilesAcross + x]) return true;
  return false;
}

bool TPictureLayer::Place(const TPending& p, TPlaced& placed) const {
  const TGroupPicture& picture = *p.Picture;
  const TViewTransform& view = fView;
  if (picture.LevelCount == 0 || !(view.Zoom > 0)) return false;
  // Each screen pixel takes the mean of the mask over its own area, from the coarsest level that
  // still has at least kFine of its pixels across a screen pixel.
  constexpr double kFine = 2;
  int level = 0;
  double perPixel = picture.Scale / view.Zoom;  // level 0's pixels per view pixel
  while (level + 1 < picture.LevelCount && perPixel / 2 >= kFine) {
    ++level;
    perPixel /= 2;
  }
  if (perPixel > TTaps::kMost - 1) return false;  // a group shown far larger than its picture
  const TGroupPicture::TLevel& mask = picture.Levels[level];
  // Pictures are only made for groups at depth zero: the view maps a world x to (x + OffsetX) * Zoom.
  const double left = (picture.OriginX + view.OffsetX) * view.Zoom + view.ShiftX;
  const double top = (picture.OriginY + view.OffsetY) * view.Zoom + view.ShiftY;
  const double right = left + mask.Width / perPixel, bottom = top + mask.Height / perPixel;
  if (!(std::isfinite(left) && std::isfinite(top) && std::isfinite(right) && std::isfinite(bottom))) return false;
  // Clamped before the conversion: a damaged document may place a group far off any screen.
  const auto within = [](double v, int most) { return static_cast<int>(std::clamp(v, 0.0, static_cast<double>(most))); };
  placed = {&p, &mask, perPixel, left, top, within(std::floor(left), fWidth), within(std::ceil(right), fWidth),
            within(std::floor(top), fHeight), within(std::ceil(bottom), fHeight)};
  // A damaged document's group may show far larger than the picture it was judged by.
  return placed.X0 < placed.X1 && placed.Y0 < placed.Y1 && mask.Width <= kMostColumns &&
         placed.X1 - placed.X0 <= kMostColumns;
}

void TPictureLayer::BlendRows(const TPlaced& at, int fromRow, int toRow, QRect& dirty) {
  const int y0 = std::max(fromRow, at.Y0), y1 = std::min(toRow, at.Y1);
  if (y0 >= y1) return;
  const TGroupPicture::TLevel& mask = *at.Mask;
  const std::uint8_t* alpha = at.Pending->Picture->Alpha.data() + mask.Offset;
  const int width = at.X1 - at.X0;
  // Every column takes all kMost taps, those past its count weighing nothing: a loop of one
  // length for every pixel, where counts of three and four alternate.
  const TSpans across(at.PerPixel, mask.Width), down(at.PerPixel, mask.Height);
  TTaps columns[kMostColumns];
  const std::int64_t left = TSpans::Fixed((at.X0 - at.Left) * at.PerPixel);
  for (int x = 0; x < width; ++x) {
    TTaps& c = columns[x];
    across(left + x * across.Length(), c);
    std::fill(c.Weight + c.Count, c.Weight + TTaps::kMost, 0u);  // a column without taps reads within the row
  }
  const std::uint32_t colour = at.Pending->Colour | 0xff000000u;
  // The mask's rows under one screen row, weighed; zero past the mask's width for the taps that
  // weigh nothing.
  std::uint32_t collapsed[kMostColumns + TTaps::kMost];
  TTaps rows;
  // Counted from the picture's own first row, not the band's: a band's rows are the frame's.
  const std::int64_t top = TSpans::Fixed((at.Y0 - at.Top) * at.PerPixel);
  for (int y = y0; y < y1; ++y) {
    down(top + (y - at.Y0) * down.Length(), rows);
    if (rows.Count == 0) continue;
    std::fill(collapsed, collapsed + mask.Width + TTaps::kMost, 0u);
    for (int j = 0; j < rows.Count; ++j) {
      const std::uint8_t* row = alpha + static_cast<std::size_t>(rows.First + j) * mask.Width;
      const std::uint32_t w = rows.Weight[j];
      for (int i = 0; i < mask.Width; ++i) collapsed[i] += w * row[i];
    }
    auto* line = reinterpret_cast<std::uint32_t*>(fBits + static_cast<std::ptrdiff_t>(y) * fStride) + at.X0;
    for (int x = 0; x < width; ++x) {
      const TTaps& c = columns[x];
      std::uint32_t sum = 0;
      for (int i = 0; i < TTaps::kMost; ++i) sum += c.Weight[i] * collapsed[c.First + i];
      const std::uint32_t a = std::min<std::uint32_t>((sum + (1u << 15)) >> 16, 255);
      if (a == 0) continue;
      // The colour at this coverage over what the layer holds there, premultiplied; most pixels
      // of a frame are the first a picture puts there.
      const std::uint32_t over = a == 255 ? colour : ByteMul(colour, a), d = line[x];
      line[x] = d == 0 ? over : over + ByteMul(d, 255 - a);
    }
  }
  dirty |= QRect(QPoint(at.X0, y0), QPoint(at.X1 - 1, y1 - 1));
}

void TPictureLayer::Flush(TCanvas& canvas) {
  std::fill(fTouched.begin(), fTouched.end(), 0);
  if (fPending.empty() || fWidth <= 0 || fHeight <= 0) {
    fPending.clear();
    return;
  }
  if (fImage.isNull()) {
    fImage = QImage(fWidth, fHeight, QImage::Format_ARGB32_Premultiplied);
    fImage.fill(Qt::transparent);
  }
  fBits = fImage.bits();
  fStride = fImage.bytesPerLine();
  std::vector<TPlaced> placed;
  placed.reserve(fPending.size());
  for (const TPending& p : fPending)
    if (TPlaced at; Place(p, at)) placed.push_back(at);
  // The top and bottom halves of the layer on two threads: a picture across the middle is blended
  // by both, each into its own rows, so the pixels are those of one thread doing all. A band's
  // layer is already drawn on a thread of its own.
  const bool whole = fFromRow == 0 && fToRow == fHeight;
  const int middle = (fFromRow + fToRow) / 2;
  QRect dirty[2];
  RunSplit(whole && placed.size() >= SharedFrom ? 1 : 0, 2, [&](std::size_t from, std::size_t to) {
    const int fromRow = from == 0 ? fFromRow : middle, toRow = to == 2 ? fToRow : middle;
    for (std::size_t k = 0; k < placed.size(); ++k) {
      // The masks lie apart in memory: ask for the one after next while this one is blended.
      if (k + 2 < placed.size()) {
        const TPlaced& ahead = placed[k + 2];
        const std::uint8_t* mask = ahead.Pending->Picture->Alpha.data() + ahead.Mask->Offset;
        const std::size_t bytes = static_cast<std::size_t>(ahead.Mask->Width) * ahead.Mask->Height;
        for (std::size_t b = 0; b < bytes; b += 64) __builtin_prefetch(mask + b);
      }
      BlendRows(placed[k], fromRow, toRow, dirty[from]);
    }
  });
  fPending.clear();
  const QRect touched = dirty[0] | dirty[1];
  if (touched.isEmpty()) return;
  const TRectF box{static_cast<float>(touched.left()), static_cast<float>(touched.top()),
                   static_cast<float>(touched.right() + 1), static_cast<float>(touched.bottom() + 1)};
  const double opacity = canvas.ImageOpacity();
  canvas.SetImageOpacity(1);
  canvas.DrawImage(fImage, box, box);
  canvas.SetImageOpacity(opacity);
  for (int y = touched.top(); y <= touched.bottom(); ++y)
    std::memset(fImage.scanLine(y) + static_cast<std::size_t>(touched.left()) * 4, 0,
                static_cast<std::size_t>(touched.width()) * 4);
}
