// The quadrat layout of hieroglyphic text: where each sign, cartouche and damaged stretch goes.
#include "QuadratLayout.h"

#include <QHash>
#include <QPainterPath>
#include <QPainterPathStroker>
#include <QTransform>
#include <algorithm>
#include <cmath>
#include <numbers>

#include "SignValues.h"

namespace {

// Proportions of the quadrat height.
constexpr double kGap = 0.1;           // between quadrats
// This gap is taken before the group is fitted, so it shrinks with the signs: two signs of one
// quadrat each, stacked, measure 2.05 quadrats, and the fitting factor 1 / 2.05 leaves a gap of
// about 0.024.
constexpr double kInnerGap = 0.05;     // between the signs of a group
constexpr double kLineGap = 0.25;      // between lines or columns
constexpr double kRing = 0.035;        // thickness of the cartouche's ring
constexpr double kRingMargin = 0.06;   // between the ring and the signs
// CartouchePad derives the room at a rounded end from this value together with kRing and
// kRingMargin, so changing one of the three also moves the first and last sign of a cartouche.
constexpr double kInside = 0.7;        // the quadrat height inside a cartouche
constexpr int kArcSteps = 16;          // segments of each rounded end
constexpr double kInsertMargin = 0.03; // around an inserted group
constexpr double kTextSize = 0.4;      // letters of text segments
constexpr double kNoteSize = 0.3;      // letters of small texts and line numbers
constexpr double kPointSize = 0.22;    // red and black points
constexpr double kBracketWidth = 0.3;  // an editorial bracket's place in the line
constexpr double kLineLacuna = 3;      // a lost line, in quadrats
constexpr double kFacade = 0.45;       // the palace façade at a serekh's end
constexpr double kCorner = 0.3;        // the square in the corner of a Hwt enclosure
constexpr double kTooth = 0.08;        // crenellations of a fortified enclosure
constexpr double kGlyphUnits = 200;    // tab and rule positions: units to a quadrat
// Run adds this after the line end's percentage has been applied, so a page gap stays two quadrats
// whatever the percentage is.
constexpr double kPageGap = 2;         // extra space at a page end, in quadrats

// A sign whose name was not resolved is looked up and reported under the code as typed.
QString NameOf(const TMdcGroup& g) { return g.Name.isEmpty() ? g.Code : g.Name; }

// A text's width: about half its height per letter, which the preview and exports share.
double TextWidth(const QString& text, double size) {
  // Counts visible letters rather than UTF-16 units: the second half of a surrogate pair and
  // combining marks above or below a letter add no width.
  qsizetype letters = 0;
  for (qsizetype i = 0; i < text.size(); ++i)
    if (!text[i].isLowSurrogate() && !(text[i].category() == QChar::Mark_NonSpacing)) ++letters;
  // At least one letter is counted, so that an empty text still has a width and later divisions by
  // it hold. Three letters of size 180 come to 3 * 180 * 0.55 = 297.
  return std::max<qsizetype>(letters, 1) * size * 0.55;
}

// The upright box that encloses a box turned by the angle. Half and quarter turns are answered
// without sines, so they stay exact; a square of 100 turned by 45 degrees needs about 141 each
// way.
QSizeF Turned(const QSizeF& s, int degrees) {
  if (degrees % 180 == 0) return s;
  if (degrees % 90 == 0) return s.transposed();
  const double a = degrees * std::numbers::pi / 180, c = std::abs(std::cos(a)), n = std::abs(std::sin(a));
  return {s.width() * c + s.height() * n, s.width() * n + s.height() * c};
}

// The typed pair becomes the one character that is drawn. A pair missing from the table comes back
// as typed.
QString BracketGlyph(const QString& typed) {
  static const QHash<QString, QString> glyphs{
      {"[[", "["}, {"]]", "]"}, {"[{", "{"}, {"}]", "}"}, {"[\"", "\u2E22"}, {"\"]", "\u2E23"}, {"['", "\u2E0C"},
      {"']", "\u2E0D"}, {"[&", "\u27E8"}, {"&]", "\u27E9"}, {"[(", "("}, {")]", ")"}, {"[?", "?"}, {"?]", "?"}};
  return glyphs.value(typed, typed);
}

// Used when the layout is mirrored, where an opening bracket has to become the closing one. A
// glyph without a partner here, such as "?", is returned unchanged.
QString FacingBracket(const QString& glyph) {
  static const QHash<QString, QString> pairs{{"[", "]"},           {"]", "["},           {"{", "}"},
                                             {"}", "{"},           {"(", ")"},           {")", "("},
                                             {"\u2E22", "\u2E23"}, {"\u2E23", "\u2E22"}, {"\u2E0C", "\u2E0D"},
                                             {"\u2E0D", "\u2E0C"}, {"\u27E8", "\u27E9"}, {"\u27E9", "\u27E8"}};
  return pairs.value(glyph, glyph);
}

// Only the two corners count as the start. StartSide and EndSide answer false in all four of these
// tests, so callers turn them into corners first or have them treated like the middle.
bool AtStart(TInsertPlace p) { return p == TInsertPlace::TopStart || p == TInsertPlace::BottomStart; }
bool AtEnd(TInsertPlace p) { return p == TInsertPlace::TopEnd || p == TInsertPlace::BottomEnd; }
bool AtTop(TInsertPlace p) {
  return p == TInsertPlace::TopStart || p == TInsertPlace::TopEnd || p == TInsertPlace::Top;
}
bool AtBottom(TInsertPlace p) {
  return p == TInsertPlace::BottomStart || p == TInsertPlace::BottomEnd || p == TInsertPlace::Bottom;
}

// Start and end change places while top and bottom stay. Places that are not corners are returned
// as they are, StartSide and EndSide included.
TInsertPlace OtherSide(TInsertPlace p) {
  switch (p) {
    case TInsertPlace::TopStart: return TInsertPlace::TopEnd;
    case TInsertPlace::TopEnd: return TInsertPlace::TopStart;
    case TInsertPlace::BottomStart: return TInsertPlace::BottomEnd;
    case TInsertPlace::BottomEnd: return TInsertPlace::BottomStart;
    default: return p;
  }
}

// Without the drawing: the quarter of the box at the place.
QRectF QuarterAt(TInsertPlace p) {
  // Fractions of the box with y growing downwards: TopEnd gives x 0.5, y 0, Middle gives 0.25 for
  // both, and Top gives x 0.25, y 0.
  const double x = AtStart(p) ? 0 : AtEnd(p) ? 0.5 : 0.25;
  const double y = AtTop(p) ? 0 : AtBottom(p) ? 0.5 : 0.25;
  return {x, y, 0.5, 0.5};
}

// Sizes flow upwards and positions downwards: Natural and Unscaled measure a group recursively,
// Scale fits it to the quadrat, and Place walks the same tree again handing each part its cell.
// Place must therefore apply the same gaps and factors as the measuring does. All work is done
// left to right in line coordinates, u along the line and v across it; Rect and Point swap them
// for columns, and Finish mirrors the result at the end. An object serves for one Run.
class TLayout {
 public:
  TLayout(const TSignSize& size, double h, const TLayoutOptions& o, const TSignRoom& room, const TMdcText& text)
      : fSize(size), fRoom(room), fH(h), fOptions(o), fText(text) {}

  TTextLayout Run() {
    // One line (or column) at a time: sizes first, since the line is as thick as its thickest
    // quadrat.
    std::size_t start = 0;
    // The position across the lines where the current one begins: y for rows, x for columns.
    double v = 0;
    const auto& items = fText.Items;
    auto ends = [](const TMdcItem& item) {
      return item.Kind == TMdcItem::LineEnd || item.Kind == TMdcItem::PageEnd;
    };
    // The test is "<=" so that an empty text, or one ending in a line end, still gets a last line
    // without items. Such a line adds nothing to the output, and the loop leaves through the break
    // below.
    while (start <= items.size()) {
      std::size_t end = start;
      while (end < items.size() && !ends(items[end])) ++end;
      double advance = LayOutLine(items, start, end, v) + kLineGap * fH;
      if (end == items.size()) break;
      // The percentage applies to the whole step from line to line, not only to the gap. With a
      // quadrat of 450 and an ordinary line the step is 450 + 112.5 = 562.5, and 150 makes it
      // 843.75. More than 1000 percent counts as 1000, and zero or less leaves the step alone.
      if (items[end].From > 0) advance *= std::min(items[end].From, 1000) / 100.0;
      if (items[end].Kind == TMdcItem::PageEnd) advance += kPageGap * fH;
      v += advance;
      start = end + 1;
    }
    for (const TMdcError& w : fText.Warnings) fOut.Warnings << w.Message;
    Finish();
    // A member is not moved from by a plain return, so the move is spelled out to spare a copy of
    // the lists. It leaves fOut emptied.
    return std::move(fOut);
  }

 private:
  // The size of a group before the quadrat is fitted, its own scaling and turning included.
  QSizeF Natural(const TMdcGroup& g) const {
    // The group's own scale is applied here and nowhere in Unscaled, so each level of the tree
    // counts it once. Mirroring does not change the size and is ignored.
    QSizeF n = Unscaled(g);
    if (g.ScalePercent != 100) n *= g.ScalePercent / 100.0;
    return Turned(n, g.Rotation);
  }

  // Sizes before any fitting. The note's height is 1.25 times its letter size, and PlaceMark
  // divides by the same 1.25 to get the letters back after scaling, so the two must change
  // together.
  QSizeF MarkSize(const TMdcGroup& g) const {
    switch (g.MarkKind) {
      case TMdcMark::RedPoint:
      case TMdcMark::BlackPoint: return {kPointSize * fH, kPointSize * fH};
      case TMdcMark::Note: return {TextWidth(g.Code, kNoteSize * fH), kNoteSize * fH * 1.25};
      case TMdcMark::Omission: return {fH / 2, fH / 2};
      case TMdcMark::Blank:
      case TMdcMark::Lost: return {g.MarkWidth * fH, g.MarkHeight * fH};
      case TMdcMark::Lacuna:
      case TMdcMark::Fallback: break;
    }
    return {fH, fH};
  }

  QSizeF Unscaled(const TMdcGroup& g) const {
    switch (g.Kind) {
      case TMdcGroup::Sign: {
        // The size comes from the caller's function and may be empty or not finite; the test below
        // keeps such values out of the sums and divisions that follow.
        const QSizeF s = fSize(NameOf(g));
        // A sign without extent (one the library lacks) is shown as a box of one quadrat.
        return s.width() > 0 && s.height() > 0 && std::isfinite(s.width()) && std::isfinite(s.height())
                   ? s
                   : QSizeF(fH, fH);
      }
      case TMdcGroup::Mark:
        return MarkSize(g);
      case TMdcGroup::Insertion:
        // An insertion is as large as its core alone. The inserted parts are shrunk into the
        // core's free room later and never widen the quadrat.
        return Natural(g.Parts.front());
      case TMdcGroup::Overlay: {
        // All parts share one centre, so the greatest width and the greatest height suffice, even
        // when they come from different parts.
        QSizeF out;
        for (const TMdcGroup& p : g.Parts) out = out.expandedTo(Natural(p));
        return out;
      }
      case TMdcGroup::Placement: {
        QRectF out(0, 0, 0, 0);
        for (const TMdcGroup& p : g.Parts) out |= Offset(p);
        // The far edges are returned rather than the width and height, so empty room before the
        // first part is kept: a part 100 wide at offset 50 makes the group 150 wide.
        return {out.right(), out.bottom()};
      }
      default:
        break;
    }
    // What remains is a stack, a row or a ligature: lengths add up in the direction of the
    // sequence, and the largest part decides the other dimension.
    double along = 0, across = 0;
    for (const TMdcGroup& p : g.Parts) {
      const QSizeF s = Natural(p);
      if (g.Kind == TMdcGroup::Stack) {
        along += s.height();
        across = std::max(across, s.width());
      } else {
        along += s.width();
        across = std::max(across, s.height());
      }
    }
    // Gaps lie between parts only, one fewer than there are parts. Place steps by the same Gap,
    // which is what makes the parts fill the measured box exactly.
    along += Gap(g) * static_cast<double>(g.Parts.size() - 1);
    return g.Kind == TMdcGroup::Stack ? QSizeF(across, along) : QSizeF(along, across);
  }

  // Where a part of an absolutely placed group goes, unscaled.
  QRectF Offset(const TMdcGroup& p) const {
    // Without an offset the part sits at the group's origin at full size. With one, an offset of
    // 500 in a quadrat of 450 lies at 225, and negative offsets are held at zero so that nothing
    // starts before the group.
    const QSizeF n = Natural(p);
    if (!p.HasOffset) return {QPointF(0, 0), n};
    const double k = p.OffsetScale / 100.0;
    return {std::max(0.0, p.OffsetX * fH / 1000), std::max(0.0, p.OffsetY * fH / 1000), n.width() * k,
            n.height() * k};
  }

  double Gap(const TMdcGroup& g) const { return g.Kind == TMdcGroup::Ligature ? 0 : kInnerGap * fH; }

  // The factor that fits a quadrat into its room, never above 1. A lone sign outside an enclosure
  // keeps its size even when it is larger than a quadrat, and the line grows instead; inside one,
  // only its extent across the line is limited. Groups must fit in both directions: a stack 1 wide
  // and 2.05 high gets about 0.488, or 0.7 / 2.05 = 0.341 in a cartouche.
  double Scale(const TMdcGroup& g, const QSizeF& n, bool inCartouche) const {
    const double room = inCartouche ? kInside * fH : fH;
    if (g.Kind == TMdcGroup::Sign || g.Kind == TMdcGroup::Mark) {
      if (!inCartouche) return 1;
      return std::min(1.0, room / (fOptions.Columns ? n.width() : n.height()));
    }
    return std::min({1.0, room / n.width(), room / n.height()});
  }

  // The quarters of a box that a mask names, as damaged rectangles.
  void Shade(const QRectF& box, int quarters) {
    // Bit q of the mask stands for the corner at[q]. A mask of 5 is 1 + 4, the top and bottom
    // quarters on the start side. Left is the start here even for right-to-left text, since Finish
    // flips these rectangles too.
    const double w = box.width() / 2, h = box.height() / 2;
    const QPointF at[4] = {box.topLeft(), box.topLeft() + QPointF(w, 0), box.topLeft() + QPointF(0, h),
                           box.topLeft() + QPointF(w, h)};
    for (int q = 0; q < 4; ++q)
      if (quarters & (1 << q)) fOut.Damaged.push_back(QRectF(at[q], QSizeF(w, h)));
  }

  void PlaceMark(const TMdcGroup& g, const QRectF& box, const QRectF& cell, TInk ink) {
    switch (g.MarkKind) {
      case TMdcMark::RedPoint:
        // A red point stays red whatever ink its group or line has, even where the group is grey.
        fOut.Marks.push_back({TPlacedMark::RedPoint, box, TInk::Red});
        break;
      case TMdcMark::BlackPoint:
        fOut.Marks.push_back({TPlacedMark::BlackPoint, box, ink});
        break;
      case TMdcMark::Note:
        // The box was scaled along with the quadrat, so dividing its height by 1.25 gives the
        // letter size at that scale.
        fOut.Texts.push_back({g.Code, box, box.height() / 1.25, TPlacedText::Italic, ink, false, g.Position});
        break;
      case TMdcMark::Lacuna:
        fOut.Marks.push_back({TPlacedMark::Lacuna, box, ink});
        break;
      case TMdcMark::Omission:
        fOut.Marks.push_back({TPlacedMark::Omission, box, ink});
        break;
      case TMdcMark::Lost:
        // The cell is the room handed down by the caller. For a mark that is a quadrat of its own,
        // it spans the whole thickness of the line, not just the mark's measured height.
        fOut.Marks.push_back({TPlacedMark::Lost, g.FillsCell ? cell : box, ink});
        break;
      case TMdcMark::Blank:
        break;
      case TMdcMark::Fallback:
        // An unread control goes among the signs, neither mirrored nor turned, and brings its code
        // along as the thing to show.
        fOut.Signs.push_back({QString(), box, false, g.Position, 0, ink, g.Code});
        break;
    }
  }

  // The room for an inserted part in its core, in the core's box.
  QRectF RoomIn(const TMdcGroup& core, const QRectF& box, TInsertPlace place) const {
    // A side stands for its two corners, and the one with the larger free area wins. On a tie the
    // first, the top corner, is kept.
    std::vector<TInsertPlace> tries{place};
    if (place == TInsertPlace::StartSide) tries = {TInsertPlace::TopStart, TInsertPlace::BottomStart};
    if (place == TInsertPlace::EndSide) tries = {TInsertPlace::TopEnd, TInsertPlace::BottomEnd};
    QRectF best;
    for (const TInsertPlace p : tries) {
      const bool flip = core.Mirrored;
      // The room function knows the sign's drawing as it stands in the library, so for a mirrored
      // core the opposite corner is asked for and the answer is mirrored back below. Turned cores,
      // groups and a missing function fall back on the plain quarter.
      QRectF r = core.Kind == TMdcGroup::Sign && fRoom && core.Rotation == 0 ? fRoom(NameOf(core), flip ? OtherSide(p) : p)
                                                                             : QuarterAt(flip ? OtherSide(p) : p);
      // Coordinates are fractions of the box, so mirroring is 1 minus the right edge: a room from
      // 0.6 to 1 becomes one from 0 to 0.4.
      if (flip) r = QRectF(1 - r.right(), r.top(), r.width(), r.height());
      if (best.isNull() || r.width() * r.height() > best.width() * best.height()) best = r;
    }
    // A core without free room still gets the quarter, so the inserted part is drawn over it
    // rather than shrunk to nothing.
    if (!(best.width() > 0 && best.height() > 0)) best = QuarterAt(tries.front());
    return {box.left() + best.left() * box.width(), box.top() + best.top() * box.height(), best.width() * box.width(),
            best.height() * box.height()};
  }

  void PlaceInserted(const TMdcGroup& core, const TMdcGroup& part, const QRectF& box, double s, TInk ink) {
    QRectF room = RoomIn(core, box, part.Place);
    // Limiting the margin to a quarter of the room leaves at least half of it each way. With a
    // quadrat of 450 at full scale the margin is 13.5, but in a room 40 wide it is 10 and 20
    // remain.
    const double m = std::min({kInsertMargin * fH * s, room.width() / 4, room.height() / 4});
    room.adjust(m, m, -m, -m);
    const QSizeF n = Natural(part) * s;
    // The part starts at the core's scale and is only ever shrunk from there, so a small sign in a
    // large room stays small.
    const double k = std::min({1.0, room.width() / n.width(), room.height() / n.height()});
    const QSizeF size = n * k;
    TInsertPlace p = part.Place;
    // RoomIn has already chosen the corner but returns only its rectangle, so the part is centred
    // in that room instead of pushed into the corner.
    if (p == TInsertPlace::StartSide || p == TInsertPlace::EndSide) p = TInsertPlace::Middle;
    const double x = AtStart(p) ? room.left() : AtEnd(p) ? room.right() - size.width() : room.center().x() - size.width() / 2;
    const double y = AtTop(p) ? room.top() : AtBottom(p) ? room.bottom() - size.height() : room.center().y() - size.height() / 2;
    // The cell is exactly the part's scaled size, so the centring in Place leaves it where x and y
    // put it.
    Place(part, QRectF(QPointF(x, y), size), s * k, ink, false);
  }

  // Places the group scaled by s, centred in the cell.
  void Place(const TMdcGroup& g, const QRectF& cell, double s, TInk ink, bool whole) {
    // Ink is handed down to the parts, so a red group reddens its members. Grey is tested last and
    // wins over red.
    if (g.Red) ink = TInk::Red;
    if (g.Grey) ink = TInk::Grey;
    // Natural already contains the group's own scale, so only s is applied to it. The box is
    // centred and may stick out of a cell that is smaller.
    const QSizeF n = Natural(g) * s;
    const QRectF box(cell.center().x() - n.width() / 2, cell.center().y() - n.height() / 2, n.width(), n.height());
    // For a whole quadrat LayOutLine shades the full cell itself, so shading here as well would
    // mark the same damage twice.
    if (g.ShadedQuarters && !whole) Shade(box, g.ShadedQuarters);
    // The parts' natural sizes do not know this group's scale, so it is passed on here: with s 0.5
    // and a group at 80 percent, the parts are placed at 0.4.
    const double inner = s * g.ScalePercent / 100.0;
    switch (g.Kind) {
      case TMdcGroup::Sign:
        // The box is that of the sign after turning, while the rotation is recorded beside it.
        fOut.Signs.push_back({NameOf(g), box, g.Mirrored, g.Position, g.Rotation, ink, g.Code});
        return;
      case TMdcGroup::Mark:
        PlaceMark(g, box, cell, ink);
        return;
      case TMdcGroup::Overlay:
        for (const TMdcGroup& p : g.Parts) Place(p, box, inner, ink, false);
        return;
      case TMdcGroup::Placement:
        for (const TMdcGroup& p : g.Parts) {
          const QRectF r = Offset(p);
          // The size from Offset already includes the part's own offset scale, but the scale
          // handed to Place must include it too, or the part would be drawn larger than its
          // rectangle.
          const double k = p.HasOffset ? p.OffsetScale / 100.0 : 1;
          Place(p, QRectF(box.topLeft() + r.topLeft() * inner, r.size() * inner), inner * k, ink, false);
        }
        return;
      case TMdcGroup::Insertion:
        // The core goes into the list before the parts inserted in it.
        Place(g.Parts.front(), box, inner, ink, false);
        for (std::size_t i = 1; i < g.Parts.size(); ++i) PlaceInserted(g.Parts.front(), g.Parts[i], box, inner, ink);
        return;
      default:
        break;
    }
    // Parts follow one another from the top or left edge. Each gets the box's full extent in the
    // other direction, so Place centres it there: a narrow sign stands in the middle below a wide
    // one.
    double at = g.Kind == TMdcGroup::Stack ? box.top() : box.left();
    for (const TMdcGroup& p : g.Parts) {
      const QSizeF ps = Natural(p) * inner;
      if (g.Kind == TMdcGroup::Stack) {
        Place(p, QRectF(box.left(), at, box.width(), ps.height()), inner, ink, false);
        at += ps.height();
      } else {
        Place(p, QRectF(at, box.top(), ps.width(), box.height()), inner, ink, false);
        at += ps.width();
      }
      at += Gap(g) * inner;
    }
  }

  // Main-axis and cross-axis extents of a scaled size.
  double Along(const QSizeF& s) const { return fOptions.Columns ? s.height() : s.width(); }
  double Across(const QSizeF& s) const { return fOptions.Columns ? s.width() : s.height(); }
  // Everything placed along a line passes through here or Point. Rect(10, 20, 30, 40) is x 10, y
  // 20, 30 wide and 40 high in rows, but x 20, y 10, 40 wide and 30 high in columns.
  QRectF Rect(double u, double v, double along, double across) const {
    return fOptions.Columns ? QRectF(v, u, across, along) : QRectF(u, v, along, across);
  }
  QPointF Point(double u, double v) const { return fOptions.Columns ? QPointF(v, u) : QPointF(u, v); }

  // The distance from a cartouche's end to its first sign: the signs' corners stay inside the
  // rounded end.
  double CartouchePad() const {
    // Finds by Pythagoras where the inner edge, less the margin, is as high as the signs. In
    // quadrats the radius is 0.5 - 0.035 - 0.06 = 0.405 and half the signs' height 0.35, so the
    // corner lies about 0.204 from the arc's centre and the pad is about 0.296.
    const double r = fH / 2, inner = r - kRing * fH - kRingMargin * fH, half = kInside * fH / 2;
    return r - std::sqrt(std::max(0.0, inner * inner - half * half));
  }

  static bool Classic(const TMdcEnclosure& e) {
    // Both the usual value -1 and the explicit look count: a plain start and a tied end. These are
    // drawn by Ring with a bar, the rest by Enclosure.
    return e.Kind == TMdcEnclosure::Cartouche && (e.Start == -1 || e.Start == 1) && (e.End == -1 || e.End == 2);
  }

  // The room an enclosure keeps between its start or end and the signs.
  double Pad(const TMdcEnclosure& e, bool atEnd) const {
    // Ring and margin, 0.095 quadrats, are enough beside a straight edge. The cases add what
    // stands inside at that end: the curve, the façade at a serekh's end, or the corner square at
    // a Hwt's start.
    const double plain = (kRing + kRingMargin) * fH;
    switch (e.Kind) {
      case TMdcEnclosure::Cartouche:
        return (atEnd ? e.End : e.Start) == 0 ? plain : CartouchePad();
      case TMdcEnclosure::Serekh:
        return atEnd ? kFacade * fH + plain : plain;
      case TMdcEnclosure::Hwt:
        return atEnd ? plain : kCorner * fH + plain;
      case TMdcEnclosure::Fortified:
        return plain + kTooth * fH;
    }
    return plain;
  }

  QPolygonF Ring(double u0, double u1, double v0) const {
    const double r = fH / 2;
    // Shorter than two radii, the centres of the two ends would pass each other and the outline
    // would cross itself.
    u1 = std::max(u1, u0 + 2 * r);
    auto contour = [&](double inset) {
      QPolygonF c;
      const double radius = r - inset;
      const double a = u0 + r, b = u1 - r, mid = v0 + r;
      // Along the top, round the end, back along the bottom, round the start.
      for (int i = 0; i <= kArcSteps; ++i) {
        // The angle runs from -90 to 90 degrees, from the top over the far end to the bottom; the
        // second loop goes on from 90 to 270. The straight edges need no points of their own, as
        // they join the two arcs.
        const double t = -std::numbers::pi / 2 + std::numbers::pi * i / kArcSteps;
        c << Point(b + radius * std::cos(t), mid + radius * std::sin(t));
      }
      for (int i = 0; i <= kArcSteps; ++i) {
        const double t = std::numbers::pi / 2 + std::numbers::pi * i / kArcSteps;
        c << Point(a + radius * std::cos(t), mid + radius * std::sin(t));
      }
      return c;
    };
    // Both contours have the same centres and number of points and differ only in radius, which
    // keeps the ring equally thick all the way round.
    const QPolygonF outer = contour(0), inner = contour(kRing * fH);
    // One polygon: the inner edge runs the other way, joined to the outer one by a bridge of no
    // width, so that every fill rule leaves the inside open.
    QPolygonF ring = outer;
    ring << outer.first();
    for (qsizetype i = inner.size(); i-- > 0;) ring << inner[i];
    // The reversed loop begins with this point, so repeating it closes the inner edge. Closing the
    // polygon then leads back to the outer first point over the same bridge.
    ring << inner.last();
    return ring;
  }

  // Lines of the ring's thickness along a path in line coordinates, as filled polygons.
  std::vector<QPolygonF> Stroked(const QPainterPath& centre) const {
    QPainterPathStroker stroker;
    stroker.setWidth(kRing * fH);
    stroker.setCapStyle(Qt::FlatCap);
    stroker.setJoinStyle(Qt::MiterJoin);
    // Simplifying merges overlapping strokes, as where a niche panel meets the frame, into one
    // area. Flat caps end open lines exactly at their last point, and mitred joins keep the
    // corners square.
    QPainterPath path = stroker.createStroke(centre).simplified();
    // This matrix swaps x and y. The path was built in line coordinates, so anything added to the
    // outline after this call has to be swapped separately.
    if (fOptions.Columns) path = QTransform(0, 1, 1, 0, 0, 0).map(path);
    std::vector<QPolygonF> out;
    for (const QPolygonF& p : path.toFillPolygons()) out.push_back(p);
    return out;
  }

  // Every enclosure but the classic cartouche: drawn as lines of the ring's thickness.
  TPlacedCartouche Enclosure(const TMdcEnclosure& e, double u0, double u1, double v0) const {
    // The path is the middle of the line to be drawn, so it is set in by half the thickness and
    // the outer edge falls exactly on the quadrat's height.
    const double t = kRing * fH / 2, top = v0 + t, bottom = v0 + fH - t;
    QPainterPath path;
    TPlacedCartouche out;
    if (e.Kind == TMdcEnclosure::Cartouche) {
      const double r = fH / 2 - t, a = u0 + fH / 2, b = u1 - fH / 2;
      const int start = e.Start < 0 ? 1 : e.Start, end = e.End < 0 ? 2 : e.End;
      // A rounded end leaves the straight edges half a quadrat early to make room for the arc,
      // while an open end lets them run through to its limit.
      const double left = start ? a : u0, right = end ? b : u1;
      path.moveTo(left, top);
      path.lineTo(right, top);
      if (end) {
        // Qt counts angles anticlockwise from the right, so 90 with a sweep of -180 goes from the
        // top through the far end to the bottom. The start's arc continues from -90 up to the top
        // again.
        path.arcTo(QRectF(b - r, top, 2 * r, 2 * r), 90, -180);
      } else {
        // Moving instead of drawing leaves this end open.
        path.moveTo(right, bottom);
      }
      path.lineTo(left, bottom);
      if (start) path.arcTo(QRectF(a - r, top, 2 * r, 2 * r), -90, -180);
      out.Outline = Stroked(path);
      // The tie is a bar just outside the ring's end, twice as thick as the ring and a full
      // quadrat across.
      if (end == 2) out.Bar = Rect(u1, v0, 2 * kRing * fH, fH);
      if (start == 2) out.Bar = Rect(u0 - 2 * kRing * fH, v0, 2 * kRing * fH, fH);
      return out;
    }
    path.addRect(QRectF(QPointF(u0 + t, top), QPointF(u1 - t, bottom)));
    if (e.Kind == TMdcEnclosure::Serekh) {
      // The palace façade: a panel at the end with its niches.
      const double panel = u1 - kFacade * fH;
      path.moveTo(panel, top);
      path.lineTo(panel, bottom);
      for (int k = 1; k <= 3; ++k) {
        // Three lines divide the façade into four equal strips, 0.1125 quadrats each, and stop
        // short of the frame at both ends.
        const double x = panel + kFacade * fH * k / 4;
        path.moveTo(x, top + fH * 0.15);
        path.lineTo(x, bottom - fH * 0.15);
      }
    } else if (e.Kind == TMdcEnclosure::Hwt) {
      // The square shares its outer sides with the frame in the bottom corner at the start; Pad
      // keeps the signs clear of it.
      path.addRect(QRectF(QPointF(u0 + t, bottom - kCorner * fH), QPointF(u0 + t + kCorner * fH, bottom)));
    }
    out.Outline = Stroked(path);
    if (e.Kind == TMdcEnclosure::Fortified) {
      // Crenellations along the top and bottom edges, outwards: solid, each its own polygon, so
      // that a long wall costs no more than its length.
      const double step = 0.2 * fH, tooth = kTooth * fH;
      // A tooth and the space after it take 0.2 quadrats, and the row begins 0.1 in. A wall of one
      // quadrat gives floor(0.9 / 0.2) = 4 teeth, the last ending at 0.8.
      const int teeth = static_cast<int>(std::max(0.0, std::floor((u1 - u0 - step / 2) / step)));
      for (int k = 0; k < teeth; ++k) {
        const double x = u0 + step / 2 + k * step;
        // Each tooth reaches half a line's thickness into the wall, so no seam shows between the
        // two polygons.
        for (const QRectF& r : {QRectF(x, v0 - tooth, step / 2, tooth + t), QRectF(x, v0 + fH - t, step / 2, tooth + t)}) {
          // These polygons are added after Stroked has swapped its own, so they go through Rect to
          // come out right in columns.
          const QRectF w = Rect(r.left(), r.top(), r.width(), r.height());
          out.Outline.push_back(QPolygonF({w.topLeft(), w.topRight(), w.bottomRight(), w.bottomLeft()}));
        }
      }
    }
    return out;
  }

  // Neighbouring damaged items are gathered into one rectangle, from the start of the first to the
  // end of the last, so the gaps between them are covered too.
  struct TDamageRun {
    bool Open = false;
    double From = 0, To = 0;
  };

  TInk InkOf(const TMdcItem& item) const { return item.Red ? TInk::Red : TInk::Black; }

  void PlaceText(const TMdcItem& item, double u, double v, double thickness, double& along) {
    const bool number = item.Kind == TMdcItem::LineNumber;
    const double size = (number ? kNoteSize : kTextSize) * fH;
    const QString text = item.Style == TMdcItem::Transliteration ? TransliterationOf(item.Text) : item.Text;
    const double width = TextWidth(text, size), height = size * 1.25;
    // In columns the text still reads horizontally, so its height is what it takes along the line.
    // Its width does not thicken the column: a text wider than that is centred and sticks out on
    // both sides.
    along = fOptions.Columns ? height : width;
    const double across = fOptions.Columns ? width : height;
    // A line number stands raised, at the top of the line; text runs along its middle.
    const double at = number ? v : v + (thickness - across) / 2;
    const TPlacedText::TStyle style = item.Style == TMdcItem::Bold ? TPlacedText::Bold
                                      : item.Style == TMdcItem::Latin || number ? TPlacedText::Regular
                                                                                : TPlacedText::Italic;
    fOut.Texts.push_back({text, Rect(u, at, along, across), size, style, InkOf(item), false, item.Position});
  }

  // Returns the line's thickness.
  double LayOutLine(const std::vector<TMdcItem>& items, std::size_t start, std::size_t end, double v) {
    // The first pass only measures, because every item is centred on a thickness that is known
    // once the last quadrat has been seen. Both lists are indexed from the line's start.
    std::vector<QSizeF> natural(end - start);
    std::vector<double> scale(end - start, 1);
    // A line is never thinner than one quadrat, even when empty, and only quadrats can make it
    // thicker.
    double thickness = fH;
    for (std::size_t i = start; i < end; ++i) {
      if (items[i].Kind != TMdcItem::Quadrat) continue;
      natural[i - start] = Natural(items[i].Group);
      scale[i - start] = Scale(items[i].Group, natural[i - start], items[i].Cartouche >= 0);
      thickness = std::max(thickness, Across(natural[i - start] * scale[i - start]));
    }
    double u = 0;
    // True where no gap should come before the next item: at the line's start, after a tab, and
    // just inside an enclosure, where the pad takes its place.
    bool first = true;
    int cartouche = -1;
    double ringStart = 0;
    TDamageRun damage;
    auto flushDamage = [&] {
      if (damage.Open) fOut.Damaged.push_back(Rect(damage.From, v, damage.To - damage.From, thickness));
      damage.Open = false;
    };
    // Enclosures are always one quadrat thick and are centred in a thicker line: in a line of 1.4
    // quadrats they begin 0.2 in.
    const double ringV = v + (thickness - fH) / 2;
    auto closeCartouche = [&] {
      const TMdcEnclosure e =
          cartouche < int(fText.Enclosures.size()) ? fText.Enclosures[cartouche] : TMdcEnclosure{};
      // An enclosure with little or nothing in it is still one quadrat long, which its two rounded
      // ends need.
      const double ringEnd = std::max(u + Pad(e, true), ringStart + fH);
      if (Classic(e)) {
        const QRectF bar = Rect(ringEnd, ringV, 2 * kRing * fH, fH);
        fOut.Cartouches.push_back({Ring(ringStart, ringEnd, ringV), bar, {}});
        u = ringEnd + 2 * kRing * fH;
      } else {
        fOut.Cartouches.push_back(Enclosure(e, ringStart, ringEnd, ringV));
        u = ringEnd + (e.Kind == TMdcEnclosure::Cartouche && e.End == 2 ? 2 * kRing * fH : 0);
      }
      cartouche = -1;
    };
    for (std::size_t i = start; i < end; ++i) {
      const TMdcItem& item = items[i];
      // An enclosure ends as soon as an item with another index comes, and the old one is closed
      // before a new one opens. Since the index starts at -1 on each line, an enclosure that runs
      // over a line end is drawn as a complete ring on both lines.
      if (item.Cartouche != cartouche) {
        if (cartouche >= 0) closeCartouche();
        if (item.Cartouche >= 0) {
          const TMdcEnclosure e =
              item.Cartouche < int(fText.Enclosures.size()) ? fText.Enclosures[item.Cartouche] : TMdcEnclosure{};
          if (!first) u += kGap * fH;
          if (e.Kind == TMdcEnclosure::Cartouche && e.Start == 2) u += 2 * kRing * fH;
          ringStart = u;
          u += Pad(e, false);
          first = true;
          cartouche = item.Cartouche;
        }
      }
      if (item.Kind == TMdcItem::Tab) {
        // Tabs count from the line's start, 200 units to a quadrat, and never move back: when the
        // line is already past the position, the next item follows directly, without a gap.
        u = std::max(u, item.From * fH / kGlyphUnits);
        first = true;
        continue;
      }
      if (item.Kind == TMdcItem::Rule) {
        const double weight = (item.Thick ? 0.06 : 0.02) * fH;
        // A rule is placed by its own positions, measured from the line's start, and does not move
        // u, so what follows may stand over it. It neither extends nor ends a run of damage.
        fOut.Marks.push_back({TPlacedMark::Rule,
                              Rect(item.From * fH / kGlyphUnits, v + (thickness - weight) / 2,
                                   (item.To - item.From) * fH / kGlyphUnits, weight),
                              InkOf(item)});
        continue;
      }
      if (!first) u += kGap * fH;
      first = false;
      double along = 0;
      switch (item.Kind) {
        case TMdcItem::Space:
          along = item.Width * fH;
          break;
        case TMdcItem::Quadrat: {
          const QSizeF s = natural[i - start] * scale[i - start];
          along = Along(s);
          // A lost sign that fills its cell takes a whole quadrat across the line.
          if (item.Group.Kind == TMdcGroup::Mark && item.Group.FillsCell) along = std::max(along, fH);
          // Centred across the line's thickness.
          Place(item.Group, Rect(u, v, along, thickness), scale[i - start], InkOf(item), true);
          // Shading covers the full cell across the line, not only the sign, so that the damage of
          // neighbouring quadrats meets.
          if (item.Group.ShadedQuarters) Shade(Rect(u, v, along, thickness), item.Group.ShadedQuarters);
          break;
        }
        case TMdcItem::TextSegment:
        case TMdcItem::LineNumber:
          PlaceText(item, u, v, thickness, along);
          break;
        case TMdcItem::Bracket:
          along = kBracketWidth * fH;
          fOut.Texts.push_back({BracketGlyph(item.Text), Rect(u, ringV, along, fH), fH, TPlacedText::Regular,
                                InkOf(item), true, item.Position});
          break;
        case TMdcItem::LineLacuna: {
          along = kLineLacuna * fH;
          // Alone on its line, it stands for the whole line: Finish stretches it over the text's width.
          const bool alone = std::all_of(items.begin() + std::ptrdiff_t(start), items.begin() + std::ptrdiff_t(end),
                                         [](const TMdcItem& other) {
                                           return other.Kind == TMdcItem::LineLacuna || other.Kind == TMdcItem::Space ||
                                                  other.Kind == TMdcItem::Tab;
                                         });
          // The index of the mark about to be added is kept, not a pointer, since the list may
          // move in memory as it grows.
          if (alone) fWholeLines.push_back(fOut.Marks.size());
          fOut.Marks.push_back({TPlacedMark::Lacuna, Rect(u, ringV, along, fH), InkOf(item)});
          break;
        }
        default:
          break;
      }
      if (item.Damaged) {
        if (!damage.Open) damage = {true, u, u};
        damage.To = u + along;
      } else {
        flushDamage();
      }
      u += along;
    }
    // An enclosure still open at the line's end is closed here, so its ring never reaches into the
    // next line.
    if (cartouche >= 0) closeCartouche();
    flushDamage();
    return thickness;
  }

  void Finish() {
    // The stretching has to come before the bounds are taken, or the widened marks would lie
    // outside them and the mirroring would use the wrong axis.
    StretchWholeLines();
    QRectF bounds;
    for (const TPlacedSign& s : fOut.Signs) bounds |= s.Box;
    for (const TPlacedText& t : fOut.Texts) bounds |= t.Box;
    for (const TPlacedMark& m : fOut.Marks) bounds |= m.Box;
    for (const TPlacedCartouche& c : fOut.Cartouches) {
      bounds |= c.Ring.boundingRect() | c.Bar;
      for (const QPolygonF& p : c.Outline) bounds |= p.boundingRect();
    }
    for (const QRectF& d : fOut.Damaged) bounds |= d;
    fOut.Bounds = bounds;
    if (!fOptions.RightToLeft) return;
    // Right to left is the mirror image of the whole: signs, order, cartouches and all.
    const double axis = bounds.left() + bounds.right();
    // A point x goes to left + right - x, which leaves the bounds as they were: within 0 to 1000,
    // a box from 100 to 300 lands at 700 to 900. The edges trade places, so the new left comes
    // from the old right.
    auto flip = [axis](const QRectF& r) { return QRectF(axis - r.right(), r.top(), r.width(), r.height()); };
    for (TPlacedSign& s : fOut.Signs) {
      s.Box = flip(s.Box);
      s.Mirrored = !s.Mirrored;
      // Under a mirror a clockwise turn becomes anticlockwise: 90 turns into 270, and the
      // remainder keeps 0 at 0.
      s.Rotation = (360 - s.Rotation) % 360;
    }
    for (TPlacedText& t : fOut.Texts) {
      t.Box = flip(t.Box);
      // Ordinary text only moves and stays readable; brackets alone change their character, so
      // that they still face what they enclose.
      if (t.Bracket) t.Text = FacingBracket(t.Text);
    }
    for (TPlacedMark& m : fOut.Marks) m.Box = flip(m.Box);
    for (TPlacedCartouche& c : fOut.Cartouches) {
      // Mirroring reverses the inner and the outer edge alike, so they still run opposite ways and
      // the inside stays open.
      for (QPointF& p : c.Ring) p.setX(axis - p.x());
      if (!c.Bar.isNull()) c.Bar = flip(c.Bar);
      for (QPolygonF& o : c.Outline)
        for (QPointF& p : o) p.setX(axis - p.x());
    }
    for (QRectF& d : fOut.Damaged) d = flip(d);
  }

  // A lost line spans the text's longest line, and at least its own length.
  void StretchWholeLines() {
    if (fWholeLines.empty()) return;
    // The whole-line lacunae are left out of the measure, as they are what is being fitted to the
    // rest.
    QRectF others;
    for (const TPlacedSign& s : fOut.Signs) others |= s.Box;
    for (const TPlacedText& t : fOut.Texts) others |= t.Box;
    for (std::size_t i = 0; i < fOut.Marks.size(); ++i)
      if (std::find(fWholeLines.begin(), fWholeLines.end(), i) == fWholeLines.end()) others |= fOut.Marks[i].Box;
    for (const TPlacedCartouche& c : fOut.Cartouches) others |= c.Ring.boundingRect() | c.Bar;
    // With nothing else to measure against, the marks keep their own length of three quadrats.
    if (others.isNull()) return;
    // Only the far edge moves, and only outwards. With a quadrat of 450 the mark ends at 1350; if
    // the longest line ends at 2000, so does the mark.
    for (std::size_t i : fWholeLines) {
      QRectF& box = fOut.Marks[i].Box;
      if (fOptions.Columns)
        box.setBottom(std::max(box.bottom(), others.bottom()));
      else
        box.setRight(std::max(box.right(), others.right()));
    }
  }

  // Indexes into fOut.Marks, filled by LayOutLine and used once in Finish; the order of the marks
  // must not change in between.
  std::vector<std::size_t> fWholeLines;  // marks of lacunae that are lines of their own
  // The size and room functions and the text are held by reference, so they have to outlive this
  // object.
  const TSignSize& fSize;
  const TSignRoom& fRoom;
  double fH;
  TLayoutOptions fOptions;
  const TMdcText& fText;
  TTextLayout fOut;
};

// The widest empty run of columns around a column in one row: [from, to).
void EmptyRun(const std::vector<bool>& drawn, int columns, int row, int column, int& from, int& to) {
  // A drawn column gives an empty run, from equal to to, which tells the caller that no rectangle
  // can pass through this row.
  from = column;
  to = column;
  if (drawn[std::size_t(row) * columns + column]) return;
  while (from > 0 && !drawn[std::size_t(row) * columns + from - 1]) --from;
  while (to < columns && !drawn[std::size_t(row) * columns + to]) ++to;
}

}  // namespace

// Gives the free room for an inserted sign as fractions of the grid, which holds its rows one
// after another with true for drawn cells. The result is null when the grid is too small for its
// stated size or the anchor cell is drawn. For TopStart with ten rows and columns, six free
// columns in the first row and four in the second give areas 6 and 8, so the answer is 0.4 wide
// and 0.2 high. StartSide and EndSide are treated like the middle here.
QRectF LargestEmptyRect(const std::vector<bool>& drawn, int columns, int rows, TInsertPlace place) {
  if (columns <= 0 || rows <= 0 || drawn.size() < std::size_t(columns) * rows) return {};
  // Rows grow away from the anchored edge (or both ways from the middle); for each height the
  // empty columns common to all its rows, holding the anchor column, give the widest rectangle.
  const int anchorColumn = AtStart(place) ? 0 : AtEnd(place) ? columns - 1 : columns / 2;
  const bool fromTop = AtTop(place), fromBottom = AtBottom(place);
  QRectF best;
  double bestArea = 0;
  auto consider = [&](int top, int bottom, int from, int to) {
    if (AtStart(place) && from > 0) return;
    if (AtEnd(place) && to < columns) return;
    const double area = double(to - from) * (bottom - top);
    // Only a larger area replaces the best so far, so among equals the one tried first stays.
    if (area > bestArea) {
      bestArea = area;
      best = QRectF(double(from) / columns, double(top) / rows, double(to - from) / columns, double(bottom - top) / rows);
    }
  };
  std::vector<int> firstRows;
  if (fromTop) firstRows = {0};
  else if (fromBottom) firstRows = {rows - 1};
  else
    for (int r = 0; r <= rows / 2; ++r) firstRows.push_back(r);  // the middle: every top row down to the centre
  for (const int firstRow : firstRows) {
    int from = 0, to = columns;
    if (fromBottom) {
      for (int r = rows - 1; r >= 0; --r) {
        int f, t;
        EmptyRun(drawn, columns, r, anchorColumn, f, t);
        // The limits only ever narrow: they are what all rows so far have free in common. Once
        // nothing is left, further rows cannot help and the search ends.
        from = std::max(from, f);
        to = std::min(to, t);
        if (to <= from) break;
        consider(r, rows, from, to);
      }
      continue;
    }
    for (int r = firstRow; r < rows; ++r) {
      int f, t;
      EmptyRun(drawn, columns, r, anchorColumn, f, t);
      from = std::max(from, f);
      to = std::min(to, t);
      if (to <= from) break;
      // The middle holds the centre row too.
      if (fromTop || r >= rows / 2) consider(firstRow, r + 1, from, to);
    }
  }
  return best;
}

TTextLayout LayOutText(const TMdcText& text, const TSignSize& size, double quadratHeight,
                       const TLayoutOptions& options, const TSignRoom& room) {
  // A height that is zero, negative, infinite or not a number is replaced by 450, since nearly
  // every measure here is a multiple of it. The layout object lives only for this expression, so
  // its references to the arguments remain valid throughout.
  return TLayout(size, quadratHeight > 0 && std::isfinite(quadratHeight) ? quadratHeight : 450, options, room, text)
      .Run();
}
