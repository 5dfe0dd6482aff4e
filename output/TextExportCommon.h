// Small pieces shared by the SVG, EPS and PDF writers: colours, escaping, 8-bit text.
#pragma once

#include <QString>
#include <string>

#include "Types.h"

// "r, g, b" as whole numbers 0 to 255.
std::string ColorBytes(TAlphaColor c);
// "r g b" as fractions 0.000 to 1.000.
std::string ColorFractions(TAlphaColor c);
// UTF-8 text with &, <, >, " and ' escaped for XML.
std::string XmlEscaped(const QString& text);
// Windows-1252 bytes for a PostScript or PDF string literal: (, ) and \ escaped, control
// bytes written as octal escapes so that a string never spans lines.
std::string PostScriptString(const QString& text);
