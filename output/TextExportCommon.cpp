// Colours, XML escaping and PostScript/PDF string literals for the text exports.
#include "TextExportCommon.h"

#include <QFont>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QPainterPath>
#include <QPolygonF>
#include <algorithm>
#include <cstdio>

#include "FormatFixed.h"
#include "Win1252.h"

std::string ColorBytes(TAlphaColor c) {
  return std::to_string((c >> 16) & 0xff) + ", " + std::to_string((c >> 8) & 0xff) + ", " + std::to_string(c & 0xff);
}

std::string ColorFractions(TAlphaColor c) {
  return FormatFixed(((c >> 16) & 0xff) / 255.0, 2, 3) + " " + FormatFixed(((c >> 8) & 0xff) / 255.0, 2, 3) + " " +
         FormatFixed((c & 0xff) / 255.0, 2, 3);
}

std::string XmlEscaped(const QString& text) {
  const QByteArray utf8 = text.toUtf8();
  std::string out;
  out.reserve(static_cast<std::size_t>(utf8.size()));
  for (const char ch : utf8) {
    switch (ch) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '"':
        out += "&quot;";
        break;
      case '\'':
        out += "&apos;";
        break;
      default:
        // Control characters other than tab are not allowed in XML 1.0 at all.
        if (static_cast<unsigned char>(ch) < 0x20 && ch != '\t')
          out += ' ';
        else
          out += ch;
    }
  }
  return out;
}

std::string PostScriptString(const QString& text) {
  const std::string bytes = ToWin1252(text);
  std::string out;
  out.reserve(bytes.size());
  for (const char ch : bytes) {
    const auto b = static_cast<unsigned char>(ch);
    if (ch == '(' || ch == ')' || ch == '\\') {
      out += '\\';
      out += ch;
    } else if (b < 0x20 || b == 0x7f) {
      char esc[8];
      std::snprintf(esc, sizeof esc, "\\%03o", b);
      out += esc;
    } else {
      out += ch;
    }
  }
  return out;
}

bool FitsWin1252(const QString& text) { return FromWin1252(ToWin1252(text)) == text; }

namespace {
// The outline with its baseline at the origin, y down; fonts need a running application.
std::vector<QPolygonF> OutlineAtOrigin(const QString& text, const QString& fontName, int size, int style,
                                       double* ascent) {
  if (!QGuiApplication::instance() || size < 1) return {};
  QFont font(fontName);
  font.setPixelSize(std::min(size, 10000));
  font.setBold(style == 1);
  font.setItalic(style == 2);
  if (ascent) *ascent = QFontMetricsF(font).ascent();
  QPainterPath path;
  // As many letters as a metafile's text record holds: a damaged document's megabyte of text
  // must not become a gigabyte of outline.
  path.addText(QPointF(0, 0), font, text.left(30000));
  const QList<QPolygonF> polygons = path.toSubpathPolygons();
  return {polygons.begin(), polygons.end()};
}

template <typename Map>
std::vector<TOutlineContour> Contours(const std::vector<QPolygonF>& polygons, Map map) {
  std::vector<TOutlineContour> contours;
  for (const QPolygonF& polygon : polygons) {
    TOutlineContour contour;
    contour.reserve(static_cast<std::size_t>(polygon.size()));
    for (const QPointF& p : polygon) contour.push_back(map(p));
    if (contour.size() >= 3) contours.push_back(std::move(contour));
  }
  return contours;
}
}  // namespace

std::vector<TOutlineContour> TextOutlineContours(const QString& text, const QString& fontName, int size, int style,
                                                 double x, double baseline) {
  return Contours(OutlineAtOrigin(text, fontName, size, style, nullptr),
                  [&](QPointF p) { return std::pair(x + p.x(), baseline - p.y()); });
}

std::vector<TOutlineContour> TextOutlineContoursFromTop(const QString& text, const QString& fontName, int size,
                                                        int style, double x, double top) {
  double ascent = 0;
  const std::vector<QPolygonF> polygons = OutlineAtOrigin(text, fontName, size, style, &ascent);
  return Contours(polygons, [&](QPointF p) { return std::pair(x + p.x(), top + ascent + p.y()); });
}
