// `write TEXT OUT [--rtl] [--columns] [--height H] [--library LIB.tsl] [--strict]`, or the text from
// a .gly file (`--file TEXT.gly OUT`) or from standard input (`- OUT`): hieroglyphic text, in MdC or
// Unicode hieroglyphs, laid out with the default library's signs and written as a document or an
// export.
#include <QFile>
#include <QFileInfo>
#include <cstdio>
#include <cmath>

#include "Commands.h"
#include "DataFolder.h"
#include "Document.h"
#include "DocumentStream.h"
#include "Exports.h"
#include "FileWrite.h"
#include "GlyFile.h"
#include "HieroglyphicText.h"

namespace {

const char* const kUsage =
    "(TEXT | --file TEXT.gly | -) OUT.(tsd|svg|eps|pdf|emf|wmf|png|bmp|tif|jpg|gif) [--rtl] [--columns] [--height H] "
    "[--library LIB.tsl] [--strict]";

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
  QString glyFile;
  bool strict = false;
  for (qsizetype i = 0; i < args.size(); ++i) {
    if (args[i] == QLatin1String("--strict")) {
      strict = true;
    } else if (args[i] == QLatin1String("--file")) {
      if (i + 1 == args.size()) {
        err << "error: --file needs a .gly file\n";
        return 2;
      }
      glyFile = args[++i];
    } else if (args[i] == QLatin1String("--rtl")) {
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
  // The text comes from the file, or from standard input ("-"), or is the first argument.
  if (!glyFile.isEmpty()) rest.prepend(QString());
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
  if (OutputIsAnInput(glyFile.isEmpty() ? QStringList{library} : QStringList{library, glyFile}, target, err)) return 1;
  QString text = rest[0];
  if (!glyFile.isEmpty() || text == QLatin1String("-")) {
    TGlyText gly;
    QString reason;
    if (glyFile.isEmpty()) {
      QFile in;
      if (!in.open(stdin, QIODevice::ReadOnly)) {
        err << "error: cannot read standard input: " << in.errorString() << "\n";
        return 1;
      }
      gly = ReadGly(in);
    } else if (!ReadGlyFile(glyFile, gly, reason)) {
      err << "error: cannot read \"" << glyFile << "\": " << reason << "\n";
      return 1;
    }
    if (gly.Truncated)
      err << "warning: the text is longer than " << (kMaxGlyBytes >> 20) << " MB; only its beginning is written\n";
    text = gly.Text;
    options.RightToLeft = options.RightToLeft || gly.Options.RightToLeft;
    options.Columns = options.Columns || gly.Options.Columns;
  }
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
  if (!writer.LayOut(text, options, layout, error, height)) {
    err << "error: " << error.Message << "\n";
    return 1;
  }
  for (const QString& warning : writer.Warnings()) err << (strict ? "error: " : "warning: ") << warning << "\n";
  if (strict && !writer.Warnings().isEmpty()) {
    err << "error: \"" << target << "\" was not written: --strict refuses codes that name no sign\n";
    return 1;
  }
  if (layout.Signs.empty()) {
    err << "error: the text holds no sign, so \"" << target << "\" was not written\n";
    return 1;
  }
  engine.SetZoom(1);
  engine.SetOffset(0, 0);
  if (document) {
    // Each group is written as it is made and then let go: a long text's drawing is never held
    // whole. Groups that draw nothing are left out, as a save leaves them out.
    WriteFileAtomically(
        target,
        [&](QIODevice& device) {
          TDocumentStreamWriter stream(device, engine.HeaderToStore());
          writer.ForEachGroup(layout, 0, 0, [&stream](std::unique_ptr<TGroup> group) {
            if (!group->Objects.empty()) stream.Add(*group);
          });
          return stream.Finish();
        },
        TLinkAtTarget::WriteThrough);
  } else {
    for (auto& g : writer.Groups(layout)) engine.Objects.push_back(std::move(g));
    ExportByExtension(engine, target);
  }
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
     "--library LIB.tsl\tthe library whose signs are used (default: the one that comes with the program)\n"
     "--file TEXT.gly\tlay out the text of a .gly file (UTF-8 or Latin-1), with its page direction and orientation; "
     "\"-\" in place of TEXT reads the text from standard input\n"
     "--strict\ta code that names no sign is an error and nothing is written (without it, such a code is drawn as a "
     "placeholder and named in a warning)"});
}  // namespace
