// Feeds any bytes to the MdC and Unicode hieroglyph parser, read as UTF-8 and as UTF-16, and lays
// out what it reads with made-up sign sizes. A fault must name a place inside the text, a text
// must write back as a tree, and every placed box must be finite.
#include <QHash>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "MdcParser.h"
#include "QuadratLayout.h"

namespace {

// A size per name, the same on every run: from a hash of the name; some names have none.
QSizeF MadeUpSize(const QString& name) {
  std::size_t h = qHash(name, 7);
  if (h % 7 == 0) return {};
  return {double(50 + h % 500), double(50 + (h / 500) % 500)};
}

QRectF MadeUpRoom(const QString& name, TInsertPlace place) {
  const std::size_t h = qHash(name, 11) + std::size_t(place);
  if (h % 5 == 0) return {};
  return {double(h % 3) / 4, double(h % 4) / 5, 0.25 + double(h % 2) / 4, 0.2};
}

bool Finite(const QRectF& r) {
  return std::isfinite(r.x()) && std::isfinite(r.y()) && std::isfinite(r.width()) && std::isfinite(r.height());
}

void Check(const QString& text) {
  TMdcError error;
  const TMdcText parsed = ParseMdc(text, error);
  if (error.IsError()) {
    if (error.Position > text.size() || !parsed.Items.empty() || error.Message.isEmpty()) std::abort();
    return;
  }
  for (const TMdcError& w : parsed.Warnings)
    if (w.Position < 0 || w.Position > text.size()) std::abort();
  MdcTreeText(parsed);
  {
    // Right to left in columns for texts of odd length, left to right in lines for the rest.
    const bool rtl = text.size() % 2;
    const TTextLayout layout = LayOutText(parsed, MadeUpSize, 450, {rtl, rtl}, MadeUpRoom);
    for (const TPlacedSign& s : layout.Signs)
      if (!Finite(s.Box)) std::abort();
    for (const TPlacedText& t : layout.Texts)
      if (!Finite(t.Box)) std::abort();
    for (const TPlacedMark& m : layout.Marks)
      if (!Finite(m.Box)) std::abort();
    for (const QRectF& d : layout.Damaged)
      if (!Finite(d)) std::abort();
    if (!layout.Bounds.isNull() && !Finite(layout.Bounds)) std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const char* bytes = reinterpret_cast<const char*>(data);
  Check(QString::fromUtf8(bytes, static_cast<qsizetype>(size)));
  std::vector<char16_t> units(size / 2);
  if (!units.empty()) std::memcpy(units.data(), data, units.size() * sizeof(char16_t));
  Check(QString::fromUtf16(units.data(), static_cast<qsizetype>(units.size())));
  return 0;
}
