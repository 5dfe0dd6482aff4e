// tessaro-cli: the editor's headless jobs for scripts and batch work.
#include <sys/stat.h>

#include <QFile>
#include <QGuiApplication>
#include <QTextStream>
#include <new>

#include "Commands.h"
#include "Document.h"
#include "HugePageHeap.h"
#include "LicenseNotice.h"

std::vector<TCliCommand>& CliCommands() {
  static std::vector<TCliCommand> commands;
  return commands;
}

bool OpenDocument(TDocument& engine, const QString& file, QTextStream& err, bool& damaged) {
  const TLoadReport report = engine.LoadFromFile(file, TInputKinds::AlsoStreams);
  damaged = report.Status == TLoadReport::Damaged;
  if (report.Status == TLoadReport::NotADocument) {
    err << "error: \"" << EchoText(file) << "\" is not a Tessaro document\n";
    return false;
  }
  if (const std::int64_t clamped = engine.ClampedPenCount())
    err << "warning: in \"" << EchoText(file) << "\", " << ClampedPenText(clamped) << "\n";
  if (!damaged) return true;
  err << "warning: \"" << EchoText(file) << "\" is damaged; ";
  // The last group counted may have been read in part.
  if (report.GroupsRead < report.GroupsStored)
    err << report.GroupsRead << " of its " << report.GroupsStored
        << " groups were read, the last of them perhaps in part; the rest is lost\n";
  else
    err << "its " << report.GroupsStored << " groups were read, but the last of them only in part or followed by "
        << "bytes that are no document; those are lost\n";
  return true;
}

void WarnDamagedLibrary(const QString& path, const TLibraryLoadReport& report, QTextStream& err) {
  err << "warning: the library \"" << EchoText(path) << "\" is damaged; " << report.SignsRead
      << (report.SignsRead == 1 ? " intact sign" : " intact signs") << " could be read, the header counts "
      << report.SignsStored << "\n";
}

bool IsSameFile(const QString& a, const QString& b) {
  struct stat sa, sb;
  return stat(QFile::encodeName(a).constData(), &sa) == 0 && stat(QFile::encodeName(b).constData(), &sb) == 0 &&
         sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

bool OutputIsAnInput(const QStringList& inputs, const QString& output, QTextStream& err) {
  for (const QString& input : inputs)
    if (IsSameFile(input, output)) {
      err << "error: \"" << EchoText(output) << "\" is the input \"" << EchoText(input) << "\"; it would be overwritten\n";
      return true;
    }
  return false;
}

int UnknownOption(const char* command, const QString& option, QTextStream& err) {
  err << "error: unknown option \"" << EchoText(option) << "\" for " << command << "; see tessaro-cli --help\n";
  return 2;
}

namespace {
// The image libraries and Qt report through its message channel; a failure that matters is
// said once by the command itself, so their warnings would only be noise on stderr.
void DropLibraryMessages(QtMsgType type, const QMessageLogContext& context, const QString& message) {
  if (IsImageLibraryMessage(context, message)) return;
  if (type == QtCriticalMsg || type == QtFatalMsg) fprintf(stderr, "error: %s\n", qPrintable(EchoText(message)));
}

// Help texts are laid out the way help2man reads them: an option's text starts in this column,
// or on the next line at this indent when the option is too long.
constexpr int kTextColumn = 30;
constexpr int kWidth = 79;

// The text wrapped to the width, the first line continuing `line`, the others at the column.
void WriteWrapped(QTextStream& out, QString line, const QString& text) {
  const QString indent(kTextColumn, QLatin1Char(' '));
  const QStringList words = text.split(QLatin1Char(' '), Qt::SkipEmptyParts);
  bool first = true;
  for (const QString& word : words) {
    if (!first && line.size() + 1 + word.size() > kWidth) {
      out << line << "\n";
      line = indent;
      first = true;
    }
    line += (first ? QString() : QStringLiteral(" ")) + word;
    first = false;
  }
  out << line << "\n";
}

void WriteOption(QTextStream& out, int indent, const QString& option, const QString& text) {
  QString line = QString(indent, QLatin1Char(' ')) + option;
  if (line.size() + 2 > kTextColumn) {
    out << line << "\n";
    line.clear();
  }
  WriteWrapped(out, line.leftJustified(kTextColumn), text);
}

void WriteParagraph(QTextStream& out, const QString& text) {
  QString line;
  for (const QString& word : text.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
    if (!line.isEmpty() && line.size() + 1 + word.size() > kWidth) {
      out << line << "\n";
      line.clear();
    }
    line += (line.isEmpty() ? QString() : QStringLiteral(" ")) + word;
  }
  out << line << "\n";
}

void WriteHelp(QTextStream& out) {
  out << "Usage: tessaro-cli COMMAND ARGUMENT... [OPTION]...\n"
         "  or:  tessaro-cli --help | --version\n";
  WriteParagraph(out,
                 QStringLiteral("Runs the jobs of the Tessaro hieroglyphic editor without a window, for scripts and "
                                "batch work: it inspects, converts and renders documents (.tsd), traces pictures, "
                                "writes hieroglyphic text and inspects or changes sign libraries (.tsl). It needs no "
                                "display."));
  out << "\nCommands:\n";
  // Each form of a command is a tag with its description below it, its options follow: the
  // shape help2man turns into tagged paragraphs.
  const QString column(kTextColumn, QLatin1Char(' '));
  for (const TCliCommand& c : CliCommands()) {
    QStringList plain, forms, options;
    for (const QString& line : QString::fromUtf8(c.Help).split(QLatin1Char('\n'), Qt::SkipEmptyParts))
      (!line.contains(QLatin1Char('\t')) ? plain : line.startsWith(QLatin1Char('-')) ? options : forms) << line;
    if (forms.isEmpty()) forms << QString::fromUtf8(c.Usage) + QLatin1Char('\t') + plain.join(QLatin1Char(' '));
    for (const QString& form : forms) {
      out << "  tessaro-cli " << c.Name << " " << form.section(QLatin1Char('\t'), 0, 0) << "\n";
      WriteWrapped(out, column, form.section(QLatin1Char('\t'), 1));
    }
    for (const QString& option : options)
      WriteOption(out, 6, option.section(QLatin1Char('\t'), 0, 0), option.section(QLatin1Char('\t'), 1));
    out << "\n";
  }
  out << "Options:\n";
  WriteOption(out, 2, QStringLiteral("-h, --help"), QStringLiteral("print this help and exit"));
  WriteOption(out, 2, QStringLiteral("    --version"), QStringLiteral("print the version and exit"));
  out << "\nExit status:\n";
  WriteOption(out, 2, QStringLiteral("0"), QStringLiteral("the job was done"));
  WriteOption(out, 2, QStringLiteral("1"),
              QStringLiteral("the job failed, or an input was damaged and only what could be read was used"));
  WriteOption(out, 2, QStringLiteral("2"), QStringLiteral("the command line was wrong; nothing was done"));
}

void WriteVersion(QTextStream& out) { out << "tessaro-cli " << TESSARO_VERSION << "\n" << LicenseNotice; }
}  // namespace

int main(int argc, char* argv[]) {
  QTextStream out(stdout), err(stderr);
  // Help and version need nothing of Qt's, so they answer before it starts.
  if (argc >= 2) {
    const QString first = QString::fromLocal8Bit(argv[1]);
    if (first == QLatin1String("--help") || first == QLatin1String("-h")) {
      WriteHelp(out);
      return 0;
    }
    if (first == QLatin1String("--version")) {
      WriteVersion(out);
      return 0;
    }
  }
  // As the editor does: a large document's vertex arrays are read much faster on huge pages.
  RestartWithHugePageHeap(argv);
  qInstallMessageHandler(DropLibraryMessages);
  // A command-line tool needs no display; fonts and painting still come from Qt.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  QStringList args = app.arguments().mid(1);
  if (args.isEmpty()) {
    QStringList names;
    for (const TCliCommand& c : CliCommands()) names << QString::fromUtf8(c.Name);
    err << "usage: tessaro-cli COMMAND ARGUMENT... with a COMMAND of " << names.join(QStringLiteral(", "))
        << "; see tessaro-cli --help\n";
    return 2;
  }
  const QString name = args.takeFirst();
  for (const TCliCommand& c : CliCommands())
    if (name == QLatin1String(c.Name)) {
      // Whatever a command leaves uncaught, running out of memory most of all, ends in one line
      // and an exit code rather than an abort.
      try {
        return c.Run(args, out, err);
      } catch (const std::exception& e) {
        out.flush();
        err << "error: " << FailureText(e) << "\n";
        return 1;
      }
    }
  if (name.startsWith(QLatin1Char('-')))
    err << "error: unknown option \"" << EchoText(name) << "\"; see tessaro-cli --help\n";
  else
    err << "error: unknown command \"" << EchoText(name) << "\"; see tessaro-cli --help\n";
  return 2;
}
