// The tracing dialog: a picture, its selection and parameters, the conversion and its preview.
#include "TracingUnit.h"

#include <QComboBox>
#include <QDir>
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
#include <QTemporaryFile>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>

#include "EngineHost.h"
#include "PictureLoader.h"
#include "ULTRA.h"
#include "VCore.h"

namespace {

// Shows a picture, lets the user drag a selection and choose parameters, runs the tracer on them
// and inserts the resulting polygons into the engine as one group. Showing or activating the
// dialog loads FileName; converting hands that file and the settings to a TULTRA worker, and a
// timer polls until the worker is ready. Only then are its polygons read, first for the preview
// and later for the insert. The running timer doubles as the "converting" state, which blocks
// inserting. A background photo takes the same path through a temporary file, and differs only in
// where its polygons land.
QComboBox* AddChoice(QVBoxLayout* layout, const QString& label, const QStringList& items, int index) {
  layout->addWidget(new QLabel(label));
  auto* box = new QComboBox;
  box->addItems(items);
  box->setCurrentIndex(index);
  layout->addWidget(box);
  return box;
}

// Both ends are included, so Numbers(0, 20) gives 21 items. Lists that start at 0 have the index
// equal to the number shown, and Button2Click passes such an index straight to the tracer.
QStringList Numbers(int from, int to) {
  QStringList items;
  for (int i = from; i <= to; ++i) items << QString::number(i);
  return items;
}

// The threshold box's last item, after "1" to "24": the automatic cut, chosen from the picture.
constexpr int AutoThresholdIndex = 24;

// The area takes ownership of the box. With resizing off, the box keeps the size given by its own
// resize() calls, and scroll bars appear once it is larger than the area.
QScrollArea* ScrollBoxFor(QWidget* box) {
  auto* area = new QScrollArea;
  area->setWidget(box);
  area->setWidgetResizable(false);
  return area;
}

}  // namespace

TTracingForm::TTracingForm(TVectorEngine& engine, QWidget* parent) : QDialog(parent), fEngine(engine) {
  setWindowTitle(QStringLiteral("Bitmap tracing"));
  resize(663, 480);
  auto* left = new QWidget;
  // As wide as its longest caption needs, which depends on the desktop's font.
  left->setMinimumWidth(161);
  left->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
  auto* controls = new QVBoxLayout(left);
  cb_Method = AddChoice(controls, QStringLiteral("Method"),
                        {QStringLiteral("Classic"), QStringLiteral("Precise outlines")}, 0);
  cb_Method->setToolTip(QStringLiteral("Precise outlines follow pixel edges and keep thin lines"));
  // Index 7 is the item "8", since this list starts at 1.
  cb_Threshold = AddChoice(controls, QStringLiteral("Black and white threshold"),
                           Numbers(1, 24) << QStringLiteral("Auto"), 7);
  cb_Reduction = AddChoice(controls, QStringLiteral("Reduction"), Numbers(0, 20), 2);
  cb_Minimum = AddChoice(controls, QStringLiteral("Smallest polygon"), Numbers(0, 10), 1);
  cb_Denoise = AddChoice(controls, QStringLiteral("Denoising"),
                         {QStringLiteral("No denoising"), QStringLiteral("Soft"), QStringLiteral("Middle"),
                          QStringLiteral("Hard"), QStringLiteral("Very hard")},
                         1);
  // The scales are shown in the user's locale so that they read back as the numbers they show.
  QStringList scales;
  // Counting in whole tenths avoids accumulated rounding: 5 to 15 become 0.5 to 1.5, and the
  // default index 5 is 1.0.
  for (int i = 5; i <= 15; ++i) scales << QLocale().toString(i / 10.0, 'f', 1);
  cb_Scaling = AddChoice(controls, QStringLiteral("Scaling"), scales, 5);
  Button2 = new QPushButton(QStringLiteral("Convert"));
  Button3 = new QPushButton(QStringLiteral("Insert"));
  ProgressBar1 = new QProgressBar;
  ProgressBar1->setRange(0, 5);
  ProgressBar1->setValue(0);
  controls->addWidget(Button2);
  controls->addWidget(Button3);
  controls->addWidget(ProgressBar1);
  controls->addStretch();

  PaintBox1 = new QWidget;
  PaintBox1->setCursor(Qt::CrossCursor);
  // The two panes are plain widgets without a class of their own; eventFilter does their painting
  // and the mouse handling of the selection.
  PaintBox1->installEventFilter(this);
  PaintBox2 = new QWidget;
  PaintBox2->setAttribute(Qt::WA_TransparentForMouseEvents);
  PaintBox2->installEventFilter(this);
  ScrollBox1 = ScrollBoxFor(PaintBox1);
  ScrollBox2 = ScrollBoxFor(PaintBox2);

  auto* columns = new QHBoxLayout;
  columns->addWidget(left);
  columns->addWidget(ScrollBox1, 1);
  columns->addWidget(ScrollBox2, 1);
  Label1 = new QLabel(QStringLiteral("Ready to trace bitmap ..."));
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(columns, 1);
  layout->addWidget(Label1);

  Timer1 = new QTimer(this);
  Timer1->setInterval(100);
  connect(Timer1, &QTimer::timeout, this, [this] { Timer1Timer(); });
  connect(Button2, &QPushButton::clicked, this, [this] { Button2Click(); });
  // Precise outlines run no noise filter: the filters erase the thin lines they are for.
  connect(cb_Method, &QComboBox::currentIndexChanged, this,
          [this](int method) { cb_Denoise->setEnabled(method == 0); });
  connect(Button3, &QPushButton::clicked, this, [this] { Button3Click(); });
}

// Defined here, where TULTRA and QTemporaryFile are complete types, as the unique_ptr members need
// for deleting them.
TTracingForm::~TTracingForm() = default;

void TTracingForm::showEvent(QShowEvent* event) {
  // Loaded here as well, since a window system may show the dialog without activating it.
  FormActivate();
  // Set only after the load above, so that the activation that follows showing does not read the
  // picture a second time.
  fJustShown = true;
  QDialog::showEvent(event);
}

// Coming back to the dialog reads the file again, which picks up a picture changed on disk but
// also resets the selection to the whole picture. The first activation after showing only uses up
// fJustShown.
void TTracingForm::changeEvent(QEvent* event) {
  if (event->type() == QEvent::ActivationChange && isActiveWindow()) {
    if (!fJustShown) FormActivate();
    fJustShown = false;
  }
  QDialog::changeEvent(event);
}

// Destroying the temporary file object also removes the photo's copy from disk, and a scale of 0
// marks that no background is being traced. Clearing fFailedFile lets the next showing report the
// same bad picture again.
void TTracingForm::hideEvent(QHideEvent* event) {
  fBackgroundFile.reset();
  fBackgroundScale = 0;
  SourcePicture = QImage();
  PreviewPicture = QImage();
  fFailedFile.clear();
  fJustShown = false;
  QDialog::hideEvent(event);
}

// Only prepares the photo; FormActivate loads it through FileName when the dialog is shown. On
// failure FileName, origin and scale stay as they were, and the null fBackgroundFile makes
// Button3Click treat the trace as a file's.
void TTracingForm::TraceBackground(const QImage& picture, QPointF origin, double worldPerPixel) {
  // The tracer reads files: the photo goes to a temporary copy for as long as the dialog needs it.
  fBackgroundFile = std::make_unique<QTemporaryFile>(QDir::temp().filePath(QStringLiteral("tessaro-XXXXXX.png")));
  if (!fBackgroundFile->open() || !picture.save(fBackgroundFile.get(), "PNG")) {
    fBackgroundFile.reset();
    ShowMessage(QStringLiteral("The background picture cannot be prepared for tracing."));
    return;
  }
  // Closing flushes the picture and releases the handle, while the file stays on disk until the
  // object is destroyed. The name is taken from the object because the unique part is filled in by
  // open().
  fBackgroundFile->close();
  FileName = fBackgroundFile->fileName();
  fBackgroundOrigin = origin;
  fBackgroundScale = worldPerPixel;
}

void TTracingForm::FormActivate() {
  PreviewPicture = QImage();
  QImageReader reader(FileName);
  QString failure;
  try {
    // A scan larger than Qt's decoding ceiling is shown when the memory for it is there.
    const QSize size = reader.size();
    // The size comes from the reader without decoding the picture; a format that cannot tell it
    // skips this check. The cast comes before the multiplication because the product can pass 32
    // bits: 40000 x 30000 pixels at 4 bytes are 4.8 billion.
    if (size.isValid()) AllowDecoding(size, static_cast<std::int64_t>(size.width()) * size.height() * 4);
    SourcePicture = reader.read();
    if (SourcePicture.isNull())
      failure = QStringLiteral("The picture ") + FileName + QStringLiteral(" cannot be read: ") + reader.errorString();
  } catch (const TTraceError& error) {
    SourcePicture = QImage();
    failure = QString::fromStdString(error.what());
  }
  if (!failure.isEmpty() && fFailedFile != FileName) {
    // Reported once: the message box itself takes the activation away and gives it back.
    fFailedFile = FileName;
    ShowMessage(failure);
  }
  // Everything is selected after a load. After a failed one the picture is null, so all four
  // values are 0 and the pane shrinks to nothing.
  SelStartX = 0;
  SelStartY = 0;
  SelEndX = SourcePicture.width();
  SelEndY = SourcePicture.height();
  PaintBox1->resize(SourcePicture.size());
  PaintBox1->update();
}

// The timer runs exactly from Button2Click to EndConversion, so no separate flag has to be kept in
// step with it.
bool TTracingForm::IsConverting() const { return Timer1->isActive(); }

double TTracingForm::ScalingValue() const {
  bool ok = false;
  const double value = QLocale().toDouble(cb_Scaling->currentText(), &ok);
  return ok ? value : 1.0;
}

// Every setting must reach the tracer before start(). The tracer loads FileName itself;
// SourcePicture only supplies the size for the window.
void TTracingForm::Button2Click() {
  Timer1->start();
  Button2->setEnabled(false);
  // The worker fills the result list while it runs; nothing may read it until it is done.
  Button3->setEnabled(false);
  // The old result goes before the new tracer is made, so the two are never held together.
  Tracer.reset();
  Tracer = std::make_unique<TULTRA>();
  // The queued connection delivers the stage through the dialog's event loop, so the bar is
  // touched only on the interface thread.
  connect(Tracer.get(), &TULTRA::Stage, ProgressBar1, &QProgressBar::setValue, Qt::QueuedConnection);
  Tracer->SetReduction(cb_Reduction->currentIndex());
  Tracer->SetMethod(cb_Method->currentIndex() == 1 ? TTraceMethod::Precise : TTraceMethod::Classic);
  Tracer->SetAutomaticThreshold(cb_Threshold->currentIndex() == AutoThresholdIndex);
  // The items count from 1, so index 7 sets threshold 8.
  if (cb_Threshold->currentIndex() != AutoThresholdIndex) Tracer->SetThreshold(cb_Threshold->currentIndex() + 1);
  Tracer->SetScale(ScalingValue());
  Tracer->SetDenoise(cb_Denoise->currentIndex());
  Tracer->SetMinimumSize(cb_Minimum->currentIndex());
  const int w = SourcePicture.width(), h = SourcePicture.height();
  // A click without a drag leaves start and end equal, which means the whole picture. Otherwise
  // the corners are put in order: a drag from (80, 60) to (20, 10) gives the window 20, 10, 80,
  // 60.
  if (SelStartX == SelEndX || SelStartY == SelEndY)
    Tracer->SetWindow(0, 0, w, h);
  else
    Tracer->SetWindow(std::min(SelStartX, SelEndX), std::min(SelStartY, SelEndY), std::max(SelStartX, SelEndX),
                      std::max(SelStartY, SelEndY));
  Tracer->FreeVectorData();
  try {
    Tracer->LoadBitmap(FileName);
  } catch (const TTraceError& error) {
    // Without a picture the worker would never start: give the dialog back to the user.
    Tracer.reset();
    EndConversion();
    ShowMessage(QString::fromStdString(error.what()));
    return;
  }
  Tracer->start();
}

// Insert is enabled even after a failure; Button3Click itself turns away a missing tracer or an
// empty result.
void TTracingForm::EndConversion() {
  Timer1->stop();
  Button2->setEnabled(true);
  Button3->setEnabled(true);
  ProgressBar1->setValue(0);
}

void TTracingForm::Timer1Timer() {
  if (!Tracer || !Tracer->IsReady()) return;
  // The timer has to stop before the message below: the message box runs its own event loop, in
  // which further ticks would report the same error again.
  EndConversion();
  if (!Tracer->GetError().isEmpty()) ShowMessage(Tracer->GetError());
  BuildPreview();
  PaintBox2->resize(PreviewPicture.size());
  PaintBox2->update();
}

void TTracingForm::BuildPreview() {
  // At least one pixel each way, since a QPainter cannot paint on an empty image.
  PreviewPicture = QImage(std::max(Tracer->GetImageWidth(), 1), std::max(Tracer->GetImageHeight(), 1),
                          QImage::Format_ARGB32_Premultiplied);
  PreviewPicture.fill(Qt::white);
  QPainter painter(&PreviewPicture);
  painter.setRenderHint(QPainter::Antialiasing);
  std::int64_t points = 0;
  QPolygonF polygon;
  // Later polygons cover earlier ones, and Button3Click inserts them in the same order.
  for (std::int32_t i = 0; i < Tracer->GetObjectCount(); ++i) {
    const QColor color = QColor::fromRgb(Tracer->GetObjectColor(i) | 0xff000000u);
    polygon.clear();
    const std::int32_t n = Tracer->GetVertexCount(i);
    for (std::int32_t k = 0; k < n; ++k) polygon << Tracer->GetVertex(i, k);
    points += n;
    painter.setPen(QPen(color, 1));
    painter.setBrush(color);
    painter.drawPolygon(polygon);
  }
  QString status = QString::number(Tracer->GetObjectCount()) + QStringLiteral(" polygons and ") +
                   QString::number(points) + QStringLiteral(" points");
  // In the threshold box's unit, tens of intensity, so that the user can pick it by hand.
  if (Tracer->IsAutomaticThreshold())
    status += QStringLiteral(", automatic threshold ") + QLocale().toString(Tracer->GetCut() / 10.0, 'f', 1);
  Label1->setText(status);
  Button2->setEnabled(true);
}

void TTracingForm::Button3Click() {
  if (!Tracer || IsConverting() || Tracer->GetObjectCount() <= 0) return;
  // The whole trace is one undo step, and makes the document count as changed.
  fEngine.UpdateUndoList();
  fEngine.SetInsertObjectKind(1);
  fEngine.UnMarkAllObjects();
  fEngine.SetAllUneditable();
  // A traced background photo lands on its own pixels, with nothing under it.
  const bool onBackground = fBackgroundFile && fBackgroundScale > 0;
  // Dividing takes the tracer's scaling out again: at 2 world units per pixel and a scaling of
  // 0.5, points are multiplied by 4.
  const double scale = onBackground ? fBackgroundScale / ScalingValue() : 1;
  // The tracer gives a window's points from the window's corner.
  const bool windowed = SelStartX != SelEndX && SelStartY != SelEndY;
  // A drag can start or end outside the picture, so a corner at -5 counts as 0.
  const QPointF corner =
      windowed ? QPointF(std::max(0, std::min(SelStartX, SelEndX)), std::max(0, std::min(SelStartY, SelEndY)))
               : QPointF();
  // With the photo at (100, 50), a corner of (20, 10) and 2 world units per pixel, the trace
  // starts at (140, 70).
  const QPointF origin = onBackground ? fBackgroundOrigin + corner * fBackgroundScale : QPointF();
  std::int32_t first = 0;
  if (!onBackground) {
    if (SetZoomPercent) SetZoomPercent(100);
    const double w = Tracer->GetImageWidth(), h = Tracer->GetImageHeight();
    fEngine.SetBrushColor(Tracer->GetBackgroundColor());
    // The page rectangle repeats its first corner to close the outline. It is inserted before the
    // polygons, so it lies under them and opens the group they join.
    for (const auto& [x, y] : {std::pair{0.0, 0.0}, {w, 0.0}, {w, h}, {0.0, h}, {0.0, 0.0}})
      fEngine.AddInsertObjectVertex(x, y, 0);
    fEngine.AddInsertObject();
    fEngine.ClearInsertObject();
  } else {
    // The first polygon opens the group that the others join.
    fEngine.SetBrushColor(Tracer->GetObjectColor(0));
    for (std::int32_t k = 0; k < Tracer->GetVertexCount(0); ++k) {
      const QPointF p = origin + Tracer->GetVertex(0, k) * scale;
      fEngine.AddInsertObjectVertex(p.x(), p.y(), 0);
    }
    fEngine.AddInsertObject();
    fEngine.ClearInsertObject();
    // Polygon 0 is already in, so the loop below starts at 1. The check at the top guarantees that
    // it exists.
    first = 1;
  }
  // Read right after the first insert, while that object is the last one. Everything was unmarked
  // and made uneditable before, so this is the only object left open for the rest to join.
  const std::int32_t group = fEngine.GetObjectCount() - 1;
  fEngine.MarkLayer(group);
  fEngine.SetEditable(group);
  for (std::int32_t i = first; i < Tracer->GetObjectCount(); ++i) {
    fEngine.SetBrushColor(Tracer->GetObjectColor(i));
    for (std::int32_t k = 0; k < Tracer->GetVertexCount(i); ++k) {
      const QPointF p = origin + Tracer->GetVertex(i, k) * scale;
      fEngine.AddInsertObjectVertex(p.x(), p.y(), 0);
    }
    fEngine.AddInsertObject();
    fEngine.ClearInsertObject();
  }
  fEngine.SetAllUneditable();
  fEngine.Host().RepaintViewport();
  fEngine.CreateRegions();
  if (MoveActionExecute) MoveActionExecute();
  // The loops above left the brush at the last polygon's colour; this puts the user's own back.
  if (BrushColor) fEngine.SetBrushColor(BrushColor());
  Tracer->FreeVectorData();
  // Comes last because accepting hides the dialog, and hideEvent drops the background file and
  // scale used above.
  accept();
}

// Returning true ends the handling of an event here; whatever is not meant for the two panes goes
// on to QDialog.
bool TTracingForm::eventFilter(QObject* watched, QEvent* event) {
  if (watched == PaintBox2 && event->type() == QEvent::Paint) {
    QPainter painter(PaintBox2);
    painter.drawImage(0, 0, PreviewPicture);
    return true;
  }
  if (watched != PaintBox1) return QDialog::eventFilter(watched, event);
  const auto type = event->type();
  if (type == QEvent::Paint) {
    QPainter painter(PaintBox1);
    painter.drawImage(0, 0, SourcePicture);
    painter.setPen(QPen(QColor(255, 0, 0), 1, Qt::DashLine));
    painter.setBrush(Qt::NoBrush);
    // The stored corners keep the order of the drag, so an upward or leftward drag is turned round
    // for drawing only.
    painter.drawRect(QRect(QPoint(SelStartX, SelStartY), QPoint(SelEndX, SelEndY)).normalized());
    return true;
  }
  if (type != QEvent::MouseButtonPress && type != QEvent::MouseMove && type != QEvent::MouseButtonRelease &&
      type != QEvent::MouseButtonDblClick)
    return QDialog::eventFilter(watched, event);
  auto* mouse = static_cast<QMouseEvent*>(event);
  // The picture is drawn unscaled from the pane's corner, so a mouse position is a picture pixel.
  const int x = RoundToInt(mouse->position().x()), y = RoundToInt(mouse->position().y());
  if (type == QEvent::MouseButtonDblClick) {
    SelStartX = 0;
    SelStartY = 0;
    SelEndX = SourcePicture.width();
    SelEndY = SourcePicture.height();
  } else if (type == QEvent::MouseButtonPress && mouse->button() == Qt::LeftButton) {
    SelStartX = x;
    SelStartY = y;
    // Nothing is repainted yet, since the end corner still belongs to the previous selection; the
    // next move or release sets it and repaints.
    return true;
  } else if ((type == QEvent::MouseMove && (mouse->buttons() & Qt::LeftButton)) ||
             (type == QEvent::MouseButtonRelease && mouse->button() == Qt::LeftButton)) {
    SelEndX = x;
    SelEndY = y;
  } else {
    return true;
  }
  PaintBox1->update();
  return true;
}

// Blocks the caller until it is closed, yet timers and activation events are still delivered
// meanwhile.
void TTracingForm::ShowMessage(const QString& text) { QMessageBox::information(this, windowTitle(), text); }
