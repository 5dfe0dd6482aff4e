// The locale-free number text of every export: fixed-point with a short scientific fallback.
#pragma once

#include <string>

// Rounds to at most P significant digits and D decimals (half away from zero on the value's
// 18-digit decimal expansion); writes "1.235E004" when more than P integer digits remain,
// else the fixed form with exactly D decimals. Non-finite values are written as zero.
std::string FormatFixed(double value, int P, int D);

// As FormatFixed, but a value with more integer digits than P is written in the fixed form
// rounded to D decimals instead: coordinates keep their precision, and PDF, whose numbers
// have no exponent, stays readable.
std::string FormatFixedPlain(double value, int P, int D);

// Coordinates and sizes of the text exports: FormatFixedPlain(value, 4, 3).
std::string FormatCoord(double value);

// Appends FormatCoord(value) to out.
void AppendCoord(std::string& out, double value);
