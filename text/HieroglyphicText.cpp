// Hieroglyphic text made into drawing: codes resolved to the library's signs, each laid-out sign
// made its own group, with the cartouches and damaged stretches as groups of their own.
#include "HieroglyphicText.h"

#include <QPainter>
#include <QPainterPath>
#include <cmath>

#include "DocumentStream.h"

namespace {

// How far a sign's outline may move when the writer drops the points it does not need: in the
// library's units at least 1/900 of a 450-unit quadrat, and in the written size at most 1/960
// inch (0.1 unit), below what a print or a screen shows.
constexpr double kOutlineTolerance = 0.5;
constexpr double kWrittenTolerance = 0.1;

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
double DistanceToChord(const TVertex& p, const TVertex& a, const TVertex& b) {
  const double dx = b.x - a.x, dy = b.y - a.y, length = std::hypot(dx, dy);
  if (length == 0) return std::hypot(p.x - a.x, p.y - a.y);
  return std::abs(dx * (p.y - a.y) - dy * (p.x - a.x)) / length;
}

// Drops the points of a closed outline that lie within tolerance of the line through their
// neighbours that stay (Douglas-Peucker, from the first point and the one farthest from it).
// A sign of a long text is copied once per quadrat: its points are most of what a text costs.
void SimplifyOutline(std::vector<TVertex>& ring, double tolerance) {
  const std::size_t n = ring.size();
  if (n < 8 || !(tolerance > 0)) return;
  std::size_t far = 0;
  double farthest = -1;
  for (std::size_t i = 1; i < n; ++i) {
    const double d = std::hypot(ring[i].x - ring[0].x, ring[i].y - ring[0].y);
    if (d > farthest) farthest = d, far = i;
  }
  std::vector<char> keep(n, 0);
  keep[0] = keep[far] = 1;
  std::vector<std::pair<std::size_t, std::size_t>> todo{{0, far}, {far, n}};  // n stands for 0 again
  while (!todo.empty()) {
    const auto [from, to] = todo.back();
    todo.pop_back();
    const TVertex& a = ring[from];
    const TVertex& b = ring[to % n];
    double worst = tolerance;
    std::size_t at = 0;
    for (std::size_t i = from + 1; i < to; ++i) {
      const double d = DistanceToChord(ring[i], a, b);
      if (d > worst) worst = d, at = i;
    }
    if (at == 0) continue;
    keep[at] = 1;
    todo.push_back({from, at});
    todo.push_back({at, to});
  }
  std::size_t out = 0;
  for (std::size_t i = 0; i < n; ++i)
    if (keep[i]) ring[out++] = ring[i];
  ring.resize(out);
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
  // A text written small keeps fewer points of each outline.
  const double tolerance = std::max(kOutlineTolerance, kWrittenTolerance * natural / height);
  if (tolerance != fTolerance) {
    fTolerance = tolerance;
    fShapes.clear();
    natural = QuadratHeight();
  }
  const double k = height / natural;
  layout = LayOutText(
      parsed, [this, k](const QString& name) { return Shape(name).Bounds.size() * k; }, height, options);
  return true;
}

namespace {
std::unique_ptr<TShape> FilledRect(const QRectF& r, TAlphaColor brush) {
  auto o = std::make_unique<TShape>();
  o->Kind = TShapeKind::Polygon;
  o->Brush.Color = brush;
  for (const QPointF& p : {r.topLeft(), r.topRight(), r.bottomRight(), r.bottomLeft()})
    o->Vertices.push_back(TVertex{p.x(), p.y(), 0, false, {}});
  o->ObjCount = o->GetVertexCount();
  return o;
}
}  // namespace

TGroupList THieroglyphWriter::Groups(const TTextLayout& layout, double dx, double dy) {
  TGroupList out;
  for (const QRectF& d : layout.Damaged) {
    out.push_back(std::make_unique<TGroup>());
    out.back()->Objects.push_back(FilledRect(d.translated(dx, dy), kDamagedAreaColor));
  }
  for (const TPlacedSign& placed : layout.Signs) {
    const TSignShape& shape = Shape(placed.Name);
    if (shape.Objects.empty() || shape.Bounds.width() <= 0 || shape.Bounds.height() <= 0) continue;
    const double sx = placed.Box.width() / shape.Bounds.width(), sy = placed.Box.height() / shape.Bounds.height();
    auto group = std::make_unique<TGroup>();
    for (const auto& source : shape.Objects) {
      auto o = std::make_unique<TShape>(*source);
      for (TVertex& v : o->Vertices) {
        v.x = placed.Mirrored ? placed.Box.left() + dx + (shape.Bounds.right() - v.x) * sx
                              : placed.Box.left() + dx + (v.x - shape.Bounds.left()) * sx;
        v.y = placed.Box.top() + dy + (v.y - shape.Bounds.top()) * sy;
        v.Marked = false;
      }
      o->Marked = false;
      group->Objects.push_back(std::move(o));
    }
    out.push_back(std::move(group));
  }
  for (const TPlacedCartouche& c : layout.Cartouches) {
    auto group = std::make_unique<TGroup>();
    auto ring = std::make_unique<TShape>();
    ring->Kind = TShapeKind::Polygon;
    for (const QPointF& p : c.Ring) ring->Vertices.push_back(TVertex{p.x() + dx, p.y() + dy, 0, false, {}});
    ring->ObjCount = ring->GetVertexCount();
    group->Objects.push_back(std::move(ring));
    group->Objects.push_back(FilledRect(c.Bar.translated(dx, dy), OpaqueBlack));
    out.push_back(std::move(group));
  }
  return out;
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
      }
    }
  return image;
}
