// The Info box.
#include "InfoUnit.h"

#include <QApplication>
#include <QIcon>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

// Builds the whole box in its constructor: icon, name, version and a default Close button in one
// centred column. The widgets are created without a parent; the layout installed on the dialog
// adopts them, so they are destroyed with it. Close ends the dialog through accept, and
// VersionLabel stays reachable from outside.
TInfoForm::TInfoForm(QWidget* parent) : QDialog(parent) {
  setWindowTitle(QStringLiteral("Info"));
  resize(373, 410);
  auto* icon = new QLabel;
  icon->setPixmap(QApplication::windowIcon().pixmap(90, 90));
  icon->setFixedSize(90, 90);
  auto* name = new QLabel(QStringLiteral("Tessaro"));
  QFont big = name->font();
  big.setPointSize(28);
  big.setBold(true);
  name->setFont(big);
  VersionLabel = new QLabel(QStringLiteral("Version 1.9.3"));
  VersionLabel->setText(VersionLabel->text() + QStringLiteral(" for Windows 64 Bit"));
  auto* close = new QPushButton(QStringLiteral("Close"));
  close->setDefault(true);
  auto* top = new QVBoxLayout(this);
  top->addWidget(icon, 0, Qt::AlignHCenter);
  top->addWidget(name, 0, Qt::AlignHCenter);
  top->addWidget(VersionLabel, 0, Qt::AlignHCenter);
  top->addStretch();
  top->addWidget(close, 0, Qt::AlignHCenter);
  connect(close, &QPushButton::clicked, this, &QDialog::accept);
}
