// The line wizard: rows or columns of ruling lines, with a schematic preview.
#pragma once

#include <QDialog>
#include <vector>

#include "Types.h"

class TDocument;

class QCheckBox;
class QPushButton;
class QRadioButton;
class QSpinBox;

struct TWorldPoint {
  double x, y;
  friend bool operator==(const TWorldPoint&, const TWorldPoint&) = default;
};

// The vertices of ruling line k for maxGroups cells, as rows or columns, thin or thick.
std::vector<TWorldPoint> RulingLine(bool rows, bool thick, int k, int maxGroups);

class TLineWizard : public QDialog {
 public:
  // The wizard draws its lines into document.
  TLineWizard(TDocument& document, QWidget* parent = nullptr);

  QRadioButton* RadioButton1;
  QRadioButton* RadioButton2;
  QSpinBox* NumberBox1;
  QSpinBox* NumberBox2;
  QCheckBox* cb_Boxes;
  QPushButton* Button1;
  QPushButton* Button2;
  QWidget* PaintBox1;

  void Button1Click();
  void ShowPreview();

 private:
  TDocument& fDocument;
};
