// The one file that speaks to libpotrace: packing the picture, tracing, and flattening curves.
#include "PreciseOutlines.h"

#include <potracelib.h>

#include <algorithm>
#include <climits>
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

// A row's stretch of ink pixels [X0, X1), and while pieces are found the run it is joined to.
struct TInkRun {
  std::int32_t Y, X0, X1, Link;
};

// Ink that touches, diagonally included: its runs are FirstRun to FirstRun + Runs - 1 once
// InkPieces has sorted them, and its bounding box in pixels.
struct TInkPiece {
  std::size_t FirstRun = 0, Runs = 0;
  std::int32_t Left = 0, Top = 0, Right = 0, Bottom = 0;
};

std::int32_t Root(std::vector<TInkRun>& runs, std::int32_t i) {
  while (runs[static_cast<std::size_t>(i)].Link != i) {
    std::int32_t& link = runs[static_cast<std::size_t>(i)].Link;
    link = runs[static_cast<std::size_t>(link)].Link;  // halves the path for the next search
    i = link;
  }
  return i;
}

// The picture's ink as runs in scan order, each linked toward the first run of its piece.
std::vector<TInkRun> InkRuns(const TTraceBitmap& picture) {
  std::vector<TInkRun> runs;
  std::size_t above = 0, aboveEnd = 0;  // the row above's runs
  for (std::int32_t y = 0; y < picture.Height; ++y) {
    const std::uint8_t* row = picture.Row(y);
    const std::size_t rowStart = runs.size();
    std::size_t k = above;
    for (std::int32_t x = 0; x < picture.Width;) {
      if (row[x] != 0) {
        ++x;
        continue;
      }
      const std::int32_t x0 = x;
      while (x < picture.Width && row[x] == 0) ++x;
      if (runs.size() >= static_cast<std::size_t>(INT32_MAX)) throw std::bad_alloc();
      const auto id = static_cast<std::int32_t>(runs.size());
      runs.push_back({y, x0, x, id});
      // Runs above that end before this one's left neighbour touch neither it nor any run after it.
      while (k < aboveEnd && runs[k].X1 < x0) ++k;
      for (std::size_t j = k; j < aboveEnd && runs[j].X0 <= x; ++j) {
        const std::int32_t a = Root(runs, static_cast<std::int32_t>(j)), b = Root(runs, id);
        // The earlier run stays the root, so that every link points back in scan order.
        if (a != b) runs[static_cast<std::size_t>(std::max(a, b))].Link = std::min(a, b);
      }
    }
    above = rowStart;
    aboveEnd = runs.size();
  }
  return runs;
}

// Sorts the runs piece by piece, each piece's in scan order, and lists the pieces in the order
// they must be painted: a piece inside another's hole has a smaller box, so larger boxes come
// first; equal ones in scan order.
std::vector<TInkPiece> InkPieces(std::vector<TInkRun>& runs) {
  // Links point back, so one pass in scan order leaves every run linked to its root, and then
  // to its piece's number.
  std::vector<TInkPiece> pieces;
  for (std::size_t i = 0; i < runs.size(); ++i) {
    TInkRun& run = runs[i];
    if (run.Link == static_cast<std::int32_t>(i)) {
      run.Link = static_cast<std::int32_t>(pieces.size());
      pieces.push_back({0, 0, run.X0, run.Y, run.X1 - 1, run.Y});
    } else {
      run.Link = runs[static_cast<std::size_t>(run.Link)].Link;
    }
    TInkPiece& piece = pieces[static_cast<std::size_t>(run.Link)];
    ++piece.Runs;
    piece.Left = std::min(piece.Left, run.X0);
    piece.Right = std::max(piece.Right, run.X1 - 1);
    piece.Bottom = run.Y;
  }
  std::size_t next = 0;
  for (TInkPiece& piece : pieces) {
    piece.FirstRun = next;
    next += piece.Runs;
  }
  // Every run moves once to its piece's next free place; the cycle it starts is followed in place.
  std::vector<std::size_t> filled(pieces.size(), 0);
  for (std::size_t i = 0; i < runs.size(); ++i) {
    for (;;) {
      const TInkPiece& piece = pieces[static_cast<std::size_t>(runs[i].Link)];
      if (i >= piece.FirstRun && i < piece.FirstRun + filled[static_cast<std::size_t>(runs[i].Link)]) break;
      const std::size_t to = piece.FirstRun + filled[static_cast<std::size_t>(runs[i].Link)]++;
      if (to == i) break;
      std::swap(runs[i], runs[to]);
    }
  }
  auto area = [](const TInkPiece& p) {
    return static_cast<std::int64_t>(p.Right - p.Left + 1) * static_cast<std::int64_t>(p.Bottom - p.Top + 1);
  };
  std::stable_sort(pieces.begin(), pieces.end(),
                   [&](const TInkPiece& a, const TInkPiece& b) { return area(a) > area(b); });
  return pieces;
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
  s.CornerThreshold = std::min(r / 4, 4.0 / 3.0);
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
                                      const std::function<void(int)>& stage,
                                      const std::function<void(double)>& traced) {
  TPreciseOutlines outlines;
  if (picture.IsEmpty()) {
    stage(2);
    stage(3);
    stage(4);
    return outlines;
  }
  // Measured with potrace 1.16 on the whole picture at once: 60 to 160 bytes per boundary edge on
  // noise and checkerboards. Tracing a piece at a time needs less, so this bound is safe.
  constexpr std::int64_t BytesPerEdge = 200;
  if (BoundaryEdges(picture) > AvailableMemory() / BytesPerEdge) throw std::bad_alloc();

  // libpotrace keeps every outline point with its sums until the whole trace is freed, which on a
  // scan full of fine lines and specks is several times what its result needs. Ink that does not
  // touch, diagonally included, is traced apart, so only one piece's working data lives at a time.
  std::vector<TInkRun> runs = InkRuns(picture);
  // A curve flattened near the picture's edge can bulge a little beyond it; the outlines stay
  // on the picture, since whatever places them takes the picture's box for theirs.
  const double right = picture.Width, bottom = picture.Height;
  picture.Clear();
  stage(2);
  const std::vector<TInkPiece> pieces = InkPieces(runs);
  stage(3);

  const std::unique_ptr<potrace_param_t, TParamFree> param(potrace_param_default());
  if (!param) throw std::bad_alloc();
  param->turdsize = settings.SpeckleArea;
  param->turnpolicy = POTRACE_TURNPOLICY_MINORITY;
  param->alphamax = settings.CornerThreshold;
  param->opticurve = settings.JoinCurves ? 1 : 0;
  param->opttolerance = settings.JoinTolerance;

  // One bit a pixel, the leftmost pixel in the word's top bit; ink is a set bit.
  constexpr int Bits = 8 * sizeof(potrace_word);
  std::vector<potrace_word> map;
  std::vector<const potrace_path_t*> todo, children;
  std::size_t runsDone = 0;
  for (const TInkPiece& piece : pieces) {
    const int width = piece.Right - piece.Left + 1, height = piece.Bottom - piece.Top + 1;
    const int words = (width + Bits - 1) / Bits;
    map.assign(static_cast<std::size_t>(words) * static_cast<std::size_t>(height), 0);
    for (std::size_t k = piece.FirstRun; k < piece.FirstRun + piece.Runs; ++k) {
      const TInkRun& run = runs[k];
      potrace_word* line = map.data() + static_cast<std::size_t>(run.Y - piece.Top) * static_cast<std::size_t>(words);
      for (int x = run.X0 - piece.Left; x < run.X1 - piece.Left; ++x)
        line[x / Bits] |= potrace_word{1} << (Bits - 1 - x % Bits);
    }
    const potrace_bitmap_t bitmap{width, height, words, map.data()};
    const std::unique_ptr<potrace_state_t, TStateFree> state(potrace_trace(param.get(), &bitmap));
    if (!state || state->status != POTRACE_STATUS_OK) throw std::bad_alloc();

    // The tree, walked parent first: an outline is painted before the holes inside it, and a
    // hole before the islands inside that. The walk keeps its own stack, however deep the
    // nesting.
    auto pushAll = [&](const potrace_path_t* first) {
      children.clear();
      for (const potrace_path_t* p = first; p; p = p->sibling) children.push_back(p);
      todo.insert(todo.end(), children.rbegin(), children.rend());
    };
    pushAll(state->plist);
    const QPointF corner(piece.Left, piece.Top);
    while (!todo.empty()) {
      const potrace_path_t* p = todo.back();
      todo.pop_back();
      TPreciseOutline o;
      o.Color = p->sign == '+' ? TraceBlack : TraceWhite;
      Flatten(p->curve, o.Points);
      for (QPointF& point : o.Points) {
        point += corner;
        point = QPointF(std::clamp(point.x(), 0.0, right), std::clamp(point.y(), 0.0, bottom));
      }
      if (o.Points.size() >= 3) outlines.push_back(std::move(o));
      pushAll(p->childlist);
    }
    runsDone += piece.Runs;
    if (traced) traced(static_cast<double>(runsDone) / static_cast<double>(runs.size()));
  }
  stage(4);
  return outlines;
}
