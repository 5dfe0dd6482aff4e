// The quadrat layout of hieroglyphic text: where each sign, cartouche and damaged stretch goes.
#pragma once

#include <QPolygonF>
#include <QRectF>
#include <QSizeF>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <vector>

#include "MdcParser.h"

struct TLayoutOptions {
  bool RightToLeft = false;  // signs mirrored, quadrats from right to left
  bool Columns = false;      // quadrats from top to bottom, "!" starts the next column
};

// The colour a sign or text is drawn in: red for rubrics, grey for signs marked as ignored.
enum class TInk : std::uint8_t { Black, Red, Grey };

struct TPlacedSign {
  QString Name;
  QRectF Box;  // where the sign's own bounds go (turned, when Rotation is set); their ratio is the sign's
  bool Mirrored = false;
  qsizetype Position = 0;  // of its code in the text
  int Rotation = 0;        // degrees clockwise, applied after the mirroring
  TInk Ink = TInk::Black;
  QString Code;  // as typed: a sign the library lacks is shown as a box holding it
};

// Letters in the line: text segments, line numbers, small texts, editorial brackets.
struct TPlacedText {
  enum TStyle { Regular = 0, Bold = 1, Italic = 2 };  // as the document's font styles number them
  QString Text;
  QRectF Box;
  double Size = 0;  // the letters' height in world units
  TStyle Style = Regular;
  TInk Ink = TInk::Black;
  bool Bracket = false;  // a bracket glyph: turned to face the other way in right-to-left text
  qsizetype Position = 0;
};

// Drawn marks that are no signs: points, lacunae, omission marks, lost signs, rules.
struct TPlacedMark {
  enum TShapeKind { RedPoint, BlackPoint, Lacuna, Omission, Lost, Rule };
  TShapeKind Kind = Lacuna;
  QRectF Box;
  TInk Ink = TInk::Black;
};

struct TPlacedCartouche {
  QPolygonF Ring;  // the oval ring as one polygon: the outer edge, then the inner one backwards
  QRectF Bar;      // the bar that closes it at its end
  // Other enclosures and cartouche ends: filled polygons (each may hold its holes, even-odd).
  std::vector<QPolygonF> Outline;
};

struct TTextLayout {
  std::vector<TPlacedSign> Signs;
  std::vector<TPlacedText> Texts;
  std::vector<TPlacedMark> Marks;
  std::vector<TPlacedCartouche> Cartouches;
  std::vector<QRectF> Damaged;  // damaged stretches of a line and shaded quarters
  QRectF Bounds;
  QStringList Warnings;  // what was drawn other than it was written
};

// The natural size of a sign (its bounds in world units).
using TSignSize = std::function<QSizeF(const QString& name)>;
// The room a sign's drawing leaves empty at a place: a rectangle in fractions of the sign's box
// (0 … 1, the start on the left), or an empty one where there is none.
using TSignRoom = std::function<QRectF(const QString& name, TInsertPlace place)>;

// The largest rectangle of empty cells of a grid (row by row, true = drawn) that holds the place:
// touching both sides of a corner, the middle of an edge, or the centre. In fractions of the grid.
QRectF LargestEmptyRect(const std::vector<bool>& drawn, int columns, int rows, TInsertPlace place);

// Lays out parsed text from (0, 0). A quadrat is quadratHeight tall and as wide; the signs of a
// group are scaled down to fit it (never up) and centred in their cells; a sign alone keeps its
// size, except in a cartouche, whose signs shrink to leave room for the ring. Signs are named by
// their resolved name, or by their code where there is none; a sign without size takes a quadrat.
// Inserted signs go in the room that room() finds (without it: a quarter of the core sign).
TTextLayout LayOutText(const TMdcText& text, const TSignSize& size, double quadratHeight,
                       const TLayoutOptions& options, const TSignRoom& room = {});
