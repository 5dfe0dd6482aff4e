// The editor's entry point: starts the application with its main window.
#include <QApplication>
#include <QMainWindow>
#include <QMessageBox>
#include <QWidget>

#include "VCore.h"

int main(int argc, char* argv[]) {
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("Tessaro"));
  TVectorEngine engine;
  QMainWindow window;
  window.setWindowTitle(QStringLiteral("Tessaro"));
  auto* viewport = new QWidget(&window);
  viewport->setAutoFillBackground(true);
  viewport->setPalette(QPalette(Qt::white));
  window.setCentralWidget(viewport);
  window.resize(1024, 768);
  window.show();
  if (argc > 1) {
    try {
      engine.LoadFromFile(QString::fromLocal8Bit(argv[1]));
    } catch (const std::exception& e) {
      QMessageBox::warning(&window, QStringLiteral("Tessaro"), QString::fromStdString(e.what()));
    }
  }
  return app.exec();
}
