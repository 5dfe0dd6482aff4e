// The named signs of the extended sign list that a font keeps in its private-use plane.
#pragma once

#include <QByteArray>
#include <QPointF>
#include <QString>
#include <QStringList>
#include <vector>

// The glyph names of a 'post' table of version 2 (index by glyph); empty for other versions or
// a table too short for what it claims. Names of the standard Macintosh set stay empty: no sign
// is named by them.
QStringList PostGlyphNames(const QByteArray& post);

// The library's name for a glyph named by the extended list: the class and number as they
// stand, its J class (Gardiner's Aa) as Aa, capital variant letters in small letters as the
// Unicode signs write them ("J31A" -> "Aa31a", "A1AB" -> "A1ab"); empty for a name that is no
// sign's.
QString ExtendedSignName(const QString& glyphName);

// Drops the points of a closed outline that lie within tolerance of the line through the
// neighbours that stay (Douglas-Peucker from its first point and the one farthest from it).
void SimplifyOutline(std::vector<QPointF>& ring, double tolerance);
