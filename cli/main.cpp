// tessaro-cli: the editor's headless jobs for scripts and batch work.
#include <sys/stat.h>

#include <QFile>
#include <QGuiApplication>
#include <QTextStream>
#include <new>

#include "Commands.h"
#include "VCore.h"

std::vector<TCliCommand>& CliCommands() {
  static std::vector<TCliCommand> commands;
  return commands;
}

bool OpenDocument(TVectorEngine& engine, const QString& file, QTextStream& err, bool& damaged) {
  const TLoadReport report = engine.LoadFromFile(file);
  damaged = report.Status == TLoadReport::Damaged;
  if (report.Status == TLoadReport::NotADocument) {
    err << "error: \"" << file << "\" is not a Tessaro document\n";
    return false;
  }
  if (!damaged) return true;
  err << "warning: \"" << file << "\" is damaged; ";
  // The last group counted may have been read in part.
  if (report.GroupsRead < report.GroupsStored)
    err << report.GroupsRead << " of its " << report.GroupsStored
        << " groups were read, the last of them perhaps in part; the rest is lost\n";
  else
    err << "its " << report.GroupsStored << " groups were read, but the last of them only in part or followed by "
        << "bytes that are no document; those are lost\n";
  return true;
}

QString FailureText(const std::exception& e) {
  if (dynamic_cast<const std::bad_alloc*>(&e))
    return QStringLiteral("out of memory: the input needs more memory than this process may use");
  const QString text = QString::fromUtf8(e.what());
  return text.isEmpty() ? QStringLiteral("the command failed for a reason that was not given") : text;
}

bool IsSameFile(const QString& a, const QString& b) {
  struct stat sa, sb;
  return stat(QFile::encodeName(a).constData(), &sa) == 0 && stat(QFile::encodeName(b).constData(), &sb) == 0 &&
         sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

bool OutputIsAnInput(const QStringList& inputs, const QString& output, QTextStream& err) {
  for (const QString& input : inputs)
    if (IsSameFile(input, output)) {
      err << "error: \"" << output << "\" is the input \"" << input << "\"; it would be overwritten\n";
      return true;
    }
  return false;
}

namespace {
// The image libraries and Qt report through its message channel; a failure that matters is
// said once by the command itself, so their warnings would only be noise on stderr.
void DropLibraryMessages(QtMsgType type, const QMessageLogContext&, const QString& message) {
  if (type == QtCriticalMsg || type == QtFatalMsg) fprintf(stderr, "error: %s\n", qPrintable(message));
}
}  // namespace

int main(int argc, char* argv[]) {
  qInstallMessageHandler(DropLibraryMessages);
  // A command-line tool needs no display; fonts and painting still come from Qt.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  QStringList args = app.arguments().mid(1);
  QTextStream out(stdout), err(stderr);
  auto usage = [&] {
    err << "usage:\n";
    for (const TCliCommand& c : CliCommands()) err << "  tessaro-cli " << c.Name << " " << c.Usage << "\n";
  };
  if (args.isEmpty()) {
    usage();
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
  err << "error: unknown command \"" << name << "\"\n";
  usage();
  return 2;
}
