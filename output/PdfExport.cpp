// One-page PDF 1.4 export: path operators in one content stream, texts in the standard fonts or
// as outlines. One drawing unit is 1/96 inch, as in every other export: the page is given in
// points, and the content is scaled by 72/96 into it.
#include <QFontInfo>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <algorithm>
#include <stdexcept>
#include <string>
#include <vector>

#include "AtomicFile.h"
#include "ExportPlacement.h"
#include "Exports.h"
#include "FormatFixed.h"
#include "TextExportCommon.h"

namespace {

// A text object gets a font, and is written as PDF text, when font export is on, it has a place
// and the standard fonts' encoding holds its letters; other texts are outlines only.
bool IsWrittenText(const TDocument& engine, const TShape& o) {
  return !engine.IgnoreFontExport && o.Kind == TShapeKind::Text && !o.Vertices.empty() && FitsWin1252(o.Text);
}

// A text in a font whose widths a standard font shares is set in that font, which every reader
// has; any other is drawn as its own font's outlines, so that it looks as on screen.
bool IsSetInStandardFont(const TShape& o) { return MetricStandardFamily(o.Font.Name) != TStandardFamily::None; }

std::string BaseFont(const TShape& o) {
  return "/BaseFont /" + StandardFontName(NearestStandardFamily(o.Font.Name), o.Font.Style);
}

void AddPathLine(TTextLines& doc, const std::vector<TPointF>& points, const char* paint) {
  std::string& s = doc.Text;
  for (std::size_t i = 0; i < points.size(); ++i) {
    if (i > 0) s += ' ';
    AppendCoord(s, points[i].x);
    s += ' ';
    AppendCoord(s, points[i].y);
    s += i == 0 ? " m" : " l";
  }
  s += ' ';
  s += paint;
  doc.EndLine();
}

// The horizontal scale, in per cent, that stretches the standard font's letters to the width the
// text's own font gives them, so that a search's highlight covers the drawn letters; 100 where
// no font of the standard font's widths is at hand to measure it.
double StandardFontStretch(const TShape& o) {
  if (!QGuiApplication::instance()) return 100;  // fonts need a running application
  static const char* const sameWidths[] = {"Liberation Sans", "Liberation Serif", "Liberation Mono"};
  const TStandardFamily family = NearestStandardFamily(o.Font.Name);
  const int row = family == TStandardFamily::Times ? 1 : family == TStandardFamily::Courier ? 2 : 0;
  const QFont standard = TextFont(QString::fromLatin1(sameWidths[row]), o.Font.Size, o.Font.Style);
  if (QFontInfo(standard).family() != QLatin1String(sameWidths[row])) return 100;
  const double own = QFontMetricsF(TextFont(o.Font.Name, o.Font.Size, o.Font.Style)).horizontalAdvance(o.Text);
  const double theirs = QFontMetricsF(standard).horizontalAdvance(o.Text);
  return own > 0 && theirs > 0 ? std::clamp(100.0 * own / theirs, 10.0, 1000.0) : 100;
}

// font counts the texts written with a font so far: each gets the next font resource.
void AddPDFObject(const TDocument& engine, const TExportPlacement& placement, const TGroup& group, const TShape& o,
                  int& font, TTextLines& tmpdoc, std::vector<TPointF>& points) {
  placement.Map(group, o, points);
  // An object without vertices has no path and no place; it paints nothing.
  if (points.empty()) return;
  switch (o.Kind) {
    case TShapeKind::Polyline:
      tmpdoc.push_back(ColorFractions(o.Pen.Color) + " RG");
      tmpdoc.push_back(FormatFixedPlain(o.DrawnPenWidth(), 2, 3) + " w");
      AddPathLine(tmpdoc, points, "S");
      break;
    case TShapeKind::Polygon:
      // Filled only, by the even-odd rule, as on screen and in every other export.
      tmpdoc.push_back(ColorFractions(o.Brush.Color) + " rg");
      AddPathLine(tmpdoc, points, "f*");
      break;
    case TShapeKind::Text: {
      if (engine.IgnoreFontExport) break;
      const std::string size = std::to_string(o.Font.Size);
      // Text is painted with the fill colour: set it, or the text takes the colour of the object before.
      tmpdoc.push_back(ColorFractions(o.Brush.Color) + " rg");
      // The baseline lies the font's ascent below the box top, as on screen (y grows upwards here).
      const double x = points[0].x;
      const double baseline =
          static_cast<double>(points[0].y) - TextMetrics(o.Font.Name, o.Font.Size, o.Font.Style).Ascent;
      const bool written = IsWrittenText(engine, o);
      const std::string fontName = written ? "F" + std::to_string(++font) : std::string();
      if (written && IsSetInStandardFont(o)) {
        tmpdoc.push_back("/" + fontName + " " + size + " Tf");
        tmpdoc.push_back("BT");
        tmpdoc.push_back(FormatCoord(x) + " " + FormatCoord(baseline) + " Td");
        tmpdoc.push_back("(" + PostScriptString(o.Text) + ") Tj");
        tmpdoc.push_back("ET");
        break;
      }
      // The letters are the outlines of the text's own font; glyphs are filled by the non-zero rule.
      AppendOutlinePath(tmpdoc, TextOutlineContours(o.Text, o.Font.Name, o.Font.Size, o.Font.Style, x, baseline), " m",
                        " l", "h", "f");
      if (!written) break;
      // Over the outlines lies the same text, invisible, so that it can still be found and copied.
      tmpdoc.Add({"q", "/" + fontName + " " + size + " Tf", "BT", "3 Tr",
                  FormatFixedPlain(StandardFontStretch(o), 2, 3) + " Tz",
                  FormatCoord(x) + " " + FormatCoord(baseline) + " Td", "(" + PostScriptString(o.Text) + ") Tj", "ET",
                  "Q"});
      break;
    }
    case TShapeKind::None:
      break;
  }
}

std::string TenDigits(std::size_t n) {
  std::string s = std::to_string(n);
  if (s.size() > 10) throw std::length_error("the PDF file grows beyond the reach of its cross-reference table");
  return std::string(10 - s.size(), '0') + s;
}

}  // namespace

int PDFTextCount(const TDocument& engine) {
  int n = 0;
  for (const auto& g : engine.Objects)
    for (const auto& o : g->Objects)
      if (IsWrittenText(engine, *o)) ++n;
  return n;
}

QByteArray PDFText(const TDocument& engine) {
  const TExportPlacement upright(engine);
  const double width = upright.OutputWidth(), height = upright.OutputHeight();
  const TExportPlacement placement = upright.Flipped(height);
  const int T = PDFTextCount(engine);
  auto num = [](int v) { return std::to_string(v); };

  std::vector<std::string> SVGdoc;
  SVGdoc.push_back("%PDF-1.4");
  SVGdoc.insert(SVGdoc.end(), {"1 0 obj", "<</Producer (Created by Tessaro) >>", "endobj"});
  SVGdoc.insert(SVGdoc.end(), {"2 0 obj", "<</Type /Catalog /Pages 3 0 R >>", "endobj"});
  SVGdoc.insert(SVGdoc.end(), {"3 0 obj", "<</Type /Pages",
                               "/MediaBox [0 0 " + FormatCoord(width * PointsPerUnit) + " " +
                                   FormatCoord(height * PointsPerUnit) + "]"});
  if (T > 0) {
    SVGdoc.insert(SVGdoc.end(), {"/Resources <<", "/Font <<"});
    for (int i = 1; i <= T; ++i) SVGdoc.push_back("/F" + num(i) + " " + num(i + 3) + " 0 R");
    SVGdoc.insert(SVGdoc.end(), {">>", "/ProcSet [/PDF /Text]", ">>"});
  }
  SVGdoc.insert(SVGdoc.end(), {"/Kids [" + num(T + 4) + " 0 R]", "/Count 1", ">>", "endobj"});
  int font = 0;
  for (const auto& g : engine.Objects)
    for (const auto& o : g->Objects) {
      if (!IsWrittenText(engine, *o)) continue;
      ++font;
      SVGdoc.insert(SVGdoc.end(), {num(font + 3) + " 0 obj", "<<", "/Type /Font", "/Subtype /Type1", BaseFont(*o),
                                   "/Encoding /WinAnsiEncoding", ">>", "endobj"});
    }
  SVGdoc.insert(SVGdoc.end(), {num(T + 4) + " 0 obj", "<< /Type /Page", "   /Parent 3 0 R",
                               "   /Contents " + num(T + 5) + " 0 R", ">>", "endobj"});
  SVGdoc.push_back(num(T + 5) + " 0 obj");
  TTextLines tmpdoc;
  tmpdoc.ReserveFor(engine.GetVertexCount(), engine.GetChunksCount());
  const std::string scale = FormatFixedPlain(PointsPerUnit, 2, 3);
  tmpdoc.push_back(scale + " 0 0 " + scale + " 0 0 cm");
  int written = 0;
  std::vector<TPointF> points;  // one buffer for every shape's points
  for (const auto& g : engine.Objects)
    for (const auto& o : g->Objects) AddPDFObject(engine, placement, *g, *o, written, tmpdoc, points);
  SVGdoc.push_back("<< /Length " + std::to_string(tmpdoc.Text.size()) + ">>");
  SVGdoc.push_back("stream");

  // Offsets of the "{k} 0 obj" lines, found by walking the lines from the top; every object's
  // first line lies before the content stream.
  std::vector<std::string> table = {"xref", "0 " + num(T + 6), "0000000000 65535 f"};
  std::size_t offset = 0;
  int next = 1;
  for (const std::string& line : SVGdoc) {
    if (next <= T + 5 && line == num(next) + " 0 obj") {
      table.push_back(TenDigits(offset) + " 00000 n");
      ++next;
    }
    offset += line.size() + 2;
  }
  const std::vector<std::string> tail = {"endstream", "endobj"};
  const std::size_t xrefPosition = offset + tmpdoc.Text.size() + JoinLines(tail).size();
  table.insert(table.end(), {"trailer", "<< /Size " + num(T + 6), "   /Info 1 0 R", "   /Root 2 0 R", ">>", "startxref",
                             std::to_string(xrefPosition), "%%EOF"});
  QByteArray out = JoinLines(SVGdoc);
  out.reserve(out.size() + static_cast<qsizetype>(tmpdoc.Text.size()) + 4096);
  out.append(tmpdoc.Text.data(), static_cast<qsizetype>(tmpdoc.Text.size()));
  out.append(JoinLines(tail));
  out.append(JoinLines(table));
  return out;
}

void SaveToPDF(TDocument& engine, const QString& aFile) {
  const TExportEnd end(engine);
  WriteFileAtomically(aFile, PDFText(engine), TLinkAtTarget::WriteThrough);
}
