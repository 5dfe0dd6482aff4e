// tessaro-cli: the editor's headless jobs for scripts and batch work.
#include <sys/stat.h>

#include <QFile>
#include <QGuiApplication>
#include <QTextStream>

#include "Commands.h"
#include "VCore.h"

std::vector<TCliCommand>& CliCommands() {
  static std::vector<TCliCommand> commands;
  return commands;
}

bool OpenDocument(TVectorEngine& engine, const QString& file, QTextStream& err) {
  const TLoadReport report = engine.LoadFromFile(file);
  if (report.Status == TLoadReport::NotADocument) {
    err << "error: \"" << file << "\" is not a Tessaro document\n";
    return false;
  }
  if (report.Status == TLoadReport::Damaged)
    err << "warning: \"" << file << "\" is damaged; " << report.GroupsRead << " of " << report.GroupsStored
        << " groups could be read\n";
  return true;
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

int main(int argc, char* argv[]) {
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
    if (name == QLatin1String(c.Name)) return c.Run(args, out, err);
  err << "error: unknown command \"" << name << "\"\n";
  usage();
  return 2;
}
