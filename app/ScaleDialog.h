// The "Scale to..." dialog: scales the selection to a typed height in points; and the typed
// size of the "Scale to..." menu.
#pragma once

#include <QDialog>
#include <functional>

class QDoubleSpinBox;
class QMenu;
class QPushButton;
class QAction;

class TScaleDialog : public QDialog {
 public:
  explicit TScaleDialog(QWidget* parent = nullptr);

  QDoubleSpinBox* SizeBox;
  QPushButton* OkButton;
  QPushButton* CancelButton;
  // The main window's RescaleByValue.
  std::function<void(float)> OnRescale;

  void RescaleAndClose();
};

// The smallest and largest size that the scale commands accept.
constexpr double kMinimumScaleSize = 4;
constexpr double kMaximumScaleSize = 1000000;

// A typed size, with a decimal point or comma ("12.5" and "12,5"); 0 for text that is no size
// the scale commands accept.
double ParseScaleSize(const QString& text);

// An item of the "Scale to..." menu in which any size can be typed: Enter scales to it and
// closes the menu; a size out of range is refused where it stands.
QAction* TypedScaleSizeAction(QMenu* menu, std::function<void(double)> scaleTo);
