// The editor's entry point: starts the application with its main window.
#include <QApplication>
#include <QMainWindow>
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
  if (argc > 1) engine.LoadFromFile(QString::fromLocal8Bit(argv[1]));
  window.show();
  return app.exec();
}
