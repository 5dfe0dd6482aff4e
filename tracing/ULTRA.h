// TULTRA: the bitmap tracer, turning a picture into filled one-colour polygons on a worker thread.
#pragma once

#include <QImage>
#include <QString>
#include <QThread>
#include <atomic>
#include <cstdint>
#include <vector>

#include "CheckGrid.h"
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

class TULTRA : public QThread {
  Q_OBJECT

 public:
  // Created suspended: set the parameters, LoadBitmap, then start().
  explicit TULTRA(QObject* parent = nullptr);
  // Waits for the worker to end.
  ~TULTRA() override;

  // Parameters, set before the thread starts.
  void SetThreshold(std::int32_t Value);
  void SetReduction(double Value);
  void SetMinimumSize(std::int32_t Value);
  void SetDenoise(std::int32_t level);
  void SetScale(double Scale);
  // x, y, w, h: left, top, right and bottom edges of the window, in picture pixels.
  void SetWindow(std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h);
  // Reads the picture; throws TTraceError when it cannot be decoded or would not fit in memory.
  void LoadBitmap(const QString& FileName);
  // Takes a picture that is already in memory.
  void SetBitmap(const QImage& image);

  std::int32_t GetThreshold() const { return fThreshold; }
  double GetReduction() const { return fReduction; }
  std::int32_t GetMinimumSize() const { return fMinimumSize; }
  std::int32_t GetDenoise() const { return fDenoise; }
  double GetScale() const { return fScale; }

  bool IsReady() const { return Ready.load(std::memory_order_acquire); }
  // Empty unless the conversion failed (for example, out of memory); the result is then empty.
  QString GetError() const { return fError; }

  // The result, valid once IsReady is true.
  std::int32_t GetObjectCount() const { return static_cast<std::int32_t>(TracedObjects.size()); }
  std::int32_t GetVertexCount(std::int32_t Obj) const;
  TAlphaColor GetObjectColor(std::int32_t Obj) const;
  std::int32_t GetVertex_X(std::int32_t Obj, std::int32_t VertexID) const;
  std::int32_t GetVertex_Y(std::int32_t Obj, std::int32_t VertexID) const;
  std::int32_t GetImageWidth() const { return GridWidth - 2; }
  std::int32_t GetImageHeight() const { return GridHeight - 2; }
  const TVectorObjects& GetTracedObjects() const { return TracedObjects; }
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

  // Memory needed to trace a picture of this size with the current window and scale.
  std::int64_t EstimateMemory(QSize pictureSize, bool intensities = false) const;

 signals:
  // 1 to 5 as the conversion advances, 0 when it has ended. Emitted on the worker thread;
  // receivers in the GUI thread get it queued.
  void Stage(int stage);

 protected:
  void run() override;  // the conversion

 private:
  // Accepts or drops one traced outline, appending the accepted polygon to the result.
  void AddOutline(const TPointList& outline, TAlphaColor color, double reduction);
  QSize ProcessedSize(QSize pictureSize) const;
  // The grid's size becomes the picture's, and the result is published.
  void FinishResult();

  QImage Bmp;             // the picture as loaded, until it is binarised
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
};
