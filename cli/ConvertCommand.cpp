// `convert IN.tsd OUT.ext [--zoom Z] [--texts]`: exports a document by the output's extension.
#include <QFile>
#include <cmath>
#include <exception>

#include "Commands.h"
#include "Document.h"
#include "Exports.h"

namespace {

// Parses the arguments, opens the input document and hands the engine to the exporter that the
// output's extension selects. Wrong arguments return 2 before the input is opened, and a failed
// open or export returns 1. A document that opens but is damaged is still exported, with 1 as the
// exit code. The registration object at the end makes the function known under its command name.
int ConvertCommand(const QStringList& args, QTextStream& out, QTextStream& err) {
  QStringList files;
  double zoom = 0;
  bool zoomGiven = false, texts = false;
  for (qsizetype i = 0; i < args.size(); ++i) {
    if (args[i] == QLatin1String("--texts")) {
      texts = true;
    } else if (args[i] == QLatin1String("--zoom")) {
      bool ok = false;
      zoom = i + 1 < args.size() ? args[++i].toDouble(&ok) : 0;
      if (!ok || !std::isfinite(zoom) || zoom <= 0) {
        err << "error: --zoom needs a finite number above zero\n";
        return 2;
      }
      zoomGiven = true;
    } else if (args[i].startsWith(QLatin1String("--"))) {
      return UnknownOption("convert", args[i], err);
    } else {
      files << args[i];
    }
  }
  if (files.size() != 2) {
    err << "usage: tessaro-cli convert IN.tsd OUT.(svg|eps|pdf|emf|wmf|png|bmp|tif|jpg|gif) [--zoom Z] [--texts]\n";
    return 2;
  }
  if (!IsExportExtension(files[1])) {
    err << "error: no export writes \"" << files[1] << "\"; use svg, eps, pdf, emf, wmf, png, bmp, tif, jpg or gif\n";
    return 2;
  }
  if (OutputIsAnInput({files[0]}, files[1], err)) return 1;
  bool damaged = false;
  try {
    TDocument engine;
    if (!OpenDocument(engine, files[0], err, damaged)) return 1;
    if (zoomGiven) engine.SetZoom(zoom);
    engine.IgnoreNormalFonts(!texts);
    ExportByExtension(engine, files[1]);
  } catch (const std::exception& e) {
    err << "error: " << FailureText(e) << "\n";
    return 1;
  }
  out << "Wrote " << files[1] << "\n";
  return damaged ? 1 : 0;
}

// The list of extensions stands here, in the usage line and in the refusal above, while
// IsExportExtension decides; keep them in step.
const TCliCommandRegistration registration({"convert",
                                            "IN.tsd OUT.(svg|eps|pdf|emf|wmf|png|bmp|tif|jpg|gif) [--zoom Z] [--texts]",
                                            ConvertCommand,
                                            "Exports a document in the format that the extension of OUT names.\n"
                                            "--zoom Z\tthe zoom to export at, a finite number above zero (default: the "
                                            "document's own zoom)\n"
                                            "--texts\tdraw the texts in ordinary fonts too, which are left out by "
                                            "default"});
}  // namespace
