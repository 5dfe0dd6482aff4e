// The Info box: the program's icon, name and version.
#pragma once

#include <QDialog>

class QLabel;

class TAboutDialog : public QDialog {
 public:
  explicit TAboutDialog(QWidget* parent = nullptr);
  QLabel* VersionLabel;
};
