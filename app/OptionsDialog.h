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

// The choices of the dialog as the program reads them; the dialog keeps them in step with its
// controls from the moment one changes.
struct TOptions {
  bool InternalFonts = true;   // "Use internal font system"
  bool InsertInCorner = true;  // "Insert in upper left corner"
  bool RightToLeft = false;    // the "Right-to-left" alignment
  int SnapGrid = 0;            // the grid the pointer snaps to: 0 while snapping is off
  int AutosaveInterval = 120;  // seconds between recovery copies, 0 for none
};

class TOptionsDialog : public QDialog {
 public:
  // The settings that belong to the document go to document.
  TOptionsDialog(TDocument& document, QWidget* parent = nullptr);

  QCheckBox* InternalFontsBox;
  QCheckBox* InsertInCornerBox;
  QCheckBox* ShowToolBoxBox;
  QCheckBox* PreciseRegionsBox;
  QCheckBox* SnapBox;
  QSlider* SnapSize;
  QRadioButton* LeftToRightButton;
  QRadioButton* RightToLeftButton;
  QSpinBox* AutosaveIntervalBox;  // seconds between recovery copies, 0 for none
  QPushButton* OkButton;
  QPushButton* CancelButton;

  // What the main window does for the dialog: show or hide its font controls, toggle its tool
  // box, and show the grid overlay with a spacing or hide it (spacing 0).
  std::function<void(bool fontControlsVisible)> OnFontControls;
  std::function<void()> OnToggleToolBox;
  std::function<void(int spacing)> OnGrid;
  // Takes the autosave interval of the dialog when it is confirmed.
  std::function<void(int seconds)> OnAutosave;

  const TOptions& Options() const { return fOptions; }
  // The grid the pointer snaps to: 0 while snapping is off.
  int SnapGrid() const { return fOptions.SnapGrid; }

  void ApplyAndClose();
  // Brings the remembered choices back (the insertion point), and sets the engine to them.
  void RestoreSettings();

 private:
  // Reads the controls into the options.
  void Collect();
  TDocument& fDocument;
  TOptions fOptions;
};
