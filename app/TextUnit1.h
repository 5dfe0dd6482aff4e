// The text insertion dialog: typed text becomes rows of glyph signs from the library.
#pragma once

#include <QDialog>

class QComboBox;
class QPlainTextEdit;
class QPushButton;

class TTextform : public QDialog {
 public:
  explicit TTextform(QWidget* parent = nullptr);

  QPlainTextEdit* Memo1;
  QComboBox* cb_Font;
  QPushButton* Button1;
  QPushButton* Button2;

  void Button1Click();
  void Button2Click();

 protected:
  void showEvent(QShowEvent* event) override;
};
