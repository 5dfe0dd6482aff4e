// Encapsulated PostScript export: one paint sequence per object, y axis pointing up.
#include <string>
#include <vector>

#include "AtomicFile.h"
#include "ExportPlacement.h"
#include "Exports.h"
#include "FormatFixed.h"
#include "TextExportCommon.h"

namespace {

// A PostScript name token: spaces become "-", and so does every character that would end
// the name or leave printable ASCII.
std::string PostScriptFontName(const QString& name) {
  std::string out;
  for (const QChar ch : name) {
    const char16_t u = ch.unicode();
    const bool delimiter = u <= 0x20 || u >= 0x7f || QStringLiteral("()<>[]{}/%").contains(ch);
    out += delimiter ? '-' : static_cast<char>(u);
  }
  return out;
}

std::string Point(const TPointF& p) { return FormatCoord(p.x) + " " + FormatCoord(p.y); }

void AddPath(std::vector<std::string>& doc) {
  doc.push_back(Point(ViewPoints[0]) + " moveto");
  for (std::size_t i = 1; i < ViewPoints.size(); ++i) doc.push_back(Point(ViewPoints[i]) + " lineto");
}

void AddEPSObject(const TVectorEngine& engine, const TObject2D& o, std::vector<std::string>& doc) {
  o.WorldSpaceToViewSpace();
  // An object without vertices has no path and no place; it paints nothing.
  if (ViewPoints.empty()) return;
  switch (o.Kind) {
    case TKind::Pl:
      doc.push_back(ColorFractions(o.Pen.Color) + " setrgbcolor");
      doc.push_back(FormatFixedPlain(o.Pen.Width < 1 ? 1.0 : o.Pen.Width, 2, 3) + " setlinewidth");
      AddPath(doc);
      doc.push_back("stroke newpath");
      break;
    case TKind::Pg:
      doc.push_back(ColorFractions(o.Brush.Color) + " setrgbcolor");
      AddPath(doc);
      doc.push_back("closepath fill newpath");
      break;
    case TKind::Tx: {
      if (engine.IgnoreFontExport) break;
      const std::string size = std::to_string(o.Font.Size);
      doc.push_back(ColorFractions(o.Brush.Color) + " setrgbcolor");
      doc.push_back(FormatCoord(ViewPoints[0].x) + " " +
                    FormatCoord(static_cast<double>(ViewPoints[0].y) - o.Font.Size) + " moveto");
      doc.push_back("/" + PostScriptFontName(o.Font.Name) + " findfont " + size + " scalefont setfont");
      doc.push_back("(" + PostScriptString(o.Text) + ") show");
      break;
    }
    case TKind::nl:
      break;
  }
}

}  // namespace

QByteArray EPSText(TVectorEngine& engine) {
  TExportPlacement placement(engine);
  TVerticalFlip flip(engine);
  std::vector<std::string> SVGdoc;
  SVGdoc.push_back("%!PS-Adobe-3.0 EPSF-3.0");
  SVGdoc.push_back("%%Title: Tessaro document");
  SVGdoc.push_back("%%Creator: Tessaro");
  SVGdoc.push_back("%%BoundingBox: 0 0 " + FormatCoord(placement.OutputWidth()) + " " +
                   FormatCoord(placement.OutputHeight()));
  SVGdoc.push_back("%%EndComments");
  for (const auto& g : engine.Objects)
    for (const auto& o : g->Objects) AddEPSObject(engine, *o, SVGdoc);
  return JoinLines(SVGdoc);
}

void SaveToEPS(TVectorEngine& engine, const QString& aFile) { WriteFileAtomically(aFile, EPSText(engine)); }
