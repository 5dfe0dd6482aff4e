// EMF and placeable WMF pictures of the placed drawing, recorded with libUEMF.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

extern "C" {
#include <uemf.h>
#include <uwmf.h>
}

#include <QFont>
#include <QFontMetricsF>

#include "ExportInternals.h"
#include "TextExportCommon.h"
#include "Win1252.h"

namespace {

constexpr int WmfLimit = 32000;  // WMF coordinates are signed 16-bit
constexpr U_RECTL NoBounds{0, 0, -1, -1};

U_COLORREF Opaque(TAlphaColor c) { return colorref3_set((c >> 16) & 0xff, (c >> 8) & 0xff, c & 0xff); }

int FontWeight(std::int32_t style) { return style == 1 ? U_FW_BOLD : U_FW_NORMAL; }

// Collects EMF records; each record is freed once it is copied.
class TEmfRecorder {
 public:
  TEmfRecorder() {
    if (emf_htable_create(128, 128, &fHandles) != 0) throw std::bad_alloc();
  }
  ~TEmfRecorder() { emf_htable_free(&fHandles); }
  TEmfRecorder(const TEmfRecorder&) = delete;
  TEmfRecorder& operator=(const TEmfRecorder&) = delete;

  void Add(char* record) {
    if (!record) throw std::bad_alloc();
    const auto* r = reinterpret_cast<const U_EMR*>(record);
    fBytes.append(record, static_cast<qsizetype>(r->nSize));
    ++fRecords;
    std::free(record);
  }
  EMFHANDLES* Handles() { return fHandles; }

  QByteArray Finish() {
    EMFTRACK track{};
    Add(U_EMREOF_set(0, nullptr, &track));
    auto* header = reinterpret_cast<U_EMRHEADER*>(fBytes.data());
    header->nBytes = static_cast<uint32_t>(fBytes.size());
    header->nRecords = fRecords;
    header->nHandles = static_cast<uint16_t>(fHandles->peak + 1);
    header->nPalEntries = 0;
    return fBytes;
  }

 private:
  EMFHANDLES* fHandles = nullptr;
  QByteArray fBytes;
  uint32_t fRecords = 0;
};

// Collects WMF records after the placeable header and the metafile header.
class TWmfRecorder {
 public:
  TWmfRecorder() {
    if (wmf_htable_create(128, 128, &fHandles) != 0) throw std::bad_alloc();
  }
  ~TWmfRecorder() { wmf_htable_free(&fHandles); }
  TWmfRecorder(const TWmfRecorder&) = delete;
  TWmfRecorder& operator=(const TWmfRecorder&) = delete;

  void Header(char* record) {
    if (!record) throw std::bad_alloc();
    fBytes.append(record, U_SIZE_WMRPLACEABLE + U_SIZE_WMRHEADER);
    std::free(record);
  }
  void Add(char* record) {
    if (!record) throw std::bad_alloc();
    const auto* r = reinterpret_cast<const U_METARECORD*>(record);
    const uint32_t words = r->Size16_4[0] | (static_cast<uint32_t>(r->Size16_4[1]) << 16);
    fBytes.append(record, static_cast<qsizetype>(words) * 2);
    fMaxWords = std::max(fMaxWords, words);
    std::free(record);
  }
  WMFHANDLES* Handles() { return fHandles; }

  QByteArray Finish() {
    Add(U_WMREOF_set());
    // The header counts the words after the placeable header, the objects and the largest record.
    const uint32_t words = static_cast<uint32_t>((fBytes.size() - U_SIZE_WMRPLACEABLE) / 2);
    char* h = fBytes.data() + U_SIZE_WMRPLACEABLE;
    const uint16_t sizew[2] = {static_cast<uint16_t>(words & 0xffff), static_cast<uint16_t>(words >> 16)};
    std::memcpy(h + offsetof(U_WMRHEADER, Sizew), sizew, sizeof sizew);
    const auto objects = static_cast<uint16_t>(fHandles->peak);
    std::memcpy(h + offsetof(U_WMRHEADER, nObjects), &objects, sizeof objects);
    std::memcpy(h + offsetof(U_WMRHEADER, maxSize), &fMaxWords, sizeof fMaxWords);
    return fBytes;
  }

 private:
  WMFHANDLES* fHandles = nullptr;
  QByteArray fBytes;
  uint32_t fMaxWords = 0;
};

template <typename T>
T ClampedRound(double v, double lo, double hi) {
  return static_cast<T>(std::clamp(std::nearbyint(std::isfinite(v) ? v : 0.0), lo, hi));
}

// EMF keeps whole pixels: readers such as emf2svg leave pen widths unscaled by a mapping
// mode, so a finer logical grid would thicken every line.
std::vector<U_POINTL> EmfPoints(const std::vector<TPointF>& points, U_RECTL& bounds) {
  std::vector<U_POINTL> pts(points.size());
  for (std::size_t i = 0; i < points.size(); ++i)
    pts[i] = point32_set(RoundToInt(points[i].x), RoundToInt(points[i].y));
  bounds = U_RECTL{pts[0].x, pts[0].y, pts[0].x, pts[0].y};
  for (const U_POINTL& p : pts) {
    bounds.left = std::min(bounds.left, p.x);
    bounds.top = std::min(bounds.top, p.y);
    bounds.right = std::max(bounds.right, p.x);
    bounds.bottom = std::max(bounds.bottom, p.y);
  }
  return pts;
}

// The advance of every UTF-16 unit of the text in logical units (view pixels), from the
// font's own metrics at the exported size; viewers place each letter by these. Each advance is
// the rounded running width minus the one before it, so rounding never accumulates along a line.
std::vector<uint32_t> TextAdvances(const TShape& o, int32_t height) {
  const QString& text = o.Text;
  std::vector<uint32_t> dx(static_cast<std::size_t>(text.size()), 0);
  if (height <= 0 || text.isEmpty()) return dx;
  // The font engines do not take absurd sizes; beyond this the widths grow in proportion.
  constexpr int MetricsSize = 4096;
  QFont font(o.Font.Name);
  font.setPixelSize(std::min<int32_t>(height, MetricsSize));
  font.setBold(o.Font.Style == 1);
  font.setItalic(o.Font.Style == 2);
  font.setUnderline(o.Font.Style == 3);
  font.setStrikeOut(o.Font.Style == 4);
  font.setKerning(false);
  const QFontMetricsF metrics(font);
  const double scale = height > MetricsSize ? double(height) / MetricsSize : 1.0;
  double pen = 0;
  int64_t placed = 0;
  for (qsizetype i = 0; i < text.size(); ++i) {
    // A surrogate pair is one letter: its advance goes to the first unit, the second gets none.
    const bool pair = text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate();
    pen += metrics.horizontalAdvance(text.mid(i, pair ? 2 : 1)) * scale;
    const auto next = static_cast<int64_t>(std::llround(std::clamp(pen, 0.0, 4e9)));
    dx[static_cast<std::size_t>(i)] = static_cast<uint32_t>(std::clamp<int64_t>(next - placed, 0, UINT32_MAX));
    placed = next;
    if (pair) ++i;
  }
  return dx;
}

void DrawEmfObject(const TDocument& engine, const TExportPlacement& placement, const TGroup& group, const TShape& o,
                   TEmfRecorder& rec) {
  const std::vector<TPointF> points = placement.Map(group, o);
  if (points.empty() || o.Kind == TShapeKind::None) return;
  if (o.Kind == TShapeKind::Text && engine.IgnoreFontExport) return;
  EMFHANDLES* eht = rec.Handles();
  U_RECTL bounds;
  std::vector<U_POINTL> pts = EmfPoints(points, bounds);
  const auto count = static_cast<uint32_t>(pts.size());
  uint32_t ih = 0;
  switch (o.Kind) {
    case TShapeKind::Polyline: {
      // A geometric pen keeps its width in logical units; width 0 is the one-pixel cosmetic pen.
      const auto width = ClampedRound<uint32_t>(o.DrawnPenWidth(), 0, 1e9);
      const uint32_t style = width > 0 ? U_PS_GEOMETRIC | U_PS_SOLID | U_PS_ENDCAP_ROUND | U_PS_JOIN_ROUND : U_PS_SOLID;
      PU_EXTLOGPEN elp = extlogpen_set(style, width, U_BS_SOLID, Opaque(o.Pen.Color), 0, 0, nullptr);
      if (!elp) throw std::bad_alloc();
      char* record = extcreatepen_set(&ih, eht, nullptr, 0, nullptr, elp);
      std::free(elp);
      rec.Add(record);
      rec.Add(selectobject_set(ih, eht));
      rec.Add(U_EMRPOLYLINE_set(bounds, count, pts.data()));
      rec.Add(selectobject_set(U_BLACK_PEN, eht));
      rec.Add(deleteobject_set(&ih, eht));
      break;
    }
    case TShapeKind::Polygon: {
      rec.Add(createbrushindirect_set(&ih, eht, logbrush_set(U_BS_SOLID, Opaque(o.Brush.Color), 0)));
      rec.Add(selectobject_set(ih, eht));
      rec.Add(selectobject_set(U_NULL_PEN, eht));
      rec.Add(U_EMRPOLYGON_set(bounds, count, pts.data()));
      rec.Add(selectobject_set(U_WHITE_BRUSH, eht));
      rec.Add(deleteobject_set(&ih, eht));
      break;
    }
    case TShapeKind::Text: {
      std::vector<uint16_t> face(U_LF_FACESIZE, 0);
      const QString name = o.Font.Name.left(U_LF_FACESIZE - 1);
      std::copy(name.utf16(), name.utf16() + name.size(), face.begin());
      const int32_t height = ClampedRound<int32_t>(double(o.Font.Size), 0, 1e9);
      const U_LOGFONT lf = logfont_set(-height, 0, 0, 0, FontWeight(o.Font.Style), o.Font.Style == 2, o.Font.Style == 3,
                                       o.Font.Style == 4, U_DEFAULT_CHARSET, 0, 0, 0, 0, face.data());
      rec.Add(extcreatefontindirectw_set(&ih, eht, reinterpret_cast<const char*>(&lf), nullptr));
      rec.Add(selectobject_set(ih, eht));
      rec.Add(U_EMRSETTEXTCOLOR_set(Opaque(o.Brush.Color)));
      std::vector<uint16_t> text(o.Text.utf16(), o.Text.utf16() + o.Text.size());
      const auto chars = static_cast<uint32_t>(text.size());
      text.push_back(0);
      std::vector<uint32_t> dx = TextAdvances(o, height);
      dx.resize(std::max<std::size_t>(dx.size(), 1));
      char* emrtext = emrtext_set(pts[0], chars, 2, text.data(), U_ETO_NONE, NoBounds, dx.data());
      if (!emrtext) throw std::bad_alloc();
      char* record = U_EMREXTTEXTOUTW_set(NoBounds, U_GM_COMPATIBLE, 1.0f, 1.0f, reinterpret_cast<PU_EMRTEXT>(emrtext));
      std::free(emrtext);
      rec.Add(record);
      rec.Add(selectobject_set(U_SYSTEM_FONT, eht));
      rec.Add(deleteobject_set(&ih, eht));
      break;
    }
    case TShapeKind::None:
      break;
  }
}

std::vector<U_POINT16> WmfPoints(const std::vector<TPointF>& points, int scale) {
  std::vector<U_POINT16> pts(points.size());
  for (std::size_t i = 0; i < points.size(); ++i)
    pts[i] = point16_set(ClampedRound<int16_t>(points[i].x * double(scale), -32767, 32767),
                         ClampedRound<int16_t>(points[i].y * double(scale), -32767, 32767));
  return pts;
}

// A WMF point count is a signed 16-bit number: long polylines are split into pieces that share
// their end points; a polygon cannot be split without changing its fill, so a longer one fails
// the export rather than losing points. group and index name the object to the user.
void DrawWmfObject(const TDocument& engine, const TExportPlacement& placement, const TShape& o, std::size_t group,
                   std::size_t index, int scale, TWmfRecorder& rec) {
  const std::vector<TPointF> points = placement.Map(*engine.Objects[group], o);
  if (points.empty() || o.Kind == TShapeKind::None) return;
  if (o.Kind == TShapeKind::Text && engine.IgnoreFontExport) return;
  constexpr std::size_t MaxPoints = 32767;
  if (o.Kind == TShapeKind::Polygon && points.size() > MaxPoints)
    throw std::invalid_argument("polygon " + std::to_string(index + 1) + " of group " + std::to_string(group + 1) +
                                " has " + std::to_string(points.size()) + " points; WMF holds at most " +
                                std::to_string(MaxPoints));
  WMFHANDLES* wht = rec.Handles();
  std::vector<U_POINT16> pts = WmfPoints(points, scale);
  uint32_t pen = 0, brush = 0, font = 0;
  switch (o.Kind) {
    case TShapeKind::Polyline: {
      const auto width = ClampedRound<uint16_t>(o.DrawnPenWidth() * scale, 0, 65535);
      rec.Add(wcreatepenindirect_set(&pen, wht, U_PEN_set(U_PS_SOLID, width, Opaque(o.Pen.Color))));
      rec.Add(wselectobject_set(pen, wht));
      for (std::size_t start = 0; start < pts.size(); start += MaxPoints - 1) {
        const std::size_t n = std::min(MaxPoints, pts.size() - start);
        rec.Add(U_WMRPOLYLINE_set(static_cast<uint16_t>(n), pts.data() + start));
        if (start + n >= pts.size()) break;
      }
      rec.Add(wdeleteobject_set(&pen, wht));
      break;
    }
    case TShapeKind::Polygon: {
      rec.Add(wcreatepenindirect_set(&pen, wht, U_PEN_set(U_PS_NULL, 0, Opaque(o.Pen.Color))));
      rec.Add(wselectobject_set(pen, wht));
      rec.Add(wcreatebrushindirect_set(&brush, wht, U_WLOGBRUSH_set(U_BS_SOLID, Opaque(o.Brush.Color), 0)));
      rec.Add(wselectobject_set(brush, wht));
      rec.Add(U_WMRPOLYGON_set(static_cast<uint16_t>(pts.size()), pts.data()));
      rec.Add(wdeleteobject_set(&brush, wht));
      rec.Add(wdeleteobject_set(&pen, wht));
      break;
    }
    case TShapeKind::Text: {
      if (!FitsWin1252(o.Text)) {
        // An 8-bit TEXTOUT would print "?" for letters such as ꜣ and ḥ: fill their outlines, as one
        // polygon whose contours hang on zero-width bridges from the first point, filled by the
        // even-odd rule the picture sets (merging overlapping contours first costs seconds for a
        // long text, and the usual fonts have none).
        const auto contours = TextOutlineContoursFromTop(o.Text, o.Font.Name, RoundToInt(o.Font.Size * double(scale)),
                                                         o.Font.Style, pts[0].x, pts[0].y);
        std::vector<U_POINT16> points;
        const auto add = [&points](std::pair<double, double> p) {
          points.push_back(point16_set(ClampedRound<int16_t>(p.first, -32767, 32767),
                                       ClampedRound<int16_t>(p.second, -32767, 32767)));
        };
        for (const TOutlineContour& c : contours) {
          if (points.size() + c.size() + 2 > 32767) break;
          for (const auto& p : c) add(p);
          add(c.front());
          if (&c != &contours.front()) add(contours.front().front());
        }
        if (points.empty()) break;
        rec.Add(wcreatepenindirect_set(&pen, wht, U_PEN_set(U_PS_NULL, 0, Opaque(o.Brush.Color))));
        rec.Add(wselectobject_set(pen, wht));
        rec.Add(wcreatebrushindirect_set(&brush, wht, U_WLOGBRUSH_set(U_BS_SOLID, Opaque(o.Brush.Color), 0)));
        rec.Add(wselectobject_set(brush, wht));
        rec.Add(U_WMRPOLYGON_set(static_cast<uint16_t>(points.size()), points.data()));
        rec.Add(wdeleteobject_set(&brush, wht));
        rec.Add(wdeleteobject_set(&pen, wht));
        break;
      }
      std::string face = ToWin1252(o.Font.Name).substr(0, 31);
      const auto height = ClampedRound<int16_t>(double(o.Font.Size) * scale, 0, 32767);
      U_FONT* uf =
          U_FONT_set(static_cast<int16_t>(-height), 0, 0, 0, static_cast<int16_t>(FontWeight(o.Font.Style)),
                     o.Font.Style == 2, o.Font.Style == 3, o.Font.Style == 4, U_ANSI_CHARSET, 0, 0, 0, 0, face.data());
      if (!uf) throw std::bad_alloc();
      char* record = wcreatefontindirect_set(&font, wht, uf);
      std::free(uf);
      rec.Add(record);
      rec.Add(wselectobject_set(font, wht));
      rec.Add(U_WMRSETTEXTCOLOR_set(Opaque(o.Brush.Color)));
      // TEXTOUT ends its string at the first zero byte; a record holds a limited string.
      std::string text = ToWin1252(o.Text).substr(0, 30000);
      text.erase(std::find(text.begin(), text.end(), '\0'), text.end());
      if (!text.empty()) {
        // The letters' places go with them, as in the EMF: a plain TEXTOUT leaves each reader to
        // lay the line out in whole-pixel widths of its own, and the line ends pixels away.
        const std::vector<uint32_t> advances = TextAdvances(o, height);
        std::vector<int16_t> dx(text.size());
        for (std::size_t i = 0; i < dx.size() && i < advances.size(); ++i)
          dx[i] = static_cast<int16_t>(std::min<uint32_t>(advances[i], 32767));
        rec.Add(U_WMREXTTEXTOUT_set(pts[0], static_cast<int16_t>(text.size()), 0, text.data(), dx.data(),
                                    U_RECT16{0, 0, 0, 0}));
      }
      rec.Add(wdeleteobject_set(&font, wht));
      break;
    }
    case TShapeKind::None:
      break;
  }
}

}  // namespace

QByteArray EMFBytesPlaced(const TDocument& engine, const TExportPlacement& placement) {
  const int w = placement.PictureWidth(), h = placement.PictureHeight();
  TEmfRecorder rec;
  const U_RECTL bounds{0, 0, std::max(w - 1, 0), std::max(h - 1, 0)};
  // The frame in 0.01 mm at 96 pixels per inch; the reference device has the same density.
  const U_RECTL frame{0, 0, RoundToInt(w * 2540.0 / 96), RoundToInt(h * 2540.0 / 96)};
  rec.Add(U_EMRHEADER_set(bounds, frame, nullptr, 0, nullptr, sizel_set(1920, 1080), sizel_set(508, 286), 0));
  rec.Add(U_EMRSETBKMODE_set(U_TRANSPARENT));
  rec.Add(U_EMRSETPOLYFILLMODE_set(U_ALTERNATE));
  rec.Add(U_EMRSETTEXTALIGN_set(U_TA_TOP | U_TA_LEFT));
  for (const auto& g : engine.Objects)
    if (IsExported(placement, *g))
      for (const auto& o : g->Objects) DrawEmfObject(engine, placement, *g, *o, rec);
  return rec.Finish();
}

QByteArray WMFBytesPlaced(const TDocument& engine, const TExportPlacement& placement) {
  const int w = placement.PictureWidth(), h = placement.PictureHeight();
  const int largest = std::max({w, h, 1});
  if (largest > WmfLimit) throw std::invalid_argument("the drawing is too large for a Windows Metafile");
  // WMF readers scale pen widths with the window, so WMF takes a finer grid where it fits.
  const int scale = std::clamp(WmfLimit / largest, 1, 16);
  TWmfRecorder rec;
  // Size in inches at 96 pixels per inch; the logical grid has 96 × scale units per inch.
  U_PAIRF* size = U_PAIRF_set(static_cast<float>(std::max(w, 1) / 96.0), static_cast<float>(std::max(h, 1) / 96.0));
  if (!size) throw std::bad_alloc();
  char* header = U_WMRHEADER_set(size, static_cast<unsigned>(96 * scale));
  std::free(size);
  rec.Header(header);
  rec.Add(U_WMRSETWINDOWORG_set(point16_set(0, 0)));
  rec.Add(U_WMRSETWINDOWEXT_set(
      point16_set(static_cast<int16_t>(std::max(w, 1) * scale), static_cast<int16_t>(std::max(h, 1) * scale))));
  rec.Add(U_WMRSETBKMODE_set(U_TRANSPARENT));
  rec.Add(U_WMRSETPOLYFILLMODE_set(U_ALTERNATE));
  rec.Add(U_WMRSETTEXTALIGN_set(U_TA_TOP | U_TA_LEFT));
  for (std::size_t g = 0; g < engine.Objects.size(); ++g)
    for (std::size_t i = 0; i < engine.Objects[g]->Objects.size(); ++i)
      DrawWmfObject(engine, placement, *engine.Objects[g]->Objects[i], g, i, scale, rec);
  return rec.Finish();
}
