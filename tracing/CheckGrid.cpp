// The check grid's edge marks, colour lists and the clockwise outline follower.
#include "CheckGrid.h"

#include <algorithm>
#include <array>
#include <cstring>

// Traces the boundaries in a two-colour picture as outlines on a grid of three by three cells per
// pixel. Create loads the colours, DetectEdges flags the pixels that differ from a neighbour, and
// TraceOutlines scans the cells, starting an outline where a listed colour is left and extending
// it through Step. They share the consumed bits, which Take sets and Colors reads, so that no
// entry serves twice. A trace uses the entries up, so DetectEdges has to run after Create and
// again before each further trace.
void TCheckGrid::Create(const TTraceBitmap& picture) {
  fW = picture.Width;
  fH = picture.Height;
  fGW = 3 * fW;
  fGH = 3 * fH;
  fWords.assign(static_cast<std::size_t>(fW) * static_cast<std::size_t>(fH), 0);
  constexpr std::int32_t Tile = 64;  // transpose in tiles to stay in cache
  for (std::int32_t y0 = 0; y0 < fH; y0 += Tile)
    for (std::int32_t x0 = 0; x0 < fW; x0 += Tile) {
      const std::int32_t y1 = std::min(y0 + Tile, fH), x1 = std::min(x0 + Tile, fW);
      for (std::int32_t y = y0; y < y1; ++y) {
        const std::uint8_t* row = picture.Row(y);
        for (std::int32_t x = x0; x < x1; ++x) Word(x, y) = row[x] ? ColorBit : 0;
      }
    }
  fBorderUsed.assign(static_cast<std::size_t>(fGW) + static_cast<std::size_t>(fGH), 0);
}

void TCheckGrid::Free() {
  Release(fWords);
  Release(fBorderUsed);
}

void TCheckGrid::DetectEdges() {
  // One pass sets each pixel's edge flag and clears its consumed bits.
  for (std::int32_t x = 0; x < fW; ++x) {
    std::uint16_t* col = &Word(x, 0);
    // The last column has no right neighbour and is compared with itself, which never differs.
    const std::uint16_t* right = x + 1 < fW ? col + fH : col;
    for (std::int32_t y = 0; y < fH; ++y) {
      const std::uint16_t c = col[y] & ColorBit;
      const bool differs = c != (right[y] & ColorBit) || (y + 1 < fH && c != (col[y + 1] & ColorBit));
      // Writing back only colour and flag drops the consumed bits. Neighbours may be rewritten
      // already or not; only their colour bit is read, and it does not change.
      col[y] = static_cast<std::uint16_t>(c | (differs ? DiffersBit : 0));
    }
  }
  fBorderUsed.assign(static_cast<std::size_t>(fGW) + static_cast<std::size_t>(fGH), 0);
}

// A pixel's five edge cells have two bits each from bit 1 up: the right column takes places 0 to
// 2, the rest of the lower row 3 and 4. Cell (4, 5) has i = 1 and j = 2, so place 4 and bits 9 and
// 10, just below DiffersBit. The left border's other cells are found by Y, the top border's after
// them from fGH.
int TCheckGrid::Used(std::int32_t X, std::int32_t Y) const {
  const std::int32_t i = X % 3, j = Y % 3;
  if (i == 2 || j == 2) return (Word(X / 3, Y / 3) >> (1 + 2 * (i == 2 ? j : 3 + i))) & 3;
  if (X == 0) return fBorderUsed[static_cast<std::size_t>(Y)];
  if (Y == 0) return fBorderUsed[static_cast<std::size_t>(fGH + X)];
  return 0;
}

void TCheckGrid::SetUsed(std::int32_t X, std::int32_t Y, int entry) {
  const std::int32_t i = X % 3, j = Y % 3;
  if (i == 2 || j == 2)
    Word(X / 3, Y / 3) = static_cast<std::uint16_t>(Word(X / 3, Y / 3) | (1u << (1 + 2 * (i == 2 ? j : 3 + i) + entry)));
  else if (X == 0)
    fBorderUsed[static_cast<std::size_t>(Y)] = static_cast<std::uint8_t>(fBorderUsed[static_cast<std::size_t>(Y)] | (1u << entry));
  else if (Y == 0)
    fBorderUsed[static_cast<std::size_t>(fGH + X)] =
        static_cast<std::uint8_t>(fBorderUsed[static_cast<std::size_t>(fGH + X)] | (1u << entry));
}

bool TCheckGrid::IsMarked(std::int32_t X, std::int32_t Y) const {
  // Border cells are answered first, so the comparisons below never reach past the grid.
  if (X == 0 || Y == 0 || X == fGW - 1 || Y == fGH - 1) return true;
  const std::uint8_t c = CellColor(X, Y);
  return c != CellColor(X + 1, Y) || c != CellColor(X, Y + 1);
}

TCheckGrid::TList TCheckGrid::InitialList(std::int32_t X, std::int32_t Y) const {
  // The right neighbour lies in the same pixel unless the cell is in its pixel's last column,
  // and the lower one unless it is in the last row.
  const std::int32_t x = X / 3, y = Y / 3;
  const std::uint16_t* col = &fWords[static_cast<std::size_t>(x) * static_cast<std::size_t>(fH)];
  const std::uint8_t c = col[y] & ColorBit;
  const bool hasRight = X < fGW - 1, hasDown = Y < fGH - 1;
  const std::uint8_t right = X - 3 * x < 2 || !hasRight ? c : (col[static_cast<std::size_t>(y) + static_cast<std::size_t>(fH)] & ColorBit);
  const std::uint8_t down = Y - 3 * y < 2 || !hasDown ? c : (col[y + 1] & ColorBit);
  TList l;
  const bool border = X == 0 || Y == 0 || !hasRight || !hasDown;
  // An inner cell that matches both neighbours lists nothing. A border cell goes on and lists its
  // neighbours' colours even where they equal its own.
  if (!border && right == c && down == c) return l;
  if (hasRight) l.Color[l.Count++] = right;
  // A colour shared by both neighbours is listed once. For a cell of colour 1 with 0 to the right
  // and 1 below, the list is 0, 1; with 0 on both sides it is just 0.
  if (hasDown && (l.Count == 0 || l.Color[0] != down)) l.Color[l.Count++] = down;
  return l;
}

int TCheckGrid::Colors(std::int32_t X, std::int32_t Y, std::uint8_t out[2]) const {
  const TList l = InitialList(X, Y);
  const int used = Used(X, Y);
  int n = 0;
  for (int k = 0; k < l.Count; ++k)
    if (!(used & (1 << k))) out[n++] = l.Color[k];
  return n;
}

bool TCheckGrid::Take(std::int32_t X, std::int32_t Y, std::uint8_t cl) {
  const TList l = InitialList(X, Y);
  const int used = Used(X, Y);
  for (int k = 0; k < l.Count; ++k)
    if (!(used & (1 << k)) && l.Color[k] == cl) {
      SetUsed(X, Y, k);
      return true;
    }
  return false;
}

namespace {
// DiffersBit repeated in each of four 16-bit words; the two must change together. The pattern is
// the same in every word, so their order in memory does not matter.
constexpr std::uint64_t FourDiffers = 0x0800080008000800ull;

struct TMove {
  std::int8_t dx, dy;
  TDirection next;
};
using TSearch = std::array<TMove, 8>;
constexpr TDirection L = TDirection::Left, R = TDirection::Right, T = TDirection::Top, B = TDirection::Bottom;
// The clockwise search order for each direction, and the direction each move leads to.
constexpr TSearch SearchBottom{{{0, 1, T}, {-1, 1, R}, {-1, 0, B}, {-1, -1, B}, {0, -1, L}, {1, -1, L}, {1, 0, T}, {1, 1, T}}};
// All four tables go round the same ring of eight neighbours and differ in where they begin. The
// direction that follows depends on the move alone, except for a table's first move, which leads
// to the opposite direction: one cell down gives Right elsewhere, but Top in SearchBottom.
constexpr TSearch SearchTop{{{0, -1, B}, {1, -1, L}, {1, 0, T}, {1, 1, T}, {0, 1, R}, {-1, 1, R}, {-1, 0, B}, {-1, -1, B}}};
constexpr TSearch SearchRight{{{1, 0, L}, {1, 1, T}, {0, 1, R}, {-1, 1, R}, {-1, 0, B}, {-1, -1, B}, {0, -1, L}, {1, -1, L}}};
constexpr TSearch SearchLeft{{{-1, 0, R}, {-1, -1, B}, {0, -1, L}, {1, -1, L}, {1, 0, T}, {1, 1, T}, {0, 1, R}, {-1, 1, R}}};

const TSearch& SearchFor(TDirection d) {
  switch (d) {
    case TDirection::Top: return SearchTop;
    case TDirection::Right: return SearchRight;
    case TDirection::Left: return SearchLeft;
    default: return SearchBottom;  // Bottom and Middle
  }
}
}  // namespace

TPoint TCheckGrid::Step(TPoint p, std::uint8_t cl) {
  for (const TMove& m : SearchFor(fDirection)) {
    const std::int32_t x = p.x + m.dx, y = p.y + m.dy;
    // Take looks up the cell's pixel without a range check, so cells outside the grid must be
    // passed over here.
    if (x < 0 || y < 0 || x >= fGW || y >= fGH) continue;
    if (Take(x, y, cl)) {
      // Changes only when a cell is taken; after a step to the right the next search begins
      // straight up.
      fDirection = m.next;
      return {x, y};
    }
  }
  return {-1, -1};
}

void TCheckGrid::TraceOutlines(const std::function<void(TPointList&&, std::uint8_t)>& sink,
                               const std::function<void(double)>& scanned) {
  for (std::int32_t X = 0; X < fGW; ++X) {
    if (scanned) scanned(static_cast<double>(X) / fGW);
    const std::uint16_t* col = &Word(X / 3, 0);
    const bool borderColumn = X == 0 || X == fGW - 1;
    for (std::int32_t y = 0; y < fH; ++y) {
      // A pixel whose right and lower neighbours share its colour has no marked cells unless
      // they lie on the grid's border: skip its three cells of this column at once, and runs
      // of four such pixels with one test.
      if (!borderColumn && y > 0) {
        // Stops short of the last row, whose lowest cells lie on the grid's border and need a
        // visit even without the flag. With fH = 10 and y = 1, the test covers rows 1 to 4 and
        // then 5 to 8, leaving y at 9.
        while (y + 4 < fH) {
          std::uint64_t four;
          std::memcpy(&four, col + y, sizeof four);
          if (four & FourDiffers) break;
          y += 4;
        }
        if (!(col[y] & DiffersBit) && y < fH - 1) continue;
      }
      for (std::int32_t Y = 3 * y; Y < 3 * y + 3; ++Y) {
        std::uint8_t listed[2];
        const int n = Colors(X, Y, listed);
        if (n == 0) continue;
        const std::uint8_t cl = listed[n - 1];
        // Consumed before the walk begins, so that neither Step nor a later scan can use the same
        // entry again.
        Take(X, Y, cl);  // the last entry (the only one of that colour)
        const TPoint start{X, Y};
        fDirection = TDirection::Middle;
        TPointList outline{start};
        // Each step consumes an entry and the grid holds finitely many, so the walk ends at the
        // latest when no neighbour lists the colour. A cell with no such neighbour gives an
        // outline of one point.
        for (;;) {
          const TPoint q = Step(outline.back(), cl);
          if (q.x == -1 && q.y == -1) break;
          if (q == start && fDirection == TDirection::Bottom) break;
          outline.push_back(q);
        }
        sink(std::move(outline), cl);
      }
    }
  }
}
