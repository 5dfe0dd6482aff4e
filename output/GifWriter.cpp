// GIF encoding with an exact palette where possible, through giflib's streaming writer.
#include "GifWriter.h"

#include <gif_lib.h>

#include <QHash>
#include <QIODevice>
#include <vector>

namespace {

// The device given to EGifOpen comes back as UserData. giflib compares the returned count with
// length, so a short write or -1 fails the running call.
int WriteToDevice(GifFileType* gif, const GifByteType* bytes, int length) {
  auto* device = static_cast<QIODevice*>(gif->UserData);
  return static_cast<int>(device->write(reinterpret_cast<const char*>(bytes), length));
}

// The image as palette indices, with an exact palette when it has few enough colours.
QImage Indexed(const QImage& source) {
  const QImage rgb = source.convertToFormat(QImage::Format_RGB32);
  QHash<QRgb, int> index;
  QList<QRgb> palette;
  for (int y = 0; y < rgb.height() && palette.size() <= 256; ++y) {
    const auto* row = reinterpret_cast<const QRgb*>(rgb.constScanLine(y));
    for (int x = 0; x < rgb.width(); ++x) {
      // Forcing the alpha byte to 255 gives equal colours one key; the second pass must build its
      // key the same way.
      const QRgb c = row[x] | 0xff000000u;
      if (index.contains(c)) continue;
      if (palette.size() == 256) {
        palette.append(c);  // one too many: no exact palette
        // This leaves only the row; the palette size of 257 then ends the outer loop and selects
        // dithering.
        break;
      }
      index.insert(c, static_cast<int>(palette.size()));
      palette.append(c);
    }
  }
  if (palette.size() > 256) return rgb.convertToFormat(QImage::Format_Indexed8, Qt::DiffuseDither);
  QImage out(rgb.size(), QImage::Format_Indexed8);
  out.setColorTable(palette);
  for (int y = 0; y < rgb.height(); ++y) {
    const auto* row = reinterpret_cast<const QRgb*>(rgb.constScanLine(y));
    uchar* dst = out.scanLine(y);
    // The first pass saw every pixel, so each lookup succeeds, with an index of 0 to 255 that fits
    // a byte.
    for (int x = 0; x < rgb.width(); ++x) dst[x] = static_cast<uchar>(index.value(row[x] | 0xff000000u));
  }
  return out;
}

}  // namespace

bool WriteGif(const QImage& image, QIODevice& device) {
  // GIF stores width and height as unsigned 16-bit numbers.
  if (image.isNull() || image.width() > 65535 || image.height() > 65535) return false;
  const QImage indexed = Indexed(image);
  QList<QRgb> table = indexed.colorTable();
  // giflib wants a power of two entries.
  int size = 2;
  while (size < table.size()) size *= 2;
  // Unused entries stay black: 5 colours give a table of 8 with three spare.
  std::vector<GifColorType> colors(static_cast<std::size_t>(size), GifColorType{0, 0, 0});
  for (qsizetype i = 0; i < table.size(); ++i)
    colors[static_cast<std::size_t>(i)] =
        GifColorType{static_cast<GifByteType>(qRed(table[i])), static_cast<GifByteType>(qGreen(table[i])),
                     static_cast<GifByteType>(qBlue(table[i]))};
  int error = 0;
  GifFileType* gif = EGifOpen(&device, WriteToDevice, &error);
  if (!gif) return false;
  ColorMapObject* map = GifMakeMapObject(size, colors.data());
  bool ok = map && EGifPutScreenDesc(gif, indexed.width(), indexed.height(), 8, 0, map) == GIF_OK &&
            EGifPutImageDesc(gif, 0, 0, indexed.width(), indexed.height(), false, nullptr) == GIF_OK;
  // Rows go out singly because QImage pads scan lines to four bytes; the width leaves the padding
  // out.
  for (int y = 0; ok && y < indexed.height(); ++y)
    ok = EGifPutLine(gif, const_cast<GifPixelType*>(indexed.constScanLine(y)), indexed.width()) == GIF_OK;
  GifFreeMapObject(map);
  // Closing comes before the test of ok, so that gif is released after a failure too.
  return EGifCloseFile(gif, &error) == GIF_OK && ok;
}
