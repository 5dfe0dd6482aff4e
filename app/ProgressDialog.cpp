// The progress window: a label over a bar, always on top, centred on the screen.
#include "ProgressDialog.h"

#include <QGuiApplication>
#include <QLabel>
#include <QProgressBar>
#include <QScreen>
#include <QVBoxLayout>

TProgressDialog::TProgressDialog(QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::WindowStaysOnTopHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint) {
  setWindowTitle(QStringLiteral("Progress..."));
  setFixedSize(334, 81);
  Label1 = new QLabel;
  ProgressBar1 = new QProgressBar;
  ProgressBar1->setTextVisible(false);
  auto* top = new QVBoxLayout(this);
  top->addWidget(Label1);
  top->addWidget(ProgressBar1);
}

void TProgressDialog::ShowProgress(int position, int maximum) {
  ProgressBar1->setMaximum(maximum);
  ProgressBar1->setValue(position);
  if (!isVisible()) {
    if (const QScreen* screen = QGuiApplication::primaryScreen())
      move(screen->availableGeometry().center() - rect().center());
    show();
  }
}

void TProgressDialog::ShowProgressText(const QString& text) { Label1->setText(text); }

void TProgressDialog::HideProgress() { close(); }
