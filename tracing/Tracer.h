// The bitmap tracer: Trace turns a picture into filled one-colour polygons. It is a plain
// function of the picture and the settings; TTraceWorker runs it on a thread for the dialog.
#pragma once

#include <QImage>
#include <QPointF>
#include <QString>
#include <QThread>
#include <atomic>
#include <cstdint>
#include <functional>
#include <vector>

#include "CheckGrid.h"
#include "PictureLoader.h"
#include "PreciseOutlines.h"
#include "TraceBitmap.h"
#include "TraceFilters.h"
#include "Types.h"

using TSurfaceList = std::vector<TPointList>;

struct TVertexObject {
  TAlphaColor Color = TraceBlack;
  TPointList Points;
  friend bool operator==(const TVertexObject&, const TVertexObject&) = default;
};
using TVectorObjects = std::vector<TVertexObject>;

// The black-and-white thresholds the tracer takes, in tens of intensity; the dialog's list and
// the command line offer exactly these.
constexpr std::int32_t MinThreshold = 1, MaxThreshold = 23;

// How the outlines are found: the check grid, or precise outlines along pixel edges by libpotrace.
enum class TTraceMethod { Classic, Precise };

// What one trace is asked to do. Each setter keeps its value within its range: a threshold
// outside it becomes the default 8, any other value outside its range leaves the one before.
class TTraceSettings {
 public:
  void SetThreshold(std::int32_t Value);
  void SetReduction(double Value);
  void SetMinimumSize(std::int32_t Value);
  void SetDenoise(std::int32_t level);
  void SetScale(double Scale) { fScale = Scale; }
  // x, y, w, h: left, top, right and bottom edges of the window, in picture pixels.
  void SetWindow(std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h);
  // Precise outlines take the threshold, window, scale, minimum size and reduction; they leave
  // out the noise filters, which erase thin lines.
  void SetMethod(TTraceMethod method) { fMethod = method; }
  // Chooses the cut from the window's intensities (AutomaticCut) instead of from the threshold.
  void SetAutomaticThreshold(bool automatic) { fAutomaticThreshold = automatic; }

  std::int32_t GetThreshold() const { return fThreshold; }
  double GetReduction() const { return fReduction; }
  std::int32_t GetMinimumSize() const { return fMinimumSize; }
  std::int32_t GetDenoise() const { return fDenoise; }
  double GetScale() const { return fScale; }
  TTraceMethod GetMethod() const { return fMethod; }
  bool IsAutomaticThreshold() const { return fAutomaticThreshold; }
  // The window as rectangle edges: left, top, right and bottom.
  std::int32_t WindowLeft() const { return wx; }
  std::int32_t WindowTop() const { return wy; }
  std::int32_t WindowRight() const { return ww; }
  std::int32_t WindowBottom() const { return wh; }
  // Whether the window cuts anything off a picture of this size.
  bool Crops(QSize pictureSize) const {
    return wx > 0 || wy > 0 || ww < pictureSize.width() || wh < pictureSize.height();
  }
  // Whether the picture is scaled: only factors above 0.1 and at most 10 are applied.
  bool Scales() const { return fScale != 1.0 && fScale > 0.1 && fScale <= 10; }

  // The part of a picture of this size that is traced: the window clipped to the picture, or the
  // whole picture when the window does not crop it.
  QRect SourceWindow(QSize pictureSize) const;
  // The size of that part once scaled: the picture the result's coordinates refer to.
  QSize ProcessedSize(QSize pictureSize) const;
  // Memory needed to trace a picture of this size.
  std::int64_t EstimateMemory(QSize pictureSize, bool intensities = false) const;

 private:
  std::int32_t fMinimumSize = 2;
  double fReduction = 2.0;
  std::int32_t fThreshold = 8;
  std::int32_t fDenoise = 1;
  double fScale = 1.0;
  std::int32_t wx = 0, wy = 0, ww = 10, wh = 10;
  TTraceMethod fMethod = TTraceMethod::Classic;
  bool fAutomaticThreshold = false;
};

// What a trace found: the polygons and what the dialog and the command line report of it.
struct TTraceResult {
  bool Ready = false;  // the conversion ran to its end, with or without an error
  QString Error;       // why it failed (for example, out of memory); the polygons are then empty
  TTraceMethod Method = TTraceMethod::Classic;
  TVectorObjects Polygons;           // the classic method's, on whole pixels
  TPreciseOutlines PreciseOutlines;  // precise outlines, on fractions of a pixel
  QSize ImageSize;                   // see GetImageWidth
  QRect SourceWindow;                // the part of the picture traced
  QSize ProcessedSize;               // that part once scaled
  bool AutomaticThreshold = false;
  std::int32_t Cut = 80;  // the intensity cut used: pixels brighter than it became white

  bool IsReady() const { return Ready; }
  const QString& GetError() const { return Error; }
  TTraceMethod GetMethod() const { return Method; }
  bool IsAutomaticThreshold() const { return AutomaticThreshold; }
  std::int32_t GetCut() const { return Cut; }
  QRect GetSourceWindow() const { return SourceWindow; }
  QSize GetProcessedSize() const { return ProcessedSize; }

  std::int32_t GetObjectCount() const;
  std::int32_t GetVertexCount(std::int32_t Obj) const;
  TAlphaColor GetObjectColor(std::int32_t Obj) const;
  std::int32_t GetVertex_X(std::int32_t Obj, std::int32_t VertexID) const;
  std::int32_t GetVertex_Y(std::int32_t Obj, std::int32_t VertexID) const;
  // One point exactly: whole pixels from the classic method, fractions from precise outlines.
  QPointF GetVertex(std::int32_t Obj, std::int32_t VertexID) const;
  // The picture the outlines span: for the classic method the processed picture less its
  // one-pixel frame, for precise outlines (which run along pixel edges) the whole processed
  // picture.
  std::int32_t GetImageWidth() const { return ImageSize.width(); }
  std::int32_t GetImageHeight() const { return ImageSize.height(); }
  // The colour of the rectangle under the outlines: the first outline's for the classic method,
  // whose first outline runs along the white frame; the paper's white for precise outlines.
  TAlphaColor GetBackgroundColor() const;
  const TVectorObjects& GetTracedObjects() const { return Polygons; }
  const TPreciseOutlines& GetPreciseOutlines() const { return PreciseOutlines; }
  // Gives the polygons' memory back.
  void FreeVectorData();
};

// Told as a trace advances. Stage: 1 to 5 as the conversion advances, 0 when it has ended.
// Percent: the part done, 0 to 100, rising through the stages and within the long ones
// (following the outlines). Both are called on the thread that traces.
struct TTraceProgress {
  std::function<void(int)> Stage;
  std::function<void(int)> Percent;
};

// Reads a picture for tracing with these settings; throws TTraceError when it cannot be decoded or
// would not fit in memory.
TTracePicture LoadTracePicture(const QString& fileName, const TTraceSettings& settings);

// Traces the picture. Running out of memory gives a result with an error and no polygons. One
// trace runs at a time: each holds a grid of nine cells per pixel, and two at once could exhaust
// memory that the check before decoding found sufficient for one.
TTraceResult Trace(TTracePicture picture, const TTraceSettings& settings, const TTraceProgress& progress = {});
TTraceResult Trace(const QImage& picture, const TTraceSettings& settings, const TTraceProgress& progress = {});

// One trace under way: the picture as the stages leave it. Trace runs the stages in order; each
// may also be run on its own.
class TTraceRun {
 public:
  TTraceRun(TTracePicture picture, const TTraceSettings& settings);

  // The whole conversion, telling progress as it goes.
  void Run(const TTraceProgress& progress);

  // The stages of the classic method.
  void BlackAndWhite();
  void Rescale();
  void Denoise() { MedianSquare(fPicture, 1); }
  void DenoiseMiddle() { MedianMiddle(fPicture); }
  void DenoiseHard() { MedianSquare(fPicture, 2); }
  void DenoiseVeryHard() { MedianSquare(fPicture, 3); }
  void MinimumFilter2() { SpikeFilterVertical(fPicture); }
  void MinimumFilter3() { SpikeFilterHorizontal(fPicture); }
  void DrawBorder() { WhiteFrame(fPicture); }
  void CreateCheckData();
  void ReleaseBitmap();
  void DetectEdgePoints() { Data.DetectEdges(); }
  bool IsEdgePoint(std::int32_t x, std::int32_t y) const { return Data.IsMarked(x, y); }
  void CreateObjectList();
  void BuildDocument(double reduction);
  bool IsValid(std::int32_t x0, std::int32_t y0, TAlphaColor Color) const;
  static std::int32_t GetPolygonSize(const TPointList& Points);
  void FreeCheckData();

  // The picture as the stages leave it (black and white once BlackAndWhite has run).
  const TTraceBitmap& Picture() const { return fPicture; }
  const TCheckGrid& CheckData() const { return Data; }
  const TSurfaceList& GetVectorData() const { return VectorData; }
  // The result so far; ready once the outlines are finished.
  const TTraceResult& Result() const { return fResult; }
  TTraceResult TakeResult() { return std::move(fResult); }

 private:
  // Accepts or drops one traced outline, appending the accepted polygon to the result.
  void AddOutline(const TPointList& outline, TAlphaColor color, double reduction);
  // The grid's size becomes the picture's, and the result is complete.
  void FinishResult();
  void RunClassic();
  void RunPrecise();
  QRect WindowRect() const;
  void ReportStage(int stage);
  // Tells the percentage when it has grown.
  void ReportProgress(int percent);

  TTraceSettings fSettings;
  QImage Bmp;             // the picture as loaded, until it is binarised
  QSize fSourceSize;      // the loaded picture's size, kept after the picture is released
  TTraceBitmap fPicture;  // black and white, or intensities of a picture read as such
  bool fIntensities = false;
  TCheckGrid Data;
  TSurfaceList VectorData;
  std::vector<TAlphaColor> ColorList;
  std::int32_t GridWidth = 0, GridHeight = 0;
  QSize fPreciseSize;
  TTraceResult fResult;
  TTraceProgress fProgress;
  int fReported = 0;
};

// Runs Trace on a thread of its own and reports through signals, for the dialog.
class TTraceWorker : public QThread {
  Q_OBJECT

 public:
  // Created suspended: start() traces.
  TTraceWorker(TTracePicture picture, const TTraceSettings& settings, QObject* parent = nullptr);
  // Waits for the thread to end.
  ~TTraceWorker() override;

  bool IsReady() const { return fReady.load(std::memory_order_acquire); }
  // The result, valid once IsReady is true.
  TTraceResult& Result() { return fResult; }
  const TTraceResult& Result() const { return fResult; }

 signals:
  // Trace's progress, emitted on the worker thread; receivers in the GUI thread get it queued.
  void Stage(int stage);
  void Progress(int percent);

 protected:
  void run() override;

 private:
  TTracePicture fPicture;
  TTraceSettings fSettings;
  TTraceResult fResult;
  std::atomic<bool> fReady{false};
};
