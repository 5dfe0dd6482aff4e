// Navigation on the real window: wheel, Shift+wheel, Ctrl+wheel about the pointer, middle-button
// panning, the scroll bars, fit and 100 %. After each, a click on a sign as it is drawn must
// select that sign; the scroll bars and the hover follow every change of the view.
#include <QAction>
#include <QScrollBar>
#include <QtTest>

#include "TestWindow.h"
#include "Tools.h"

namespace {
constexpr int kSide = 4;  // signs per row and column
constexpr double kPitch = 400, kSize = 200;

// The fill colour of sign k, unique to it and found nowhere else in the picture.
QRgb SignColour(int k) { return qRgb(40 + 11 * k, 210 - 9 * k, 90 + 7 * k); }

// Real wheel events as the pointer gives them.
void Wheel(QWidget* w, QPoint at, QPoint angle, Qt::KeyboardModifiers mods = Qt::NoModifier) {
  QWheelEvent ev(QPointF(at), QPointF(w->mapToGlobal(at)), QPoint(), angle, Qt::NoButton, mods, Qt::NoScrollPhase,
                 false);
  QApplication::sendEvent(w, &ev);
}

// Counts the paint events a widget receives.
class TPaintCounter : public QObject {
 public:
  int Paints = 0;
  bool eventFilter(QObject*, QEvent* e) override {
    if (e->type() == QEvent::Paint) ++Paints;
    return false;
  }
};
}  // namespace

enum class TNav { Wheel, ShiftWheel, CtrlWheelIn, CtrlWheelOut, Middle, HBar, VBar, Fit, Full, PanTool };
Q_DECLARE_METATYPE(TNav)

class NavigationTest : public QObject {
  Q_OBJECT

  std::unique_ptr<TTestMainWindow> w;
  TDocument* e = nullptr;
  TViewport* v = nullptr;

  // A grid of filled squares, each in its own colour, larger than the view at 50 %.
  void MakeSigns() {
    for (int k = 0; k < kSide * kSide; ++k) {
      e->SetBrushColor(0xff000000u | SignColour(k));
      AddSquare(*e, 50 + (k % kSide) * kPitch, 50 + (k / kSide) * kPitch, kSize);
      e->UnMarkAllObjects();
    }
  }

  // A point well inside the drawn picture of some sign, the one nearest the view's centre: the
  // sign and the point, or -1 when none is drawn whole enough.
  int DrawnSign(QPoint& at) {
    const QImage img = v->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QPoint centre(img.width() / 2, img.height() / 2);
    int best = -1;
    for (int y = 4; y < img.height() - 4; y += 3)
      for (int x = 4; x < img.width() - 4; x += 3) {
        const QRgb c = img.pixel(x, y) & 0xffffff;
        int k = 0;
        while (k < kSide * kSide && (SignColour(k) & 0xffffff) != c) ++k;
        if (k == kSide * kSide) continue;
        bool inside = true;
        for (int dy = -4; dy <= 4 && inside; ++dy)
          for (int dx = -4; dx <= 4 && inside; ++dx) inside = (img.pixel(x + dx, y + dy) & 0xffffff) == c;
        if (!inside) continue;
        if (best == -1 || (QPoint(x, y) - centre).manhattanLength() < (at - centre).manhattanLength()) {
          best = k;
          at = QPoint(x, y);
        }
      }
    return best;
  }

  // The scroll bars show the tools' pixel offsets once the viewport has been drawn.
  void CheckBars() {
    v->repaint();
    QCOMPARE(v->HorizontalBar()->value(), e->ViewOffsetX);
    QCOMPARE(v->VerticalBar()->value(), e->ViewOffsetY);
  }

 private slots:
  void init() {
    w = std::make_unique<TTestMainWindow>();
    w->show();
    QVERIFY(QTest::qWaitForWindowExposed(w.get()));
    e = &w->Engine();
    v = w->Viewport;
    w->Answer = QMessageBox::No;  // New and Open drop the test's drawing unsaved
    w->ZoomPercentModel->setValue(50);
    MakeSigns();
  }
  void cleanup() { w.reset(); }

  void ClickAfterNavigationSelectsTheSignDrawnThere_data() {
    QTest::addColumn<TNav>("nav");
    QTest::addColumn<bool>("zooms");
    QTest::newRow("wheel") << TNav::Wheel << false;
    QTest::newRow("shift+wheel") << TNav::ShiftWheel << false;
    QTest::newRow("ctrl+wheel in") << TNav::CtrlWheelIn << true;
    QTest::newRow("ctrl+wheel out") << TNav::CtrlWheelOut << true;
    QTest::newRow("middle button") << TNav::Middle << false;
    QTest::newRow("horizontal bar") << TNav::HBar << false;
    QTest::newRow("vertical bar") << TNav::VBar << false;
    QTest::newRow("fit") << TNav::Fit << true;
    QTest::newRow("100 %") << TNav::Full << true;
    QTest::newRow("pan tool, then ctrl+wheel") << TNav::PanTool << true;
  }
  void ClickAfterNavigationSelectsTheSignDrawnThere() {
    QFETCH(TNav, nav);
    QFETCH(bool, zooms);
    const QPoint mid(v->width() / 2 + 17, v->height() / 2 - 11);
    CheckBars();  // the view as the user sees it before navigating
    const int x0 = e->ViewOffsetX, y0 = e->ViewOffsetY, zoom0 = w->ZoomPercentModel->value();
    switch (nav) {
      case TNav::Wheel:
        Wheel(v, mid, {0, -240});  // two notches down
        QVERIFY(e->ViewOffsetY > y0);
        QCOMPARE(e->ViewOffsetX, x0);
        break;
      case TNav::ShiftWheel:
        Wheel(v, mid, {0, -240}, Qt::ShiftModifier);
        QVERIFY(e->ViewOffsetX > x0);
        QCOMPARE(e->ViewOffsetY, y0);
        break;
      case TNav::CtrlWheelIn:
        Wheel(v, mid, {0, 120}, Qt::ControlModifier);
        QVERIFY(w->ZoomPercentModel->value() > zoom0);
        break;
      case TNav::CtrlWheelOut:
        Wheel(v, mid, {0, -240}, Qt::ControlModifier);
        QVERIFY(w->ZoomPercentModel->value() < zoom0);
        break;
      case TNav::Middle:
        MoveTo(v, {300, 300});
        Press(v, {300, 300}, Qt::MiddleButton);
        MoveTo(v, {250, 280}, Qt::MiddleButton);
        MoveTo(v, {137, 171}, Qt::MiddleButton);
        Release(v, {137, 171}, Qt::MiddleButton);
        QCOMPARE(e->ViewOffsetX, x0 + 163);
        QCOMPARE(e->ViewOffsetY, y0 + 129);
        break;
      case TNav::HBar:
        v->HorizontalBar()->triggerAction(QAbstractSlider::SliderPageStepAdd);
        QVERIFY(e->ViewOffsetX > x0);
        break;
      case TNav::VBar:
        v->VerticalBar()->setValue(y0 + 173);
        QCOMPARE(e->ViewOffsetY, y0 + 173);
        break;
      case TNav::Fit:
        w->ZoomFitAction->trigger();
        break;
      case TNav::Full:
        w->Zoom100Action->trigger();
        QCOMPARE(w->ZoomPercentModel->value(), 100);
        break;
      case TNav::PanTool:
        w->PanAction->trigger();
        Drag(v, {300, 300}, {180, 230}, 3);
        w->MoveAction->trigger();
        Wheel(v, {100, 80}, {0, 120}, Qt::ControlModifier);
        break;
    }
    QCOMPARE(w->ZoomPercentModel->value() != zoom0, zooms);
    CheckBars();
    QPoint at;
    const int k = DrawnSign(at);
    QVERIFY2(k >= 0, "no sign is drawn whole in the view");
    MoveTo(v, at);
    Press(v, at);
    Release(v, at);
    for (int i = 0; i < e->GetObjectCount(); ++i) QVERIFY2(e->IsMarked(i) == (i == k), qPrintable(QString::number(i)));
  }

  // The world point under the pointer stays under it, seen both by the tools' conversion and by
  // the drawing's; each notch is about a quarter more or less.
  void CtrlWheelZoomsAboutThePointer_data() {
    QTest::addColumn<int>("notches");
    QTest::addColumn<QList<int>>("percents");
    QTest::newRow("in") << 1 << QList<int>{50, 62, 78, 98, 122, 152, 190};
    QTest::newRow("out") << -1 << QList<int>{50, 40, 32, 26, 21, 17, 14, 11, 9, 7};
  }
  void CtrlWheelZoomsAboutThePointer() {
    QFETCH(int, notches);
    QFETCH(QList<int>, percents);
    const QPoint at(233, 157);
    v->VerticalBar()->setValue(e->ViewOffsetY + 50);  // away from the origin
    const double wx = (at.x() + e->ViewOffsetX) / 0.5, wy = (at.y() + e->ViewOffsetY) / 0.5;
    for (int i = 1; i < percents.size(); ++i) {
      Wheel(v, at, {0, 120 * notches}, Qt::ControlModifier);
      QCOMPARE(w->ZoomPercentModel->value(), percents[i]);
      const double z = w->ViewZoom();
      QCOMPARE(e->GetZoom(), z);
      // One view pixel of rounding, in world units; above 100 % the view moves by whole world
      // units, so the point may be off by one of those.
      const double pixels = std::max(1.0, z);
      QVERIFY(std::abs((at.x() + e->ViewOffsetX) / z - wx) <= pixels / z);
      QVERIFY(std::abs((at.y() + e->ViewOffsetY) / z - wy) <= pixels / z);
      QVERIFY(std::abs((wx + e->GetOffsetX()) * z - at.x()) <= pixels);
      QVERIFY(std::abs((wy + e->GetOffsetY()) * z - at.y()) <= pixels);
      // The tools and the drawing agree on where the pointer is, to a pixel.
      QVERIFY(std::abs(e->ViewOffsetX + e->GetOffsetX() * z) <= 0.5);
      QVERIFY(std::abs(e->ViewOffsetY + e->GetOffsetY() * z) <= 0.5);
    }
  }

  void FitShowsTheWholeDrawingAndHundredKeepsTheCentre() {
    QCOMPARE(w->ZoomFitAction->shortcut(), QKeySequence(QStringLiteral("Ctrl+0")));
    QCOMPARE(w->Zoom100Action->shortcut(), QKeySequence(QStringLiteral("Ctrl+1")));
    w->ZoomFitAction->trigger();
    e->SetZoom(w->ViewZoom());
    const TRectF b = e->GetBounds();  // view pixels; width and height hold the largest x and y
    QVERIFY(b.Left >= 0 && b.Top >= 0 && b.Width() <= v->width() && b.Height() <= v->height());
    // Fit fills the view: one percent more would not fit.
    const double more = (w->ZoomPercentModel->value() + 1) / double(w->ZoomPercentModel->value());
    QVERIFY((b.Width() - b.Left) * more > v->width() - 32 || (b.Height() - b.Top) * more > v->height() - 32);
    const QPointF c(v->width() / 2.0, v->height() / 2.0);
    const double wx = (c.x() + e->ViewOffsetX) / w->ViewZoom();
    w->Zoom100Action->trigger();
    QCOMPARE(w->ZoomPercentModel->value(), 100);
    QVERIFY(std::abs(c.x() + e->ViewOffsetX - wx) <= 1);
    // An empty drawing has nothing to fit: the view stays.
    Trigger(*w, w->NewAction);
    w->ZoomPercentModel->setValue(40);
    w->ZoomFitAction->trigger();
    QCOMPARE(w->ZoomPercentModel->value(), 40);
  }

  // The bars span the drawing and a view of margin each side, and follow every change of the view.
  void ScrollBarsFollowTheView() {
    CheckBars();
    QScrollBar* h = v->HorizontalBar();
    const int right = RoundToInt((50 + (kSide - 1) * kPitch + kSize) * 0.5);
    QVERIFY(std::abs(h->minimum() - (25 - v->width())) <= 1);
    QVERIFY(std::abs(h->maximum() - right) <= 1);
    QCOMPARE(h->pageStep(), v->width());
    Drag(v, {50, 50}, {60, 60});  // an undo step taken at the unpanned view
    w->PanAction->trigger();
    Drag(v, {300, 300}, {200, 250}, 2);
    CheckBars();
    QCOMPARE(h->value(), 100);
    AddSquare(*e, 3000, 0, 100);  // the drawing grows, and so does the bar
    w->ZoomPercentModel->setValue(20);
    CheckBars();
    QVERIFY(std::abs(h->maximum() - 620) <= 1);
    Trigger(*w, w->UndoAction);  // the snapshot brings back its view
    QCOMPARE(e->ViewOffsetX, 0);
    CheckBars();
    const QString path =
        QDir(QDir::tempPath())
            .filePath(QStringLiteral("navigation_bars_%1.tsd").arg(QCoreApplication::applicationPid()));
    e->SaveToFile(path);
    w->OpenName = path;
    Trigger(*w, w->OpenAction);
    QFile::remove(path);
    QCOMPARE(e->ViewOffsetX, 0);
    CheckBars();
    Trigger(*w, w->NewAction);
    CheckBars();
    QCOMPARE(h->maximum(), 0);
  }

  // A middle-button drag in the middle of a polyline leaves the polyline going on where it was.
  void MiddleButtonPanKeepsTheToolsState() {
    w->PolylineAction->trigger();
    for (const QPoint p : {QPoint(100, 100), QPoint(200, 100)}) {
      MoveTo(v, p);
      Press(v, p);
      Release(v, p);
    }
    const bool marking = w->Tools().Press.Marking;
    Press(v, {300, 300}, Qt::MiddleButton);
    MoveTo(v, {200, 250}, Qt::MiddleButton);
    Release(v, {200, 250}, Qt::MiddleButton);
    QCOMPARE(w->Tools().Press.Marking, marking);
    QVERIFY(w->Tools().Active().Inserts());
    MoveTo(v, {250, 150});
    Press(v, {250, 150}, Qt::RightButton);
    Release(v, {250, 150}, Qt::RightButton);
    QCOMPARE(e->GetObjectCount(), kSide * kSide + 1);
    const auto& line = e->Objects.back()->Objects.front()->Vertices;
    QCOMPARE(int(line.size()), 3);
    // Points placed before the pan stay where they were put; the last lands under the pointer.
    QCOMPARE(line[0].x, 200.0);
    QCOMPARE(line[1].x, 400.0);
    QCOMPARE(line[2].x, (250 + 100) / 0.5);
    QCOMPARE(line[2].y, (150 + 50) / 0.5);
  }

  // The hover frame goes as the pointer leaves a sign or the viewport, and after Open, New and
  // Undo; scrolling takes it to what now lies under the pointer.
  void HoverFollowsThePointerAndGoes() {
    e->DrawRenderEffects(true);
    TPaintCounter paints;
    v->installEventFilter(&paints);
    const auto on = [&](QPoint p) {
      MoveTo(v, p);
      return e->GetLayerID();
    };
    const QPoint sign0(50, 50), gap(150, 150);  // world (100, 100) and (300, 300) at 50 %
    QCOMPARE(on(sign0), 0);
    QCoreApplication::processEvents();
    paints.Paints = 0;
    QCOMPARE(on(gap), -1);
    QTRY_VERIFY(paints.Paints > 0);  // the frame is taken off the picture, not only forgotten
    QCOMPARE(on(sign0), 0);
    // Two notches down scroll 120 pixels: the pointer is over the gap below sign 0, then back.
    Wheel(v, sign0, {0, -240});
    QCOMPARE(e->GetLayerID(), -1);
    Wheel(v, sign0, {0, 240});
    QCOMPARE(e->GetLayerID(), 0);
    QCoreApplication::processEvents();
    paints.Paints = 0;
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(v, &leave);
    QCOMPARE(e->GetLayerID(), -1);
    QTRY_VERIFY(paints.Paints > 0);

    // Sign 0 dragged under the pointer, then undone by Ctrl+Z: the pointer is over the gap again.
    Drag(v, sign0, gap);
    QCOMPARE(on(gap), 0);
    Trigger(*w, w->UndoAction);
    QCOMPARE(e->Objects[0]->Objects[0]->Vertices[0].x, 50.0);
    QCOMPARE(e->GetLayerID(), -1);

    const QString path =
        QDir(QDir::tempPath())
            .filePath(QStringLiteral("navigation_hover_%1.tsd").arg(QCoreApplication::applicationPid()));
    e->SaveToFile(path);
    QCOMPARE(on(sign0), 0);
    w->OpenName = path;
    Trigger(*w, w->OpenAction);
    QFile::remove(path);
    QCOMPARE(e->GetLayerID(), -1);
    QCOMPARE(on(sign0), 0);
    Trigger(*w, w->NewAction);
    QCOMPARE(e->GetLayerID(), -1);
  }
};

QTEST_MAIN(NavigationTest)
#include "NavigationTest.moc"
