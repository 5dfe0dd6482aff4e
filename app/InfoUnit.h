// The Info box: the program's icon, name and version.
#pragma once

#include <QDialog>

class QLabel;

class TInfoForm : public QDialog {
 public:
  explicit TInfoForm(QWidget* parent = nullptr);
  QLabel* VersionLabel;
};
