// Small pieces shared by the SVG, EPS and PDF writers: colours, escaping, 8-bit text.
#pragma once

#include <QFont>
#include <QString>
#include <string>
#include <utility>
#include <vector>

#include "FormatFixed.h"
#include "Types.h"

// One drawing unit is 1/96 inch in every export, as a pixel of a 96 dpi picture; PDF and
// PostScript measure their pages in points of 1/72 inch.
inline constexpr double PointsPerUnit = 72.0 / 96.0;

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

// A text's font as the screen sets it: the size in pixels of the drawing, bold or italic.
QFont TextFont(const QString& fontName, int size, int style);

// Where a text's letters reach, in drawing units: its baseline lies Ascent below the top of its
// box, as the screen sets it, and its tails reach Descent further down. Without a running Qt
// application, which fonts need, the ascent is the size and the descent nothing.
struct TTextMetrics {
  double Ascent = 0;
  double Descent = 0;
};
TTextMetrics TextMetrics(const QString& fontName, int size, int style);

// The PostScript standard fonts that every PDF and PostScript reader has.
enum class TStandardFamily { None, Helvetica, Times, Courier };
// The standard font whose letters have the same widths as the named font (Arial and Liberation
// Sans are Helvetica's), so that a reader draws the text where the screen does; None for others.
TStandardFamily MetricStandardFamily(const QString& fontName);
// The standard font that looks most like the named font: serif, sans-serif or monospaced.
TStandardFamily NearestStandardFamily(const QString& fontName);
// "Helvetica-Bold", "Times-Italic", "Courier" and so on; style 0 regular, 1 bold, 2 italic.
std::string StandardFontName(TStandardFamily family, int style);
// The CSS generic family of the named font: "serif", "sans-serif" or "monospace".
const char* GenericFamily(const QString& fontName);

// One closed contour of a text's outline, in export coordinates (y up).
using TOutlineContour = std::vector<std::pair<double, double>>;

// The outline of a text set in the named font at a pixel size and style (0 regular, 1 bold,
// 2 italic), its left edge at x and its baseline at baseline; the letters the font lacks come
// from the system's other fonts, as on screen. Fill with the non-zero rule; the even-odd rule
// draws the same wherever a glyph's contours do not overlap, as in the usual fonts. Empty
// without a running Qt application, which fonts need.
std::vector<TOutlineContour> TextOutlineContours(const QString& text, const QString& fontName, int size, int style,
                                                 double x, double baseline);
// Appends the outline as a PostScript or PDF path: a line per point ending in moveOp or lineOp, a
// closeOp after each contour, and fillOp once after them all (nothing without contours).
template <typename Lines>
void AppendOutlinePath(Lines& doc, const std::vector<TOutlineContour>& contours, const char* moveOp, const char* lineOp,
                       const char* closeOp, const char* fillOp) {
  for (const TOutlineContour& c : contours) {
    for (std::size_t i = 0; i < c.size(); ++i)
      doc.push_back(FormatCoord(c[i].first) + " " + FormatCoord(c[i].second) + (i == 0 ? moveOp : lineOp));
    doc.push_back(closeOp);
  }
  if (!contours.empty()) doc.push_back(fillOp);
}

// The same for a page whose y grows downwards, the text's top (its font's ascent above the
// baseline) at top, as the metafiles place text.
std::vector<TOutlineContour> TextOutlineContoursFromTop(const QString& text, const QString& fontName, int size,
                                                        int style, double x, double top);
