// Hieroglyphic text made into drawing: codes resolved to the library's signs, each laid-out sign
// made its own group, with the cartouches and damaged stretches as groups of their own.
#include "HieroglyphicText.h"

#include <QFont>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QPainter>
#include <QPainterPath>
#include <QPainterPathStroker>
#include <numbers>
#include <cmath>

#include "DouglasPeucker.h"
#include "DocumentStream.h"
#include "GlyphOutline.h"

namespace {

// How far a sign's outline may move when the writer drops the points it does not need: 1/900 of
// a 450-unit quadrat in the library's units, whatever size the text is written at, since a text
// written small may be scaled up afterwards and must keep the library's detail.
constexpr double kOutlineTolerance = 0.5;

bool HasDigit(const QString& s) {
  return std::any_of(s.begin(), s.end(), [](QChar c) { return c.isDigit(); });
}

// The sign a code names: a sign's own name, then a phonetic code (numbers included), then a
// Gardiner name typed in another case ("N33A" for N33a). Empty when it names none.
QString SignOfCode(const QString& code, const TSignFinder& finder) {
  if (finder.Has(code)) return code;
  const QStringList candidates = finder.Candidates(code);
  if (!candidates.isEmpty()) return candidates.first();
  return HasDigit(code) ? finder.NameIgnoringCase(code) : QString();
}

// What is known of the codes of one text: the sign of each distinct code, and where those that
// name none first stand and how often they come.
struct TCodeResolver {
  struct TUnknown {
    qsizetype Position = 0;
    int Count = 0;
  };
  const TSignFinder& Finder;
  QHash<QString, QString> Signs;
  QHash<QString, qsizetype> UnknownIndex;
  std::vector<std::pair<QString, TUnknown>> Unknown;  // in the order they first come

  void Resolve(TMdcGroup& g) {
    if (g.Kind != TMdcGroup::Sign) {
      for (TMdcGroup& p : g.Parts) Resolve(p);
      return;
    }
    // A long text repeats a few hundred codes: each is looked up once.
    auto known = Signs.constFind(g.Code);
    if (known == Signs.constEnd()) known = Signs.insert(g.Code, SignOfCode(g.Code, Finder));
    g.Name = *known;
    if (!g.Name.isEmpty()) return;
    const qsizetype at = UnknownIndex.value(g.Code, -1);
    if (at >= 0) {
      ++Unknown[static_cast<std::size_t>(at)].second.Count;
      return;
    }
    UnknownIndex.insert(g.Code, static_cast<qsizetype>(Unknown.size()));
    Unknown.push_back({g.Code, TUnknown{g.Position, 1}});
  }
};

QString UnknownCodeWarning(const QString& code, qsizetype position, int count, const QString& text) {
  const QString at = QString::number(CharacterNumber(text, position));
  const bool pasted = position < text.size() && text[position].isHighSurrogate();
  // A message stays one readable line, however long the code.
  const QString shown = code.size() > 24 ? code.left(20) + QStringLiteral("...") : code;
  QString message = pasted             ? QStringLiteral("the hieroglyph %1 at %2 is no sign of the library").arg(shown, at)
                    : HasDigit(code) ? QStringLiteral("unknown sign \"%1\" at %2").arg(shown, at)
                                     : QStringLiteral("unknown sign code \"%1\" at %2").arg(shown, at);
  if (count > 1) message += QStringLiteral(" and %1 more times").arg(count - 1);
  return message;
}

}  // namespace

QStringList ResolveSigns(TMdcText& text, const QString& source, const TSignFinder& finder) {
  TCodeResolver resolver{finder, {}, {}, {}};
  for (TMdcItem& item : text.Items)
    if (item.Kind == TMdcItem::Quadrat) resolver.Resolve(item.Group);
  QStringList warnings;
  for (const auto& [code, unknown] : resolver.Unknown)
    warnings << UnknownCodeWarning(code, unknown.Position, unknown.Count, source);
  return warnings;
}

THieroglyphWriter::THieroglyphWriter(const TSignLibrary& library, const TSignValues& data)
    : fLibrary(library), fFinder(data, library.Names().Items()) {}

namespace {
// A sign of a long text is copied once per quadrat: its points are most of what a text costs.
void SimplifyOutline(std::vector<TVertex>& ring, double tolerance) {
  SimplifyRing(
      ring, tolerance, [](const TVertex& v) { return v.x; }, [](const TVertex& v) { return v.y; });
  ring.shrink_to_fit();
}
}  // namespace

const THieroglyphWriter::TSignShape& THieroglyphWriter::Shape(const QString& name) {
  auto& shape = fShapes[name];
  if (shape) return *shape;
  shape = std::make_shared<TSignShape>();
  const std::int32_t index = fLibrary.IndexOf(name);
  TMemoryStream* stream = index < 0 ? nullptr : fLibrary.SignStream(index);
  if (!stream) return *shape;
  // A sign may hold several groups; in the text it becomes one. Damage keeps what was read.
  TFileHeader header;
  TGroupList groups;
  ReadDocumentStream(*stream, header, groups);
  double left = INFINITY, top = INFINITY, right = -INFINITY, bottom = -INFINITY;
  for (auto& g : groups)
    for (auto& o : g->Objects) {
      // Only closed outlines: a line's ends must stay where they are.
      if (o->Kind == TShapeKind::Polygon) {
        SimplifyOutline(o->Vertices, fTolerance);
        o->ObjCount = o->GetVertexCount();
      }
      for (const TVertex& v : o->Vertices) {
        if (!std::isfinite(v.x) || !std::isfinite(v.y)) continue;
        left = std::min(left, v.x);
        right = std::max(right, v.x);
        top = std::min(top, v.y);
        bottom = std::max(bottom, v.y);
      }
      shape->Objects.push_back(std::move(o));
    }
  if (left <= right && top <= bottom) shape->Bounds = QRectF(QPointF(left, top), QPointF(right, bottom));
  return *shape;
}

double THieroglyphWriter::QuadratHeight() {
  const double h = Shape(QStringLiteral("A1")).Bounds.height();
  return h > 0 ? h : 450;
}

bool THieroglyphWriter::LayOut(const QString& text, const TLayoutOptions& options, TTextLayout& layout,
                               TMdcError& error, double quadratHeight) {
  fWarnings.clear();
  TMdcText parsed = ParseMdc(text, error);
  if (error.IsError()) return false;
  fWarnings = ResolveSigns(parsed, text, fFinder);
  // The layout measures its gaps in quadrats, so scaling the signs' sizes with the quadrat
  // scales the whole text; Groups then fits each sign's outline to its scaled box.
  double natural = QuadratHeight();
  const double height = quadratHeight > 0 && std::isfinite(quadratHeight) ? quadratHeight : natural;
  const double tolerance = kOutlineTolerance;
  if (tolerance != fTolerance) {
    fTolerance = tolerance;
    fShapes.clear();
    natural = QuadratHeight();
  }
  const double k = height / natural;
  layout = LayOutText(
      parsed, [this, k](const QString& name) { return Shape(name).Bounds.size() * k; }, height, options,
      [this](const QString& name, TInsertPlace place) { return Room(name, place); });
  return true;
}

QRectF THieroglyphWriter::Room(const QString& name, TInsertPlace place) {
  constexpr int kCells = 24;
  auto found = fDrawnCells.constFind(name);
  if (found == fDrawnCells.constEnd()) {
    // The sign drawn small: a cell holds drawing where any of it is not white.
    const TSignShape& shape = Shape(name);
    std::vector<bool> drawn;
    if (!shape.Objects.empty() && shape.Bounds.width() > 0 && shape.Bounds.height() > 0) {
      QImage image(kCells, kCells, QImage::Format_Grayscale8);
      image.fill(Qt::white);
      QPainter p(&image);
      p.setRenderHint(QPainter::Antialiasing);
      p.scale(kCells / shape.Bounds.width(), kCells / shape.Bounds.height());
      p.translate(-shape.Bounds.topLeft());
      p.setBrush(Qt::black);
      p.setPen(Qt::NoPen);
      for (const auto& o : shape.Objects) {
        QPolygonF poly;
        for (const TVertex& v : o->Vertices)
          if (std::isfinite(v.x) && std::isfinite(v.y)) poly << QPointF(v.x, v.y);
        const QRgb colour = o->Kind == TShapeKind::Polyline ? o->Pen.Color : o->Brush.Color;
        // Parts painted white are holes of the drawing, not drawing.
        if ((colour & 0xFFFFFFu) == 0xFFFFFFu) continue;
        if (o->Kind == TShapeKind::Polygon) {
          p.setPen(Qt::NoPen);
          p.drawPolygon(poly, Qt::OddEvenFill);
        } else if (o->Kind == TShapeKind::Polyline) {
          p.setPen(QPen(Qt::black, 0));
          p.drawPolyline(poly);
        }
      }
      p.end();
      drawn.resize(kCells * kCells);
      for (int y = 0; y < kCells; ++y)
        for (int x = 0; x < kCells; ++x) drawn[std::size_t(y) * kCells + x] = qGray(image.pixel(x, y)) < 250;
    }
    found = fDrawnCells.insert(name, std::move(drawn));
  }
  if (found->empty()) return {};
  return LargestEmptyRect(*found, kCells, kCells, place);
}

namespace {
std::unique_ptr<TShape> Polygon(const QPolygonF& polygon, TAlphaColor brush, double dx, double dy) {
  auto o = std::make_unique<TShape>();
  o->Kind = TShapeKind::Polygon;
  o->Brush.Color = brush;
  o->Pen.Color = brush;
  for (const QPointF& p : polygon) o->Vertices.push_back(TVertex{p.x() + dx, p.y() + dy, 0, false, {}});
  o->ObjCount = o->GetVertexCount();
  return o;
}

std::unique_ptr<TShape> FilledRect(const QRectF& r, TAlphaColor brush) {
  return Polygon(QPolygonF({r.topLeft(), r.topRight(), r.bottomRight(), r.bottomLeft()}), brush, 0, 0);
}

TAlphaColor Colour(TInk ink) {
  return ink == TInk::Red ? kRedInk : ink == TInk::Grey ? kGreyInk : OpaqueBlack;
}

// Lines of the given width along a path, as filled polygons (each with its holes, even-odd).
void AddStroked(TGroup& group, const QPainterPath& centre, double width, TAlphaColor colour, double dx, double dy) {
  QPainterPathStroker stroker;
  stroker.setWidth(width);
  stroker.setCapStyle(Qt::FlatCap);
  stroker.setJoinStyle(Qt::MiterJoin);
  for (const QPolygonF& p : stroker.createStroke(centre).simplified().toFillPolygons())
    group.Objects.push_back(Polygon(p, colour, dx, dy));
}

std::unique_ptr<TShape> TextShape(const QString& text, const QRectF& box, double size, int style, TAlphaColor colour,
                                  double dx, double dy) {
  auto o = std::make_unique<TShape>();
  o->Kind = TShapeKind::Text;
  o->Text = text;
  o->TextLength = static_cast<std::int32_t>(text.size());
  o->Font.Size = std::max(1, static_cast<int>(std::lround(std::min(size, 1e6))));
  o->Font.Style = style;
  o->Font.Color = colour;
  o->Pen.Color = colour;
  o->Brush.Color = colour;
  for (const QPointF& p : {box.topLeft(), box.bottomRight()})
    o->Vertices.push_back(TVertex{p.x() + dx, p.y() + dy, 0, false, {}});
  o->ObjCount = o->GetVertexCount();
  return o;
}

// The letters' outlines, so that a text segment, a code or a bracket is drawing like the signs
// around it: it scales with the zoom, exports alike everywhere and needs no font to be shown.
// Serif letters for Latin and bold, the transliteration's italic for italics; the fallback
// holds the Egyptological letters that the first lacks. The line is centred in its box
// vertically and pressed into its width when wider.
void AddTextOutline(TGroup& group, const QString& text, const QRectF& box, double size, int style,
                    TAlphaColor colour, double dx, double dy) {
  // Outlines need the font system, which only a GUI application opens: without one the text
  // stays a text object.
  if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
    group.Objects.push_back(TextShape(text, box, size, style, colour, dx, dy));
    return;
  }
  if (text.isEmpty() || !(size > 0) || !std::isfinite(size)) return;
  constexpr int kDesign = 256;  // the size the outlines are taken at, then scaled
  QFont font;
  const bool italic = style == TPlacedText::Italic;
  font.setFamilies(italic ? QStringList{QStringLiteral("Gentium Plus"), QStringLiteral("Noto Serif")}
                          : QStringList{QStringLiteral("Liberation Serif"), QStringLiteral("Noto Serif")});
  font.setPixelSize(kDesign);
  font.setItalic(italic);
  font.setBold(style == TPlacedText::Bold);
  const QFontMetricsF metrics(font);
  QPainterPath path;
  path.addText(0, 0, font, text);
  const QRectF ink = path.boundingRect();
  if (ink.isEmpty()) return;
  const double scale = size / kDesign;
  const double natural = (ink.right() - std::min(0.0, ink.left())) * scale;
  const double squeeze = box.width() > 0 && natural > box.width() ? box.width() / natural : 1;
  const double baseline = box.center().y() + (metrics.ascent() - metrics.descent()) / 2 * scale;
  QTransform place;
  place.translate(box.left() + dx - std::min(0.0, ink.left()) * scale * squeeze, baseline + dy);
  place.scale(scale * squeeze, scale);
  for (const TOutline& outline : GlyphPolygons(place.map(path), size * 0.004))
    group.Objects.push_back(Polygon(QPolygonF(QList<QPointF>(outline.begin(), outline.end())), colour, 0, 0));
}

std::unique_ptr<TGroup> MarkGroup(const TPlacedMark& m, double dx, double dy) {
  auto group = std::make_unique<TGroup>();
  const QRectF box = m.Box.translated(dx, dy);
  const TAlphaColor ink = Colour(m.Ink);
  const double line = std::max(box.height(), box.width()) * 0.04;
  switch (m.Kind) {
    case TPlacedMark::RedPoint:
    case TPlacedMark::BlackPoint: {
      QPolygonF circle;
      for (int i = 0; i < 24; ++i) {
        const double a = 2 * std::numbers::pi * i / 24;
        circle << box.center() + QPointF(box.width() / 2 * std::cos(a), box.height() / 2 * std::sin(a));
      }
      group->Objects.push_back(Polygon(circle, m.Kind == TPlacedMark::RedPoint ? kRedInk : ink, 0, 0));
      break;
    }
    case TPlacedMark::Lacuna: {
      // A box hatched from its lower left to its upper right. A lost line is long and narrow:
      // its lines and hatching follow its narrow side, as a lost quadrat's do.
      QPainterPath path;
      const double hatch = std::min(box.height(), box.width()) * 0.04;
      const QRectF inner = box.adjusted(hatch / 2, hatch / 2, -hatch / 2, -hatch / 2);
      path.addRect(inner);
      const double step = std::min(inner.height(), inner.width()) / 4;
      for (double t = step; t < inner.width() + inner.height(); t += step) {
        const QPointF a(inner.left() + std::max(0.0, t - inner.height()), inner.top() + std::min(t, inner.height()));
        const QPointF b(inner.left() + std::min(t, inner.width()), inner.top() + std::max(0.0, t - inner.width()));
        path.moveTo(a);
        path.lineTo(b);
      }
      AddStroked(*group, path, hatch, ink, 0, 0);
      break;
    }
    case TPlacedMark::Omission: {
      QPainterPath path;
      path.moveTo(box.left(), box.bottom());
      path.lineTo(box.center().x(), box.top());
      path.lineTo(box.right(), box.bottom());
      AddStroked(*group, path, line * 2, ink, 0, 0);
      break;
    }
    case TPlacedMark::Lost:
      group->Objects.push_back(FilledRect(box, kDamagedAreaColor));
      break;
    case TPlacedMark::Rule:
      group->Objects.push_back(FilledRect(box, ink));
      break;
  }
  return group;
}
}  // namespace

std::unique_ptr<TGroup> THieroglyphWriter::SignGroup(const TPlacedSign& placed, double dx, double dy) {
  auto group = std::make_unique<TGroup>();
  const TAlphaColor ink = Colour(placed.Ink);
  static const TSignShape none;
  const TSignShape& shape = placed.Name.isEmpty() ? none : Shape(placed.Name);
  if (shape.Objects.empty() || shape.Bounds.width() <= 0 || shape.Bounds.height() <= 0) {
    // A sign the library lacks: a box of one quadrat holding its code.
    const QRectF box = placed.Box.translated(dx, dy);
    QPainterPath path;
    const double line = box.height() * 0.02;
    path.addRect(box.adjusted(line / 2, line / 2, -line / 2, -line / 2));
    AddStroked(*group, path, line, ink, 0, 0);
    const double size = box.height() * 0.2;
    AddTextOutline(*group, placed.Code.isEmpty() ? placed.Name : placed.Code,
                   box.adjusted(line * 2, (box.height() - size * 1.25) / 2, -line * 2, -(box.height() - size * 1.25) / 2),
                   size, 0, ink, 0, 0);
    return group;
  }
  // The sign's bounds turned fit the box; each point is mirrored, turned, then scaled into it.
  const double angle = placed.Rotation * std::numbers::pi / 180, c = std::cos(angle), s = std::sin(angle);
  const double w = shape.Bounds.width(), h = shape.Bounds.height();
  const double tw = placed.Rotation % 180 == 0 ? w : std::abs(w * c) + std::abs(h * s);
  const double th = placed.Rotation % 180 == 0 ? h : std::abs(w * s) + std::abs(h * c);
  const double sx = placed.Box.width() / tw, sy = placed.Box.height() / th;
  const QPointF centre = shape.Bounds.center(), to = placed.Box.center() + QPointF(dx, dy);
  group->Objects.reserve(shape.Objects.size());
  for (const auto& source : shape.Objects) {
    std::vector<TVertex> vertices;
    vertices.reserve(source->Vertices.size());
    for (const TVertex& from : source->Vertices) {
      double x = from.x - centre.x(), y = from.y - centre.y();
      if (placed.Mirrored) x = -x;
      if (placed.Rotation) {
        const double rx = x * c - y * s, ry = x * s + y * c;
        x = rx;
        y = ry;
      }
      TVertex& v = vertices.emplace_back();
      v.x = to.x() + x * sx;
      v.y = to.y() + y * sy;
      v.z = from.z;
    }
    auto o = std::make_unique<TShape>(*source, std::move(vertices));
    o->Marked = false;
    if (placed.Ink != TInk::Black) {
      // Rubrics and ignored signs: every ink but white (a sign's holes) takes the colour.
      if ((o->Brush.Color & 0xFFFFFFu) != 0xFFFFFFu) o->Brush.Color = ink;
      if ((o->Pen.Color & 0xFFFFFFu) != 0xFFFFFFu) o->Pen.Color = ink;
      o->Font.Color = ink;
    }
    group->Objects.push_back(std::move(o));
  }
  return group;
}

TGroupList THieroglyphWriter::Groups(const TTextLayout& layout, double dx, double dy) {
  TGroupList out;
  ForEachGroup(layout, dx, dy, [&out](std::unique_ptr<TGroup> group) { out.push_back(std::move(group)); });
  return out;
}

void THieroglyphWriter::ForEachGroup(const TTextLayout& layout, double dx, double dy,
                                     const std::function<void(std::unique_ptr<TGroup>)>& take) {
  for (const QRectF& d : layout.Damaged) {
    auto group = std::make_unique<TGroup>();
    group->Objects.push_back(FilledRect(d.translated(dx, dy), kDamagedAreaColor));
    take(std::move(group));
  }
  for (const TPlacedMark& m : layout.Marks)
    if (m.Kind == TPlacedMark::Lost) take(MarkGroup(m, dx, dy));
  for (const TPlacedSign& placed : layout.Signs) take(SignGroup(placed, dx, dy));
  for (const TPlacedMark& m : layout.Marks)
    if (m.Kind != TPlacedMark::Lost) take(MarkGroup(m, dx, dy));
  for (const TPlacedText& t : layout.Texts) {
    auto group = std::make_unique<TGroup>();
    AddTextOutline(*group, t.Text, t.Box, t.Size, t.Style, Colour(t.Ink), dx, dy);
    if (!group->Objects.empty()) take(std::move(group));  // blank text draws nothing
  }
  for (const TPlacedCartouche& c : layout.Cartouches) {
    auto group = std::make_unique<TGroup>();
    if (!c.Ring.isEmpty()) group->Objects.push_back(Polygon(c.Ring, OpaqueBlack, dx, dy));
    if (!c.Bar.isNull()) group->Objects.push_back(FilledRect(c.Bar.translated(dx, dy), OpaqueBlack));
    for (const QPolygonF& p : c.Outline) group->Objects.push_back(Polygon(p, OpaqueBlack, dx, dy));
    take(std::move(group));
  }
}

QImage DrawGroupsPreview(const TGroupList& groups, QSize size) {
  QImage image(size.expandedTo(QSize(1, 1)), QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::white);
  QRectF bounds;
  for (const auto& g : groups)
    for (const auto& o : g->Objects)
      for (const TVertex& v : o->Vertices) bounds |= QRectF(v.x, v.y, 0.001, 0.001);
  if (bounds.isEmpty()) return image;
  const double margin = 4;
  const double s =
      std::min((image.width() - 2 * margin) / bounds.width(), (image.height() - 2 * margin) / bounds.height());
  if (!(s > 0) || !std::isfinite(s)) return image;
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  p.translate(margin + (image.width() - 2 * margin - bounds.width() * s) / 2,
              margin + (image.height() - 2 * margin - bounds.height() * s) / 2);
  p.scale(s, s);
  p.translate(-bounds.topLeft());
  for (const auto& g : groups)
    for (const auto& o : g->Objects) {
      QPolygonF poly;
      for (const TVertex& v : o->Vertices) poly << QPointF(v.x, v.y);
      const QRgb argb = o->Kind == TShapeKind::Polyline ? o->Pen.Color : o->Brush.Color;
      if (o->Kind == TShapeKind::Polygon) {
        p.setPen(Qt::NoPen);
        p.setBrush(QColor::fromRgba(argb));
        p.drawPolygon(poly, Qt::OddEvenFill);
      } else if (o->Kind == TShapeKind::Polyline) {
        p.setPen(QPen(QColor::fromRgba(argb), 0));
        p.setBrush(Qt::NoBrush);
        p.drawPolyline(poly);
      } else if (o->Kind == TShapeKind::Text && poly.size() >= 2 && o->Font.Size > 0) {
        // Text segments, notes and brackets, in their box.
        QFont font;
        font.setPixelSize(o->Font.Size);
        font.setItalic(o->Font.Style == 2);
        font.setBold(o->Font.Style == 1);
        p.setFont(font);
        p.setPen(QColor::fromRgba(o->Font.Color));
        p.drawText(poly.boundingRect(), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextDontClip, o->Text);
      }
    }
  return image;
}
