// The document's picture in its parts, in the order the whole is drawn: background, each group,
// then the overlays. A viewport may keep some parts as images while others change.
#pragma once

#include <vector>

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
// Draws groups one after another as a screen's frame shows them: when the regions fit the view,
// groups wholly outside the visible rectangle are left out, those shown a few pixels large are
// blended from their pictures, and those a few dozen pixels large drawn with the points the
// screen can tell apart. Finish draws what is still blended.
// Groups at most this many view pixels wide and high are drawn on screen with the points the
// screen can tell apart: those within half a pixel of the one before are left out.
constexpr float kThinGroupPixels = 64;

class TScreenGroups {
 public:
  TScreenGroups(TDocument& engine, TCanvas& canvas, const TRectF& visible);
  // Draws the engine's group at index, as decided when the frame began.
  void Draw(std::size_t index);
  void Finish();

 private:
  enum class THow : std::uint8_t { Full, Thin, Picture, Left };
  TDocument& fEngine;
  TCanvas& fCanvas;
  TViewTransform fView;
  TPictureLayer fPictures;
  std::vector<THow> fHow;
  bool fJudged = false;  // the regions fit the view: a group's region tells where it lies
  std::vector<TPointF> fPoints;
};
// The hover frame and the marquee, drawn above every group.
void RenderOverlays(const TDocument& engine, TCanvas& canvas);
