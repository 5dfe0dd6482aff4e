// The application object: the program's icon and the default error report of the command handlers.
#include "Application.h"

#include <QMessageBox>
#include <exception>

#include "Messages.h"

QIcon ApplicationIcon() { return QIcon(QStringLiteral(":/icons/hicolor/scalable/apps/org.tessaro.Tessaro.svg")); }

TApplication::TApplication(int& argc, char** argv) : QApplication(argc, argv) {
  setWindowIcon(ApplicationIcon());
  // Ties the windows to the installed desktop entry, whose icon and name the desktop then shows.
  setDesktopFileName(QStringLiteral("org.tessaro.Tessaro"));
}

bool TApplication::notify(QObject* receiver, QEvent* event) {
  // Commands catch nothing; what they raise is shown here and the editor goes on.
  try {
    return QApplication::notify(receiver, event);
  } catch (const std::exception& e) {
    QMessageBox::critical(activeWindow(), QStringLiteral("Tessaro"), FailureText(e));
  } catch (...) {
    QMessageBox::critical(activeWindow(), QStringLiteral("Tessaro"), QStringLiteral("Unknown error"));
  }
  return false;
}
