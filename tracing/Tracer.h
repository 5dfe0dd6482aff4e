// TTracer: the bitmap tracer, turning a picture into filled one-colour polygons on a worker thread.
#pragma once

#include <QImage>
#include <QPointF>
#include <QString>
#include <QThread>
#include <atomic>
#include <cstdint>
#include <vector>

#include "CheckGrid.h"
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

class TTracer : public QThread {
  Q_OBJECT

 public:
  // Created suspended: set the parameters, LoadBitmap, then start().
  explicit TTracer(QObject* parent = nullptr);
  // Waits for the worker to end.
  ~TTracer() override;

  // Parameters, set before the thread starts.
  void SetThreshold(std::int32_t Value);
  void SetReduction(double Value);
  void SetMinimumSize(std::int32_t Value);
  void SetDenoise(std::int32_t level);
  void SetScale(double Scale);
  // x, y, w, h: left, top, right and bottom edges of the window, in picture pixels.
  void SetWindow(std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h);
  // Precise outlines take the threshold, window, scale, minimum size and reduction; they leave
  // out the noise filters, which erase thin lines.
  void SetMethod(TTraceMethod method) { fMethod = method; }
  // Chooses the cut from the window's intensities (AutomaticCut) instead of from the threshold.
  void SetAutomaticThreshold(bool automatic) { fAutomaticThreshold = automatic; }
  // Reads the picture; throws TTraceError when it cannot be decoded or would not fit in memory.
  void LoadBitmap(const QString& FileName);
  // Takes a picture that is already in memory.
  void SetBitmap(const QImage& image);

  std::int32_t GetThreshold() const { return fThreshold; }
  double GetReduction() const { return fReduction; }
  std::int32_t GetMinimumSize() const { return fMinimumSize; }
  std::int32_t GetDenoise() const { return fDenoise; }
  double GetScale() const { return fScale; }
  TTraceMethod GetMethod() const { return fMethod; }
  bool IsAutomaticThreshold() const { return fAutomaticThreshold; }
  // The intensity cut of the last binarisation: pixels brighter than it became white.
  std::int32_t GetCut() const { return fCut; }

  bool IsReady() const { return Ready.load(std::memory_order_acquire); }
  // Empty unless the conversion failed (for example, out of memory); the result is then empty.
  QString GetError() const { return fError; }

  // The result, valid once IsReady is true.
  std::int32_t GetObjectCount() const;
  std::int32_t GetVertexCount(std::int32_t Obj) const;
  TAlphaColor GetObjectColor(std::int32_t Obj) const;
  std::int32_t GetVertex_X(std::int32_t Obj, std::int32_t VertexID) const;
  std::int32_t GetVertex_Y(std::int32_t Obj, std::int32_t VertexID) const;
  // One point exactly: whole pixels from the classic method, fractions from precise outlines.
  QPointF GetVertex(std::int32_t Obj, std::int32_t VertexID) const;
  // Precise outlines run along pixel edges and span the whole processed picture.
  std::int32_t GetImageWidth() const { return fMethod == TTraceMethod::Precise ? fPreciseSize.width() : GridWidth - 2; }
  std::int32_t GetImageHeight() const {
    return fMethod == TTraceMethod::Precise ? fPreciseSize.height() : GridHeight - 2;
  }
  // The colour of the rectangle under the outlines: the first outline's for the classic method,
  // whose first outline runs along the white frame; the paper's white for precise outlines.
  TAlphaColor GetBackgroundColor() const;
  const TVectorObjects& GetTracedObjects() const { return TracedObjects; }
  const TPreciseOutlines& GetPreciseOutlines() const { return PreciseObjects; }
  void FreeVectorData();

  // The stages of the conversion, each also usable on its own.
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
  void DetectEdgePoints();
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

  // The part of the loaded picture that is traced: the window clipped to the picture, or the
  // whole picture when the window does not crop it.
  QRect GetSourceWindow() const;
  // The size of that part once scaled: the picture the result's coordinates refer to.
  QSize GetProcessedSize() const { return ProcessedSize(fSourceSize); }

  // Memory needed to trace a picture of this size with the current window and scale.
  std::int64_t EstimateMemory(QSize pictureSize, bool intensities = false) const;

 signals:
  // 1 to 5 as the conversion advances, 0 when it has ended. Emitted on the worker thread;
  // receivers in the GUI thread get it queued.
  void Stage(int stage);
  // The part of the conversion done, 0 to 100, rising through the stages and within the long
  // ones (following the outlines); emitted on the worker thread like Stage.
  void Progress(int percent);

 protected:
  void run() override;  // the conversion

 private:
  // Accepts or drops one traced outline, appending the accepted polygon to the result.
  void AddOutline(const TPointList& outline, TAlphaColor color, double reduction);
  QSize ProcessedSize(QSize pictureSize) const;
  // The grid's size becomes the picture's, and the result is published.
  void FinishResult();
  void RunClassic();
  void RunPrecise();
  QRect WindowRect() const;
  // Emits Progress when the percentage has grown.
  void ReportProgress(int percent);

  QImage Bmp;             // the picture as loaded, until it is binarised
  QSize fSourceSize;      // the loaded picture's size, kept after the picture is released
  TTraceBitmap fPicture;  // black and white, or intensities of a picture read as such
  bool fIntensities = false;
  TCheckGrid Data;
  TSurfaceList VectorData;
  std::int32_t fMinimumSize = 2;
  double fReduction = 2.0;
  std::int32_t fThreshold = 8;
  std::int32_t fDenoise = 1;
  std::vector<TAlphaColor> ColorList;
  double fScale = 1.0;
  std::atomic<bool> Ready{false};
  std::int32_t wx = 0, wy = 0, ww = 10, wh = 10;
  std::int32_t GridWidth = 0, GridHeight = 0;
  TVectorObjects TracedObjects;
  QString fError;
  TTraceMethod fMethod = TTraceMethod::Classic;
  bool fAutomaticThreshold = false;
  std::int32_t fCut = 80;
  TPreciseOutlines PreciseObjects;
  QSize fPreciseSize;
  int fReported = 0;
};
