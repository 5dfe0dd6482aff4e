/*
 * Converts text between QString and one-byte Windows-1252 through a single table for 0x80..0x9F,
 * searched by value when encoding and indexed by byte when decoding.
 */
#include "Win1252.h"

#include <QList>

namespace {
// Code points of the bytes 0x80..0x9F; 0 marks the five undefined bytes.
constexpr char16_t kHigh[32] = {0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
                                0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

char ToByte(char32_t c) {
  if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) return static_cast<char>(c);
  // The index found gives the byte: U+201A sits at index 2 and becomes 0x82.
  for (int i = 0; i < 32; ++i)
    if (kHigh[i] != 0 && kHigh[i] == c) return static_cast<char>(0x80 + i);
  return '?';
}
}  // namespace

std::string ToWin1252(const QString& text) {
  std::string out;
  out.reserve(static_cast<std::size_t>(text.size()));
  // Going through UCS-4 joins surrogate pairs, so an emoji yields one '?' rather than two.
  for (char32_t c : text.toUcs4()) out.push_back(ToByte(c));
  return out;
}

QString FromWin1252(const char* bytes, std::size_t length) {
  QString out;
  out.reserve(static_cast<qsizetype>(length));
  for (std::size_t i = 0; i < length; ++i) {
    // Where plain char is signed, 0x80 and above would be negative and miss the range test below.
    const auto b = static_cast<unsigned char>(bytes[i]);
    // Undefined bytes map to the C1 control of the same value, as Windows does.
    const char16_t c = (b >= 0x80 && b < 0xA0 && kHigh[b - 0x80] != 0) ? kHigh[b - 0x80] : char16_t(b);
    out.append(QChar(c));
  }
  return out;
}

QString FromWin1252(const std::string& bytes) { return FromWin1252(bytes.data(), bytes.size()); }
