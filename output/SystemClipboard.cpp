// Clipboard exports: one placement feeds the metafile, SVG and PNG pictures of one drawing.
#include "SystemClipboard.h"

#include <QBuffer>
#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <stdexcept>

#include "ExportInternals.h"

void PutPicturesOnClipboard(const QByteArray& emf, const QByteArray& svg, const QImage& image) {
  // The cast gives null both without an application and with a plain QCoreApplication, which has
  // no clipboard. Testing before the allocation below means the throw leaks nothing.
  if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
    throw std::logic_error("the system clipboard needs a running QGuiApplication");
  // Not deleted here, because setMimeData takes ownership.
  auto* data = new QMimeData;
  if (!emf.isEmpty()) {
    data->setData(QStringLiteral("image/emf"), emf);
    data->setData(QStringLiteral("image/x-emf"), emf);
  }
  if (!svg.isEmpty()) data->setData(QStringLiteral("image/svg+xml"), svg);
  if (!image.isNull()) {
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    data->setData(QStringLiteral("image/png"), png);
  }
  // This replaces the whole clipboard content, so all formats must travel in one QMimeData; a
  // second call would drop the pictures of the first.
  QGuiApplication::clipboard()->setMimeData(data);
}

namespace {
void ExportMetafilePictures(TDocument& engine, TExportPlacement::TScope scope) {
  QByteArray emf, svg;
  QImage image;
  {
    // The inner block destroys the placement and then the export guard before the clipboard is
    // touched. If a renderer throws, the clipboard keeps its previous content.
    const TExportEnd end(engine);
    const TExportPlacement placement(engine, scope);
    emf = EMFBytesPlaced(engine, placement);
    svg = SVGTextPlaced(engine, placement);
    image = RenderPlaced(engine, placement, true);
  }
  PutPicturesOnClipboard(emf, svg, image);
}

void ExportImage(TDocument& engine, TExportPlacement::TScope scope) {
  QImage image;
  {
    const TExportEnd end(engine);
    const TExportPlacement placement(engine, scope);
    image = RenderPlaced(engine, placement, true);
  }
  // The empty metafile and SVG are skipped, so image/png is the only format offered.
  PutPicturesOnClipboard({}, {}, image);
  engine.Host().RepaintViewport();
}
}  // namespace

void ExportEMF(TDocument& engine) { ExportMetafilePictures(engine, TExportPlacement::TScope::Document); }

void ExportSelectedEMF(TDocument& engine) {
  // With nothing selected, the clipboard keeps what it held.
  if (!engine.MarkedLayersExist()) return;
  ExportMetafilePictures(engine, TExportPlacement::TScope::Selection);
}

void ExportPNG(TDocument& engine) { ExportImage(engine, TExportPlacement::TScope::Document); }

void ExportSelectedPNG(TDocument& engine) {
  if (!engine.MarkedLayersExist()) return;
  ExportImage(engine, TExportPlacement::TScope::Selection);
}
