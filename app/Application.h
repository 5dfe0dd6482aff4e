// The editor's application object: reports an error that a command lets through.
#pragma once

#include <QApplication>
#include <QIcon>

// The program's own icon, built into it, for its windows and the Info box.
QIcon ApplicationIcon();

class TApplication : public QApplication {
 public:
  TApplication(int& argc, char** argv);
  bool notify(QObject* receiver, QEvent* event) override;
};
