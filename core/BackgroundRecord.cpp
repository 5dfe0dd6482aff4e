// The background photo's record beside a document: writing it, and reading it back from any bytes.
#include "BackgroundRecord.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QList>
#include <QUrl>
#include <cmath>

#include "BackgroundPicture.h"
#include "Document.h"
#include "FileWrite.h"

namespace {

const QByteArray FirstLine = QByteArrayLiteral("Tessaro background picture");
// A record is a few lines; anything longer is not one, and is not read further.
constexpr qint64 MaxRecordBytes = 16 * 1024;
// Placements beyond these are damage, not a photo someone placed.
constexpr double MaxCoordinate = 1e9;
constexpr double MinScale = 1e-6, MaxScale = 1e6;

// Paths are written with every byte outside the plain printable set escaped, so that no name
// can break a line or be read back in another encoding.
QByteArray EncodePath(const QString& path) { return QUrl::toPercentEncoding(path, "/ ()!$&'+,;=@[]{}#"); }
QString DecodePath(const QByteArray& text) { return QUrl::fromPercentEncoding(text); }

QByteArray Number(double v) { return QByteArray::number(v, 'g', 17); }

bool ReadNumber(const QByteArray& text, double lo, double hi, double& out) {
  bool ok = false;
  const double v = text.toDouble(&ok);
  if (!ok || !std::isfinite(v) || v < lo || v > hi) return false;
  out = v;
  return true;
}

}  // namespace

QString BackgroundRecordPath(const QString& documentPath) { return documentPath + QStringLiteral(".background"); }

QByteArray BackgroundRecordText(const TBackgroundPicture& background, const QString& documentPath) {
  const QString picture = background.File();
  const QString relative = QFileInfo(documentPath).absoluteDir().relativeFilePath(picture);
  QByteArray text = FirstLine + '\n';
  text += "picture=" + EncodePath(relative) + '\n';
  text += "absolute=" + EncodePath(picture) + '\n';
  text += "x=" + Number(background.Origin().x()) + '\n';
  text += "y=" + Number(background.Origin().y()) + '\n';
  text += "scale=" + Number(background.WorldPerPixel()) + '\n';
  text += "opacity=" + Number(background.Opacity() * 100) + '\n';
  return text;
}

void SaveBackgroundRecord(const TBackgroundPicture& background, const QString& documentPath) {
  const QString record = BackgroundRecordPath(documentPath);
  if (background.IsEmpty() || background.File().isEmpty()) {
    // Only a regular file is taken away: a record is never anything else.
    if (QFileInfo(record).isFile()) QFile::remove(record);
    return;
  }
  WriteFileAtomically(record, BackgroundRecordText(background, documentPath));
}

TBackgroundRestore RestoreBackground(TBackgroundPicture& background, const QString& documentPath,
                                     const std::function<void(QSize)>& decodeCheck) {
  background.Clear();
  TBackgroundRestore result;
  const QFileInfo recordInfo(BackgroundRecordPath(documentPath));
  if (!recordInfo.exists()) return result;
  result.Status = TBackgroundRestore::Damaged;
  // A pipe or a device in its place would block or never end: only a regular file is read.
  if (!recordInfo.isFile()) return result;
  QFile file(recordInfo.filePath());
  if (!file.open(QIODevice::ReadOnly)) return result;
  const QByteArray bytes = file.read(MaxRecordBytes + 1);
  if (bytes.size() > MaxRecordBytes) result.PartlyRead = true;
  QList<QByteArray> lines = bytes.left(MaxRecordBytes).split('\n');
  if (lines.isEmpty() || lines.front().trimmed() != FirstLine) return result;
  lines.removeFirst();

  QString relative, absolute;
  double x = 0, y = 0, scale = 1, opacity = 100;
  for (const QByteArray& raw : lines) {
    const QByteArray line = raw.trimmed();
    if (line.isEmpty()) continue;
    const qsizetype equals = line.indexOf('=');
    if (equals <= 0) {
      result.PartlyRead = true;
      continue;
    }
    const QByteArray key = line.left(equals).trimmed(), value = line.mid(equals + 1).trimmed();
    bool ok = true;
    if (key == "picture")
      relative = DecodePath(value);
    else if (key == "absolute")
      absolute = DecodePath(value);
    else if (key == "x")
      ok = ReadNumber(value, -MaxCoordinate, MaxCoordinate, x);
    else if (key == "y")
      ok = ReadNumber(value, -MaxCoordinate, MaxCoordinate, y);
    else if (key == "scale")
      ok = ReadNumber(value, MinScale, MaxScale, scale);
    else if (key == "opacity")
      ok = ReadNumber(value, 0, 100, opacity);
    // Other keys belong to later versions of the record and are passed over.
    if (!ok) result.PartlyRead = true;
  }
  if (relative.isEmpty() && absolute.isEmpty()) return result;

  // The relative path first: a folder moved or copied whole keeps its photo.
  const QDir folder = QFileInfo(documentPath).absoluteDir();
  QString found;
  for (const QString& candidate : {relative, absolute}) {
    if (candidate.isEmpty()) continue;
    const QString path = QDir::cleanPath(folder.absoluteFilePath(candidate));
    if (QFileInfo(path).isFile()) {
      found = path;
      break;
    }
  }
  result.Picture = !absolute.isEmpty() ? absolute : QDir::cleanPath(folder.absoluteFilePath(relative));
  if (found.isEmpty()) {
    result.Status = TBackgroundRestore::Missing;
    return result;
  }
  result.Picture = found;
  try {
    background.Load(found, QPointF(x, y), decodeCheck);
  } catch (const TFileError& error) {
    result.Status = TBackgroundRestore::Unreadable;
    result.Reason = QString::fromStdString(error.what());
    return result;
  }
  background.SetPlacement(QPointF(x, y), scale);
  background.SetOpacity(opacity / 100);
  result.Status = TBackgroundRestore::Restored;
  return result;
}
