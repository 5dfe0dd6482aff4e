// The drawing surface of the core: every picture (viewport, thumbnails, raster export) goes through it.
#pragma once

#include <QImage>
#include <QString>
#include <cstdint>
#include <span>

#include "Types.h"

enum class TCanvasFontStyle : std::uint8_t { Regular, Bold, Italic, Underline, StrikeOut };
enum class TTextAlign : std::uint8_t { Leading, Center, Trailing };

// Stroke, fill and font are state, as on the toolkits the documents were drawn with: a setter
// changes what the following operations use, and a caller may leave a setting as it was.
class TCanvas {
 public:
  virtual ~TCanvas() = default;

  void SetStrokeColor(TAlphaColor Color) { fStrokeColor = Color; }
  void SetStrokeThickness(double Thickness) { fStrokeThickness = Thickness; }
  void SetFillColor(TAlphaColor Color) { fFillColor = Color; }
  void SetFontSize(double Size) { fFontSize = Size; }
  void SetFontStyle(TCanvasFontStyle Style) { fFontStyle = Style; }
  void SetFontFamily(const QString& Family) { fFontFamily = Family; }
  // How opaque DrawImage paints, from 0 to 1.
  void SetImageOpacity(double Opacity) { fImageOpacity = Opacity; }
  // The part of the view that the canvas shows, in view pixels, for a screen: a document may leave
  // out what lies wholly outside it. Exports and printing set none and get every group.
  void SetVisibleRect(const TRectF& Visible) {
    fVisible = Visible;
    fHasVisible = true;
  }
  const TRectF* VisibleRect() const { return fHasVisible ? &fVisible : nullptr; }

  TAlphaColor StrokeColor() const { return fStrokeColor; }
  double StrokeThickness() const { return fStrokeThickness; }
  TAlphaColor FillColor() const { return fFillColor; }
  double FontSize() const { return fFontSize; }
  TCanvasFontStyle FontStyle() const { return fFontStyle; }
  const QString& FontFamily() const { return fFontFamily; }
  double ImageOpacity() const { return fImageOpacity; }

  virtual void BeginScene() {}
  virtual void EndScene() {}
  // An open path through the points with the stroke; the last point is not joined to the first.
  virtual void StrokePolyline(std::span<const TPointF> Points) = 0;
  // The closed polygon through the points with the fill colour and no outline (even-odd, so
  // that overlapping contours leave holes whichever way they turn).
  virtual void FillPolygon(std::span<const TPointF> Points) = 0;
  // A polygon of a small group on a screen's simplified frame, filled as FillPolygon fills it but
  // for a few levels of the edge pixels' shade, where the canvas knows a quicker way.
  virtual void FillSmallPolygon(std::span<const TPointF> Points) { FillPolygon(Points); }
  // Likewise a line of such a group, as StrokePolyline draws it.
  virtual void StrokeSmallPolyline(std::span<const TPointF> Points) { StrokePolyline(Points); }
  // Text in the fill colour and the font, laid into the rectangle.
  virtual void FillText(const TRectF& Rect, const QString& Text, bool WordWrap, TTextAlign Horizontal,
                        TTextAlign Vertical) = 0;
  // The rectangle's outline with the stroke, square corners.
  virtual void StrokeRect(const TRectF& Rect) = 0;
  virtual void FillRect(const TRectF& Rect) = 0;
  // A dashed outline of thickness 1 in the given colour; the stroke state is left unchanged.
  virtual void StrokeDashedRect(const TRectF& Rect, TAlphaColor Color) = 0;
  // The source rectangle of the image scaled into the destination rectangle, with the image
  // opacity.
  virtual void DrawImage(const QImage& Image, const TRectF& Source, const TRectF& Destination) = 0;

 private:
  TRectF fVisible;
  bool fHasVisible = false;
  TAlphaColor fStrokeColor = 0xff000000u;
  double fStrokeThickness = 1.0;
  TAlphaColor fFillColor = 0xff000000u;
  double fFontSize = 14;
  TCanvasFontStyle fFontStyle = TCanvasFontStyle::Regular;
  QString fFontFamily = QStringLiteral("Default");
  double fImageOpacity = 1;
};
