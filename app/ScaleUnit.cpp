// The "Scale to..." dialog.
#include "ScaleUnit.h"

#include <QDoubleSpinBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

// Asks for a height in points and hands it to the OnRescale callback when OK is clicked; Cancel
// closes the dialog without calling it.
TScaleForm::TScaleForm(QWidget* parent) : QDialog(parent) {
  setWindowTitle(QStringLiteral("Scale to..."));
  setFixedSize(219, 94);
  NumberBox1 = new QDoubleSpinBox;
  // The box keeps its value within this range, so Button1Click passes it on without a check.
  NumberBox1->setRange(4, 10000);
  NumberBox1->setDecimals(1);
  NumberBox1->setValue(45);
  Button1 = new QPushButton(QStringLiteral("OK"));
  Button2 = new QPushButton(QStringLiteral("Cancel"));
  Button1->setDefault(true);
  auto* row = new QHBoxLayout;
  row->addWidget(NumberBox1);
  row->addWidget(new QLabel(QStringLiteral("pt")));
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(Button1);
  buttons->addWidget(Button2);
  auto* top = new QVBoxLayout(this);
  top->addLayout(row);
  top->addLayout(buttons);
  connect(Button1, &QPushButton::clicked, this, &TScaleForm::Button1Click);
  connect(Button2, &QPushButton::clicked, this, &QDialog::reject);
}

void TScaleForm::Button1Click() {
  // The callback runs while the dialog is still open; if none is set, OK merely closes it.
  if (OnRescale) OnRescale(static_cast<float>(NumberBox1->value()));
  accept();
}
