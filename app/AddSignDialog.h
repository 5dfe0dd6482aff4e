// The sign dialog: stores the current drawing as a new sign of the loaded library.
#pragma once

#include <QDialog>
#include <functional>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class TDocument;
class TSignLibrary;

class TAddSignDialog : public QDialog {
 public:
  // Stores the engine's drawing in the library. Categories is the library panel's category box:
  // read on activation, refilled after a save.
  TAddSignDialog(TDocument& engine, TSignLibrary& library, QComboBox* categories, QWidget* parent = nullptr);

  QLabel *NameLabel, *CategoryLabel;
  QLineEdit* SignNameEdit;
  QComboBox* CategoryBox;
  QLineEdit* CategoryEdit;
  QPushButton *SaveButton, *CancelButton;

  // Runs after a sign was added and the category box refilled: the panel rebuilds its grid.
  std::function<void()> UpdateGrid;
  // Returns the main window to the move tool.
  std::function<void()> MoveActionExecute;

  void CopyCategories();
  void CategoryChosen();
  void SaveSign();

  // A plain message box with an OK button, unless Notify takes the text (the panel's messages).
  virtual void ShowMessage(const QString& text);
  std::function<void(const QString&)> Notify;

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  TDocument& fEngine;
  TSignLibrary& fLibrary;
  QComboBox* fCategories;
};
