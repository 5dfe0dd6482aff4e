// EMF and WMF files of the whole document.
#include "AtomicFile.h"
#include "ExportInternals.h"
#include "Exports.h"

QByteArray EMFBytes(const TDocument& engine, bool selectionOnly) {
  const TExportPlacement placement(
      engine, selectionOnly ? TExportPlacement::TScope::Selection : TExportPlacement::TScope::Document);
  return EMFBytesPlaced(engine, placement);
}

QByteArray WMFBytes(const TDocument& engine) {
  const TExportPlacement placement(engine);
  return WMFBytesPlaced(engine, placement);
}

void SaveToEMF(TDocument& engine, const QString& aFile) {
  const TExportEnd end(engine);
  // A name ending in ".wmf" gets a placeable Windows Metafile, whatever entry chose it.
  if (aFile.endsWith(QLatin1String(".wmf"), Qt::CaseInsensitive))
    WriteFileAtomically(aFile, WMFBytes(engine), TLinkAtTarget::WriteThrough);
  else
    WriteFileAtomically(aFile, EMFBytes(engine), TLinkAtTarget::WriteThrough);
}

void SaveToWMF(TDocument& engine, const QString& aFile) {
  const TExportEnd end(engine);
  WriteFileAtomically(aFile, WMFBytes(engine), TLinkAtTarget::WriteThrough);
}
