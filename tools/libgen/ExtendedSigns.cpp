// Glyph names from the 'post' table, and sign names from glyph names.
#include "ExtendedSigns.h"

#include <QRegularExpression>
#include <QtEndian>
#include <cmath>

namespace {
constexpr int kStandardNames = 258;  // the Macintosh glyph names that version 2 tables index first
constexpr qsizetype kHeaderSize = 32;

quint16 Word(const QByteArray& b, qsizetype at) {
  return qFromBigEndian<quint16>(reinterpret_cast<const uchar*>(b.constData() + at));
}
}  // namespace

QStringList PostGlyphNames(const QByteArray& post) {
  if (post.size() < kHeaderSize + 2 || qFromBigEndian<quint32>(reinterpret_cast<const uchar*>(post.constData())) !=
                                           0x00020000u)
    return {};
  const int glyphs = Word(post, kHeaderSize);
  qsizetype at = kHeaderSize + 2;
  if (post.size() - at < 2 * qsizetype{glyphs}) return {};
  std::vector<quint16> index(static_cast<std::size_t>(glyphs));
  for (int g = 0; g < glyphs; ++g, at += 2) index[static_cast<std::size_t>(g)] = Word(post, at);
  // The names of their own follow as Pascal strings, in the order of their indexes.
  QStringList own;
  while (at < post.size()) {
    const int length = static_cast<uchar>(post[at++]);
    if (post.size() - at < length) break;
    own << QString::fromLatin1(post.constData() + at, length);
    at += length;
  }
  QStringList names;
  names.reserve(glyphs);
  for (const quint16 i : index) names << (i < kStandardNames ? QString() : own.value(i - kStandardNames));
  return names;
}

QString ExtendedSignName(const QString& glyphName) {
  static const QRegularExpression re(QStringLiteral("^(NL|NU|[A-Z])([1-9][0-9]{0,3})([A-Za-z]{0,3})$"));
  const QRegularExpressionMatch m = re.match(glyphName);
  if (!m.hasMatch()) return {};
  const QString cls = m.captured(1) == QLatin1String("J") ? QStringLiteral("Aa") : m.captured(1);
  return cls + m.captured(2) + m.captured(3).toLower();
}

void SimplifyOutline(std::vector<QPointF>& ring, double tolerance) {
  const std::size_t n = ring.size();
  if (n < 8) return;
  std::size_t far = 0;
  double farthest = -1;
  for (std::size_t i = 1; i < n; ++i) {
    const double d = std::hypot(ring[i].x() - ring[0].x(), ring[i].y() - ring[0].y());
    if (d > farthest) farthest = d, far = i;
  }
  std::vector<char> keep(n, 0);
  keep[0] = keep[far] = 1;
  std::vector<std::pair<std::size_t, std::size_t>> todo{{0, far}, {far, n}};  // n stands for 0 again
  while (!todo.empty()) {
    const auto [from, to] = todo.back();
    todo.pop_back();
    const QPointF a = ring[from], b = ring[to % n];
    const double dx = b.x() - a.x(), dy = b.y() - a.y(), length = std::hypot(dx, dy);
    double worst = tolerance;
    std::size_t at = 0;
    for (std::size_t i = from + 1; i < to; ++i) {
      const QPointF p = ring[i];
      const double d = length == 0 ? std::hypot(p.x() - a.x(), p.y() - a.y())
                                   : std::abs(dx * (p.y() - a.y()) - dy * (p.x() - a.x())) / length;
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
}
