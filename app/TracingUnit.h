// The tracing dialog: a picture, its selection and parameters, the conversion and its preview.
#pragma once

#include <QDialog>
#include <QImage>
#include <QPointF>
#include <QString>
#include <cstdint>
#include <functional>
#include <memory>

#include "Types.h"

class QComboBox;
class QLabel;
class QProgressBar;
class QPushButton;
class QScrollArea;
class QTemporaryFile;
class QTimer;
class TULTRA;
class TVectorEngine;

class TTracingForm : public QDialog {
 public:
  TTracingForm(TVectorEngine& engine, QWidget* parent = nullptr);
  ~TTracingForm() override;

  QComboBox *cb_Threshold, *cb_Reduction, *cb_Minimum, *cb_Denoise, *cb_Scaling;
  QComboBox* cb_Method;  // "Classic" (the default) or "Precise outlines"
  QPushButton *Button2, *Button3;  // "Convert", "Insert"
  QProgressBar* ProgressBar1;
  QLabel* Label1;
  QWidget *PaintBox1, *PaintBox2;
  QScrollArea *ScrollBox1, *ScrollBox2;
  QTimer* Timer1;

  std::unique_ptr<TULTRA> Tracer;
  QImage SourcePicture;
  QImage PreviewPicture;
  std::int32_t SelStartX = 0, SelStartY = 0, SelEndX = 0, SelEndY = 0;

  // The picture chosen in the main window's Open command.
  QString FileName;
  // The main window's side of an insert: zoom to 100 %, the move tool, the brush colour of the
  // colour box.
  std::function<void(int)> SetZoomPercent;
  std::function<void()> MoveActionExecute;
  std::function<TAlphaColor()> BrushColor;

  // Traces `picture` (the background photo) instead of a file: the whole picture is
  // selected, "Transparent background" is on, and Insert puts pixel (px, py) of the
  // picture at world (origin.x() + px * worldPerPixel, origin.y() + py * worldPerPixel)
  // without changing the zoom or offset.
  void TraceBackground(const QImage& picture, QPointF origin, double worldPerPixel);

  // Reloads the picture and selects all of it; runs whenever the dialog becomes active.
  void FormActivate();
  void Button2Click();  // Convert
  void Timer1Timer();
  void Button3Click();  // Insert
  bool IsConverting() const;
  // The scale of the "Scaling" box, read in the user's locale; 1 when it is not a number.
  double ScalingValue() const;

  // A plain message box with an OK button; tests record the text instead.
  virtual void ShowMessage(const QString& text);

 protected:
  void changeEvent(QEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void BuildPreview();
  // Ends a conversion that failed or finished: the buttons come back, the timer stops.
  void EndConversion();

  TVectorEngine& fEngine;
  // Set by TraceBackground: the picture's copy in a temporary file and its place in the world.
  std::unique_ptr<QTemporaryFile> fBackgroundFile;
  QPointF fBackgroundOrigin;
  double fBackgroundScale = 0;
  bool fJustShown = false;  // the activation that follows showing finds the picture loaded
  QString fFailedFile;      // a picture that failed to load is reported once per showing
};
