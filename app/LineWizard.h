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

  QRadioButton* RowsButton;
  QRadioButton* ColumnsButton;
  QSpinBox* LineCountBox;
  QSpinBox* MaxGroupsBox;
  QCheckBox* ThickLinesBox;
  QPushButton* InsertButton;
  QPushButton* CancelButton;
  QWidget* Preview;

  void InsertLines();
  void ShowPreview();

 private:
  TDocument& fDocument;
};
