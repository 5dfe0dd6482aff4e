// Small pieces shared by the SVG, EPS and PDF writers: colours, escaping, 8-bit text.
#pragma once

#include <QString>
#include <string>
#include <utility>
#include <vector>

#include "Types.h"

// "r, g, b" as whole numbers 0 to 255.
std::string ColorBytes(TAlphaColor c);
// "r g b" as fractions 0.000 to 1.000.
std::string ColorFractions(TAlphaColor c);
// UTF-8 text with &, <, >, " and ' escaped for XML.
std::string XmlEscaped(const QString& text);
// Windows-1252 bytes for a PostScript or PDF string literal: (, ) and \ escaped, control
// bytes written as octal escapes so that a string never spans lines.
std::string PostScriptString(const QString& text);

// Whether Windows-1252 holds the whole text. The PostScript and PDF fonts read 8-bit strings, so
// the writers set any other text as outlines instead.
bool FitsWin1252(const QString& text);

// One closed contour of a text's outline, in export coordinates (y up).
using TOutlineContour = std::vector<std::pair<double, double>>;

// The outline of a text set in the named font at a pixel size and style (0 regular, 1 bold,
// 2 italic), its left edge at x and its baseline at baseline; the letters the font lacks come
// from the system's other fonts, as on screen. Fill with the non-zero rule; the even-odd rule
// draws the same wherever a glyph's contours do not overlap, as in the usual fonts. Empty
// without a running Qt application, which fonts need.
std::vector<TOutlineContour> TextOutlineContours(const QString& text, const QString& fontName, int size, int style,
                                                 double x, double baseline);
// The same for a page whose y grows downwards, the text's top (its font's ascent above the
// baseline) at top, as the metafiles place text.
std::vector<TOutlineContour> TextOutlineContoursFromTop(const QString& text, const QString& fontName, int size,
                                                        int style, double x, double top);
