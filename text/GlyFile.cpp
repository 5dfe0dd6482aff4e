// .gly files: their encoding, their property lines and their text.
#include "GlyFile.h"

#include <QFile>
#include <QStringDecoder>
#include <algorithm>

namespace {
// UTF-8 when the bytes are valid UTF-8 (a byte-order mark is dropped), else Latin-1, which
// every byte sequence is: the older files were written in it.
QString DecodeGly(QByteArray bytes, bool& latin1) {
  if (bytes.startsWith("\xEF\xBB\xBF")) bytes.remove(0, 3);
  QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
  QString text = utf8.decode(bytes);
  latin1 = utf8.hasError();
  return latin1 ? QString::fromLatin1(bytes) : text;
}

// "++NAME VALUE +s": the name and the value, upper case.
void ReadProperty(QStringView line, TLayoutOptions& options) {
  line = line.mid(2).trimmed();
  if (line.endsWith(QLatin1String("+s"))) line.chop(2);
  const qsizetype gap = line.indexOf(QLatin1Char(' '));
  if (gap < 0) return;
  const QStringView name = line.left(gap), value = line.mid(gap + 1).trimmed();
  if (name.compare(QLatin1String("JSesh_page_direction"), Qt::CaseInsensitive) == 0)
    options.RightToLeft = value.compare(QLatin1String("RIGHT_TO_LEFT"), Qt::CaseInsensitive) == 0;
  else if (name.compare(QLatin1String("JSesh_page_orientation"), Qt::CaseInsensitive) == 0)
    options.Columns = value.compare(QLatin1String("VERTICAL"), Qt::CaseInsensitive) == 0;
}
}  // namespace

TGlyText ReadGlyText(const QByteArray& bytes) {
  TGlyText gly;
  const QString all = DecodeGly(bytes, gly.Latin1);
  gly.Text.reserve(all.size());
  qsizetype start = 0;
  while (start < all.size()) {
    qsizetype end = all.indexOf(QLatin1Char('\n'), start);
    if (end < 0) end = all.size();
    QStringView line = QStringView(all).mid(start, end - start);
    if (line.endsWith(QLatin1Char('\r'))) line.chop(1);
    start = end + 1;
    if (line.trimmed().startsWith(QLatin1String("++"))) {
      ReadProperty(line.trimmed(), gly.Options);
      continue;
    }
    if (line.trimmed().isEmpty()) continue;
    if (!gly.Text.isEmpty()) gly.Text += QLatin1Char(' ');
    gly.Text += line;
  }
  return gly;
}

bool ReadGlyFile(const QString& file, TGlyText& text, QString& reason) {
  QFile f(file);
  if (!f.open(QIODevice::ReadOnly)) {
    reason = f.errorString();
    return false;
  }
  text = ReadGly(f);
  return true;
}

TGlyText ReadGly(QIODevice& f) {
  // Read in pieces up to one byte past the limit: what is held grows with what was read, never
  // with the size a file or a pipe claims.
  QByteArray bytes;
  while (bytes.size() <= kMaxGlyBytes) {
    const QByteArray piece = f.read(std::min<qint64>(qint64{1} << 20, kMaxGlyBytes + 1 - bytes.size()));
    // The end, or a fault of the device: either way, what was read is the text.
    if (piece.isEmpty()) break;
    bytes += piece;
  }
  const bool truncated = bytes.size() > kMaxGlyBytes;
  TGlyText text = ReadGlyText(truncated ? bytes.left(kMaxGlyBytes) : bytes);
  text.Truncated = truncated;
  return text;
}
