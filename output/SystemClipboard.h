// Pictures of the document on the system clipboard, and the engine operations that put them there.
#pragma once

#include <QByteArray>
#include <QImage>

#include "Document.h"

// Places one clipboard entry holding whichever of the pictures are given (an empty one is
// left out): EMF as image/emf and image/x-emf, SVG as image/svg+xml, the image as PNG.
// Needs a running QGuiApplication.
void PutPicturesOnClipboard(const QByteArray& emf, const QByteArray& svg, const QImage& image);

// The whole document, or the selected groups, as a metafile with its SVG and PNG renderings.
void ExportEMF(TDocument& engine);
void ExportSelectedEMF(TDocument& engine);
// The whole document, or the selected groups, as a picture on a transparent background.
void ExportPNG(TDocument& engine);
void ExportSelectedPNG(TDocument& engine);
