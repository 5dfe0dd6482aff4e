// The print preview dialog: paper format, margins, a miniature of the page, and printing.
#pragma once

#include <QDialog>

class QCheckBox;
class QComboBox;
class QLabel;
class QPrinter;
class QPushButton;
class QSpinBox;
class TDocument;

class TPrintPreview : public QDialog {
 public:
  TPrintPreview(TDocument& engine, QWidget* parent = nullptr);

  QComboBox* FormatBox;
  QSpinBox *PaperWidthBox, *PaperHeightBox, *LeftMarginBox, *TopMarginBox;  // in millimetres
  QPushButton *PrintButton, *CancelButton;
  QCheckBox* FitToPage;  // scales the drawing to fill the paper inside the margins
  // The miniature: a sheet of paper on its shadow, and the drawing on the paper.
  QWidget *Paper, *PaperShadow, *Preview;

  void FormatChanged();
  void PaperChanged();
  void Print();
  // The length of a view pixel on paper: the fixed print scale, or the one that fits the page.
  double MillimetresPerViewPixel() const;
  // The paper formats of the format list, in millimetres.
  static QSize FormatSize(const QString& name);
  // Gives the printer the paper of the chosen format and of the width and height boxes.
  void ApplyPaper(QPrinter& printer) const;

  // The platform's print dialog; tests point the printer at a file instead.
  virtual bool ExecPrintDialog(QPrinter& printer);
  virtual void ShowMessage(const QString& text);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  TDocument& fEngine;
};
