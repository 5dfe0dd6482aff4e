// The quadrat layout of hieroglyphic text: where each sign, cartouche and damaged stretch goes.
#pragma once

#include <QPolygonF>
#include <QRectF>
#include <QSizeF>
#include <functional>
#include <vector>

#include "MdcParser.h"

struct TLayoutOptions {
  bool RightToLeft = false;  // signs mirrored, quadrats from right to left
  bool Columns = false;      // quadrats from top to bottom, "!" starts the next column
};

struct TPlacedSign {
  QString Name;
  QRectF Box;  // where the sign's own bounds go; their ratio is the sign's
  bool Mirrored = false;
  qsizetype Position = 0;  // of its code in the text
};

struct TPlacedCartouche {
  QPolygonF Ring;  // the oval ring as one polygon: the outer edge, then the inner one backwards
  QRectF Bar;      // the bar that closes it at its end
};

struct TTextLayout {
  std::vector<TPlacedSign> Signs;
  std::vector<TPlacedCartouche> Cartouches;
  std::vector<QRectF> Damaged;  // one rectangle per damaged stretch of a line
  QRectF Bounds;
};

// The natural size of a sign (its bounds in world units).
using TSignSize = std::function<QSizeF(const QString& name)>;

// Lays out parsed text from (0, 0). A quadrat is quadratHeight tall and as wide; the signs of a
// group are scaled down to fit it (never up) and centred in their cells; a sign alone keeps its
// size, except in a cartouche, whose signs shrink to leave room for the ring. Signs are named by
// their resolved name, or by their code where there is none.
TTextLayout LayOutText(const TMdcText& text, const TSignSize& size, double quadratHeight,
                       const TLayoutOptions& options);
