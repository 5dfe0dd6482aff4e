// The tracer's conversion: its settings, the pipeline of stages, its result, and the dialog's worker.
#include "Tracer.h"

#include <QMutex>
#include <QMutexLocker>
#include <algorithm>
#include <new>

#include "AutomaticThreshold.h"
#include "DouglasPeucker.h"

namespace {
// One conversion at a time: each holds a grid of nine cells per pixel, and two at once could
// exhaust memory that the check before decoding found sufficient for one.
QMutex gConversion;
}  // namespace

// Settings -----------------------------------------------------------------------------------

void TTraceSettings::SetThreshold(std::int32_t Value) {
  // A value out of range falls back to 8 rather than to the nearer limit.
  fThreshold = (Value >= MinThreshold && Value <= MaxThreshold) ? Value : 8;
}

void TTraceSettings::SetReduction(double Value) {
  // A negative value leaves the earlier setting in place, and so does NaN, for which the
  // comparison is false.
  if (Value >= 0) fReduction = Value;
}

void TTraceSettings::SetMinimumSize(std::int32_t Value) {
  if (Value > 0) fMinimumSize = Value;
}

void TTraceSettings::SetDenoise(std::int32_t level) {
  if (level >= 0 && level < 5) fDenoise = level;
}

void TTraceSettings::SetWindow(std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h) {
  // Stored unchecked and clamped to the picture on use. ww and wh are the right and bottom edges,
  // exclusive, not a width and a height.
  wx = x;
  wy = y;
  ww = w;
  wh = h;
}

// Predicts the size Rescale will produce, so it must crop before it scales, as Rescale does. For
// 1000 x 800 with the window (100, 50) to (600, 450) and scale 0.5, the crop gives 500 x 400 and
// the result is 250 x 200.
QSize TTraceSettings::ProcessedSize(QSize size) const {
  std::int64_t w = size.width(), h = size.height();
  if (wx > 0 || wy > 0 || ww < w || wh < h) {
    const std::int64_t l = std::clamp<std::int64_t>(wx, 0, w), t = std::clamp<std::int64_t>(wy, 0, h);
    w = std::clamp<std::int64_t>(ww, l, w) - l;
    h = std::clamp<std::int64_t>(wh, t, h) - t;
  }
  if (Scales()) {
    w = RoundToInt(static_cast<double>(w) * fScale);
    h = RoundToInt(static_cast<double>(h) * fScale);
  }
  return QSize(static_cast<int>(w), static_cast<int>(h));
}

// The window in pixels of the unscaled picture, clamped in the same order as in ProcessedSize so
// that the two describe the same part.
QRect TTraceSettings::SourceWindow(QSize size) const {
  const int w = size.width(), h = size.height();
  if (!Crops(size)) return QRect(0, 0, w, h);
  const int l = std::clamp(wx, 0, w), t = std::clamp(wy, 0, h);
  return QRect(l, t, std::clamp(ww, l, w) - l, std::clamp(wh, t, h) - t);
}

std::int64_t TTraceSettings::EstimateMemory(QSize pictureSize, bool intensities) const {
  // Widened before multiplying, since 50000 x 50000 already overflows 32 bits.
  const std::int64_t source = static_cast<std::int64_t>(pictureSize.width()) * pictureSize.height();
  const QSize p = ProcessedSize(pictureSize);
  const std::int64_t processed = static_cast<std::int64_t>(p.width()) * p.height();
  // Decoding: four bytes a pixel plus the black-and-white copy, or one byte for intensities.
  // Scaling: a grey copy of each size. Tracing: the picture (one byte a pixel) and the grid
  // (two), with room for the outlines.
  const std::int64_t decode = source * (intensities ? 1 : 5), scale = source * 2 + processed * 2, trace = processed * 5;
  // The steps do not hold their buffers together, so the largest counts, not the sum. A 1000 x
  // 1000 colour picture scaled by 2 has four million processed pixels: decoding takes 5, scaling
  // 10 and tracing 20 million bytes, and 20 million is returned.
  return std::max({decode, scale, trace});
}

// Result -------------------------------------------------------------------------------------

std::int32_t TTraceResult::GetObjectCount() const {
  return static_cast<std::int32_t>(Method == TTraceMethod::Precise ? PreciseOutlines.size() : Polygons.size());
}

std::int32_t TTraceResult::GetVertexCount(std::int32_t Obj) const {
  if (Obj < 0 || Obj >= GetObjectCount()) return 0;
  const std::size_t o = static_cast<std::size_t>(Obj);
  return static_cast<std::int32_t>(Method == TTraceMethod::Precise ? PreciseOutlines[o].Points.size()
                                                                   : Polygons[o].Points.size());
}

TAlphaColor TTraceResult::GetObjectColor(std::int32_t Obj) const {
  if (Obj < 0 || Obj >= GetObjectCount()) return TraceBlack;
  const std::size_t o = static_cast<std::size_t>(Obj);
  return Method == TTraceMethod::Precise ? PreciseOutlines[o].Color : Polygons[o].Color;
}

TAlphaColor TTraceResult::GetBackgroundColor() const {
  // The classic method takes the colour of its first polygon as the paper, so the order of
  // Polygons matters; with no polygons this is black.
  return Method == TTraceMethod::Precise ? TraceWhite : GetObjectColor(0);
}

QPointF TTraceResult::GetVertex(std::int32_t Obj, std::int32_t VertexID) const {
  // GetVertexCount is 0 for a bad Obj, so this one test guards both indices, and the answer is the
  // point (0, 0).
  if (VertexID < 0 || VertexID >= GetVertexCount(Obj)) return {};
  const std::size_t o = static_cast<std::size_t>(Obj), v = static_cast<std::size_t>(VertexID);
  if (Method == TTraceMethod::Precise) return PreciseOutlines[o].Points[v];
  return QPointF(Polygons[o].Points[v].x, Polygons[o].Points[v].y);
}

std::int32_t TTraceResult::GetVertex_X(std::int32_t Obj, std::int32_t VertexID) const {
  return RoundToInt(GetVertex(Obj, VertexID).x());
}

std::int32_t TTraceResult::GetVertex_Y(std::int32_t Obj, std::int32_t VertexID) const {
  return RoundToInt(GetVertex(Obj, VertexID).y());
}

void TTraceResult::FreeVectorData() {
  Release(Polygons);
  Release(PreciseOutlines);
}

// The stages ---------------------------------------------------------------------------------

TTraceRun::TTraceRun(TTracePicture picture, const TTraceSettings& settings)
    : fSettings(settings), Bmp(std::move(picture.Image)), fPicture(std::move(picture.Intensities)) {
  // True while fPicture holds intensities from 0 to 255 instead of 0 and 1. An image takes
  // precedence when both are given.
  fIntensities = Bmp.isNull() && !fPicture.IsEmpty();
  fSourceSize = Bmp.isNull() ? QSize(fPicture.Width, fPicture.Height) : Bmp.size();
  fResult.Method = settings.GetMethod();
  fResult.AutomaticThreshold = settings.IsAutomaticThreshold();
  fResult.SourceWindow = settings.SourceWindow(fSourceSize);
  fResult.ProcessedSize = settings.ProcessedSize(fSourceSize);
}

QRect TTraceRun::WindowRect() const {
  // QRect built from two corners includes both, while the window's right and bottom are exclusive:
  // left 10 and right 20 must give a width of 10, hence the - 1.
  return QRect(QPoint(fSettings.WindowLeft(), fSettings.WindowTop()),
               QPoint(fSettings.WindowRight() - 1, fSettings.WindowBottom() - 1));
}

void TTraceRun::BlackAndWhite() {
  const bool automatic = fSettings.IsAutomaticThreshold();
  // The histogram has to be taken before the picture is binarised, since that step discards the
  // intensities it counts.
  if (automatic && (!Bmp.isNull() || fIntensities))
    fResult.Cut = AutomaticCut(!Bmp.isNull() ? IntensityHistogram(Bmp, WindowRect())
                                             : IntensityHistogram(fPicture, WindowRect()));
  else if (!automatic)
    fResult.Cut = 10 * fSettings.GetThreshold();
  // A manual threshold counts in tens, so 8 gives a cut of 80. The cut stays in the result because
  // Rescale needs it again.
  const std::int32_t cut = fResult.Cut;
  if (!Bmp.isNull()) {
    fPicture = Binarise(Bmp, cut);
    Bmp = QImage();
  } else if (fIntensities) {
    // Overwrites the intensities in place, with the same strict comparison as Binarise, so no
    // second picture is allocated.
    for (std::uint8_t& p : fPicture.Pixels) p = p > cut ? 1 : 0;
  }
  // Once black and white, the cut leaves the picture as it is.
  fIntensities = false;
}

// Runs after BlackAndWhite, which sets the cut. The window is in source pixels, so cropping comes
// first and the scale applies to the cropped size.
void TTraceRun::Rescale() {
  const QSize size(fPicture.Width, fPicture.Height);
  if (fSettings.Crops(size))
    fPicture = CropBitmap(fPicture, fSettings.WindowLeft(), fSettings.WindowTop(), fSettings.WindowRight(),
                          fSettings.WindowBottom());
  if (fSettings.Scales()) {
    const std::int32_t w = RoundToInt(fPicture.Width * fSettings.GetScale()),
                       h = RoundToInt(fPicture.Height * fSettings.GetScale());
    fPicture = ScaleBitmap(fPicture, w, h, fResult.Cut);
  }
}

void TTraceRun::CreateCheckData() {
  Data.Create(fPicture);
  // Kept as copies, in cells, three to a pixel each way; FinishResult turns them into pixels.
  GridWidth = Data.GridWidth();
  GridHeight = Data.GridHeight();
}

void TTraceRun::ReleaseBitmap() {
  fPicture.Clear();
  Bmp = QImage();
}

void TTraceRun::CreateObjectList() {
  // VectorData and ColorList grow together, and BuildDocument relies on equal indices belonging to
  // the same outline.
  Data.TraceOutlines([this](TPointList&& outline, std::uint8_t color) {
    VectorData.push_back(std::move(outline));
    ColorList.push_back(TraceColor(color));
  });
}

bool TTraceRun::IsValid(std::int32_t x0, std::int32_t y0, TAlphaColor Color) const {
  // An outline is rejected when the cell to the left of its start already has its colour. This
  // reads the grid, so outlines must be judged before Data is freed; the test on x0 comes first
  // and skips the lookup near the left edge.
  return x0 < 2 || TraceColor(Data.CellColor(x0 - 1, y0)) != Color;
}

std::int32_t TTraceRun::GetPolygonSize(const TPointList& Points) {
  if (Points.empty()) return 0;
  const auto [minX, maxX] =
      std::minmax_element(Points.begin(), Points.end(), [](const TPoint& a, const TPoint& b) { return a.x < b.x; });
  const auto [minY, maxY] =
      std::minmax_element(Points.begin(), Points.end(), [](const TPoint& a, const TPoint& b) { return a.y < b.y; });
  // The longer side of the bounding box, in the units of the points passed in.
  return std::max(maxX->x - minX->x, maxY->y - minY->y);
}

// Filters, simplifies and stores one outline. The points are still in grid cells when reduction
// and the minimum size are applied, so a minimum of 12 stands for four pixels. An outline failing
// any test is dropped without notice to the caller.
void TTraceRun::AddOutline(const TPointList& outline, TAlphaColor color, double reduction) {
  if (outline.size() <= 4) return;
  // Judged on the raw outline, whose first point is where the trace began.
  const bool ok = IsValid(outline.front().x, outline.front().y, color);
  if (!ok) return;
  TPointList work = DouglasPeucker(outline, reduction);
  if (work.size() <= 2 || GetPolygonSize(work) < fSettings.GetMinimumSize()) return;
  // Grid cells become pixels by integer division, so 14 becomes 4.
  for (TPoint& p : work) p = {p.x / 3, p.y / 3};
  fResult.Polygons.push_back({color, std::move(work)});
}

void TTraceRun::BuildDocument(double reduction) {
  for (std::size_t i = 0; i < VectorData.size(); ++i) AddOutline(VectorData[i], ColorList[i], reduction);
  FinishResult();
}

void TTraceRun::FinishResult() {
  // Changes the members in place, so it must run once per grid. A grid 306 cells wide gives 102,
  // and less one pixel on either side the image is 100 wide.
  GridWidth /= 3;
  GridHeight /= 3;
  fResult.ImageSize = QSize(GridWidth - 2, GridHeight - 2);
  fResult.Ready = true;
}

void TTraceRun::FreeCheckData() {
  Data.Free();
  Release(VectorData);
}

void TTraceRun::ReportStage(int stage) {
  if (fProgress.Stage) fProgress.Stage(stage);
}

void TTraceRun::ReportProgress(int percent) {
  // The figure only rises during a run, so a repeated or lower report is dropped and callers need
  // not keep track of what was sent.
  if (percent <= fReported) return;
  fReported = percent;
  if (fProgress.Percent) fProgress.Percent(percent);
}

// The percentages follow the time the stages took on an 8000 × 6000 scan of rings and specks:
// following the outlines is the long part of either method, listing the ink as runs the next.
void TTraceRun::RunPrecise() {
  BlackAndWhite();
  ReportProgress(20);
  Rescale();
  ReportStage(1);
  ReportProgress(25);
  // Read before the picture is moved into TracePreciseOutlines, after which fPicture can no longer
  // be relied on for its size.
  fPreciseSize = QSize(fPicture.Width, fPicture.Height);
  fResult.ImageSize = fPreciseSize;
  fResult.PreciseOutlines = TracePreciseOutlines(
      std::move(fPicture), PreciseSettings(fSettings.GetMinimumSize(), fSettings.GetReduction()),
      [this](int stage) {
        ReportStage(stage);
        ReportProgress(stage == 2 ? 55 : stage == 3 ? 60 : 99);
      },
      [this](double traced) { ReportProgress(60 + static_cast<int>(39 * traced)); });
  fResult.Ready = true;
  ReportStage(5);
  ReportProgress(100);
}

void TTraceRun::RunClassic() {
  BlackAndWhite();
  ReportProgress(10);
  Rescale();
  ReportProgress(12);
  // Filtering owns the span from 12 to 18, so half the rows give 15.
  const auto filtered = [this](double rows) { ReportProgress(12 + static_cast<int>(6 * rows)); };
  const std::int32_t denoise = fSettings.GetDenoise();
  // The levels pick a 3 x 3 block, the thirteen-pixel pattern, a 5 x 5 block and a 7 x 7 block; 0
  // leaves the picture unfiltered.
  switch (denoise) {
    case 1:
      MedianSquare(fPicture, 1, filtered);
      break;
    case 2:
      MedianMiddle(fPicture, filtered);
      break;
    case 3:
      MedianSquare(fPicture, 2, filtered);
      break;
    case 4:
      MedianSquare(fPicture, 3, filtered);
      break;
    default:
      break;
  }
  if (denoise >= 1 && denoise <= 4) {
    MinimumFilter2();
    MinimumFilter3();
  }
  ReportStage(1);
  ReportProgress(20);
  // The border must be drawn before CreateCheckData, which builds the grid from fPicture.
  DrawBorder();
  CreateCheckData();
  ReportStage(2);
  ReportProgress(25);
  // The grid has been made, so the picture's memory is given back before the outlines start to
  // take room.
  ReleaseBitmap();
  DetectEdgePoints();
  ReportStage(3);
  ReportProgress(30);
  // Each outline is judged as soon as it is traced, so the outlines never pile up; the
  // order of the result is that of the scan either way.
  const double reduction = fSettings.GetReduction();
  // AddOutline looks up cells in Data while Data is still handing out outlines, so the grid has to
  // stay alive and hold its colours throughout this call.
  Data.TraceOutlines([this, reduction](TPointList&& outline,
                                       std::uint8_t color) { AddOutline(outline, TraceColor(color), reduction); },
                     [this](double scanned) { ReportProgress(30 + static_cast<int>(69 * scanned)); });
  ReportStage(4);
  ReportProgress(99);
  FinishResult();
  ReportStage(5);
  ReportProgress(100);
}

void TTraceRun::Run(const TTraceProgress& progress) {
  fProgress = progress;
  fReported = 0;
  // Sent directly, because ReportProgress drops anything not above fReported, which is 0 here. It
  // also comes before the lock, so a run waiting for another one already shows 0.
  if (fProgress.Percent) fProgress.Percent(0);
  // Held until Run returns, so the grid and the picture are released before the next conversion
  // can start.
  QMutexLocker one(&gConversion);
  try {
    if (fSettings.GetMethod() == TTraceMethod::Precise)
      RunPrecise();
    else
      RunClassic();
  } catch (const std::bad_alloc&) {
    // Partial outlines are dropped, so a result with an Error has no objects; it is still marked
    // Ready, as the run is over.
    Release(fResult.Polygons);
    Release(fResult.PreciseOutlines);
    fResult.Error = QStringLiteral("There is not enough memory to trace this picture.");
    fResult.Ready = true;
  }
  // Reached after success and after running out of memory alike, and stage 0 follows as the last
  // report in both cases.
  FreeCheckData();
  ReleaseBitmap();
  ReportStage(0);
}

// The function ---------------------------------------------------------------------------------

TTracePicture LoadTracePicture(const QString& fileName, const TTraceSettings& settings) {
  return ReadTracePicture(fileName, [&settings](QSize s, bool i) { return settings.EstimateMemory(s, i); });
}

TTraceResult Trace(TTracePicture picture, const TTraceSettings& settings, const TTraceProgress& progress) {
  // A run consumes its picture and settles its sizes in the constructor, so each trace gets a new
  // one.
  TTraceRun run(std::move(picture), settings);
  run.Run(progress);
  return run.TakeResult();
}

TTraceResult Trace(const QImage& picture, const TTraceSettings& settings, const TTraceProgress& progress) {
  // QImage shares its pixels between copies, so passing it on duplicates no picture, and the
  // caller's image survives when the run lets go of its own.
  return Trace(TTracePicture{picture, {}}, settings, progress);
}

// The dialog's worker ------------------------------------------------------------------------

TTraceWorker::TTraceWorker(TTracePicture picture, const TTraceSettings& settings, QObject* parent)
    : QThread(parent), fPicture(std::move(picture)), fSettings(settings) {}

// A QThread must not be destroyed while it runs, and run() uses the members, so this blocks until
// the trace has ended.
TTraceWorker::~TTraceWorker() { wait(); }

void TTraceWorker::run() {
  // The end is told once the result can be read.
  TTraceResult result = Trace(std::move(fPicture), fSettings,
                              {[this](int stage) {
                                 // Stage 0 arrives from within Trace, before fResult is assigned,
                                 // so it is held back here and emitted at the end.
                                 if (stage != 0) emit Stage(stage);
                               },
                               [this](int percent) { emit Progress(percent); }});
  fResult = std::move(result);
  // The release store comes after the assignment, so a thread that reads true with an acquire load
  // also sees the complete fResult. Neither may be moved below the final signal.
  fReady.store(true, std::memory_order_release);
  emit Stage(0);
}
