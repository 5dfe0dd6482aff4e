// The tracing dialog: a picture, its selection and parameters, the conversion and its preview.
#include "TracingDialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QImageReader>
#include <QLabel>
#include <QLocale>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSettings>
#include <QSignalBlocker>
#include <QTimer>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>
#include <memory>

#include "Document.h"
#include "EngineHost.h"
#include "PictureLoader.h"
#include "Settings.h"
#include "TracedGroup.h"
#include "Tracer.h"

namespace {

QComboBox* AddChoice(QVBoxLayout* layout, const QString& label, const QStringList& items, int index) {
  layout->addWidget(new QLabel(label));
  auto* box = new QComboBox;
  box->addItems(items);
  box->setCurrentIndex(index);
  layout->addWidget(box);
  return box;
}

QStringList Numbers(int from, int to) {
  QStringList items;
  for (int i = from; i <= to; ++i) items << QString::number(i);
  return items;
}

const QString AutoText = QStringLiteral("Auto");

// Both panes may be zoomed from a whole picture at an eighth to single pixels at 1600 %.
constexpr double MinPaneZoom = 0.125, MaxPaneZoom = 16;

// The two bars move together. When the preview's range changes (the preview arriving, a zoom)
// it takes the source's place again; the source never takes the preview's, which may be stale.
void ScrollTogether(QScrollBar* source, QScrollBar* preview) {
  QObject::connect(source, &QScrollBar::valueChanged, preview, &QScrollBar::setValue);
  QObject::connect(preview, &QScrollBar::valueChanged, source, &QScrollBar::setValue);
  QObject::connect(preview, &QScrollBar::rangeChanged, preview,
                   [source, preview] { preview->setValue(source->value()); });
}

QScrollArea* ScrollAreaFor(QWidget* box) {
  auto* area = new QScrollArea;
  area->setWidget(box);
  area->setWidgetResizable(false);
  return area;
}

}  // namespace

TTracingDialog::TTracingDialog(TDocument& engine, QWidget* parent) : QDialog(parent), fEngine(engine) {
  setWindowTitle(QStringLiteral("Bitmap tracing"));
  resize(663, 480);
  auto* left = new QWidget;
  // As wide as its longest caption needs, which depends on the desktop's font.
  left->setMinimumWidth(161);
  left->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
  auto* controls = new QVBoxLayout(left);
  MethodBox =
      AddChoice(controls, QStringLiteral("Method"), {QStringLiteral("Classic"), QStringLiteral("Precise outlines")}, 0);
  MethodBox->setToolTip(QStringLiteral("Precise outlines follow pixel edges and keep thin lines"));
  // Editable, so that any threshold of the range can be typed as well as picked.
  ThresholdBox = AddChoice(controls, QStringLiteral("Black and white threshold"),
                           Numbers(MinThreshold, MaxThreshold) << AutoText, 8 - MinThreshold);
  ThresholdBox->setEditable(true);
  ThresholdBox->setInsertPolicy(QComboBox::NoInsert);
  ReductionBox = AddChoice(controls, QStringLiteral("Reduction"), Numbers(0, 20), 2);
  SmallestPolygonBox = AddChoice(controls, QStringLiteral("Smallest polygon"), Numbers(0, 10), 1);
  DenoiseBox = AddChoice(controls, QStringLiteral("Denoising"),
                         {QStringLiteral("No denoising"), QStringLiteral("Soft"), QStringLiteral("Middle"),
                          QStringLiteral("Hard"), QStringLiteral("Very hard")},
                         1);
  // The scales are shown in the user's locale so that they read back as the numbers they show.
  QStringList scales;
  for (int i = 5; i <= 15; ++i) scales << QLocale().toString(i / 10.0, 'f', 1);
  ScalingBox = AddChoice(controls, QStringLiteral("Scaling"), scales, 5);
  TransparentBox = new QCheckBox(QStringLiteral("Transparent background"));
  TransparentBox->setToolTip(QStringLiteral("No page rectangle under the trace, and holes stay empty"));
  controls->addWidget(TransparentBox);
  auto* zoomRow = new QHBoxLayout;
  ZoomOutButton = new QPushButton(QStringLiteral("-"));
  ZoomOutButton->setToolTip(QStringLiteral("Zoom out (Ctrl+wheel)"));
  ZoomInButton = new QPushButton(QStringLiteral("+"));
  ZoomInButton->setToolTip(QStringLiteral("Zoom in (Ctrl+wheel)"));
  // Return keeps converting, as before the panes could zoom.
  ZoomOutButton->setAutoDefault(false);
  ZoomInButton->setAutoDefault(false);
  zoomRow->addWidget(ZoomOutButton);
  zoomRow->addWidget(ZoomInButton);
  controls->addLayout(zoomRow);
  ConvertButton = new QPushButton(QStringLiteral("Convert"));
  InsertButton = new QPushButton(QStringLiteral("Insert"));
  ProgressBar = new QProgressBar;
  ProgressBar->setRange(0, 100);
  ProgressBar->setValue(0);
  controls->addWidget(ConvertButton);
  controls->addWidget(InsertButton);
  controls->addWidget(ProgressBar);
  controls->addStretch();

  SourceView = new QWidget;
  SourceView->setCursor(Qt::CrossCursor);
  SourceView->installEventFilter(this);
  PreviewView = new QWidget;
  PreviewView->setAttribute(Qt::WA_TransparentForMouseEvents);
  PreviewView->installEventFilter(this);
  SourceScroll = ScrollAreaFor(SourceView);
  PreviewScroll = ScrollAreaFor(PreviewView);
  // The panes show the picture and its trace at the same place, so they scroll as one.
  ScrollTogether(SourceScroll->horizontalScrollBar(), PreviewScroll->horizontalScrollBar());
  ScrollTogether(SourceScroll->verticalScrollBar(), PreviewScroll->verticalScrollBar());
  SourceScroll->viewport()->installEventFilter(this);
  PreviewScroll->viewport()->installEventFilter(this);

  auto* columns = new QHBoxLayout;
  columns->addWidget(left);
  columns->addWidget(SourceScroll, 1);
  columns->addWidget(PreviewScroll, 1);
  StatusLabel = new QLabel(QStringLiteral("Ready to trace bitmap ..."));
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(columns, 1);
  layout->addWidget(StatusLabel);

  ProgressPoll = new QTimer(this);
  ProgressPoll->setInterval(100);
  connect(ProgressPoll, &QTimer::timeout, this, [this] { PollConversion(); });
  connect(ConvertButton, &QPushButton::clicked, this, [this] { Convert(); });
  // Precise outlines run no noise filter: the filters erase the thin lines they are for.
  connect(MethodBox, &QComboBox::currentIndexChanged, this,
          [this](int method) { DenoiseBox->setEnabled(method == 0); });
  connect(InsertButton, &QPushButton::clicked, this, [this] { Insert(); });
  connect(ZoomInButton, &QPushButton::clicked, this, [this] { SetPaneZoom(fPaneZoom * 2); });
  connect(ZoomOutButton, &QPushButton::clicked, this, [this] { SetPaneZoom(fPaneZoom / 2); });
  for (QComboBox* box : {MethodBox, ThresholdBox, ReductionBox, SmallestPolygonBox, DenoiseBox})
    connect(box, &QComboBox::currentTextChanged, this, [this] { SaveSettings(); });
  connect(TransparentBox, &QCheckBox::toggled, this, [this] {
    // A background photo is traced transparently by default; only a traced file's choice is kept.
    if (fBackground.isNull()) SaveSettings();
  });
}

namespace {
// Picks the item with this text; a text that is not an item leaves the box as it is.
void PickText(QComboBox* box, const QVariant& value) {
  if (!value.isValid()) return;
  const int index = box->findText(value.toString());
  if (index >= 0) box->setCurrentIndex(index);
}
}  // namespace

void TTracingDialog::RestoreSettings() {
  QSettings* settings = RememberedSettings();
  if (!settings) return;
  fLoadingSettings = true;
  settings->beginGroup(QStringLiteral("Tracing"));
  const QVariant method = settings->value(QStringLiteral("Method"));
  if (method.isValid()) MethodBox->setCurrentIndex(method.toString() == QLatin1String("precise") ? 1 : 0);
  const QVariant threshold = settings->value(QStringLiteral("Threshold"));
  if (threshold.isValid()) {
    const QString text = threshold.toString();
    bool ok = false;
    const int value = text.toInt(&ok);
    if (text == AutoText || (ok && value >= MinThreshold && value <= MaxThreshold))
      ThresholdBox->setCurrentIndex(text == AutoText ? ThresholdBox->count() - 1 : value - MinThreshold);
  }
  PickText(ReductionBox, settings->value(QStringLiteral("Reduction")));
  PickText(SmallestPolygonBox, settings->value(QStringLiteral("Minimum")));
  const QVariant denoise = settings->value(QStringLiteral("Denoise"));
  bool whole = false;
  const int level = denoise.toInt(&whole);
  if (whole && level >= 0 && level < DenoiseBox->count()) DenoiseBox->setCurrentIndex(level);
  if (fBackground.isNull()) TransparentBox->setChecked(settings->value(QStringLiteral("Transparent"), false).toBool());
  settings->endGroup();
  fLoadingSettings = false;
}

void TTracingDialog::SaveSettings() const {
  QSettings* settings = RememberedSettings();
  if (!settings || fLoadingSettings) return;
  settings->beginGroup(QStringLiteral("Tracing"));
  settings->setValue(QStringLiteral("Method"),
                     MethodBox->currentIndex() == 1 ? QStringLiteral("precise") : QStringLiteral("classic"));
  const int threshold = ThresholdValue();
  // A half-typed threshold is not kept; the last whole one stays.
  if (threshold == AutomaticThreshold)
    settings->setValue(QStringLiteral("Threshold"), AutoText);
  else if (threshold > 0)
    settings->setValue(QStringLiteral("Threshold"), QString::number(threshold));
  settings->setValue(QStringLiteral("Reduction"), ReductionBox->currentText());
  settings->setValue(QStringLiteral("Minimum"), SmallestPolygonBox->currentText());
  settings->setValue(QStringLiteral("Denoise"), DenoiseBox->currentIndex());
  if (fBackground.isNull()) settings->setValue(QStringLiteral("Transparent"), TransparentBox->isChecked());
  settings->endGroup();
}

int TTracingDialog::ThresholdValue() const {
  const QString text = ThresholdBox->currentText().trimmed();
  if (text.compare(AutoText, Qt::CaseInsensitive) == 0) return AutomaticThreshold;
  bool ok = false;
  const int value = text.toInt(&ok);
  return ok && value >= MinThreshold && value <= MaxThreshold ? value : 0;
}

void TTracingDialog::SetPaneZoom(double zoom) {
  // The picture point in the middle of the pane stays there.
  QScrollBar* h = SourceScroll->horizontalScrollBar();
  QScrollBar* v = SourceScroll->verticalScrollBar();
  const QSize view = SourceScroll->viewport()->size();
  const QPointF middle = QPointF(h->value() + view.width() / 2.0, v->value() + view.height() / 2.0) / fPaneZoom;
  fPaneZoom = std::clamp(zoom, MinPaneZoom, MaxPaneZoom);
  SizePanes();
  h->setValue(RoundToInt(middle.x() * fPaneZoom - view.width() / 2.0));
  v->setValue(RoundToInt(middle.y() * fPaneZoom - view.height() / 2.0));
}

void TTracingDialog::SizePanes() {
  const QSize size = (QSizeF(SourcePicture.size()) * fPaneZoom).toSize();
  SourceView->resize(size);
  PreviewView->resize(PreviewPicture.isNull() ? QSize() : size);
  SourceView->update();
  PreviewView->update();
}

QPoint TTracingDialog::PicturePoint(QPointF panePoint) const {
  return QPoint(RoundToInt(panePoint.x() / fPaneZoom), RoundToInt(panePoint.y() / fPaneZoom));
}

void TTracingDialog::done(int result) {
  EndBackground();
  QDialog::done(result);
}

void TTracingDialog::EndBackground() {
  // The next showing traces a file again, with the file's own choice of background.
  if (fBackground.isNull()) return;
  fBackground = QImage();
  const QSignalBlocker quiet(TransparentBox);
  TransparentBox->setChecked(false);
  RestoreSettings();
}

void TTracingDialog::PrepareBackground(const QImage& picture, QPointF origin, double worldPerPixel) {
  fBackground = picture;
  fOrigin = origin;
  fWorldPerPixel = worldPerPixel > 0 && std::isfinite(worldPerPixel) ? worldPerPixel : 1.0;
  TransparentBox->setChecked(true);
  LoadPicture();
}

void TTracingDialog::TraceBackground(const QImage& picture, QPointF origin, double worldPerPixel) {
  PrepareBackground(picture, origin, worldPerPixel);
  exec();
}

TTracingDialog::~TTracingDialog() = default;

void TTracingDialog::showEvent(QShowEvent* event) {
  // Loaded here as well, since a window system may show the dialog without activating it.
  LoadPicture();
  fJustShown = true;
  QDialog::showEvent(event);
}

void TTracingDialog::changeEvent(QEvent* event) {
  if (event->type() == QEvent::ActivationChange && isActiveWindow()) {
    if (!fJustShown) LoadPicture();
    fJustShown = false;
  }
  QDialog::changeEvent(event);
}

void TTracingDialog::hideEvent(QHideEvent* event) {
  SourcePicture = QImage();
  PreviewPicture = QImage();
  EndBackground();
  fFailedFile.clear();
  fJustShown = false;
  QDialog::hideEvent(event);
}

void TTracingDialog::LoadPicture() {
  PreviewPicture = QImage();
  QImageReader reader(FileName);
  QString failure;
  if (!fBackground.isNull()) {
    SourcePicture = fBackground;
  } else {
    try {
      // A scan larger than Qt's decoding ceiling is shown when the memory for it is there.
      const QSize size = reader.size();
      if (size.isValid()) AllowDecoding(size, static_cast<std::int64_t>(size.width()) * size.height() * 4);
      SourcePicture = reader.read();
      if (SourcePicture.isNull())
        failure =
            QStringLiteral("The picture ") + FileName + QStringLiteral(" cannot be read: ") + reader.errorString();
    } catch (const TTraceError& error) {
      SourcePicture = QImage();
      failure = QString::fromStdString(error.what());
    }
  }
  if (!failure.isEmpty() && fFailedFile != FileName) {
    // Reported once: the message box itself takes the activation away and gives it back.
    fFailedFile = FileName;
    ShowMessage(failure);
  }
  SelStartX = 0;
  SelStartY = 0;
  SelEndX = SourcePicture.width();
  SelEndY = SourcePicture.height();
  SizePanes();
}

bool TTracingDialog::IsConverting() const { return ProgressPoll->isActive(); }

double TTracingDialog::ScalingValue() const {
  bool ok = false;
  const double value = QLocale().toDouble(ScalingBox->currentText(), &ok);
  return ok ? value : 1.0;
}

void TTracingDialog::Convert() {
  const int threshold = ThresholdValue();
  if (threshold == 0) {
    ShowMessage(QStringLiteral("The black and white threshold must be a whole number from %1 to %2, or Auto.")
                    .arg(MinThreshold)
                    .arg(MaxThreshold));
    return;
  }
  ProgressPoll->start();
  ConvertButton->setEnabled(false);
  // The worker fills the result while it runs; nothing may read it until it is done.
  InsertButton->setEnabled(false);
  Tracer.reset();
  TTraceSettings settings;
  settings.SetReduction(ReductionBox->currentIndex());
  settings.SetMethod(MethodBox->currentIndex() == 1 ? TTraceMethod::Precise : TTraceMethod::Classic);
  settings.SetAutomaticThreshold(threshold == AutomaticThreshold);
  if (threshold != AutomaticThreshold) settings.SetThreshold(threshold);
  settings.SetScale(ScalingValue());
  settings.SetDenoise(DenoiseBox->currentIndex());
  settings.SetMinimumSize(SmallestPolygonBox->currentIndex());
  const int w = SourcePicture.width(), h = SourcePicture.height();
  if (SelStartX == SelEndX || SelStartY == SelEndY)
    settings.SetWindow(0, 0, w, h);
  else
    settings.SetWindow(std::min(SelStartX, SelEndX), std::min(SelStartY, SelEndY), std::max(SelStartX, SelEndX),
                       std::max(SelStartY, SelEndY));
  TTracePicture picture;
  try {
    if (!SourcePicture.isNull()) {
      // The picture shown (the photo, or the file read on activation) is the one traced: it is
      // not decoded a second time on this thread while the bar stands still, nor held twice.
      // What tracing it takes is refused as a file's would be.
      AllowDecoding(SourcePicture.size(), settings.EstimateMemory(SourcePicture.size()));
      picture.Image = SourcePicture;
    } else {
      picture = LoadTracePicture(FileName, settings);
    }
  } catch (const TTraceError& error) {
    // Without a picture the worker would never start: give the dialog back to the user.
    EndConversion();
    ShowMessage(QString::fromStdString(error.what()));
    return;
  }
  Tracer = std::make_unique<TTraceWorker>(std::move(picture), settings);
  // Reports still queued when the result has been collected must not move the bar again.
  connect(
      Tracer.get(), &TTraceWorker::Progress, ProgressBar,
      [this](int percent) {
        if (IsConverting()) ProgressBar->setValue(percent);
      },
      Qt::QueuedConnection);
  Tracer->start();
}

void TTracingDialog::EndConversion() {
  ProgressPoll->stop();
  ConvertButton->setEnabled(true);
  InsertButton->setEnabled(true);
  ProgressBar->setValue(0);
}

void TTracingDialog::PollConversion() {
  if (!Tracer || !Tracer->IsReady()) return;
  EndConversion();
  if (!Tracer->Result().GetError().isEmpty()) ShowMessage(Tracer->Result().GetError());
  BuildPreview();
  SizePanes();
}

void TTracingDialog::BuildPreview() {
  // The preview has the picture's size and shows the trace where it was traced from, so the two
  // panes match point for point; what lies outside the window is greyed.
  PreviewPicture = QImage(std::max(SourcePicture.width(), 1), std::max(SourcePicture.height(), 1),
                          QImage::Format_ARGB32_Premultiplied);
  PreviewPicture.fill(QColor(224, 224, 224));
  QPainter painter(&PreviewPicture);
  painter.setRenderHint(QPainter::Antialiasing);
  TTracePlacement placement;
  placement.OverPicture = true;
  const TTraceResult& trace = Tracer->Result();
  painter.fillRect(PlacedPage(trace, placement), Qt::white);
  std::int64_t points = 0;
  QPolygonF polygon;
  for (const TTracedRing& ring : PlacedRings(trace, placement)) {
    const QColor color = QColor::fromRgb(ring.Color | 0xff000000u);
    polygon.clear();
    for (const QPointF& p : ring.Points) polygon << p;
    points += static_cast<std::int64_t>(ring.Points.size());
    painter.setPen(QPen(color, 1));
    painter.setBrush(color);
    painter.drawPolygon(polygon);
  }
  QString status = QString::number(trace.GetObjectCount()) + QStringLiteral(" polygons and ") +
                   QString::number(points) + QStringLiteral(" points");
  // In the threshold box's unit, tens of intensity, so that the user can pick it by hand.
  if (trace.IsAutomaticThreshold())
    status += QStringLiteral(", automatic threshold ") + QLocale().toString(trace.GetCut() / 10.0, 'f', 1);
  StatusLabel->setText(status);
  ConvertButton->setEnabled(true);
}

void TTracingDialog::Insert() {
  if (!Tracer || IsConverting() || Tracer->Result().GetObjectCount() <= 0) return;
  const bool overPhoto = !fBackground.isNull();
  TTracedGroupOptions options;
  options.Transparent = TransparentBox->isChecked();
  if (overPhoto) {
    options.Placement.OverPicture = true;
    options.Placement.Origin = fOrigin;
    options.Placement.WorldPerPixel = fWorldPerPixel;
  }
  if (!InsertTrace(fEngine, Tracer->Result(), options)) {
    // A transparent trace of paper alone would be an empty group.
    ShowMessage(QStringLiteral("The trace holds no ink to insert."));
    return;
  }
  // A file's trace is shown at 100 %, where its pixels are world units; a trace of the
  // background lies on the photo, which the view already shows as the user chose.
  if (!overPhoto && SetZoomPercent) SetZoomPercent(100);
  fEngine.Host().RepaintViewport();
  fEngine.CreateRegions();
  if (MoveActionExecute) MoveActionExecute();
  if (BrushColor) fEngine.SetBrushColor(BrushColor());
  Tracer->Result().FreeVectorData();
  accept();
}

bool TTracingDialog::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::Wheel && (watched == SourceScroll->viewport() || watched == PreviewScroll->viewport())) {
    auto* wheel = static_cast<QWheelEvent*>(event);
    if (!(wheel->modifiers() & Qt::ControlModifier)) return QDialog::eventFilter(watched, event);
    if (wheel->angleDelta().y() != 0) SetPaneZoom(wheel->angleDelta().y() > 0 ? fPaneZoom * 2 : fPaneZoom / 2);
    return true;
  }
  if (watched == PreviewView && event->type() == QEvent::Paint) {
    QPainter painter(PreviewView);
    painter.scale(fPaneZoom, fPaneZoom);
    painter.drawImage(0, 0, PreviewPicture);
    return true;
  }
  if (watched != SourceView) return QDialog::eventFilter(watched, event);
  const auto type = event->type();
  if (type == QEvent::Paint) {
    QPainter painter(SourceView);
    painter.scale(fPaneZoom, fPaneZoom);
    painter.drawImage(0, 0, SourcePicture);
    QPen pen(QColor(255, 0, 0), 1, Qt::DashLine);
    pen.setCosmetic(true);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(QRect(QPoint(SelStartX, SelStartY), QPoint(SelEndX, SelEndY)).normalized());
    return true;
  }
  if (type != QEvent::MouseButtonPress && type != QEvent::MouseMove && type != QEvent::MouseButtonRelease &&
      type != QEvent::MouseButtonDblClick)
    return QDialog::eventFilter(watched, event);
  auto* mouse = static_cast<QMouseEvent*>(event);
  const QPoint at = PicturePoint(mouse->position());
  const int x = at.x(), y = at.y();
  if (type == QEvent::MouseButtonDblClick) {
    SelStartX = 0;
    SelStartY = 0;
    SelEndX = SourcePicture.width();
    SelEndY = SourcePicture.height();
  } else if (type == QEvent::MouseButtonPress && mouse->button() == Qt::LeftButton) {
    SelStartX = x;
    SelStartY = y;
    return true;
  } else if ((type == QEvent::MouseMove && (mouse->buttons() & Qt::LeftButton)) ||
             (type == QEvent::MouseButtonRelease && mouse->button() == Qt::LeftButton)) {
    SelEndX = x;
    SelEndY = y;
  } else {
    return true;
  }
  SourceView->update();
  return true;
}

void TTracingDialog::ShowMessage(const QString& text) { QMessageBox::information(this, windowTitle(), text); }
