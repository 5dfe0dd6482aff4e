// The document exports: SVG, EPS, PDF, EMF/WMF and raster files, and pictures for the clipboard.
#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>

#include "VCore.h"

// Each whole-document export places the drawing, writes the file in one step and moves the
// drawing back; it leaves nothing selected, also when it fails. File errors raise TFileError.
void SaveToSVG(TVectorEngine& engine, const QString& aFile);
void SaveToEPS(TVectorEngine& engine, const QString& aFile);
void SaveToPDF(TVectorEngine& engine, const QString& aFile);
void SaveToEMF(TVectorEngine& engine, const QString& aFile);  // a ".wmf" name writes a WMF
void SaveToWMF(TVectorEngine& engine, const QString& aFile);
void SaveBitmaps(TVectorEngine& engine, const QString& aFile);  // BMP, PNG, TIFF, JPEG, GIF by extension

// The texts of the exports, for callers that want them without a file.
QByteArray SVGText(TVectorEngine& engine);
QByteArray EPSText(TVectorEngine& engine);
QByteArray PDFText(TVectorEngine& engine);

// Text objects that receive a PDF font (none while font export is off).
int PDFTextCount(const TVectorEngine& engine);

// Metafile bytes of the whole document or of the selected groups.
QByteArray EMFBytes(TVectorEngine& engine, bool selectionOnly = false);
QByteArray WMFBytes(TVectorEngine& engine);

// The raster picture: opaque white background for files, transparent for the clipboard.
QImage RenderPicture(TVectorEngine& engine, bool selectionOnly, bool transparent);

// Exports by the file name's extension, compared without regard to case; raises
// std::invalid_argument for an extension that no export writes.
void ExportByExtension(TVectorEngine& engine, const QString& fileName);
bool IsExportExtension(const QString& fileName);
