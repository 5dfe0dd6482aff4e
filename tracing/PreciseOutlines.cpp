// The one file that speaks to libpotrace: packing the picture, tracing, and flattening curves.
#include "PreciseOutlines.h"

#include <potracelib.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <new>

#include "PictureLoader.h"

namespace {
double Length(QPointF v) { return std::hypot(v.x(), v.y()); }

struct TParamFree {
  void operator()(potrace_param_t* p) const { potrace_param_free(p); }
};
struct TStateFree {
  void operator()(potrace_state_t* s) const { potrace_state_free(s); }
};

// libpotrace reports its progress from 0 to 0.1 while it finds the outlines, then up to 1
// while it fits their curves.
constexpr double OutlinesFound = 0.1;

struct TProgress {
  const std::function<void(int)>* Stage;
  bool Found = false;
};

void OnProgress(double progress, void* data) {
  auto* p = static_cast<TProgress*>(data);
  if (!p->Found && progress >= OutlinesFound - 1e-9) {
    p->Found = true;
    (*p->Stage)(3);
  }
}

// Appends one path's flattened curve; its last segment ends where the first begins.
void Flatten(const potrace_curve_t& curve, std::vector<QPointF>& out) {
  if (curve.n <= 0) return;
  auto at = [](const potrace_dpoint_t& d) { return QPointF(d.x, d.y); };
  QPointF current = at(curve.c[curve.n - 1][2]);
  out.push_back(current);
  for (int i = 0; i < curve.n; ++i) {
    const potrace_dpoint_t* c = curve.c[i];
    if (curve.tag[i] == POTRACE_CORNER) {
      out.push_back(at(c[1]));
      out.push_back(at(c[2]));
    } else {
      AppendFlattenedCubic(current, at(c[0]), at(c[1]), at(c[2]), Flatness, out);
    }
    current = at(c[2]);
  }
}
}  // namespace

std::int64_t BoundaryEdges(const TTraceBitmap& picture) {
  std::int64_t edges = 0;
  if (picture.IsEmpty()) return edges;
  for (int y = 0; y < picture.Height; ++y) {
    const std::uint8_t* row = picture.Row(y);
    const std::uint8_t* above = y > 0 ? picture.Row(y - 1) : nullptr;
    for (int x = 0; x < picture.Width; ++x) {
      const bool ink = row[x] == 0;
      const bool left = x > 0 && row[x - 1] == 0, up = above && above[x] == 0;
      edges += (ink != left) + (ink != up);
    }
    edges += row[picture.Width - 1] == 0;  // the right border
  }
  for (int x = 0; x < picture.Width; ++x) edges += picture.Row(picture.Height - 1)[x] == 0;  // the bottom border
  return edges;
}

TPreciseSettings PreciseSettings(std::int32_t minimumSize, double reduction) {
  TPreciseSettings s;
  const std::int64_t m = std::clamp<std::int64_t>(minimumSize, 1, 46340);
  s.SpeckleArea = static_cast<std::int32_t>(m * m - 1);
  const double r = std::isfinite(reduction) ? std::max(reduction, 0.0) : 2.0;
  // Beyond 4/3 libpotrace keeps no corner at all.
  s.CornerThreshold = std::min(r / 2, 4.0 / 3.0);
  s.JoinCurves = r > 0;
  s.JoinTolerance = r / 10;
  return s;
}

void AppendFlattenedCubic(QPointF p0, QPointF p1, QPointF p2, QPointF p3, double tolerance, std::vector<QPointF>& out) {
  // Between n evenly spaced points the curve strays from the chord by at most |B''| / (8 n²),
  // and |B''| is at most six times the larger second difference of the control points.
  const double bend = std::max(Length(p0 - 2 * p1 + p2), Length(p1 - 2 * p2 + p3));
  const double wanted = std::ceil(std::sqrt(0.75 * bend / tolerance));
  // A bound keeps a damaged curve from asking for endless points.
  const int n = std::isfinite(wanted) ? static_cast<int>(std::clamp(wanted, 1.0, 4096.0)) : 1;
  for (int i = 1; i < n; ++i) {
    const double t = static_cast<double>(i) / n, u = 1 - t;
    out.push_back(u * u * u * p0 + 3 * u * u * t * p1 + 3 * u * t * t * p2 + t * t * t * p3);
  }
  out.push_back(p3);
}

TPreciseOutlines TracePreciseOutlines(TTraceBitmap&& picture, const TPreciseSettings& settings,
                                      const std::function<void(int)>& stage) {
  TPreciseOutlines outlines;
  if (picture.IsEmpty()) {
    stage(2);
    stage(3);
    stage(4);
    return outlines;
  }
  // Measured with potrace 1.16: 60 to 160 bytes per boundary edge on noise and checkerboards.
  constexpr std::int64_t BytesPerEdge = 200;
  if (BoundaryEdges(picture) > AvailableMemory() / BytesPerEdge) throw std::bad_alloc();
  // One bit a pixel, the leftmost pixel in the word's top bit; ink is a set bit.
  constexpr int Bits = 8 * sizeof(potrace_word);
  const int words = (picture.Width + Bits - 1) / Bits;
  std::vector<potrace_word> map(static_cast<std::size_t>(words) * static_cast<std::size_t>(picture.Height), 0);
  for (int y = 0; y < picture.Height; ++y) {
    const std::uint8_t* row = picture.Row(y);
    potrace_word* line = map.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(words);
    for (int x = 0; x < picture.Width; ++x)
      if (row[x] == 0) line[x / Bits] |= potrace_word{1} << (Bits - 1 - x % Bits);
  }
  const potrace_bitmap_t bitmap{picture.Width, picture.Height, words, map.data()};
  picture.Clear();
  stage(2);

  const std::unique_ptr<potrace_param_t, TParamFree> param(potrace_param_default());
  if (!param) throw std::bad_alloc();
  param->turdsize = settings.SpeckleArea;
  param->turnpolicy = POTRACE_TURNPOLICY_MINORITY;
  param->alphamax = settings.CornerThreshold;
  param->opticurve = settings.JoinCurves ? 1 : 0;
  param->opttolerance = settings.JoinTolerance;
  TProgress progress{&stage};
  param->progress.callback = OnProgress;
  param->progress.data = &progress;
  param->progress.min = 0;
  param->progress.max = 1;
  param->progress.epsilon = 0.01;
  const std::unique_ptr<potrace_state_t, TStateFree> state(potrace_trace(param.get(), &bitmap));
  if (!state || state->status != POTRACE_STATUS_OK) throw std::bad_alloc();
  map = {};
  if (!progress.Found) stage(3);
  stage(4);

  // The tree, walked parent first: an outline is painted before the holes inside it, and a hole
  // before the islands inside that. The walk keeps its own stack, however deep the nesting.
  std::vector<const potrace_path_t*> todo, children;
  auto pushAll = [&](const potrace_path_t* first) {
    children.clear();
    for (const potrace_path_t* p = first; p; p = p->sibling) children.push_back(p);
    todo.insert(todo.end(), children.rbegin(), children.rend());
  };
  pushAll(state->plist);
  while (!todo.empty()) {
    const potrace_path_t* p = todo.back();
    todo.pop_back();
    TPreciseOutline o;
    o.Color = p->sign == '+' ? TraceBlack : TraceWhite;
    Flatten(p->curve, o.Points);
    if (o.Points.size() >= 3) outlines.push_back(std::move(o));
    pushAll(p->childlist);
  }
  return outlines;
}
