// The check grid's edge marks, colour lists and the clockwise outline follower.
#include "CheckGrid.h"

#include <array>

void TCheckGrid::Create(const TTraceBitmap& picture) {
  fW = picture.Width;
  fH = picture.Height;
  fGW = 3 * fW;
  fGH = 3 * fH;
  fColumns.resize(static_cast<std::size_t>(fW) * static_cast<std::size_t>(fH));
  constexpr std::int32_t Tile = 64;  // transpose in tiles to stay in cache
  for (std::int32_t y0 = 0; y0 < fH; y0 += Tile)
    for (std::int32_t x0 = 0; x0 < fW; x0 += Tile)
      for (std::int32_t y = y0; y < std::min(y0 + Tile, fH); ++y)
        for (std::int32_t x = x0; x < std::min(x0 + Tile, fW); ++x)
          fColumns[static_cast<std::size_t>(x) * static_cast<std::size_t>(fH) + static_cast<std::size_t>(y)] =
              picture.At(x, y);
  ResetColors();
}

void TCheckGrid::Free() {
  fColumns = {};
  fUsed = {};
}

void TCheckGrid::ResetColors() {
  fUsed.assign((static_cast<std::size_t>(fGW) * static_cast<std::size_t>(fGH) + 3) / 4, 0);
}

bool TCheckGrid::IsMarked(std::int32_t X, std::int32_t Y) const {
  if (X == 0 || Y == 0 || X == fGW - 1 || Y == fGH - 1) return true;
  const std::uint8_t c = CellColor(X, Y);
  return c != CellColor(X + 1, Y) || c != CellColor(X, Y + 1);
}

TCheckGrid::TList TCheckGrid::InitialList(std::int32_t X, std::int32_t Y) const {
  TList l;
  if (!IsMarked(X, Y)) return l;
  if (X < fGW - 1) l.Color[l.Count++] = CellColor(X + 1, Y);
  if (Y < fGH - 1) {
    const std::uint8_t d = CellColor(X, Y + 1);
    if (l.Count == 0 || l.Color[0] != d) l.Color[l.Count++] = d;
  }
  return l;
}

int TCheckGrid::Colors(std::int32_t X, std::int32_t Y, std::uint8_t out[2]) const {
  const TList l = InitialList(X, Y);
  const int used = Used(CellIndex(X, Y));
  int n = 0;
  for (int k = 0; k < l.Count; ++k)
    if (!(used & (1 << k))) out[n++] = l.Color[k];
  return n;
}

bool TCheckGrid::Take(std::int32_t X, std::int32_t Y, std::uint8_t cl) {
  const TList l = InitialList(X, Y);
  const std::size_t cell = CellIndex(X, Y);
  const int used = Used(cell);
  for (int k = 0; k < l.Count; ++k)
    if (!(used & (1 << k)) && l.Color[k] == cl) {
      SetUsed(cell, k);
      return true;
    }
  return false;
}

namespace {
struct TMove {
  std::int8_t dx, dy;
  TDirection next;
};
using TSearch = std::array<TMove, 8>;
constexpr TDirection L = TDirection::Left, R = TDirection::Right, T = TDirection::Top, B = TDirection::Bottom;
// The clockwise search order for each direction, and the direction each move leads to.
constexpr TSearch SearchBottom{{{0, 1, T}, {-1, 1, R}, {-1, 0, B}, {-1, -1, B}, {0, -1, L}, {1, -1, L}, {1, 0, T}, {1, 1, T}}};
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
    if (x < 0 || y < 0 || x >= fGW || y >= fGH) continue;
    if (Take(x, y, cl)) {
      fDirection = m.next;
      return {x, y};
    }
  }
  return {-1, -1};
}

void TCheckGrid::TraceOutlines(const std::function<void(TPointList&&, std::uint8_t)>& sink) {
  for (std::int32_t X = 0; X < fGW; ++X) {
    const std::int32_t x = X / 3;
    const std::uint8_t* col = &fColumns[static_cast<std::size_t>(x) * static_cast<std::size_t>(fH)];
    const std::uint8_t* right = x + 1 < fW ? col + fH : col;
    const bool borderColumn = X == 0 || X == fGW - 1;
    for (std::int32_t y = 0; y < fH; ++y) {
      // A pixel whose right and lower neighbours share its colour has no marked cells unless
      // they lie on the grid's border: skip its three cells of this column at once.
      if (!borderColumn && y > 0 && y < fH - 1 && col[y] == right[y] && col[y] == col[y + 1]) continue;
      for (std::int32_t Y = 3 * y; Y < 3 * y + 3; ++Y) {
        std::uint8_t listed[2];
        const int n = Colors(X, Y, listed);
        if (n == 0) continue;
        const std::uint8_t cl = listed[n - 1];
        Take(X, Y, cl);  // the last entry (the only one of that colour)
        const TPoint start{X, Y};
        fDirection = TDirection::Middle;
        TPointList outline{start};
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
