// Converter between Unicode text and the 8-bit Windows-1252 code page of the header texts.
#pragma once

#include <QString>
#include <string>

// Characters that Windows-1252 cannot represent become '?'.
std::string ToWin1252(const QString& text);
QString FromWin1252(const std::string& bytes);
QString FromWin1252(const char* bytes, std::size_t length);
