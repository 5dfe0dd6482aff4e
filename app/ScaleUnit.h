// The "Scale to..." dialog: scales the selection to a typed height in points.
#pragma once

#include <QDialog>
#include <functional>

class QDoubleSpinBox;
class QPushButton;

class TScaleForm : public QDialog {
 public:
  explicit TScaleForm(QWidget* parent = nullptr);

  QDoubleSpinBox* NumberBox1;
  QPushButton* Button1;
  QPushButton* Button2;
  // The main window's RescaleByValue.
  std::function<void(float)> OnRescale;

  void Button1Click();
};
