// The compact check grid against a plain one holding a colour and a colour list in every cell.
#include <gtest/gtest.h>

#include <QRandomGenerator>

#include "CheckGrid.h"

namespace {
// The grid as first described: every cell with its colour, mark and list of colours.
struct TPlainGrid {
  struct TField {
    std::uint8_t Color = 0;
    std::vector<std::uint8_t> Colors;
    bool Marked = false;
  };
  // Three cells stand for each pixel in either direction, so a 12 x 9 bitmap gives a grid of 36 x
  // 27.
  int GW = 0, GH = 0;
  std::vector<std::vector<TField>> Data;
  TDirection Direction = TDirection::Middle;

  // Colours are all set before any mark is, and all marks before any list, since both later passes
  // look at neighbours. A cell compares itself only with the one to its right and the one below,
  // so an edge marks the cells on its left or upper side.
  explicit TPlainGrid(const TTraceBitmap& b) : GW(3 * b.Width), GH(3 * b.Height) {
    Data.assign(GW, std::vector<TField>(GH));
    for (int X = 0; X < GW; ++X)
      for (int Y = 0; Y < GH; ++Y) Data[X][Y].Color = b.At(X / 3, Y / 3);
    for (int X = 0; X < GW; ++X)
      for (int Y = 0; Y < GH; ++Y) {
        TField& f = Data[X][Y];
        // Tested first so that the comparisons after it are skipped on the last column and row,
        // where X + 1 or Y + 1 would leave the grid.
        const bool border = X == 0 || Y == 0 || X == GW - 1 || Y == GH - 1;
        f.Marked = border || f.Color != Data[X + 1][Y].Color || f.Color != Data[X][Y + 1].Color;
      }
    for (int X = 0; X < GW; ++X)
      for (int Y = 0; Y < GH; ++Y) {
        TField& f = Data[X][Y];
        if (!f.Marked) continue;
        auto add = [&](std::uint8_t c) {
          if (std::find(f.Colors.begin(), f.Colors.end(), c) == f.Colors.end()) f.Colors.push_back(c);
        };
        // The neighbour's colour is added even when it equals the cell's own. The bottom right
        // cell has neither neighbour and stays marked with an empty list.
        if (X < GW - 1) add(Data[X + 1][Y].Color);
        if (Y < GH - 1) add(Data[X][Y + 1].Color);
      }
  }

  // Takes the first neighbour, in the order set by Direction, that still holds the colour, and
  // uses that colour up there. Every successful step thus shortens a list, which is why a walk
  // must end.
  TPoint Step(TPoint p, std::uint8_t cl) {
    static const int order[5][8][3] = {
        // dx, dy, next direction (0 Left, 1 Right, 2 Top, 3 Bottom)
        {{-1, 0, 1}, {-1, -1, 3}, {0, -1, 0}, {1, -1, 0}, {1, 0, 2}, {1, 1, 2}, {0, 1, 1}, {-1, 1, 1}},  // Left
        {{1, 0, 0}, {1, 1, 2}, {0, 1, 1}, {-1, 1, 1}, {-1, 0, 3}, {-1, -1, 3}, {0, -1, 0}, {1, -1, 0}},  // Right
        {{0, -1, 3}, {1, -1, 0}, {1, 0, 2}, {1, 1, 2}, {0, 1, 1}, {-1, 1, 1}, {-1, 0, 3}, {-1, -1, 3}},  // Top
        {{0, 1, 2}, {-1, 1, 1}, {-1, 0, 3}, {-1, -1, 3}, {0, -1, 0}, {1, -1, 0}, {1, 0, 2}, {1, 1, 2}},  // Bottom
        {{0, 1, 2}, {-1, 1, 1}, {-1, 0, 3}, {-1, -1, 3}, {0, -1, 0}, {1, -1, 0}, {1, 0, 2}, {1, 1, 2}},  // Middle
    };
    for (const auto& m : order[static_cast<int>(Direction)]) {
      const int x = p.x + m[0], y = p.y + m[1];
      if (x < 0 || y < 0 || x >= GW || y >= GH) continue;
      TField& n = Data[x][y];
      const auto it = std::find(n.Colors.begin(), n.Colors.end(), cl);
      if (!n.Marked || it == n.Colors.end()) continue;
      n.Colors.erase(it);
      if (n.Colors.empty()) n.Marked = false;
      Direction = static_cast<TDirection>(m[2]);
      return {x, y};
    }
    // No neighbour holds the colour any more; Direction stays as the last step left it.
    return {-1, -1};
  }

  std::vector<std::pair<TPointList, std::uint8_t>> Trace() {
    std::vector<std::pair<TPointList, std::uint8_t>> result;
    for (int X = 0; X < GW; ++X)
      for (int Y = 0; Y < GH; ++Y) {
        TField& f = Data[X][Y];
        // Both tests are needed: taking a start colour below can empty a list without clearing the
        // mark.
        if (!f.Marked || f.Colors.empty()) continue;
        const std::uint8_t cl = f.Colors.back();
        f.Colors.pop_back();
        const TPoint start{X, Y};
        Direction = TDirection::Middle;
        TPointList points{start};
        for (;;) {
          const TPoint q = Step(points.back(), cl);
          points.push_back(q);
          if ((q.x == -1 && q.y == -1) || (q == start && Direction == TDirection::Bottom)) break;
        }
        // Drops the point that ended the loop, which is (-1, -1) when no step was left.
        points.pop_back();
        result.emplace_back(std::move(points), cl);
      }
    return result;
  }
};

TEST(CheckGrid, TracesAsTheGridWithColourListsInEveryCell) {
  QRandomGenerator rng(99);
  const struct {
    int w, h, blackPercent;
  } cases[] = {{12, 9, 30}, {9, 12, 50}, {20, 14, 10}, {5, 5, 70}, {1, 6, 50}, {16, 3, 40}};
  for (const auto& c : cases)
    for (int round = 0; round < 5; ++round) {
      TTraceBitmap b;
      b.Resize(c.w, c.h);
      for (auto& p : b.Pixels) p = static_cast<int>(rng.bounded(100)) < c.blackPercent ? 0 : 1;
      TCheckGrid grid;
      grid.Create(b);
      grid.DetectEdges();
      std::vector<std::pair<TPointList, std::uint8_t>> compact;
      grid.TraceOutlines([&](TPointList&& o, std::uint8_t cl) { compact.emplace_back(std::move(o), cl); });
      // Trace uses up the colour lists, so each comparison builds a new plain grid. Equality
      // covers the order of outlines and points too.
      EXPECT_EQ(compact, TPlainGrid(b).Trace()) << c.w << "x" << c.h << " round " << round;
    }
}
}  // namespace
