// The text insertion dialog: typed text becomes lines of glyph signs from the library.
#pragma once

#include <QDialog>

class QComboBox;
class QDoubleSpinBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class TMainWindow;

class TTextDialog : public QDialog {
 public:
  // The dialog inserts into the window's document, from its library, in its view.
  explicit TTextDialog(TMainWindow& window, QWidget* parent = nullptr);

  QPlainTextEdit* TextEdit;
  QComboBox* FontBox;
  // The height of a capital letter, in drawing units; the signs are scaled to it.
  QDoubleSpinBox* SizeBox;
  // Names the characters of the text that the font has no sign for.
  QLabel* MissingLabel;
  QPushButton* InsertButton;
  QPushButton* CancelButton;

  void InsertText();
  void Cancel();
  // The size the remembered settings hold, or else the letters' own size in the library.
  void RestoreSettings();

  // The capital height of the font's signs as the library stores them; 0 without a library.
  double StoredCapitalHeight() const;
  // The characters of the text that no sign of the selected font draws.
  QStringList MissingCharacters() const;

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void ShowMissing();
  void SetSize(double size);  // as the program's own setting, not the user's choice
  TMainWindow& fWindow;
  bool fSizeChosen = false;  // the user or the settings gave the size; else it follows the library
  bool fSettingSize = false;
};
