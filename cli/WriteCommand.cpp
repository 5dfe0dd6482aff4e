// `write TEXT OUT [--rtl] [--columns] [--height H] [--library LIB.tsl]`: hieroglyphic text, in MdC
// or Unicode hieroglyphs, laid out with the default library's signs and written as a document or an
// export.
#include <QFileInfo>
#include <cmath>

#include "Commands.h"
#include "DataFolder.h"
#include "Document.h"
#include "Exports.h"
#include "HieroglyphicText.h"

namespace {

const char* const kUsage =
    "TEXT OUT.(tsd|svg|eps|pdf|emf|wmf|png|bmp|tif|jpg|gif) [--rtl] [--columns] [--height H] [--library LIB.tsl]";

// Every export draws one unit as 1/96 inch, so a quadrat of 38 units is 1 cm tall: a size that
// reads as text, whatever size the library's signs were drawn at.
constexpr double kDefaultQuadrat = 38;
// Far beyond any page or wall: a mistyped value is refused rather than written as a drawing
// kilometres wide.
constexpr double kMaxQuadrat = 100000;

int WriteCommand(const QStringList& args, QTextStream& out, QTextStream& err) {
  QStringList rest;
  TLayoutOptions options;
  QString library = FindDataFile(QStringLiteral("Devozirozir.tsl"));
  double height = kDefaultQuadrat;
  for (qsizetype i = 0; i < args.size(); ++i) {
    if (args[i] == QLatin1String("--rtl")) {
      options.RightToLeft = true;
    } else if (args[i] == QLatin1String("--columns")) {
      options.Columns = true;
    } else if (args[i] == QLatin1String("--height")) {
      bool ok = false;
      height = i + 1 < args.size() ? args[++i].toDouble(&ok) : 0;
      if (!ok || !std::isfinite(height) || height <= 0 || height > kMaxQuadrat) {
        err << "error: --height needs a number above zero and at most " << kMaxQuadrat << "\n";
        return 2;
      }
    } else if (args[i] == QLatin1String("--library")) {
      if (i + 1 == args.size()) {
        err << "error: --library needs a library file\n";
        return 2;
      }
      library = args[++i];
    } else if (args[i].startsWith(QLatin1String("--"))) {
      return UnknownOption("write", args[i], err);
    } else {
      rest << args[i];
    }
  }
  if (rest.size() != 2) {
    err << "usage: tessaro-cli write " << kUsage << "\n";
    return 2;
  }
  const QString& target = rest[1];
  const bool document = QFileInfo(target).suffix().compare(QLatin1String("tsd"), Qt::CaseInsensitive) == 0;
  if (!document && !IsExportExtension(target)) {
    err << "error: Cannot write \"" << target << "\": unknown file type; use tsd, svg, eps, pdf, emf, wmf, png, bmp, "
        << "tif, jpg or gif\n";
    return 2;
  }
  if (library.isEmpty()) {
    err << "error: the default library Devozirozir.tsl is neither beside tessaro-cli nor in ../share/tessaro; "
        << "name one with --library\n";
    return 1;
  }
  if (OutputIsAnInput({library}, target, err)) return 1;
  TDocument engine;
  TSignLibrary signs;
  QString reason;
  const TLibraryLoadReport report = signs.LoadFromFile(library, TInputKinds::AlsoStreams, &reason);
  if (!reason.isEmpty()) {
    err << "error: Cannot read \"" << EchoText(library) << "\": " << reason << "\n";
    return 1;
  }
  if (report.Status == TLibraryLoadReport::Damaged) WarnDamagedLibrary(library, report, err);
  if (report.Status == TLibraryLoadReport::NotALibrary || signs.Names().Count() == 0) {
    err << "error: \"" << EchoText(library) << "\" is no sign library with signs\n";
    return 1;
  }
  THieroglyphWriter writer(signs);
  TTextLayout layout;
  TMdcError error;
  if (!writer.LayOut(rest[0], options, layout, error, height)) {
    err << "error: " << error.Message << "\n";
    return 1;
  }
  TGroupList groups = writer.Groups(layout);
  if (layout.Signs.empty()) {
    err << "error: the text holds no sign, so \"" << target << "\" was not written\n";
    return 1;
  }
  for (auto& g : groups) engine.Objects.push_back(std::move(g));
  engine.SetZoom(1);
  engine.SetOffset(0, 0);
  if (document)
    engine.SaveToFile(target);
  else
    ExportByExtension(engine, target);
  out << "Wrote " << layout.Signs.size() << (layout.Signs.size() == 1 ? " sign" : " signs") << " to " << target << "\n";
  // The text was written with the signs that could be read; scripts learn of the damage.
  return report.IsWhole() ? 0 : 1;
}

const TCliCommandRegistration registration(
    {"write", kUsage, WriteCommand,
     "Lays out hieroglyphic text, given in the Manuel de Codage or in Unicode hieroglyphs, with the signs of a "
     "library and writes it as a document, or exports it in the format that the extension of OUT names.\n"
     "--rtl\twrite from right to left, the signs mirrored\n"
     "--columns\twrite in columns from top to bottom; \"!\" starts the next column\n"
     "--height H\tthe height of a quadrat in drawing units (1/96 inch in the exports), a number above zero and at "
     "most 100000; the signs and the gaps between them scale with it (default 38, a quadrat 1 cm tall)\n"
     "--library LIB.tsl\tthe library whose signs are used (default: the one that comes with the program)"});
}  // namespace
