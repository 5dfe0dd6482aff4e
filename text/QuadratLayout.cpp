// The quadrat layout of hieroglyphic text: where each sign, cartouche and damaged stretch goes.
#include "QuadratLayout.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

// Proportions of the quadrat height.
constexpr double kGap = 0.1;          // between quadrats
constexpr double kInnerGap = 0.05;    // between the signs of a group
constexpr double kLineGap = 0.25;     // between lines or columns
constexpr double kRing = 0.035;       // thickness of the cartouche's ring
constexpr double kRingMargin = 0.06;  // between the ring and the signs
constexpr double kInside = 0.7;       // the quadrat height inside a cartouche
constexpr int kArcSteps = 16;         // segments of each rounded end

QString NameOf(const TMdcGroup& g) { return g.Name.isEmpty() ? g.Code : g.Name; }

class TLayout {
 public:
  TLayout(const TSignSize& size, double h, const TLayoutOptions& o) : fSize(size), fH(h), fOptions(o) {}

  TTextLayout Run(const TMdcText& text) {
    // One line (or column) at a time: sizes first, since the line is as thick as its thickest
    // quadrat.
    std::size_t start = 0;
    double v = 0;
    const auto& items = text.Items;
    while (start <= items.size()) {
      std::size_t end = start;
      while (end < items.size() && items[end].Kind != TMdcItem::LineEnd) ++end;
      v += LayOutLine(items, start, end, v) + kLineGap * fH;
      if (end == items.size()) break;
      start = end + 1;
    }
    Finish();
    return std::move(fOut);
  }

 private:
  QSizeF Natural(const TMdcGroup& g) const {
    if (g.Kind == TMdcGroup::Sign) {
      const QSizeF s = fSize(NameOf(g));
      // A sign without extent still takes a little room, so that the text stays readable.
      return s.width() > 0 && s.height() > 0 && std::isfinite(s.width()) && std::isfinite(s.height())
                 ? s
                 : QSizeF(fH / 4, fH / 4);
    }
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
    along += kInnerGap * fH * static_cast<double>(g.Parts.size() - 1);
    return g.Kind == TMdcGroup::Stack ? QSizeF(across, along) : QSizeF(along, across);
  }

  double Scale(const TMdcGroup& g, const QSizeF& n, bool inCartouche) const {
    const double room = inCartouche ? kInside * fH : fH;
    if (g.Kind == TMdcGroup::Sign) {
      if (!inCartouche) return 1;
      return std::min(1.0, room / (fOptions.Columns ? n.width() : n.height()));
    }
    return std::min({1.0, room / n.width(), room / n.height()});
  }

  // Places the group scaled by s, centred in the cell.
  void Place(const TMdcGroup& g, const QRectF& cell, double s, qsizetype position) {
    const QSizeF n = Natural(g) * s;
    const QRectF box(cell.center().x() - n.width() / 2, cell.center().y() - n.height() / 2, n.width(), n.height());
    if (g.Kind == TMdcGroup::Sign) {
      fOut.Signs.push_back({NameOf(g), box, false, g.Position});
      return;
    }
    double at = g.Kind == TMdcGroup::Stack ? box.top() : box.left();
    for (const TMdcGroup& p : g.Parts) {
      const QSizeF ps = Natural(p) * s;
      if (g.Kind == TMdcGroup::Stack) {
        Place(p, QRectF(box.left(), at, box.width(), ps.height()), s, position);
        at += ps.height();
      } else {
        Place(p, QRectF(at, box.top(), ps.width(), box.height()), s, position);
        at += ps.width();
      }
      at += kInnerGap * fH * s;
    }
  }

  // Main-axis and cross-axis extents of a scaled size.
  double Along(const QSizeF& s) const { return fOptions.Columns ? s.height() : s.width(); }
  double Across(const QSizeF& s) const { return fOptions.Columns ? s.width() : s.height(); }
  QRectF Rect(double u, double v, double along, double across) const {
    return fOptions.Columns ? QRectF(v, u, across, along) : QRectF(u, v, along, across);
  }
  QPointF Point(double u, double v) const { return fOptions.Columns ? QPointF(v, u) : QPointF(u, v); }

  // The distance from a cartouche's end to its first sign: the signs' corners stay inside the
  // rounded end.
  double CartouchePad() const {
    const double r = fH / 2, inner = r - kRing * fH - kRingMargin * fH, half = kInside * fH / 2;
    return r - std::sqrt(std::max(0.0, inner * inner - half * half));
  }

  QPolygonF Ring(double u0, double u1, double v0) const {
    const double r = fH / 2;
    u1 = std::max(u1, u0 + 2 * r);
    auto contour = [&](double inset) {
      QPolygonF c;
      const double radius = r - inset;
      const double a = u0 + r, b = u1 - r, mid = v0 + r;
      // Along the top, round the end, back along the bottom, round the start.
      for (int i = 0; i <= kArcSteps; ++i) {
        const double t = -std::numbers::pi / 2 + std::numbers::pi * i / kArcSteps;
        c << Point(b + radius * std::cos(t), mid + radius * std::sin(t));
      }
      for (int i = 0; i <= kArcSteps; ++i) {
        const double t = std::numbers::pi / 2 + std::numbers::pi * i / kArcSteps;
        c << Point(a + radius * std::cos(t), mid + radius * std::sin(t));
      }
      return c;
    };
    const QPolygonF outer = contour(0), inner = contour(kRing * fH);
    // One polygon: the inner edge runs the other way, joined to the outer one by a bridge of no
    // width, so that every fill rule leaves the inside open.
    QPolygonF ring = outer;
    ring << outer.first();
    for (qsizetype i = inner.size(); i-- > 0;) ring << inner[i];
    ring << inner.last();
    return ring;
  }

  struct TDamageRun {
    bool Open = false;
    double From = 0, To = 0;
  };

  // Returns the line's thickness.
  double LayOutLine(const std::vector<TMdcItem>& items, std::size_t start, std::size_t end, double v) {
    std::vector<QSizeF> natural(end - start);
    std::vector<double> scale(end - start, 1);
    double thickness = fH;
    for (std::size_t i = start; i < end; ++i) {
      if (items[i].Kind != TMdcItem::Quadrat) continue;
      natural[i - start] = Natural(items[i].Group);
      scale[i - start] = Scale(items[i].Group, natural[i - start], items[i].Cartouche >= 0);
      thickness = std::max(thickness, Across(natural[i - start] * scale[i - start]));
    }
    double u = 0;
    bool first = true;
    int cartouche = -1;
    double ringStart = 0;
    TDamageRun damage;
    auto flushDamage = [&] {
      if (damage.Open) fOut.Damaged.push_back(Rect(damage.From, v, damage.To - damage.From, thickness));
      damage.Open = false;
    };
    const double ringV = v + (thickness - fH) / 2;
    auto closeCartouche = [&] {
      const double ringEnd = u + CartouchePad();
      const QRectF bar = Rect(std::max(ringEnd, ringStart + fH), ringV, 2 * kRing * fH, fH);
      fOut.Cartouches.push_back({Ring(ringStart, std::max(ringEnd, ringStart + fH), ringV), bar});
      u = std::max(ringEnd, ringStart + fH) + 2 * kRing * fH;
      cartouche = -1;
    };
    for (std::size_t i = start; i < end; ++i) {
      const TMdcItem& item = items[i];
      if (item.Cartouche != cartouche) {
        if (cartouche >= 0) closeCartouche();
        if (item.Cartouche >= 0) {
          if (!first) u += kGap * fH;
          ringStart = u;
          u += CartouchePad();
          first = true;
          cartouche = item.Cartouche;
        }
      }
      if (!first) u += kGap * fH;
      first = false;
      double along;
      if (item.Kind == TMdcItem::Space) {
        along = item.Width * fH;
      } else {
        const QSizeF s = natural[i - start] * scale[i - start];
        along = Along(s);
        const double across = Across(s);
        Place(item.Group, Rect(u, v + (thickness - across) / 2, along, across), scale[i - start], item.Position);
      }
      if (item.Damaged) {
        if (!damage.Open) damage = {true, u, u};
        damage.To = u + along;
      } else {
        flushDamage();
      }
      u += along;
    }
    if (cartouche >= 0) closeCartouche();
    flushDamage();
    return thickness;
  }

  void Finish() {
    QRectF bounds;
    for (const TPlacedSign& s : fOut.Signs) bounds |= s.Box;
    for (const TPlacedCartouche& c : fOut.Cartouches) bounds |= c.Ring.boundingRect() | c.Bar;
    for (const QRectF& d : fOut.Damaged) bounds |= d;
    fOut.Bounds = bounds;
    if (!fOptions.RightToLeft) return;
    // Right to left is the mirror image of the whole: signs, order, cartouches and all.
    const double axis = bounds.left() + bounds.right();
    auto flip = [axis](const QRectF& r) { return QRectF(axis - r.right(), r.top(), r.width(), r.height()); };
    for (TPlacedSign& s : fOut.Signs) {
      s.Box = flip(s.Box);
      s.Mirrored = true;
    }
    for (TPlacedCartouche& c : fOut.Cartouches) {
      for (QPointF& p : c.Ring) p.setX(axis - p.x());
      c.Bar = flip(c.Bar);
    }
    for (QRectF& d : fOut.Damaged) d = flip(d);
  }

  const TSignSize& fSize;
  double fH;
  TLayoutOptions fOptions;
  TTextLayout fOut;
};

}  // namespace

TTextLayout LayOutText(const TMdcText& text, const TSignSize& size, double quadratHeight,
                       const TLayoutOptions& options) {
  return TLayout(size, quadratHeight > 0 && std::isfinite(quadratHeight) ? quadratHeight : 450, options).Run(text);
}
