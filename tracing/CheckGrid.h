// The check grid: three by three cells per pixel, their edge marks and colour lists, and the
// clockwise outline follower.
//
// A cell's colour is its pixel's, and whether it is marked and which colours it lists follow
// from the colours of the cell and of its right and lower neighbours. So the grid keeps only the
// picture (one byte per pixel, stored column by column to match the grid's scan) and, per cell,
// two bits telling which of its listed colours an outline has already consumed.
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
  std::uint8_t CellColor(std::int32_t X, std::int32_t Y) const {
    return fColumns[static_cast<std::size_t>(X / 3) * static_cast<std::size_t>(fH) + static_cast<std::size_t>(Y / 3)];
  }
  // The cell lies on the grid's border, or differs from its right or lower neighbour.
  bool IsMarked(std::int32_t X, std::int32_t Y) const;
  // Makes every listed colour available again.
  void ResetColors();
  // The colours the cell still lists, in list order (at most two); returns their number.
  int Colors(std::int32_t X, std::int32_t Y, std::uint8_t out[2]) const;

  // Follows every boundary clockwise, scanning the cells column by column; each outline (in
  // grid cells) and its colour go to the sink in the order found.
  void TraceOutlines(const std::function<void(TPointList&&, std::uint8_t)>& sink);

 private:
  struct TList {
    int Count = 0;
    std::uint8_t Color[2] = {};
  };
  TList InitialList(std::int32_t X, std::int32_t Y) const;
  std::size_t CellIndex(std::int32_t X, std::int32_t Y) const {
    return static_cast<std::size_t>(X) * static_cast<std::size_t>(fGH) + static_cast<std::size_t>(Y);
  }
  int Used(std::size_t cell) const { return (fUsed[cell >> 2] >> ((cell & 3) * 2)) & 3; }
  void SetUsed(std::size_t cell, int entry) {
    fUsed[cell >> 2] = static_cast<std::uint8_t>(fUsed[cell >> 2] | (1u << ((cell & 3) * 2 + entry)));
  }
  // Removes colour cl from the cell's list when it lists it.
  bool Take(std::int32_t X, std::int32_t Y, std::uint8_t cl);
  // One step of the follower from p; (-1, -1) when no neighbour qualifies.
  TPoint Step(TPoint p, std::uint8_t cl);

  std::int32_t fW = 0, fH = 0, fGW = 0, fGH = 0;
  std::vector<std::uint8_t> fColumns;  // the pixels, column by column
  std::vector<std::uint8_t> fUsed;     // two bits per cell: listed colours already consumed
  TDirection fDirection = TDirection::Middle;
};
