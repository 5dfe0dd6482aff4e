// The document's picture in its parts, in the order the whole is drawn: background, each group,
// then the overlays. A viewport may keep some parts as images while others change.
#pragma once

#include <optional>
#include <vector>

#include <QImage>
#include <QRect>

#include "Canvas.h"
#include "Document.h"
#include "GroupPicture.h"

// The background picture, placed in the world under the drawing.
void RenderBackground(const TDocument& engine, TCanvas& canvas);
// One group's objects with their markers, and its selection frame when it is marked; points is
// the caller's buffer for the mapped points, reused from group to group.
void RenderGroup(TGroup& group, TCanvas& canvas, const TViewTransform& view, std::vector<TPointF>& points);
inline void RenderGroup(TGroup& group, TCanvas& canvas, const TViewTransform& view) {
  std::vector<TPointF> points;
  RenderGroup(group, canvas, view, points);
}
// Whether nothing of the group can show in the visible rectangle (view pixels), judged by the
// region and ink margin it was last measured with; never for a selected or open group.
bool OutsideView(const TGroup& group, const TRectF& visible);
// Groups at most this many view pixels wide and high are drawn on screen with the points the
// screen can tell apart: those within half a pixel of the one before are left out.
constexpr float kThinGroupPixels = 64;
// Of those, groups at most this large fill their polygons the canvas's quicker way, which may
// shade an edge pixel a few levels apart from the full drawing.
constexpr float kSmallFillGroupPixels = 32;

// How each group of a screen's frame is drawn, decided once for the visible rectangle: when the
// regions fit the view, groups wholly outside it are left out, those shown a few pixels large are
// blended from their pictures, and those a few dozen pixels large drawn with the points the screen
// can tell apart. The pictures the frame lacks are made here, so that threads drawing bands of the
// frame only read the document.
class TScreenPlan {
 public:
  TScreenPlan(TDocument& engine, const TRectF& visible);
  enum class THow : std::uint8_t { Full, Thin, Picture, Left };
  TDocument& Engine() const { return fEngine; }
  const TRectF& Visible() const { return fVisible; }
  THow How(std::size_t index) const { return fHow[index]; }
  bool Judged() const { return fJudged; }
  // What a group drawn from its picture is drawn with, gathered here so that each band reads it
  // from one array and not from a hundred thousand groups.
  struct TPictured {
    const TGroupPicture* Picture = nullptr;
    TAlphaColor Colour = 0;
    TRectF Region;
  };
  const TPictured& Pictured(std::size_t index) const { return fPictured[index]; }
  // The row between top and bottom with as much to draw above it as below, as the plan estimates
  // it: where two bands share the work.
  int MiddleRow(int top, int bottom) const;

 private:
  TDocument& fEngine;
  TRectF fVisible;
  std::vector<THow> fHow;
  std::vector<TPictured> fPictured;
  bool fJudged = false;  // the regions fit the view: a group's region tells where it lies
};

// Draws groups one after another as the plan says. Finish draws what is still blended.
class TScreenGroups {
 public:
  // The whole visible rectangle, with a plan of its own.
  TScreenGroups(TDocument& engine, TCanvas& canvas, const TRectF& visible);
  // The rows [top, bottom) of the plan's frame only (view pixels; the canvas clips to them). Every
  // decision is taken as for the whole frame, so that the band's pixels are those of the whole
  // frame drawn at once.
  TScreenGroups(const TScreenPlan& plan, TCanvas& canvas, int top, int bottom);
  // Draws the engine's group at index, as decided when the frame began.
  void Draw(std::size_t index);
  void Finish();

 private:
  std::optional<TScreenPlan> fOwnPlan;
  const TScreenPlan& fPlan;
  TCanvas& fCanvas;
  TViewTransform fView;
  int fTop, fBottom;
  TPictureLayer fPictures;
  std::vector<TPointF> fPoints;
};

// Draws the document as a screen shows it, without the overlays, into the area (view pixels) of
// image, whose device pixel ratio tells how view pixels map to its pixels: white, the background,
// the groups. With threads 2 a tall area is drawn in two bands on two threads, pixel for pixel as
// one thread draws it (threads 1).
void RenderScreen(TDocument& engine, QImage& image, const QRect& area, int threads = 2);

// The hover frame and the marquee, drawn above every group.
void RenderOverlays(const TDocument& engine, TCanvas& canvas);
