// Library and document bytes written by hand from the file layout, for the fixtures.
#pragma once

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <cstring>

class TBytes {
 public:
  TBytes& U8(std::uint8_t v) { return Raw(&v, 1); }
  TBytes& I32(std::int32_t v) { return Raw(&v, 4); }
  TBytes& U32(std::uint32_t v) { return Raw(&v, 4); }
  TBytes& I64(std::int64_t v) { return Raw(&v, 8); }
  TBytes& F64(double v) { return Raw(&v, 8); }
  TBytes& Zeros(int n) { return Raw(QByteArray(n, '\0').constData(), n); }
  // A length byte, the 8-bit text and zeros up to the field's size.
  TBytes& FixedText(const char* text, int fieldSize) {
    const int n = static_cast<int>(std::strlen(text));
    U8(static_cast<std::uint8_t>(n));
    Raw(text, n);
    return Zeros(fieldSize - 1 - n);
  }
  TBytes& Utf16(const QString& s) {
    I32(static_cast<std::int32_t>(s.size()));
    return Raw(s.utf16(), static_cast<int>(s.size()) * 2);
  }
  TBytes& Append(const QByteArray& b) {
    Data.append(b);
    return *this;
  }
  TBytes& Raw(const void* p, int n) {
    Data.append(static_cast<const char*>(p), n);
    return *this;
  }
  QByteArray Data;
};

// One sign: a document of one group holding one filled triangle reaching (x, y).
inline QByteArray SignStream(const char* name, const char* category, double x, double y) {
  TBytes b;
  b.U8(7).Raw("Tessaro", 7).Zeros(4).I32(1).FixedText(name, 51).FixedText(category, 101).I32(1).Zeros(4);
  b.F64(1.0).I32(0).I32(0);
  b.I32(1).I32(1);                  // group header: version 1, one object
  b.I64(1 + 4 + 3 * 32 + 4 + 24 + 8 + 12 + 4 + 14);  // the object record's size
  b.U8(1).I32(3);                   // a polygon of three vertices
  const double v[3][2] = {{0, 0}, {x, 0}, {0, y}};
  for (const auto& p : v) b.F64(p[0]).F64(p[1]).F64(0).Zeros(8);
  b.I32(0);                                            // no text
  b.U32(0xff000000u).Zeros(4).F64(0).I32(1).Zeros(4);  // pen
  b.U32(0xff000000u).I32(1);                           // brush
  b.U32(0xff000000u).I32(14).I32(0).Utf16(QStringLiteral("Default"));
  return b.Data;
}

inline QByteArray LibraryHead(std::int32_t themes, std::int32_t count, std::int32_t version = 1) {
  TBytes b;
  b.U8(6).Raw("TsdLib", 6).Zeros(5).I32(version).I32(themes).I32(count);
  return b.Data;
}

inline QByteArray SignRecord(const QByteArray& stream) {
  TBytes b;
  b.I64(stream.size()).Append(stream);
  return b.Data;
}
