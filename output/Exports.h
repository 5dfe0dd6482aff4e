// The document exports: SVG, EPS, PDF, EMF/WMF and raster files, and pictures for the clipboard.
#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>

#include "Document.h"

// Each whole-document export writes the file in one step from the document as it is; it leaves
// nothing selected, also when it fails. File errors raise TFileError.
void SaveToSVG(TDocument& engine, const QString& aFile);
void SaveToEPS(TDocument& engine, const QString& aFile);
void SaveToPDF(TDocument& engine, const QString& aFile);
void SaveToEMF(TDocument& engine, const QString& aFile);  // a ".wmf" name writes a WMF
void SaveToWMF(TDocument& engine, const QString& aFile);
void SaveBitmaps(TDocument& engine, const QString& aFile);  // BMP, PNG, TIFF, JPEG, GIF by extension

// The texts of the exports, for callers that want them without a file.
QByteArray SVGText(const TDocument& engine);
QByteArray EPSText(const TDocument& engine);
QByteArray PDFText(const TDocument& engine);

// Text objects that receive a PDF font (none while font export is off).
int PDFTextCount(const TDocument& engine);

// Metafile bytes of the whole document or of the selected groups.
QByteArray EMFBytes(const TDocument& engine, bool selectionOnly = false);
QByteArray WMFBytes(const TDocument& engine);

// The raster picture: opaque white background for files, transparent for the clipboard.
QImage RenderPicture(const TDocument& engine, bool selectionOnly, bool transparent);

// Exports by the file name's extension, compared without regard to case; raises
// std::invalid_argument for an extension that no export writes.
void ExportByExtension(TDocument& engine, const QString& fileName);
bool IsExportExtension(const QString& fileName);
