// Writers that run inside a placement made by their caller, so that one placement can feed
// several pictures (the clipboard gets a metafile, an SVG and a PNG of the same drawing).
#pragma once

#include <QByteArray>
#include <QImage>

#include "ExportPlacement.h"

QByteArray SVGTextPlaced(const TDocument& engine, const TExportPlacement& placement);
QByteArray EMFBytesPlaced(const TDocument& engine, const TExportPlacement& placement);
QByteArray WMFBytesPlaced(const TDocument& engine, const TExportPlacement& placement);
QImage RenderPlaced(const TDocument& engine, const TExportPlacement& placement, bool transparent);

// Whether an export under this placement draws the group.
inline bool IsExported(const TExportPlacement& placement, const TGroup& group) {
  return !placement.SelectionOnly() || group.Marked;
}
