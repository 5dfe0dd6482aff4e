// Printing the document at 100 view pixels per inch, and the millimetre preview of the page.
#pragma once

#include <QList>
#include <vector>

#include "Types.h"

class QPrinter;
class TCanvas;
class TShape;
struct TViewTransform;
class TDocument;

// One object at its mapped view points, each point taken to (X * ScaleX + ShiftX,
// Y * ScaleY + ShiftY), drawn with the given stroke thickness.
void DrawPlacedObject(const TShape& Obj, std::vector<TPointF> points, TCanvas& aCanvas, double ScaleX, double ScaleY,
                      double ShiftX, double ShiftY, double StrokeThickness);

// One view pixel on paper at the fixed print scale of 100 view pixels per inch.
constexpr double kMillimetresPerViewPixel = 0.254;

// The page preview in millimetre units: the red margin frame and the drawing, placed as an export
// places it, each view pixel MillimetresPerViewPixel long. Draws nothing without a group.
void DrawPrintPreview(TDocument& Engine, TCanvas& aCanvas, double BorderX, double BorderY, double aWidth,
                      double aHeight, double MillimetresPerViewPixel = kMillimetresPerViewPixel);

// The length of a view pixel on paper at which the whole drawing, with its pen margin, fills the
// paper of aWidth by aHeight millimetres inside the margins (the left and top margins are kept on
// the right and at the bottom too); 0 without a drawing or without room.
double FitToPageScale(const TDocument& Engine, double BorderX, double BorderY, double aWidth, double aHeight);

// The resolution closest to 300 dpi among the printer's; 300 when it names none.
int ClosestResolution(const QList<int>& Supported);

// Prints the whole document on one page of the printer, its top-left corner moved by (BorderX,
// BorderY) world units from the printable page's corner, each view pixel MillimetresPerViewPixel
// long. Throws std::runtime_error when the printer cannot start. The document is not changed.
void PrintDocument(const TDocument& Engine, QPrinter& Printer, double BorderX, double BorderY,
                   double MillimetresPerViewPixel = kMillimetresPerViewPixel);
