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

class QCheckBox;
class QComboBox;
class QLabel;
class QProgressBar;
class QPushButton;
class QScrollArea;
class QTimer;
class TTraceWorker;
class TDocument;

class TTracingDialog : public QDialog {
 public:
  TTracingDialog(TDocument& engine, QWidget* parent = nullptr);
  ~TTracingDialog() override;

  QComboBox *ThresholdBox, *ReductionBox, *SmallestPolygonBox, *DenoiseBox, *ScalingBox;
  QComboBox* MethodBox;                       // "Classic" (the default) or "Precise outlines"
  QCheckBox* TransparentBox;                  // "Transparent background"
  QPushButton *ZoomInButton, *ZoomOutButton;  // both panes zoom together
  QPushButton *ConvertButton, *InsertButton;
  QProgressBar* ProgressBar;
  QLabel* StatusLabel;
  // The picture with its selection, and the trace beside it, each in its scroll area.
  QWidget *SourceView, *PreviewView;
  QScrollArea *SourceScroll, *PreviewScroll;
  QTimer* ProgressPoll;  // collects the worker's result when it is done

  // The conversion on its thread, and its result once it is ready.
  std::unique_ptr<TTraceWorker> Tracer;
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
  // Shows the dialog for tracing `picture` (see TraceBackground) without waiting for it: the
  // caller's event loop runs it. Tests and the modal command share everything but the exec.
  void PrepareBackground(const QImage& picture, QPointF origin, double worldPerPixel);

  // The method, threshold, reduction, smallest polygon, denoising and the transparent
  // background of a traced file come back from the remembered settings (if any are open), and
  // every later choice is kept there.
  void RestoreSettings();

  // Reloads the picture and selects all of it; runs whenever the dialog becomes active.
  void LoadPicture();
  void Convert();
  void PollConversion();
  void Insert();
  bool IsConverting() const;
  // The scale of the "Scaling" box, read in the user's locale; 1 when it is not a number.
  double ScalingValue() const;
  // The threshold box's value: a whole number of the tracer's range, AutomaticThreshold for
  // "Auto", or 0 when the typed text is neither.
  static constexpr int AutomaticThreshold = -1;
  int ThresholdValue() const;
  // The zoom of both panes: a screen pixel per picture pixel at 1.
  double PaneZoom() const { return fPaneZoom; }
  void SetPaneZoom(double zoom);

  // A plain message box with an OK button; tests record the text instead.
  virtual void ShowMessage(const QString& text);

 protected:
  void changeEvent(QEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;
  void done(int result) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void BuildPreview();
  void EndBackground();
  void SaveSettings() const;
  // Sizes both panes to the picture at the pane zoom.
  void SizePanes();
  QPoint PicturePoint(QPointF panePoint) const;
  // Ends a conversion that failed or finished: the buttons come back, the timer stops.
  void EndConversion();

  TDocument& fEngine;
  bool fJustShown = false;  // the activation that follows showing finds the picture loaded
  QString fFailedFile;      // a picture that failed to load is reported once per showing
  // The background photo being traced, with where its pixels lie in the world; null when a
  // file is traced.
  QImage fBackground;
  QPointF fOrigin;
  double fWorldPerPixel = 1.0;
  bool fLoadingSettings = false;
  double fPaneZoom = 1.0;
};
