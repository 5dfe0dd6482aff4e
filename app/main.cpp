// The editor's entry point: reads the command line, then starts the application with its main window.
#include <QDir>
#include <QTextStream>

#include "Application.h"
#include "DialogWiring.h"
#include "HugePageHeap.h"
#include "LicenseNotice.h"
#include "MainWindow.h"
#include "Messages.h"
#include "Settings.h"
#include "TracingDialog.h"

namespace {
// Qt's own options, which the application object takes out of the arguments. Qt reads them with
// one dash or two, and some also as -name=value.
const QStringList kQtOptionsWithValue =
    QStringLiteral(
        "platform platformpluginpath platformtheme plugin qwindowgeometry qwindowicon qwindowtitle geometry "
        "icon title session style stylesheet display name visual")
        .split(QLatin1Char(' '));
// These take no value, so ReadCommandLine accepts them only bare: "-reverse" passes, while
// "-reverse=1" is reported as an unknown option.
const QStringList kQtFlags = QStringLiteral("reverse widgetcount testability nograb dograb").split(QLatin1Char(' '));

// Starts as Run with no file. Help and Version come back with both strings empty, even when a file
// was named before them.
struct TCommandLine {
  enum { Run, Help, Version, Wrong } Action = Run;
  QString File;   // the first file named, if any
  QString Error;  // for Wrong
};

// Reads from left to right, and the first help, version or mistake decides: "--help --bogus" gives
// Help, "--bogus --help" gives Wrong. Options after a file name are still checked.
TCommandLine ReadCommandLine(int argc, char* argv[]) {
  TCommandLine line;
  for (int i = 1; i < argc; ++i) {
    const QString arg = QString::fromLocal8Bit(argv[i]);
    if (arg == QLatin1String("--help") || arg == QLatin1String("-h")) return {TCommandLine::Help, {}, {}};
    if (arg == QLatin1String("--version")) return {TCommandLine::Version, {}, {}};
    // A lone "-" counts as a file name, not as an option. Later names are skipped, but the loop
    // goes on so that a mistake behind them is still found.
    if (!arg.startsWith(QLatin1Char('-')) || arg == QLatin1String("-")) {
      if (line.File.isEmpty()) line.File = arg;
      continue;
    }
    // Strips one or two dashes and whatever follows the equals sign: "--style=Fusion" gives the
    // name "style" with joined true, so the next argument is not taken as its value.
    const QString name = arg.mid(arg.startsWith(QLatin1String("--")) ? 2 : 1).section(QLatin1Char('='), 0, 0);
    const bool joined = arg.contains(QLatin1Char('='));
    if (kQtOptionsWithValue.contains(name) && !joined) {
      if (i + 1 == argc) {
        line.Action = TCommandLine::Wrong;
        line.Error = QStringLiteral("tessaro: option '%1' needs a value; see tessaro --help").arg(arg);
        return line;
      }
      // Steps over the value unread. Otherwise "offscreen" in "-platform offscreen" would be taken
      // for the document to open, and a value that starts with a dash for an option.
      ++i;
    }
    const bool known = kQtOptionsWithValue.contains(name) || (kQtFlags.contains(name) && !joined);
    if (!known) {
      line.Action = TCommandLine::Wrong;
      line.Error = QStringLiteral("tessaro: unknown option '%1'; see tessaro --help").arg(arg);
      return line;
    }
  }
  return line;
}

void WriteHelp(QTextStream& out) {
  out << "Usage: tessaro [OPTION]... [FILE]\n"
         "Tessaro is an editor for hieroglyphic inscriptions as vector graphics. It draws\n"
         "signs and groups of signs, takes signs from sign libraries (.tsl), traces\n"
         "photographs and drawings of inscriptions, lays out hieroglyphic text, and saves\n"
         "documents (.tsd) or exports them as SVG, PDF, EPS, EMF, WMF and pictures. FILE is\n"
         "a document to open, or a picture (PNG, BMP, JPEG, GIF or TIFF) to trace; of\n"
         "several files the first is opened. Besides its own options, Tessaro accepts\n"
         "those of the Qt toolkit.\n"
         "\n"
         "Options:\n"
         "  -h, --help                  print this help and exit\n"
         "      --version               print the version and exit\n"
         "\n"
         "Qt options:\n"
         "  -platform NAME              the window system plugin, such as xcb, wayland or\n"
         "                              offscreen (default: the session's)\n"
         "  -display DISPLAY            the X display to open, on X11 (default: $DISPLAY)\n"
         "  -style NAME                 the widget style, such as Fusion or Windows\n"
         "  -stylesheet FILE            a Qt style sheet that changes the widgets' look\n"
         "  -reverse                    lay the window out from right to left\n"
         "\n"
         "Files:\n"
         "  ~/.config/Tessaro/Tessaro.conf\n"
         "                              the settings, among them the recent documents\n"
         "  ~/.local/share/Tessaro/autosave\n"
         "                              the recovery copies of unsaved documents\n";
}

void WriteVersion(QTextStream& out) { out << "tessaro " << TESSARO_VERSION << "\n" << LicenseNotice; }
}  // namespace

namespace {
QtMessageHandler gQtMessages = nullptr;

// The image libraries warn about each odd picture on stderr; the editor says itself what failed.
void DropImageLibraryMessages(QtMsgType type, const QMessageLogContext& context, const QString& message) {
  if (IsImageLibraryMessage(context, message)) return;
  // Null until main has stored the handler it replaced; a message that arrives before then is
  // dropped.
  if (gQtMessages) gQtMessages(type, context, message);
}
}  // namespace

// The window is declared after the application object and so is destroyed before it, as Qt
// requires of widgets. Keep that order when adding locals here.
int main(int argc, char* argv[]) {
  // Read before the application object exists: help, version and mistakes need no display,
  // so they answer on a build machine too.
  const TCommandLine line = ReadCommandLine(argc, argv);
  if (line.Action != TCommandLine::Run) {
    // Help and version go to standard output with exit code 0, a mistake to standard error with
    // code 2. Both streams flush when they are destroyed on return.
    QTextStream out(stdout), err(stderr);
    if (line.Action == TCommandLine::Help) WriteHelp(out);
    if (line.Action == TCommandLine::Version) WriteVersion(out);
    if (line.Action != TCommandLine::Wrong) return 0;
    err << line.Error << "\n";
    return 2;
  }
  RestartWithHugePageHeap(argv);
  // Installed before the application object is made, so that messages from its construction pass
  // through the filter too.
  gQtMessages = qInstallMessageHandler(DropImageLibraryMessages);
  TApplication app(argc, argv);
  // Qt builds its per-application paths from this name, so it is set before the window and the
  // settings code run.
  QApplication::setApplicationName(QStringLiteral("Tessaro"));
  TMainWindow window(QCoreApplication::applicationDirPath());
  const TDialogs dialogs = InstallDialogs(window);
  window.showMaximized();
  window.EnableAutosave();
  window.EnableRecentFiles();
  EnableSettings(window);
  dialogs.TracingDialog->RestoreSettings();
  if (!line.File.isEmpty()) {
    // A document that cannot be opened is reported in the window that is already showing, and the
    // editor goes on running without it.
    try {
      // A relative name is resolved against the directory the program was started from; an
      // absolute one stays as it is.
      window.OpenDocument(QDir::current().absoluteFilePath(line.File));
    } catch (const std::exception& e) {
      window.ShowMessage(FailureText(e));
    }
  }
  window.OfferRecovery();
  return app.exec();
}
