// The Options dialog: its controls are the settings of the run.
#pragma once

#include <QDialog>
#include <functional>

class TDocument;

class QCheckBox;
class QSlider;
class QRadioButton;
class QSpinBox;
class QPushButton;

class TOptionsDialog : public QDialog {
 public:
  // The settings that belong to the document go to document.
  TOptionsDialog(TDocument& document, QWidget* parent = nullptr);

  QCheckBox* cb_IgnoreFonts;
  QCheckBox* cb_InsertPoint;
  QCheckBox* CheckBox1;
  QCheckBox* cb_HQRegions;
  QCheckBox* cb_Snap;
  QSlider* SnapSize;
  QRadioButton* RadioButton1;
  QRadioButton* RadioButton2;
  QSpinBox* e_Autosave;  // seconds between recovery copies, 0 for none
  QPushButton* Button1;
  QPushButton* Button2;

  // What the main window does for the dialog: show or hide its font controls, toggle its tool
  // box, and show the grid overlay with a spacing or hide it (spacing 0).
  std::function<void(bool fontControlsVisible)> OnFontControls;
  std::function<void()> OnToggleToolBox;
  std::function<void(int spacing)> OnGrid;
  // Takes the autosave interval of the dialog when it is confirmed.
  std::function<void(int seconds)> OnAutosave;

  // The grid the pointer snaps to: 0 while snapping is off.
  int SnapGrid() const;

  void Button1Click();
  // Brings the remembered choices back (the insertion point), and sets the engine to them.
  void RestoreSettings();

 private:
  TDocument& fDocument;
};
