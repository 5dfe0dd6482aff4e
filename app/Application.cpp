// The application object: the default error report of the command handlers.
#include "Application.h"

#include <QMessageBox>
#include <exception>

TApplication::TApplication(int& argc, char** argv) : QApplication(argc, argv) {}

bool TApplication::notify(QObject* receiver, QEvent* event) {
  // Commands catch nothing; what they raise is shown here and the editor goes on.
  try {
    return QApplication::notify(receiver, event);
  } catch (const std::exception& e) {
    QMessageBox::critical(activeWindow(), QStringLiteral("Tessaro"), QString::fromUtf8(e.what()));
  } catch (...) {
    QMessageBox::critical(activeWindow(), QStringLiteral("Tessaro"), QStringLiteral("Unknown error"));
  }
  return false;
}
