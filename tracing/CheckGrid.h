// The check grid: three by three cells per pixel, their edge marks and colour lists, and the
// clockwise outline follower.
//
// A cell's colour is its pixel's, and whether it is marked and which colours it lists follow
// from the colours of the cell and of its right and lower neighbours. So the grid keeps one
// 16-bit word per pixel, stored column by column to match the grid's scan: the pixel's colour,
// whether it differs from its right or lower neighbour, and two bits for each cell that can be
// marked, telling which of its listed colours an outline has already consumed. Of a pixel's nine
// cells only the five on its right and lower edges can differ from a neighbour; the others are
// marked only on the grid's top and left border, whose bits are kept apart.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "TraceBitmap.h"
#include "Types.h"

using TPointList = std::vector<TPoint>;

enum class TDirection : std::uint8_t { Left = 0, Right = 1, Top = 2, Bottom = 3, Middle = 4 };

class TCheckGrid {
 public:
  // Nine cells for every pixel of the picture.
  void Create(const TTraceBitmap& picture);
  void Free();

  std::int32_t GridWidth() const { return fGW; }
  std::int32_t GridHeight() const { return fGH; }
  std::uint8_t CellColor(std::int32_t X, std::int32_t Y) const { return Word(X / 3, Y / 3) & ColorBit; }
  // The cell lies on the grid's border, or differs from its right or lower neighbour.
  bool IsMarked(std::int32_t X, std::int32_t Y) const;
  // Finds the pixels that differ from a neighbour, and makes every listed colour available.
  void DetectEdges();
  // The colours the cell still lists, in list order (at most two); returns their number.
  int Colors(std::int32_t X, std::int32_t Y, std::uint8_t out[2]) const;

  // Follows every boundary clockwise, scanning the cells column by column; each outline (in
  // grid cells) and its colour go to the sink in the order found. scanned, when given, hears
  // the part of the columns done before each column.
  void TraceOutlines(const std::function<void(TPointList&&, std::uint8_t)>& sink,
                     const std::function<void(double)>& scanned = {});

 private:
  struct TList {
    int Count = 0;
    std::uint8_t Color[2] = {};
  };
  TList InitialList(std::int32_t X, std::int32_t Y) const;
  static constexpr std::uint16_t ColorBit = 1, DiffersBit = 1 << 11;
  std::uint16_t& Word(std::int32_t x, std::int32_t y) {
    return fWords[static_cast<std::size_t>(x) * static_cast<std::size_t>(fH) + static_cast<std::size_t>(y)];
  }
  std::uint16_t Word(std::int32_t x, std::int32_t y) const {
    return fWords[static_cast<std::size_t>(x) * static_cast<std::size_t>(fH) + static_cast<std::size_t>(y)];
  }
  // Which of the cell's listed colours are consumed (bit k for entry k).
  int Used(std::int32_t X, std::int32_t Y) const;
  void SetUsed(std::int32_t X, std::int32_t Y, int entry);
  // Removes colour cl from the cell's list when it lists it.
  bool Take(std::int32_t X, std::int32_t Y, std::uint8_t cl);
  // One step of the follower from p; (-1, -1) when no neighbour qualifies.
  TPoint Step(TPoint p, std::uint8_t cl);

  std::int32_t fW = 0, fH = 0, fGW = 0, fGH = 0;
  std::vector<std::uint16_t> fWords;     // one per pixel, column by column
  std::vector<std::uint8_t> fBorderUsed;  // consumed bits of the top and left border's other cells
  TDirection fDirection = TDirection::Middle;
};
