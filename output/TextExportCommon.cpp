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

// Red sits in bits 16 to 23, green in 8 to 15 and blue in 0 to 7, so 0xFF8000 gives "255, 128, 0".
// The top byte is ignored.
std::string ColorBytes(TAlphaColor c) {
  return std::to_string((c >> 16) & 0xff) + ", " + std::to_string((c >> 8) & 0xff) + ", " + std::to_string(c & 0xff);
}

std::string ColorFractions(TAlphaColor c) {
  // The divisor must be floating point: whole-number division would turn every channel below 255
  // into 0.
  return FormatFixed(((c >> 16) & 0xff) / 255.0, 2, 3) + " " + FormatFixed(((c >> 8) & 0xff) / 255.0, 2, 3) + " " +
         FormatFixed((c & 0xff) / 255.0, 2, 3);
}

std::string XmlEscaped(const QString& text) {
  const QByteArray utf8 = text.toUtf8();
  std::string out;
  out.reserve(static_cast<std::size_t>(utf8.size()));
  // Going byte by byte is sound in UTF-8, since all bytes of a multi-byte character are 0x80 or
  // above and cannot match one of the escaped characters.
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
      // The unsigned cast matters where char is signed: the bytes of an accented letter would be
      // negative, count as below 0x20 and turn into spaces. A line break does become a space.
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
      // Always three digits, so that a digit following in the text is not read as part of the
      // escape: byte 7 before "1" gives \0071, whereas \71 would be another character.
      std::snprintf(esc, sizeof esc, "\\%03o", b);
      out += esc;
    } else {
      out += ch;
    }
  }
  return out;
}

// Converts there and back; a character that does not survive the trip makes the comparison fail.
bool FitsWin1252(const QString& text) { return FromWin1252(ToWin1252(text)) == text; }

QFont TextFont(const QString& fontName, int size, int style) {
  QFont font(fontName);
  // Qt accepts only pixel sizes above zero, so zero and negative sizes become 1.
  font.setPixelSize(std::clamp(size, 1, 10000));
  // Underline and strike-out (3 and 4) are not set here, so such text is measured and outlined as
  // regular.
  font.setBold(style == 1);
  font.setItalic(style == 2);
  return font;
}

TTextMetrics TextMetrics(const QString& fontName, int size, int style) {
  if (!QGuiApplication::instance() || size < 1) return {static_cast<double>(std::max(size, 0)), 0};
  const QFontMetricsF metrics(TextFont(fontName, size, style));
  // The font engines stop at 10000 pixels; beyond that the metrics grow in proportion.
  const double scale = size > 10000 ? size / 10000.0 : 1.0;
  // TextFont clamps the size, so size 20000 is measured at 10000 and doubled here.
  return {metrics.ascent() * scale, metrics.descent() * scale};
}

namespace {
// Compares whole names, ignoring case and outer spaces, so "Arial Narrow" does not pass for
// "Arial", whose widths it does not share.
bool NamedIn(const QString& fontName, std::initializer_list<const char*> names) {
  const QString name = fontName.trimmed();
  return std::any_of(names.begin(), names.end(),
                     [&](const char* n) { return name.compare(QLatin1String(n), Qt::CaseInsensitive) == 0; });
}

// Finds a word anywhere in the name, which is enough for a likeness but not for equal widths.
bool NameHas(const QString& fontName, std::initializer_list<const char*> words) {
  return std::any_of(words.begin(), words.end(),
                     [&](const char* w) { return fontName.contains(QLatin1String(w), Qt::CaseInsensitive); });
}
}  // namespace

TStandardFamily MetricStandardFamily(const QString& fontName) {
  if (NamedIn(fontName, {"Helvetica", "Arial", "Liberation Sans", "Nimbus Sans", "Nimbus Sans L", "Arimo",
                         "TeX Gyre Heros", "FreeSans"}))
    return TStandardFamily::Helvetica;
  if (NamedIn(fontName, {"Times", "Times New Roman", "Times-Roman", "Liberation Serif", "Nimbus Roman",
                         "Nimbus Roman No9 L", "Tinos", "TeX Gyre Termes", "FreeSerif"}))
    return TStandardFamily::Times;
  if (NamedIn(fontName, {"Courier", "Courier New", "Liberation Mono", "Nimbus Mono PS", "Nimbus Mono L", "Cousine",
                         "TeX Gyre Cursor", "FreeMono"}))
    return TStandardFamily::Courier;
  return TStandardFamily::None;
}

TStandardFamily NearestStandardFamily(const QString& fontName) {
  if (const TStandardFamily metric = MetricStandardFamily(fontName); metric != TStandardFamily::None) return metric;
  // The order of these tests decides names that hold several words: "DejaVu Sans Mono" must meet
  // Mono before Sans, and "MS Sans Serif" must meet Sans before Serif.
  if (NameHas(fontName, {"Mono", "Courier", "Consol", "Typewriter", "Code"})) return TStandardFamily::Courier;
  if (NameHas(fontName, {"Sans", "Grotesk", "Gothic"})) return TStandardFamily::Helvetica;
  if (NameHas(fontName,
              {"Serif", "Times", "Roman", "Georgia", "Gentium", "Garamond", "Cambria", "Palatino", "Book", "Century",
               "Baskerville", "Bodoni", "Caslon", "Cardo", "Charis", "Minion", "Didot", "Transliteration"}))
    return TStandardFamily::Times;
  // An unrecognised name such as "Verdana" ends here, so the result is never None.
  return TStandardFamily::Helvetica;
}

std::string StandardFontName(TStandardFamily family, int style) {
  static const char* const names[3][3] = {{"Helvetica", "Helvetica-Bold", "Helvetica-Oblique"},
                                          {"Times-Roman", "Times-Bold", "Times-Italic"},
                                          {"Courier", "Courier-Bold", "Courier-Oblique"}};
  const int row = family == TStandardFamily::Times ? 1 : family == TStandardFamily::Courier ? 2 : 0;
  // Styles without a face of their own use column 0, which also keeps any other number from
  // indexing outside the table. None shares Helvetica's row.
  return names[row][style == 1 || style == 2 ? style : 0];
}

const char* GenericFamily(const QString& fontName) {
  switch (NearestStandardFamily(fontName)) {
    case TStandardFamily::Times:
      return "serif";
    case TStandardFamily::Courier:
      return "monospace";
    default:
      return "sans-serif";
  }
}

namespace {
// The outline with its baseline at the origin, y down; fonts need a running application.
std::vector<QPolygonF> OutlineAtOrigin(const QString& text, const QString& fontName, int size, int style,
                                       double* ascent) {
  // Returns without writing to ascent, so a caller that passes it must have set a starting value.
  if (!QGuiApplication::instance() || size < 1) return {};
  const QFont font = TextFont(fontName, size, style);
  if (ascent) *ascent = QFontMetricsF(font).ascent();
  QPainterPath path;
  // As many letters as a metafile's text record holds: a damaged document's megabyte of text
  // must not become a gigabyte of outline.
  path.addText(QPointF(0, 0), font, text.left(30000));
  // Curves are flattened into straight segments, one polygon for each subpath.
  const QList<QPolygonF> polygons = path.toSubpathPolygons();
  return {polygons.begin(), polygons.end()};
}

// The callback places each point, letting the two page directions below share this loop.
template <typename Map>
std::vector<TOutlineContour> Contours(const std::vector<QPolygonF>& polygons, Map map) {
  std::vector<TOutlineContour> contours;
  for (const QPolygonF& polygon : polygons) {
    TOutlineContour contour;
    contour.reserve(static_cast<std::size_t>(polygon.size()));
    for (const QPointF& p : polygon) contour.push_back(map(p));
    // Fewer than three points enclose no area, so such a contour is dropped.
    if (contour.size() >= 3) contours.push_back(std::move(contour));
  }
  return contours;
}
}  // namespace

std::vector<TOutlineContour> TextOutlineContours(const QString& text, const QString& fontName, int size, int style,
                                                 double x, double baseline) {
  // Qt's y grows downwards and the page's upwards, hence the subtraction: a point 12 above the
  // baseline has y -12 and, with the baseline at 100, lands at 112.
  return Contours(OutlineAtOrigin(text, fontName, size, style, nullptr),
                  [&](QPointF p) { return std::pair(x + p.x(), baseline - p.y()); });
}

std::vector<TOutlineContour> TextOutlineContoursFromTop(const QString& text, const QString& fontName, int size,
                                                        int style, double x, double top) {
  double ascent = 0;
  const std::vector<QPolygonF> polygons = OutlineAtOrigin(text, fontName, size, style, &ascent);
  // Both directions agree here, so y is added: with top 20 and ascent 15 the baseline is at 35,
  // and a point with y -12 lands at 23.
  return Contours(polygons, [&](QPointF p) { return std::pair(x + p.x(), top + ascent + p.y()); });
}
