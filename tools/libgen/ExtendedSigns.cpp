// Glyph names from the 'post' table, and sign names from glyph names.
#include "ExtendedSigns.h"

#include <QRegularExpression>
#include <QtEndian>
#include <cmath>

#include "DouglasPeucker.h"

namespace {
constexpr int kStandardNames = 258;  // the Macintosh glyph names that version 2 tables index first
constexpr qsizetype kHeaderSize = 32;

// Reads two bytes without checking the size; PostGlyphNames does that before each call.
quint16 Word(const QByteArray& b, qsizetype at) {
  return qFromBigEndian<quint16>(reinterpret_cast<const uchar*>(b.constData() + at));
}
}  // namespace

QStringList PostGlyphNames(const QByteArray& post) {
  // The size is tested first, since both the version and the glyph count after the header are read
  // from these bytes. Any version but 2.0 gives an empty list.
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
    // A string that runs past the end of the table stops the reading; the names before it are
    // kept.
    if (post.size() - at < length) break;
    own << QString::fromLatin1(post.constData() + at, length);
    at += length;
  }
  QStringList names;
  names.reserve(glyphs);
  // One entry for each glyph, so positions remain glyph numbers. Index 258 takes the first own
  // name and 300 the one at position 42; standard names and indexes past the list give an empty
  // string.
  for (const quint16 i : index) names << (i < kStandardNames ? QString() : own.value(i - kStandardNames));
  return names;
}

QString ExtendedSignName(const QString& glyphName) {
  static const QRegularExpression re(QStringLiteral("^(NL|NU|[A-Z])([1-9][0-9]{0,3})([A-Za-z]{0,3})$"));
  const QRegularExpressionMatch m = re.match(glyphName);
  if (!m.hasMatch()) return {};
  // Class J becomes Aa and the suffix goes to lower case: "J12A" gives "Aa12a".
  const QString cls = m.captured(1) == QLatin1String("J") ? QStringLiteral("Aa") : m.captured(1);
  return cls + m.captured(2) + m.captured(3).toLower();
}

void SimplifyOutline(std::vector<QPointF>& ring, double tolerance) {
  SimplifyRing(
      ring, tolerance, [](const QPointF& p) { return p.x(); }, [](const QPointF& p) { return p.y(); });
}
