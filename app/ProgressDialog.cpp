// The progress window: a label over a bar, always on top, centred on the screen.
#include "ProgressDialog.h"

#include <QGuiApplication>
#include <QLabel>
#include <QProgressBar>
#include <QScreen>
#include <QVBoxLayout>

// Shows a message over a bar in a small window whose title bar has no close button; the caller
// drives it step by step, and hiding it keeps the object for the next run.
TProgressDialog::TProgressDialog(QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::WindowStaysOnTopHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint) {
  setWindowTitle(QStringLiteral("Progress..."));
  setFixedSize(334, 81);
  MessageLabel = new QLabel;
  ProgressBar = new QProgressBar;
  ProgressBar->setTextVisible(false);
  auto* top = new QVBoxLayout(this);
  top->addWidget(MessageLabel);
  top->addWidget(ProgressBar);
}

void TProgressDialog::ShowProgress(int position, int maximum) {
  // The maximum goes first because QProgressBar ignores a value beyond its range: 80 of 100 would
  // be dropped while the maximum is still 50.
  ProgressBar->setMaximum(maximum);
  ProgressBar->setValue(position);
  // Centring happens only on opening, so a window the user has dragged stays put.
  if (!isVisible()) {
    if (const QScreen* screen = QGuiApplication::primaryScreen())
      move(screen->availableGeometry().center() - rect().center());
    show();
  }
}

void TProgressDialog::ShowProgressText(const QString& text) { MessageLabel->setText(text); }

void TProgressDialog::HideProgress() { close(); }
