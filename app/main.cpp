// The editor's entry point: starts the application with its main window.
#include <QDir>

#include "Application.h"
#include "DialogWiring.h"
#include "MainUnit.h"

int main(int argc, char* argv[]) {
  TApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("Tessaro"));
  TMainform window(QCoreApplication::applicationDirPath());
  InstallDialogs(window);
  window.showMaximized();
  window.EnableAutosave();
  const QStringList args = QCoreApplication::arguments();
  if (args.size() > 1) {
    try {
      window.OpenDocument(QDir::current().absoluteFilePath(args.at(1)));
    } catch (const std::exception& e) {
      window.ShowMessage(QString::fromUtf8(e.what()));
    }
  }
  window.OfferRecovery();
  return app.exec();
}
