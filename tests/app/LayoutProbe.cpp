// Prints where the editor's controls lie in a window of the given size, for the end-to-end run.
#include <QApplication>
#include <QTextStream>
#include <QToolBar>

#include "MainWindow.h"
#include "Viewport.h"

// Shows the main window at the width and height given as arguments, then writes a name, x and y
// per line in window coordinates: button centres, then the viewport's top left corner.
int main(int argc, char* argv[]) {
  QApplication app(argc, argv);
  // Counted after QApplication has removed the Qt options it knows, such as -platform, from argc.
  if (argc != 3) return 2;
  TMainWindow w(QStringLiteral(TESSARO_APP_DIR));
  w.show();
  w.resize(QString::fromLatin1(argv[1]).toInt(), QString::fromLatin1(argv[2]).toInt());
  // No event loop runs here, so these passes deliver the pending resize and layout events before
  // positions are read.
  for (int i = 0; i < 20; ++i) QCoreApplication::processEvents();
  QTextStream out(stdout);
  const std::pair<const char*, QAction*> buttons[] = {{"polyline", w.PolylineAction}, {"open", w.OpenAction},
                                                      {"save", w.SaveAction},         {"close", w.CloseAction},
                                                      {"undo", w.UndoAction},         {"redo", w.RedoAction}};
  // An action on two bars prints two lines; one on no bar prints none.
  for (const auto& [name, action] : buttons)
    for (QToolBar* bar : w.findChildren<QToolBar*>())
      if (QWidget* b = bar->widgetForAction(action)) {
        const QPoint c = b->mapTo(&w, b->rect().center());
        out << name << ' ' << c.x() << ' ' << c.y() << '\n';
      }
  const QPoint v = w.Viewport->mapTo(&w, QPoint(0, 0));
  out << "viewport " << v.x() << ' ' << v.y() << '\n';
  return 0;
}
