// Chooses the export by the file name's extension.
#include <QFileInfo>
#include <stdexcept>

#include "Exports.h"

namespace {
using TExport = void (*)(TDocument&, const QString&);

// Looks at the part after the last dot, in lower case: "plan.v2.SVG" gives "svg". A name without a
// known extension yields nullptr, which both callers test.
TExport ExportFor(const QString& fileName) {
  const QString ext = QFileInfo(fileName).suffix().toLower();
  if (ext == QLatin1String("svg")) return SaveToSVG;
  if (ext == QLatin1String("eps")) return SaveToEPS;
  if (ext == QLatin1String("pdf")) return SaveToPDF;
  if (ext == QLatin1String("emf")) return SaveToEMF;
  if (ext == QLatin1String("wmf")) return SaveToWMF;
  for (const char* raster : {"bmp", "png", "tif", "tiff", "jpg", "jpeg", "gif"})
    if (ext == QLatin1String(raster)) return SaveBitmaps;
  return nullptr;
}
}  // namespace

// Asks the same lookup that the export itself uses, so the two cannot disagree about an extension.
bool IsExportExtension(const QString& fileName) { return ExportFor(fileName) != nullptr; }

void ExportByExtension(TDocument& engine, const QString& fileName) {
  const TExport run = ExportFor(fileName);
  // Thrown before any exporter starts, so an unknown extension leaves the document's marks as they
  // were.
  if (!run)
    throw std::invalid_argument(
        ("no export writes files with the extension \"" + QFileInfo(fileName).suffix() + "\"").toStdString());
  run(engine, fileName);
}
