// The viewport keeps its last frame: a scroll shifts it and draws only what comes into view. The
// kept frame must always show what a frame drawn afresh shows, after scrolls and after every kind
// of change made while it is kept.
#include <QComboBox>
#include <QtTest>
#include <functional>

#include "RenderParts.h"
#include "ScreenFrame.h"
#include "TestWindow.h"

namespace {

// The number of pixels where some channel differs by more than tolerance.
int Differing(const QImage& a, const QImage& b, int tolerance) {
  if (a.size() != b.size()) return a.width() * a.height() + 1;
  const std::vector<int> d = ChannelDifferences(a, b);
  return static_cast<int>(std::count_if(d.begin(), d.end(), [tolerance](int v) { return v > tolerance; }));
}

// A scrolled frame places each vertex at the old offset plus whole pixels, a fresh one at the new
// offset: an edge pixel's shade may round a step or two apart. A stale shape differs by far more.
constexpr int ShiftRounding = 8;

}  // namespace

class ScreenFrameTest : public QObject, TShownWindow {
  Q_OBJECT

  TScreenFrame& Frame() { return TScreenFrame::Of(v); }
  // The frame of the present state drawn afresh, by one thread.
  QImage Fresh() {
    QImage image(Frame().Image().size(), QImage::Format_RGB32);
    image.setDevicePixelRatio(Frame().Image().devicePixelRatio());
    RenderScreen(*e, image, QRect(QPoint(0, 0), v->size()), 1);
    return image;
  }
  void Repaint() {
    v->repaint();
    QApplication::processEvents();
  }
  // Signs of two coloured shapes each, in rows wider and taller than the view, a pen line over
  // each row; some signs a few pixels large at the zooms below, so that pictures serve too.
  void Document() {
    std::uint64_t s = 7;
    const auto next = [&s](int lo, int hi) {
      s = s * 6364136223846793005ull + 1442695040888963407ull;
      return lo + static_cast<int>((s >> 33) % static_cast<std::uint64_t>(hi - lo));
    };
    for (int row = 0; row < 24; ++row) {
      for (int col = 0; col < 30; ++col) {
        const int size = next(6, 60);
        AddSquare(*e, col * 90 + next(0, 20), row * 90 + next(0, 20), size);
        TGroup& g = *e->Objects.back();
        g.Objects[0]->Brush.Color = (row + col) % 3 == 0 ? 0xffc02020u : 0xff202020u;
        TShape tri;
        tri.Kind = TShapeKind::Polygon;
        tri.Brush.Color = g.Objects[0]->Brush.Color;
        const double x = col * 90 + 40, y = row * 90 + 50;
        tri.Vertices = {TVertex{x, y, 0, false, {}}, TVertex{x + 30, y + 5, 0, false, {}},
                        TVertex{x + 12, y + 33, 0, false, {}}};
        tri.ObjCount = 3;
        g.Add(tri);
      }
      TShape line;
      line.Kind = TShapeKind::Polyline;
      line.Pen.Width = 2;
      line.Pen.Color = 0xff2050c0u;
      for (int k = 0; k <= 10; ++k) line.Vertices.push_back(TVertex{k * 270.0, row * 90 + 85.0 + (k % 2) * 6, 0, false, {}});
      line.ObjCount = 11;
      auto group = std::make_unique<TGroup>();
      group->Add(line);
      e->Objects.push_back(std::move(group));
    }
    // A photo under the drawing, of sharp stripes, at 3 world units a pixel: a frame that samples
    // it unlike a fresh one at a strip's edge shows there.
    QImage photo(900, 700, QImage::Format_RGB32);
    for (int y = 0; y < photo.height(); ++y)
      for (int x = 0; x < photo.width(); ++x)
        photo.setPixel(x, y, (x / 3 + y / 5) % 2 ? qRgb(250, 235, 200) : qRgb(120, 90, 60));
    e->Background.SetPicture(photo, QString(), QPointF(-50, -50), 3);
    e->SetChanged();
    w->DocumentChanged();
  }
  // The kept frame after a repaint agrees with a fresh one, and the step changed what shows.
  void ExpectShows(const char* what, const QImage& before) {
    Repaint();
    const QImage fresh = Fresh();
    QVERIFY2(Differing(Frame().Image(), fresh, ShiftRounding) == 0, what);
    QVERIFY2(Differing(before, fresh, 64) > 20, what);  // the step itself shows
  }
  // The sign nearest the middle of the view.
  TGroup& InView() {
    TGroup* best = nullptr;
    double nearest = 1e300;
    for (auto& g : e->Objects) {
      const double dx = (g->Region.Left + g->Region.Right) / 2 - v->width() / 2.0;
      const double dy = (g->Region.Top + g->Region.Bottom) / 2 - v->height() / 2.0;
      if (g->Objects.size() == 2 && dx * dx + dy * dy < nearest) {
        nearest = dx * dx + dy * dy;
        best = g.get();
      }
    }
    return *best;
  }
  void Wheel(int notches, Qt::KeyboardModifiers modifiers) {
    const QPoint at(v->width() / 2, v->height() / 2);
    QWheelEvent event(QPointF(at), QPointF(v->mapToGlobal(at)), QPoint(), QPoint(0, 120 * notches), Qt::NoButton,
                      modifiers, Qt::NoScrollPhase, false);
    QApplication::sendEvent(v, &event);
  }

 private slots:
  void init() {
    QVERIFY(ShowWindow());
    Document();
    Repaint();
  }
  void cleanup() { w.reset(); }

  // Wheel steps down, up, sideways and back, at two zooms: each step shifts the kept frame and
  // draws what came into view, and the frame is what a fresh one shows.
  void ScrollsShiftTheFrame() {
    for (int zoom : {50, 12}) {
      w->ZoomPercentModel->setValue(zoom);
      // The first scroll after a zoom may round the offset to the new zoom's pixels: drawn whole.
      Wheel(-1, Qt::NoModifier);
      Repaint();
      const int whole = Frame().WholeDraws(), shifted = Frame().ShiftedDraws();
      const struct {
        int notches;
        Qt::KeyboardModifiers modifiers;
      } steps[] = {{-1, Qt::NoModifier}, {-2, Qt::NoModifier}, {1, Qt::NoModifier},
                   {-1, Qt::ShiftModifier}, {-3, Qt::ShiftModifier}, {2, Qt::ShiftModifier}};
      for (const auto& step : steps) {
        const QImage before = Frame().Image();
        Wheel(step.notches, step.modifiers);
        ExpectShows("scroll", before);
      }
      QCOMPARE(Frame().WholeDraws(), whole);
      QCOMPARE(Frame().ShiftedDraws(), shifted + 6);
    }
  }

  // A line being drawn follows the pointer over the kept frame: every move shows the line to the
  // pointer, and the drawing under it is not drawn again.
  void ALineBeingDrawnComesOverTheKeptFrame() {
    w->PolylineAction->trigger();
    const QPoint from(120, 100);
    MoveTo(v, from);
    Press(v, from);
    Release(v, from);
    Repaint();
    const int whole = Frame().WholeDraws(), paints = Frame().Paints();
    for (const QPoint to : {QPoint(400, 300), QPoint(300, 420), QPoint(500, 150)}) {
      MoveTo(v, to);
      Repaint();
      const QImage shown = v->grab().toImage().convertToFormat(QImage::Format_RGB32);
      // Along the line to the pointer the view differs from the frame under it.
      int crossed = 0;
      for (int k = 1; k < 20; ++k) {
        const QPoint at = from + (to - from) * k / 20;
        crossed += shown.pixel(at) != Frame().Image().pixel(at);
      }
      QVERIFY2(crossed >= 15, qPrintable(QString::number(crossed)));
    }
    QVERIFY(Frame().Paints() >= paints + 3);
    QCOMPARE(Frame().WholeDraws(), whole);
  }

  // Whatever changes while a frame is kept shows at the next paint: a selection, a style, an
  // edit, its undo, a zoom, a vertex moved in an open group without a command, a depth.
  void EveryChangeShows() {
    Wheel(-2, Qt::NoModifier);  // the frame kept, and shifted once
    Repaint();
    const struct {
      const char* what;
      std::function<void()> step;
    } changes[] = {
        {"selection",
         [&] {
           InView().Marked = true;
           w->ViewChanged();
         }},
        {"style", [&] { w->BrushColorBox->setCurrentIndex((w->BrushColorBox->currentIndex() + 3) % w->BrushColorBox->count()); }},
        {"unselect",
         [&] {
           w->UpdateActions();
           w->UnselectAction->trigger();
         }},
        {"selection",
         [&] {
           InView().Marked = true;
           w->ViewChanged();
         }},
        {"edit",
         [&] {
           w->UpdateActions();
           w->DeleteAction->trigger();
         }},
        {"undo",
         [&] {
           w->UpdateActions();
           w->UndoAction->trigger();
         }},
        // To a zoom at which a wheel step is whole world units, so that the scrolls after shift.
        {"zoom", [&] { w->ZoomPercentModel->setValue(25); }},
        {"open group's vertex",
         [&] {
           TGroup& g = InView();
           g.SetEditable(true);
           g.Objects[0]->Vertices[0].x -= 40;
           w->ViewChanged();
         }},
        {"depth",
         [&] {
           for (auto& g : e->Objects)
             for (auto& o : g->Objects)
               for (TVertex& vertex : o->Vertices) vertex.z = 200;
           e->SetChanged();
           w->DocumentChanged();
         }},
    };
    for (const auto& change : changes) {
      const QImage before = Frame().Image();
      change.step();
      ExpectShows(change.what, before);
      // And the next scroll still shows the truth.
      const QImage scrolled = Frame().Image();
      Wheel(-1, Qt::NoModifier);
      ExpectShows(change.what, scrolled);
    }
  }
};

QTEST_MAIN(ScreenFrameTest)
#include "ScreenFrameTest.moc"
