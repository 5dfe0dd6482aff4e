// Encapsulated PostScript export: one paint sequence per object, y axis pointing up, one drawing
// unit 1/96 inch.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "AtomicFile.h"
#include "ExportPlacement.h"
#include "Exports.h"
#include "FormatFixed.h"
#include "TextExportCommon.h"

namespace {

// A bounding box's whole points, rounded up so that the box holds the drawing; a page too large
// for any reader stays a plain number.
long long WholePoints(double points) {
  return points > 0 ? static_cast<long long>(std::ceil(std::min(points, 1e15))) : 0;
}

void AddPointLine(TTextLines& doc, const TPointF& p, const char* op) {
  AppendCoord(doc.Text, p.x);
  doc.Text += ' ';
  AppendCoord(doc.Text, p.y);
  doc.Text += op;
  doc.EndLine();
}

void AddPath(TTextLines& doc, const std::vector<TPointF>& points) {
  AddPointLine(doc, points[0], " moveto");
  for (std::size_t i = 1; i < points.size(); ++i) AddPointLine(doc, points[i], " lineto");
}

void AddEPSObject(const TDocument& engine, const TExportPlacement& placement, const TGroup& group, const TShape& o,
                  TTextLines& doc, std::vector<TPointF>& points) {
  placement.Map(group, o, points);
  // An object without vertices has no path and no place; it paints nothing.
  if (points.empty()) return;
  switch (o.Kind) {
    case TShapeKind::Polyline:
      doc.push_back(ColorFractions(o.Pen.Color) + " setrgbcolor");
      doc.push_back(FormatFixedPlain(std::max(o.DrawnPenWidth(), 1.0), 2, 3) + " setlinewidth");
      AddPath(doc, points);
      doc.push_back("stroke newpath");
      break;
    case TShapeKind::Polygon:
      doc.push_back(ColorFractions(o.Brush.Color) + " setrgbcolor");
      AddPath(doc, points);
      // Filled only, by the even-odd rule, as on screen and in every other export.
      doc.push_back("closepath eofill newpath");
      break;
    case TShapeKind::Text: {
      if (engine.IgnoreFontExport) break;
      doc.push_back(ColorFractions(o.Brush.Color) + " setrgbcolor");
      // The baseline lies the font's ascent below the box top, as on screen (y grows upwards here).
      const double x = points[0].x;
      const double baseline =
          static_cast<double>(points[0].y) - TextMetrics(o.Font.Name, o.Font.Size, o.Font.Style).Ascent;
      const TStandardFamily family = MetricStandardFamily(o.Font.Name);
      if (family != TStandardFamily::None && FitsWin1252(o.Text)) {
        // A standard font of the same widths, which every PostScript reader has.
        doc.push_back(FormatCoord(x) + " " + FormatCoord(baseline) + " moveto");
        doc.push_back("/" + StandardFontName(family, o.Font.Style) + " findfont " + std::to_string(o.Font.Size) +
                      " scalefont setfont");
        doc.push_back("(" + PostScriptString(o.Text) + ") show");
        break;
      }
      // Any other font, or letters such as ꜣ and ḥ that the standard fonts lack: the outlines of the
      // text's own font, which no reader needs to have. Glyphs fill by the non-zero rule.
      AppendOutlinePath(doc, TextOutlineContours(o.Text, o.Font.Name, o.Font.Size, o.Font.Style, x, baseline),
                        " moveto", " lineto", "closepath", "fill newpath");
      break;
    }
    case TShapeKind::None:
      break;
  }
}

// PostScript fonts read their strings in their own encoding; texts are written in Windows-1252,
// so a short prolog gives every font looked up afterwards the Windows-1252 glyph names.
void AddWin1252Prolog(TTextLines& doc) {
  doc.Add({"%%BeginProlog", "/TessaroEncoding ISOLatin1Encoding 256 array copy def",
           "TessaroEncoding 39 /quotesingle put TessaroEncoding 45 /hyphen put TessaroEncoding 96 /grave put",
           "[128 /Euro 130 /quotesinglbase 131 /florin 132 /quotedblbase 133 /ellipsis 134 /dagger",
           " 135 /daggerdbl 136 /circumflex 137 /perthousand 138 /Scaron 139 /guilsinglleft 140 /OE",
           " 142 /Zcaron 145 /quoteleft 146 /quoteright 147 /quotedblleft 148 /quotedblright 149 /bullet",
           " 150 /endash 151 /emdash 152 /tilde 153 /trademark 154 /scaron 155 /guilsinglright 156 /oe",
           " 158 /zcaron 159 /Ydieresis]", "aload length 2 idiv { TessaroEncoding 3 1 roll put } repeat",
           "/findfont { //findfont exec dup length dict begin",
           " { 1 index /FID ne { def } { pop pop } ifelse } forall",
           " /Encoding TessaroEncoding def currentdict end /TessaroFont exch definefont } bind def", "%%EndProlog"});
}

}  // namespace

QByteArray EPSText(const TDocument& engine) {
  const TExportPlacement upright(engine);
  const double width = upright.OutputWidth(), height = upright.OutputHeight();
  const TExportPlacement placement = upright.Flipped(height);
  TTextLines SVGdoc;
  SVGdoc.ReserveFor(engine.GetVertexCount(), engine.GetChunksCount());
  SVGdoc.push_back("%!PS-Adobe-3.0 EPSF-3.0");
  SVGdoc.push_back("%%Title: Tessaro document");
  SVGdoc.push_back("%%Creator: Tessaro");
  // One drawing unit is 1/96 inch: the box is in points, whole ones as readers expect, and
  // exact beside them.
  const double w = width * PointsPerUnit, h = height * PointsPerUnit;
  SVGdoc.push_back("%%BoundingBox: 0 0 " + std::to_string(WholePoints(w)) + " " + std::to_string(WholePoints(h)));
  SVGdoc.push_back("%%HiResBoundingBox: 0 0 " + FormatCoord(w) + " " + FormatCoord(h));
  SVGdoc.push_back("%%EndComments");
  const bool texts =
      !engine.IgnoreFontExport && std::any_of(engine.Objects.begin(), engine.Objects.end(), [](const auto& g) {
        return std::any_of(g->Objects.begin(), g->Objects.end(),
                           [](const auto& o) { return o->Kind == TShapeKind::Text && !o->Vertices.empty(); });
      });
  if (texts) AddWin1252Prolog(SVGdoc);
  const std::string scale = FormatFixedPlain(PointsPerUnit, 2, 3);
  SVGdoc.push_back(scale + " " + scale + " scale");
  std::vector<TPointF> points;  // one buffer for every shape's points
  for (const auto& g : engine.Objects)
    for (const auto& o : g->Objects) AddEPSObject(engine, placement, *g, *o, SVGdoc, points);
  return SVGdoc.Bytes();
}

void SaveToEPS(TDocument& engine, const QString& aFile) {
  const TExportEnd end(engine);
  WriteFileAtomically(aFile, EPSText(engine), TLinkAtTarget::WriteThrough);
}
