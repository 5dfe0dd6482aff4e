// SVG 1.1 export: one element per polyline, polygon and text, in view coordinates.
#include <string>
#include <vector>

#include "AtomicFile.h"
#include "ExportInternals.h"
#include "Exports.h"
#include "FormatFixed.h"
#include "TextExportCommon.h"

namespace {

// Appends the points attribute's value and the element's end, and ends the line.
void EndWithPoints(TTextLines& doc, const std::vector<TPointF>& points) {
  for (std::size_t i = 0; i < points.size(); ++i) {
    if (i > 0) doc.Text += ' ';
    AppendCoord(doc.Text, points[i].x);
    doc.Text += ',';
    AppendCoord(doc.Text, points[i].y);
  }
  doc.Text += "\" />";
  doc.EndLine();
}

// The text's style as the screen draws it: bold, italic, underlined or struck out.
const char* StyleProperty(std::int32_t style) {
  switch (style) {
    case 1:
      return "; font-weight:bold";
    case 2:
      return "; font-style:italic";
    case 3:
      return "; text-decoration:underline";
    case 4:
      return "; text-decoration:line-through";
    default:
      return "";
  }
}

void AddSVGObject(const TDocument& engine, const TExportPlacement& placement, const TGroup& group, const TShape& o,
                  int LID, int ObjID, TTextLines& doc, std::vector<TPointF>& points) {
  const std::string id = std::to_string(LID) + "_" + std::to_string(ObjID);
  placement.Map(group, o, points);
  switch (o.Kind) {
    case TShapeKind::Polyline: {
      // Nothing to draw: no element, as the other exports write nothing for it either.
      if (points.empty()) break;
      const double sw = std::max(o.DrawnPenWidth(), 1.0);
      doc.Text += "<polyline id=\"" + id + "\" fill=\"none\" stroke=\"rgb(" + ColorBytes(o.Pen.Color) +
                  ")\" stroke-width=\"" + FormatFixedPlain(sw, 2, 3) + "\" points=\"";
      EndWithPoints(doc, points);
      break;
    }
    case TShapeKind::Polygon:
      if (points.empty()) break;
      // Filled only, by the even-odd rule, as on screen: a traced hole's zero-width bridge and
      // a ring that crosses itself leave their inside empty, and no outline crosses the fill.
      doc.Text +=
          "<polygon id=\"" + id + "\" fill=\"rgb(" + ColorBytes(o.Brush.Color) + ")\" fill-rule=\"evenodd\" points=\"";
      EndWithPoints(doc, points);
      break;
    case TShapeKind::Text:
      // A text without a vertex has no place to be written at.
      if (engine.IgnoreFontExport || points.empty()) break;
      // The baseline lies the font's ascent below the box top, as on screen; a reader without
      // the font takes one of the same kind.
      doc.push_back(
          "<text id=\"" + id + "\" x=\"" + FormatCoord(points[0].x) + "\" y=\"" +
          FormatCoord(static_cast<double>(points[0].y) + TextMetrics(o.Font.Name, o.Font.Size, o.Font.Style).Ascent) +
          "\" fill=\"rgb(" + ColorBytes(o.Brush.Color) + ")\" style=\"font-family:'" + XmlEscaped(o.Font.Name) + "', " +
          GenericFamily(o.Font.Name) + "; font-size:" + std::to_string(o.Font.Size) + "px" +
          StyleProperty(o.Font.Style) + "\">" + XmlEscaped(o.Text) + "</text>");
      break;
    case TShapeKind::None:
      break;
  }
}

}  // namespace

QByteArray SVGTextPlaced(const TDocument& engine, const TExportPlacement& placement) {
  // A selection's picture ends at the selection, not at the document's region.
  const TViewExtent extent = placement.Extent();
  const double w = placement.SelectionOnly() ? extent.MaxX + placement.Margin() : placement.OutputWidth();
  const double h = placement.SelectionOnly() ? extent.MaxY + placement.Margin() : placement.OutputHeight();
  TTextLines SVGdoc;
  SVGdoc.ReserveFor(engine.GetVertexCount(), engine.GetChunksCount());
  SVGdoc.push_back("<?xml version=\"1.0\" standalone=\"no\"?>");
  SVGdoc.push_back(
      "<!DOCTYPE svg PUBLIC \"-//W3C//DTD SVG 1.1//EN\" \"http://www.w3.org/Graphics/SVG/1.1/DTD/svg11.dtd\">");
  SVGdoc.push_back("<svg width=\"" + FormatCoord(w) + "px\" height=\"" + FormatCoord(h) +
                   "px\" xmlns=\"http://www.w3.org/2000/svg\" version=\"1.1\">");
  SVGdoc.push_back("<title>Created with Tessaro</title>");
  SVGdoc.push_back("<desc>Version 1</desc>");
  std::vector<TPointF> points;  // one buffer for every shape's points
  for (std::size_t g = 0; g < engine.Objects.size(); ++g) {
    const TGroup& group = *engine.Objects[g];
    if (!IsExported(placement, group)) continue;
    for (std::size_t i = 0; i < group.Objects.size(); ++i)
      AddSVGObject(engine, placement, group, *group.Objects[i], static_cast<int>(g), static_cast<int>(i), SVGdoc, points);
  }
  SVGdoc.push_back("</svg>");
  return SVGdoc.Bytes();
}

QByteArray SVGText(const TDocument& engine) {
  const TExportPlacement placement(engine);
  return SVGTextPlaced(engine, placement);
}

void SaveToSVG(TDocument& engine, const QString& aFile) {
  const TExportEnd end(engine);
  WriteFileAtomically(aFile, SVGText(engine), TLinkAtTarget::WriteThrough);
}
