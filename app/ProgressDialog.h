// The passive progress window shown while a library is saved.
#pragma once

#include <QWidget>

class QLabel;
class QProgressBar;

class TProgressDialog : public QWidget {
 public:
  explicit TProgressDialog(QWidget* parent = nullptr);
  QProgressBar* ProgressBar;
  QLabel* MessageLabel;

  void ShowProgress(int position, int maximum);
  void ShowProgressText(const QString& text);
  void HideProgress();
};
