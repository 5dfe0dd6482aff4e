// Writers that run inside a placement made by their caller, so that one placement can feed
// several pictures (the clipboard gets a metafile, an SVG and a PNG of the same drawing).
#pragma once

#include <QByteArray>
#include <QImage>

#include "ExportPlacement.h"

QByteArray SVGTextPlaced(TDocument& engine, const TExportPlacement& placement);
QByteArray EMFBytesPlaced(TDocument& engine, const TExportPlacement& placement);
QByteArray WMFBytesPlaced(TDocument& engine, const TExportPlacement& placement);
QImage RenderPlaced(TDocument& engine, const TExportPlacement& placement, bool transparent);

// Whether an export under this placement draws the group.
inline bool IsExported(const TExportPlacement& placement, const TGroup& group) {
  return !placement.SelectionOnly() || group.Marked;
}
