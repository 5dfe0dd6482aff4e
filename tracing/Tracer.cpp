// The tracer's conversion: parameters, the pipeline on the worker thread, and its result.
#include "Tracer.h"

#include <QMutex>
#include <QMutexLocker>
#include <algorithm>
#include <new>

#include "AutomaticThreshold.h"
#include "DouglasPeucker.h"
#include "PictureLoader.h"

namespace {
// One conversion at a time: each holds a grid of nine cells per pixel, and two at once could
// exhaust memory that the check in LoadBitmap found sufficient for one.
QMutex gConversion;
}  // namespace

TTracer::TTracer(QObject* parent) : QThread(parent) {}

TTracer::~TTracer() {
  wait();
  FreeVectorData();
}

void TTracer::SetThreshold(std::int32_t Value) {
  fThreshold = (Value >= MinThreshold && Value <= MaxThreshold) ? Value : 8;
}

void TTracer::SetReduction(double Value) {
  if (Value >= 0) fReduction = Value;
}

void TTracer::SetMinimumSize(std::int32_t Value) {
  if (Value > 0) fMinimumSize = Value;
}

void TTracer::SetDenoise(std::int32_t level) {
  if (level >= 0 && level < 5) fDenoise = level;
}

void TTracer::SetScale(double Scale) { fScale = Scale; }

void TTracer::SetWindow(std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h) {
  wx = x;
  wy = y;
  ww = w;
  wh = h;
}

QSize TTracer::ProcessedSize(QSize size) const {
  std::int64_t w = size.width(), h = size.height();
  if (wx > 0 || wy > 0 || ww < w || wh < h) {
    const std::int64_t l = std::clamp<std::int64_t>(wx, 0, w), t = std::clamp<std::int64_t>(wy, 0, h);
    w = std::clamp<std::int64_t>(ww, l, w) - l;
    h = std::clamp<std::int64_t>(wh, t, h) - t;
  }
  if (fScale != 1.0 && fScale > 0.1 && fScale <= 10) {
    w = RoundToInt(static_cast<double>(w) * fScale);
    h = RoundToInt(static_cast<double>(h) * fScale);
  }
  return QSize(static_cast<int>(w), static_cast<int>(h));
}

std::int64_t TTracer::EstimateMemory(QSize pictureSize, bool intensities) const {
  const std::int64_t source = static_cast<std::int64_t>(pictureSize.width()) * pictureSize.height();
  const QSize p = ProcessedSize(pictureSize);
  const std::int64_t processed = static_cast<std::int64_t>(p.width()) * p.height();
  // Decoding: four bytes a pixel plus the black-and-white copy, or one byte for intensities.
  // Scaling: a grey copy of each size. Tracing: the picture (one byte a pixel) and the grid
  // (two), with room for the outlines.
  const std::int64_t decode = source * (intensities ? 1 : 5), scale = source * 2 + processed * 2, trace = processed * 5;
  return std::max({decode, scale, trace});
}

void TTracer::LoadBitmap(const QString& FileName) {
  Ready = false;
  fError.clear();
  Bmp = QImage();
  fPicture.Clear();
  TTracePicture picture = ReadTracePicture(FileName, [this](QSize s, bool i) { return EstimateMemory(s, i); });
  Bmp = std::move(picture.Image);
  fPicture = std::move(picture.Intensities);
  fIntensities = Bmp.isNull();
  fSourceSize = fIntensities ? QSize(fPicture.Width, fPicture.Height) : Bmp.size();
}

void TTracer::SetBitmap(const QImage& image) {
  Ready = false;
  fError.clear();
  Bmp = image;
  fPicture.Clear();
  fIntensities = false;
  fSourceSize = image.size();
}

QRect TTracer::GetSourceWindow() const {
  const int w = fSourceSize.width(), h = fSourceSize.height();
  if (!(wx > 0 || wy > 0 || ww < w || wh < h)) return QRect(0, 0, w, h);
  const int l = std::clamp(wx, 0, w), t = std::clamp(wy, 0, h);
  return QRect(l, t, std::clamp(ww, l, w) - l, std::clamp(wh, t, h) - t);
}

QRect TTracer::WindowRect() const { return QRect(QPoint(wx, wy), QPoint(ww - 1, wh - 1)); }

void TTracer::BlackAndWhite() {
  if (fAutomaticThreshold && (!Bmp.isNull() || fIntensities))
    fCut = AutomaticCut(!Bmp.isNull() ? IntensityHistogram(Bmp, WindowRect())
                                      : IntensityHistogram(fPicture, WindowRect()));
  else if (!fAutomaticThreshold)
    fCut = 10 * fThreshold;
  const std::int32_t cut = fCut;
  if (!Bmp.isNull()) {
    fPicture = Binarise(Bmp, cut);
    Bmp = QImage();
  } else if (fIntensities) {
    for (std::uint8_t& p : fPicture.Pixels) p = p > cut ? 1 : 0;
  }
  // Once black and white, the cut leaves the picture as it is.
  fIntensities = false;
}

void TTracer::Rescale() {
  if (wx > 0 || wy > 0 || ww < fPicture.Width || wh < fPicture.Height) fPicture = CropBitmap(fPicture, wx, wy, ww, wh);
  if (fScale != 1.0 && fScale > 0.1 && fScale <= 10) {
    const std::int32_t w = RoundToInt(fPicture.Width * fScale), h = RoundToInt(fPicture.Height * fScale);
    fPicture = ScaleBitmap(fPicture, w, h, fCut);
  }
}

void TTracer::CreateCheckData() {
  Data.Create(fPicture);
  GridWidth = Data.GridWidth();
  GridHeight = Data.GridHeight();
}

void TTracer::ReleaseBitmap() {
  fPicture.Clear();
  Bmp = QImage();
}

void TTracer::DetectEdgePoints() { Data.DetectEdges(); }

void TTracer::CreateObjectList() {
  Data.TraceOutlines([this](TPointList&& outline, std::uint8_t color) {
    VectorData.push_back(std::move(outline));
    ColorList.push_back(TraceColor(color));
  });
}

bool TTracer::IsValid(std::int32_t x0, std::int32_t y0, TAlphaColor Color) const {
  return x0 < 2 || TraceColor(Data.CellColor(x0 - 1, y0)) != Color;
}

std::int32_t TTracer::GetPolygonSize(const TPointList& Points) {
  if (Points.empty()) return 0;
  const auto [minX, maxX] =
      std::minmax_element(Points.begin(), Points.end(), [](const TPoint& a, const TPoint& b) { return a.x < b.x; });
  const auto [minY, maxY] =
      std::minmax_element(Points.begin(), Points.end(), [](const TPoint& a, const TPoint& b) { return a.y < b.y; });
  return std::max(maxX->x - minX->x, maxY->y - minY->y);
}

void TTracer::AddOutline(const TPointList& outline, TAlphaColor color, double reduction) {
  if (outline.size() <= 4) return;
  const bool ok = IsValid(outline.front().x, outline.front().y, color);
  if (!ok) return;
  TPointList work = DouglasPeucker(outline, reduction);
  if (work.size() <= 2 || GetPolygonSize(work) < fMinimumSize) return;
  for (TPoint& p : work) p = {p.x / 3, p.y / 3};
  TracedObjects.push_back({color, std::move(work)});
}

void TTracer::BuildDocument(double reduction) {
  for (std::size_t i = 0; i < VectorData.size(); ++i) AddOutline(VectorData[i], ColorList[i], reduction);
  FinishResult();
}

void TTracer::FinishResult() {
  GridWidth /= 3;
  GridHeight /= 3;
  Ready.store(true, std::memory_order_release);
}

void TTracer::FreeCheckData() {
  Data.Free();
  Release(VectorData);
}

void TTracer::FreeVectorData() {
  Release(TracedObjects);
  Release(ColorList);
  Release(PreciseObjects);
}

std::int32_t TTracer::GetObjectCount() const {
  return static_cast<std::int32_t>(fMethod == TTraceMethod::Precise ? PreciseObjects.size() : TracedObjects.size());
}

std::int32_t TTracer::GetVertexCount(std::int32_t Obj) const {
  if (Obj < 0 || Obj >= GetObjectCount()) return 0;
  const std::size_t o = static_cast<std::size_t>(Obj);
  return static_cast<std::int32_t>(fMethod == TTraceMethod::Precise ? PreciseObjects[o].Points.size()
                                                                    : TracedObjects[o].Points.size());
}

TAlphaColor TTracer::GetObjectColor(std::int32_t Obj) const {
  if (Obj < 0 || Obj >= GetObjectCount()) return TraceBlack;
  const std::size_t o = static_cast<std::size_t>(Obj);
  return fMethod == TTraceMethod::Precise ? PreciseObjects[o].Color : TracedObjects[o].Color;
}

TAlphaColor TTracer::GetBackgroundColor() const {
  return fMethod == TTraceMethod::Precise ? TraceWhite : GetObjectColor(0);
}

QPointF TTracer::GetVertex(std::int32_t Obj, std::int32_t VertexID) const {
  if (VertexID < 0 || VertexID >= GetVertexCount(Obj)) return {};
  const std::size_t o = static_cast<std::size_t>(Obj), v = static_cast<std::size_t>(VertexID);
  if (fMethod == TTraceMethod::Precise) return PreciseObjects[o].Points[v];
  return QPointF(TracedObjects[o].Points[v].x, TracedObjects[o].Points[v].y);
}

std::int32_t TTracer::GetVertex_X(std::int32_t Obj, std::int32_t VertexID) const {
  return RoundToInt(GetVertex(Obj, VertexID).x());
}

std::int32_t TTracer::GetVertex_Y(std::int32_t Obj, std::int32_t VertexID) const {
  return RoundToInt(GetVertex(Obj, VertexID).y());
}

void TTracer::ReportProgress(int percent) {
  if (percent <= fReported) return;
  fReported = percent;
  emit Progress(percent);
}

// The percentages follow the time the stages took on an 8000 × 6000 scan of rings and specks:
// following the outlines is the long part of either method, listing the ink as runs the next.
void TTracer::RunPrecise() {
  BlackAndWhite();
  ReportProgress(20);
  Rescale();
  emit Stage(1);
  ReportProgress(25);
  fPreciseSize = QSize(fPicture.Width, fPicture.Height);
  PreciseObjects = TracePreciseOutlines(
      std::move(fPicture), PreciseSettings(fMinimumSize, fReduction),
      [this](int stage) {
        emit Stage(stage);
        ReportProgress(stage == 2 ? 55 : stage == 3 ? 60 : 99);
      },
      [this](double traced) { ReportProgress(60 + static_cast<int>(39 * traced)); });
  Ready.store(true, std::memory_order_release);
  emit Stage(5);
  ReportProgress(100);
}

void TTracer::run() {
  fReported = 0;
  emit Progress(0);
  QMutexLocker one(&gConversion);
  try {
    if (fMethod == TTraceMethod::Precise)
      RunPrecise();
    else
      RunClassic();
  } catch (const std::bad_alloc&) {
    Release(TracedObjects);
    Release(PreciseObjects);
    fError = QStringLiteral("There is not enough memory to trace this picture.");
    Ready.store(true, std::memory_order_release);
  }
  FreeCheckData();
  ReleaseBitmap();
  emit Stage(0);
}

void TTracer::RunClassic() {
  BlackAndWhite();
  ReportProgress(10);
  Rescale();
  ReportProgress(12);
  const auto filtered = [this](double rows) { ReportProgress(12 + static_cast<int>(6 * rows)); };
  switch (fDenoise) {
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
  if (fDenoise >= 1 && fDenoise <= 4) {
    MinimumFilter2();
    MinimumFilter3();
  }
  emit Stage(1);
  ReportProgress(20);
  DrawBorder();
  CreateCheckData();
  emit Stage(2);
  ReportProgress(25);
  ReleaseBitmap();
  DetectEdgePoints();
  emit Stage(3);
  ReportProgress(30);
  // Each outline is judged as soon as it is traced, so the outlines never pile up; the
  // order of the result is that of the scan either way.
  const double reduction = fReduction;
  Data.TraceOutlines([this, reduction](TPointList&& outline,
                                       std::uint8_t color) { AddOutline(outline, TraceColor(color), reduction); },
                     [this](double scanned) { ReportProgress(30 + static_cast<int>(69 * scanned)); });
  emit Stage(4);
  ReportProgress(99);
  FinishResult();
  emit Stage(5);
  ReportProgress(100);
}
