// Fine work on a scan, driven through the real viewport: what a click selects, vertex bands and
// deletion in edit mode, handle size, finishing lines, and zooming to 1600 % by every input.
#include <QCheckBox>
#include <QLabel>
#include <QToolButton>
#include <QtTest>

#include "OptionsDialog.h"
#include "TestWindow.h"
#include "Tools.h"

namespace {

void PressWith(QWidget* w, QPoint p, Qt::KeyboardModifiers mods) {
  QMouseEvent event(QEvent::MouseButtonPress, QPointF(p), QPointF(w->mapToGlobal(p)), Qt::LeftButton, Qt::LeftButton,
                    mods);
  QApplication::sendEvent(w, &event);
}

void DoubleClickAt(QWidget* w, QPoint p) {
  MoveTo(w, p);
  Press(w, p);
  Release(w, p);
  QMouseEvent event(QEvent::MouseButtonDblClick, QPointF(p), QPointF(w->mapToGlobal(p)), Qt::LeftButton, Qt::LeftButton,
                    Qt::NoModifier);
  QApplication::sendEvent(w, &event);
  Release(w, p);
}

void AddPolyline(TDocument& e, std::initializer_list<QPointF> points, int kind = 0) {
  e.SetInsertObjectKind(kind);
  for (const QPointF& p : points) e.AddInsertObjectVertex(p.x(), p.y(), 0);
  e.AddInsertObject();
  e.ClearInsertObject();
  e.CreateRegions();
}

std::vector<std::pair<double, double>> Points(const TShape& o) {
  std::vector<std::pair<double, double>> r;
  for (const TVertex& v : o.Vertices) r.emplace_back(v.x, v.y);
  return r;
}

}  // namespace

class ScanEditingTest : public QObject {
  Q_OBJECT

  std::unique_ptr<TTestMainWindow> w;
  TDocument* e = nullptr;
  TViewport* v = nullptr;

  void Click(QPoint p, Qt::MouseButton b = Qt::LeftButton) {
    MoveTo(v, p);
    Press(v, p, b);
    Release(v, p, b);
  }
  void ShiftClick(QPoint p) {
    MoveTo(v, p);
    PressWith(v, p, Qt::ShiftModifier);
    Release(v, p);
  }
  std::vector<int> MarkedGroups() const {
    std::vector<int> r;
    for (int i = 0; i < e->GetObjectCount(); ++i)
      if (e->IsMarked(i)) r.push_back(i);
    return r;
  }
  // A cartouche: a ring of width 6 around (100, 100)-(400, 200), drawn as one filled polygon
  // whose hole is joined to the outline by a zero-width bridge.
  void AddCartouche() {
    AddPolyline(*e,
                {{100, 100},
                 {400, 100},
                 {400, 200},
                 {100, 200},
                 {100, 150},
                 {106, 150},
                 {106, 194},
                 {394, 194},
                 {394, 106},
                 {106, 106},
                 {106, 150},
                 {100, 150}},
                1);
  }

 private slots:
  void init() {
    w = ShowTestWindow();  // zoom 1: view pixels are world units
    e = &w->Engine();
    v = w->Viewport;
  }
  void cleanup() {
    w->Answer = QMessageBox::No;
    w.reset();
  }

  // Among the groups whose region holds the point, the nearest ink wins, then the topmost.
  void ClickSelectsWhatIsDrawnThere_data() {
    QTest::addColumn<QString>("layout");
    QTest::addColumn<QPoint>("at");
    QTest::addColumn<int>("selected");
    // "cartouche over sign": the ring is added last, on top of the sign inside it.
    QTest::newRow("sign inside a cartouche on top") << "cartouche over sign" << QPoint(170, 150) << 0;
    QTest::newRow("sign inside a cartouche below") << "sign under cartouche" << QPoint(170, 150) << 1;
    QTest::newRow("near the ring, inside") << "cartouche over sign" << QPoint(110, 180) << 1;
    QTest::newRow("on the ring") << "cartouche over sign" << QPoint(103, 120) << 1;
    // Signs as wide as the cartouche is high: a point between them lies in both their regions.
    QTest::newRow("between signs, nearer the second") << "two signs in a cartouche" << QPoint(245, 160) << 1;
    QTest::newRow("between signs, nearer the first") << "two signs in a cartouche" << QPoint(205, 160) << 0;
    QTest::newRow("overlap: the topmost") << "overlapping squares" << QPoint(180, 180) << 1;
    QTest::newRow("the lower one's ink, in the upper's box") << "overlapping squares" << QPoint(120, 120) << 0;
    QTest::newRow("in an L's notch over a square") << "L over square" << QPoint(290, 120) << 0;
    QTest::newRow("on the L") << "L over square" << QPoint(230, 230) << 1;
  }
  void ClickSelectsWhatIsDrawnThere() {
    QFETCH(QString, layout);
    QFETCH(QPoint, at);
    QFETCH(int, selected);
    if (layout == QLatin1String("cartouche over sign")) {
      AddSquare(*e, 150, 130, 40);
      AddCartouche();
    } else if (layout == QLatin1String("sign under cartouche")) {
      AddCartouche();
      AddSquare(*e, 150, 130, 40);
    } else if (layout == QLatin1String("two signs in a cartouche")) {
      // Two diagonal strokes whose boxes overlap between them.
      AddPolyline(*e, {{150, 120}, {250, 180}});
      AddPolyline(*e, {{200, 180}, {300, 120}});
      AddCartouche();
    } else if (layout == QLatin1String("overlapping squares")) {
      AddSquare(*e, 100, 100, 100);
      AddSquare(*e, 150, 150, 100);
    } else if (layout == QLatin1String("L over square")) {
      AddSquare(*e, 260, 100, 60);
      AddPolyline(*e, {{200, 100}, {250, 100}, {250, 200}, {350, 200}, {350, 250}, {200, 250}}, 1);
    }
    // The pointer's hand and hover name the group the click takes.
    std::int32_t world = -1, group = -1, object = -1, vertex = -1;
    e->IsOn2DObject(at.x(), at.y(), world, group, object, vertex);
    QCOMPARE(group, selected);
    Click(at);
    QCOMPARE(MarkedGroups(), std::vector<int>{selected});
  }

  // Shift+click on a selected group takes it out of the selection, and the drag that follows
  // moves nothing; on an unselected group it adds it.
  void ShiftClickDeselects() {
    AddSquare(*e, 100, 100, 50);
    AddSquare(*e, 300, 100, 50);
    Click({120, 120});
    ShiftClick({320, 120});
    QCOMPARE(MarkedGroups(), (std::vector<int>{0, 1}));
    // Shift+press on the first, then a drag before the release.
    MoveTo(v, {120, 120});
    PressWith(v, {120, 120}, Qt::ShiftModifier);
    QCOMPARE(MarkedGroups(), std::vector<int>{1});
    MoveTo(v, {140, 140}, Qt::LeftButton);
    Release(v, {140, 140});
    QCOMPARE(MarkedGroups(), std::vector<int>{1});
    QCOMPARE(e->Objects[0]->Objects[0]->Vertices[0].x, 100.0);
    QCOMPARE(e->Objects[1]->Objects[0]->Vertices[0].x, 300.0);
    ShiftClick({320, 120});
    QVERIFY(MarkedGroups().empty());
    // A plain click still selects, and a plain drag moves what is selected.
    Drag(v, {120, 120}, {130, 120});
    QCOMPARE(e->Objects[0]->Objects[0]->Vertices[0].x, 110.0);
  }

  // In edit mode a drag from empty space draws a band and moves nothing; the band marks the
  // vertices inside it, and a drag from one of them moves exactly the marked vertices.
  void EditModeBandFromEmptySpace_data() {
    QTest::addColumn<QPoint>("from");
    QTest::addColumn<QPoint>("to");
    QTest::addColumn<bool>("boxes");
    QTest::addColumn<QList<int>>("marked");  // indices into the square's then the line's vertices
    QTest::newRow("outside, near a vertex") << QPoint(93, 93) << QPoint(210, 130) << false << QList<int>{0, 1};
    QTest::newRow("outside, near a vertex, boxes") << QPoint(93, 93) << QPoint(210, 130) << true << QList<int>{0, 1};
    QTest::newRow("right to left, upwards") << QPoint(230, 330) << QPoint(190, 190) << false << QList<int>{2, 5};
    QTest::newRow("over nothing") << QPoint(400, 400) << QPoint(450, 450) << false << QList<int>{};
  }
  void EditModeBandFromEmptySpace() {
    QFETCH(QPoint, from);
    QFETCH(QPoint, to);
    QFETCH(bool, boxes);
    QFETCH(QList<int>, marked);
    w->OptionsDialog->PreciseRegionsBox->setChecked(!boxes);
    e->SetRealtimeRegions(!boxes);
    AddSquare(*e, 100, 100, 100);
    // A line in the same group, added while the group is open: vertices 4 to 6 below.
    e->SetEditable(0);
    AddPolyline(*e, {{150, 300}, {220, 320}, {300, 300}});
    e->CreateRegions();
    QCOMPARE(e->Objects[0]->GetChunksCount(), 2);
    const auto square = Points(*e->Objects[0]->Objects[0]);
    const auto line = Points(*e->Objects[0]->Objects[1]);

    MoveTo(v, from);
    Press(v, from);
    MoveTo(v, (from + to) / 2, Qt::LeftButton);
    MoveTo(v, to, Qt::LeftButton);
    QVERIFY(!e->MarkRect.IsEmpty());  // the band is drawn
    QCOMPARE(Points(*e->Objects[0]->Objects[0]), square);
    QCOMPARE(Points(*e->Objects[0]->Objects[1]), line);
    Release(v, to);
    QCOMPARE(Points(*e->Objects[0]->Objects[0]), square);
    QCOMPARE(Points(*e->Objects[0]->Objects[1]), line);
    QVERIFY(e->IsEditable(0));
    QList<int> got;
    for (int i = 0; i < 4; ++i)
      if (e->Objects[0]->Objects[0]->Vertices[static_cast<std::size_t>(i)].Marked) got.append(i);
    for (int i = 0; i < 3; ++i)
      if (e->Objects[0]->Objects[1]->Vertices[static_cast<std::size_t>(i)].Marked) got.append(4 + i);
    QCOMPARE(got, marked);
    if (marked.isEmpty()) return;

    // A drag from the first marked vertex moves every marked vertex by the same amount, that
    // one included, and nothing else.
    const int first = marked.front();
    const TVertex& grip = first < 4 ? e->Objects[0]->Objects[0]->Vertices[static_cast<std::size_t>(first)]
                                    : e->Objects[0]->Objects[1]->Vertices[static_cast<std::size_t>(first - 4)];
    const QPoint at(RoundToInt(grip.x), RoundToInt(grip.y));
    Drag(v, at, at + QPoint(7, 5), 2);
    for (int i = 0; i < 7; ++i) {
      const bool moved = marked.contains(i);
      const auto& before = i < 4 ? square[static_cast<std::size_t>(i)] : line[static_cast<std::size_t>(i - 4)];
      const TVertex& now = i < 4 ? e->Objects[0]->Objects[0]->Vertices[static_cast<std::size_t>(i)]
                                 : e->Objects[0]->Objects[1]->Vertices[static_cast<std::size_t>(i - 4)];
      QCOMPARE(now.x, before.first + (moved ? 7 : 0));
      QCOMPARE(now.y, before.second + (moved ? 5 : 0));
    }
  }

  // "Delete points" removes exactly the vertices marked by a band and by clicks, whatever was
  // clicked last; Shift+click on a marked vertex unmarks it.
  void DeletePointsRemovesExactlyTheMarked() {
    AddSquare(*e, 100, 100, 100);
    e->SetEditable(0);
    AddPolyline(*e, {{150, 300}, {220, 320}, {300, 300}, {350, 330}});
    Drag(v, {90, 90}, {110, 110}, 2);  // marks the square's (100, 100)
    Click({220, 320});                 // marks the line's second vertex
    Click({300, 300});                 // and its third
    ShiftClick({300, 300});            // unmarks it again
    Click({100, 100});                 // a plain click keeps a marked vertex marked
    Click({350, 330});                 // the drawing's far corner: its handle reaches outside
    Click({220, 320}, Qt::RightButton);
    QCOMPARE(w->LastPopup, w->VertexMenu);
    FindItem(w->VertexMenu, QStringLiteral("Delete points"))->trigger();
    using P = std::vector<std::pair<double, double>>;
    QCOMPARE(e->Objects[0]->GetChunksCount(), 2);
    QCOMPARE(Points(*e->Objects[0]->Objects[0]), (P{{200, 100}, {200, 200}, {100, 200}}));
    QCOMPARE(Points(*e->Objects[0]->Objects[1]), (P{{150, 300}, {300, 300}}));
  }

  // The handles of vertices are the same size on screen at any zoom.
  void HandlesKeepTheirPixelSize_data() {
    QTest::addColumn<int>("percent");
    for (int percent : {10, 100, 1600}) QTest::addRow("%d %%", percent) << percent;
  }
  void HandlesKeepTheirPixelSize() {
    QFETCH(int, percent);
    AddSquare(*e, 100, 100, 400);
    e->SetEditable(0);
    e->Objects[0]->Objects[0]->Marked = true;
    e->Objects[0]->Objects[0]->Vertices[0].Marked = true;  // drawn green; the others blue
    w->ZoomPercentModel->setValue(percent);
    const double z = percent / 100.0;
    // The square's corner (100, 100) at view (200, 150).
    v->ScrollTo(RoundToInt(100 * z) - 200, RoundToInt(100 * z) - 150);
    const QImage shot = v->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const auto count = [&](QPoint centre, auto pick) {
      int n = 0;
      for (int y = centre.y() - 12; y <= centre.y() + 12; ++y)
        for (int x = centre.x() - 12; x <= centre.x() + 12; ++x)
          if (pick(QColor(shot.pixel(x, y)))) ++n;
      return n;
    };
    const int green = count({200, 150}, [](QColor c) { return c.green() > 150 && c.red() < 120 && c.blue() < 120; });
    QVERIFY2(green >= 30 && green <= 49, qPrintable(QString::number(green)));  // 6 x 6, give or take an edge
    const QPoint next(200 + RoundToInt(400 * z), 150);                         // the corner (500, 100)
    if (next.x() + 12 < shot.width()) {
      const int blue = count(next, [](QColor c) { return c.blue() > 150 && c.red() < 120 && c.green() < 120; });
      QVERIFY2(blue >= 30 && blue <= 49, qPrintable(QString::number(blue)));
    }
  }

  // A polyline or polygon is finished by a double-click, by the right button, or by choosing
  // another tool; the status bar says how while it is drawn.
  void LinesFinish_data() {
    QTest::addColumn<int>("kind");  // 0 polyline, 1 polygon
    QTest::addColumn<QString>("how");
    QTest::addColumn<int>("points");
    for (int kind : {0, 1})
      for (const char* how : {"double-click", "right button", "move tool", "pan tool", "polygon tool", "polyline tool"})
        QTest::addRow("%s, %s", kind ? "polygon" : "polyline", how) << kind << QString::fromLatin1(how) << 3;
    QTest::newRow("polyline of one point, tool change") << 0 << "move tool" << 0;
    QTest::newRow("polygon of two points, double-click") << 1 << "double-click" << 0;
  }
  void LinesFinish() {
    QFETCH(int, kind);
    QFETCH(QString, how);
    QFETCH(int, points);
    (kind ? w->PolygonAction : w->PolylineAction)->trigger();
    const QList<QPoint> clicks =
        points == 3 ? QList<QPoint>{{100, 100}, {200, 110}} : (kind ? QList<QPoint>{{100, 100}} : QList<QPoint>{});
    for (const QPoint& p : clicks) Click(p);
    const QPoint last = points == 3 ? QPoint(150, 220) : QPoint(100, 100);
    MoveTo(v, {300, 300});
    QVERIFY2(w->StatusText->text().contains(QStringLiteral("double-click or right-click to finish")),
             qPrintable(w->StatusText->text()));
    if (how == QLatin1String("double-click")) {
      DoubleClickAt(v, last);
    } else if (how == QLatin1String("right button")) {
      Click(last, Qt::RightButton);
    } else {
      if (points == 3) Click(last);
      QAction* tool = how == QLatin1String("move tool")      ? w->MoveAction
                      : how == QLatin1String("pan tool")     ? w->PanAction
                      : how == QLatin1String("polygon tool") ? w->PolygonAction
                                                             : w->PolylineAction;
      tool->trigger();
    }
    QVERIFY(e->InsertObject->Vertices.empty());
    QVERIFY(!w->StatusText->text().contains(QStringLiteral("to finish")));
    if (points == 0) {
      QCOMPARE(e->GetObjectCount(), 0);
      return;
    }
    QCOMPARE(e->GetObjectCount(), 1);
    const TShape& o = *e->Objects[0]->Objects[0];
    QCOMPARE(o.Kind, kind ? TShapeKind::Polygon : TShapeKind::Polyline);
    using P = std::vector<std::pair<double, double>>;
    QCOMPARE(Points(o), (P{{100, 100}, {200, 110}, {150, 220}}));
    // The line is one undo step, and the next one starts afresh: nothing of it comes back.
    Trigger(*w, w->UndoAction);
    QCOMPARE(e->GetObjectCount(), 0);
    (kind ? w->PolygonAction : w->PolylineAction)->trigger();
    Click({400, 400});
    Click({450, 400}, Qt::RightButton);
    QCOMPARE(e->GetObjectCount(), 1);
    QCOMPARE(e->Objects[0]->Objects[0]->GetVertexCount(), 2);
  }

  // At 1600 % a world unit is 16 pixels: a slow pan of small steps still moves the view, by
  // whole units, and the pointer stays where the drawing is.
  void SlowPanAtHighZoom_data() {
    QTest::addColumn<bool>("middle");
    QTest::newRow("pan tool") << false;
    QTest::newRow("middle button") << true;
  }
  void SlowPanAtHighZoom() {
    QFETCH(bool, middle);
    AddSquare(*e, 100, 100, 20);
    w->ZoomPercentModel->setValue(1600);
    v->ScrollTo(100 * 16 - 40, 100 * 16 - 40);  // the square's corner at (40, 40)
    const int startX = e->ViewOffsetX;
    if (!middle) w->PanAction->trigger();
    const Qt::MouseButton b = middle ? Qt::MiddleButton : Qt::LeftButton;
    QPoint p(300, 200);
    MoveTo(v, p);
    Press(v, p, b);
    for (int i = 0; i < 20; ++i) {
      p += QPoint(3, 0);
      MoveTo(v, p, b);
    }
    Release(v, p, b);
    // The drawing follows the pointer 60 pixels to the right, to within half a world unit.
    QVERIFY2(std::abs(startX - e->ViewOffsetX - 60) <= 8, qPrintable(QString::number(startX - e->ViewOffsetX)));
    QCOMPARE(e->ViewOffsetX, -e->GetOffsetX() * 16);
    // A click just inside the square's drawn corner takes it.
    w->MoveAction->trigger();
    const int cornerX = (100 + e->GetOffsetX()) * 16, cornerY = (100 + e->GetOffsetY()) * 16;
    Click({cornerX + 2, cornerY + 2});
    QVERIFY(e->IsMarked(0));
  }

  // Every zoom input reaches 1600 % and comes back to 10 %; a sign clicked at 1600 % is selected.
  void ZoomReaches1600ByEveryInput_data() {
    QTest::addColumn<QString>("input");
    for (const char* input : {"buttons", "ctrl+wheel", "ctrl+keys", "bar keys", "bar wheel", "bar ends"})
      QTest::newRow(input) << QString::fromLatin1(input);
  }
  void ZoomReaches1600ByEveryInput() {
    QFETCH(QString, input);
    AddSquare(*e, 100, 100, 20);
    const QPoint over(110, 110);  // the sign's middle at 100 %
    const auto step = [&](bool in) {
      if (input == QLatin1String("buttons")) {
        (in ? w->ZoomInButton : w->ZoomOutButton)->click();
      } else if (input == QLatin1String("ctrl+wheel")) {
        QWheelEvent wheel(QPointF(over), QPointF(v->mapToGlobal(over)), {}, {0, in ? 120 : -120}, Qt::NoButton,
                          Qt::ControlModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(v, &wheel);
      } else if (input == QLatin1String("ctrl+keys")) {
        QTest::keyClick(w.get(), in ? Qt::Key_Plus : Qt::Key_Minus, Qt::ControlModifier);
      } else if (input == QLatin1String("bar wheel")) {
        const QPointF mid(w->ZoomSlider->width() / 2.0, w->ZoomSlider->height() / 2.0);
        QWheelEvent wheel(mid, w->ZoomSlider->mapToGlobal(mid), {}, {0, in ? 120 : -120}, Qt::NoButton, Qt::NoModifier,
                          Qt::NoScrollPhase, false);
        QApplication::sendEvent(w->ZoomSlider, &wheel);
      } else if (input == QLatin1String("bar keys")) {
        QTest::keyClick(w->ZoomSlider, in ? Qt::Key_PageUp : Qt::Key_PageDown);
      } else {
        w->ZoomSlider->triggerAction(in ? QAbstractSlider::SliderToMaximum : QAbstractSlider::SliderToMinimum);
      }
    };
    w->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(w.get()));
    int steps = 0;
    for (int before = -1; w->ZoomPercentModel->value() != before && steps < 60; ++steps) {
      before = w->ZoomPercentModel->value();
      step(true);
    }
    QCOMPARE(w->ZoomPercentModel->value(), 1600);
    QCOMPARE(w->ZoomSlider->value(), 1000);
    QVERIFY2(steps > 2 || input == QLatin1String("bar ends"), "steps grow by a factor, not straight to the end");
    QCOMPARE(e->GetZoom(), 16.0);
    QCOMPARE(w->StatusText->text(), QStringLiteral("Zoom = 1600 %"));
    // The tools' pixel offset and the drawing's placement agree, so the pointer is where it is drawn.
    QCOMPARE(e->ViewOffsetX, -e->GetOffsetX() * 16);
    QCOMPARE(e->ViewOffsetY, -e->GetOffsetY() * 16);
    if (input == QLatin1String("ctrl+wheel")) {
      // The sign stayed under the pointer, and a click there takes it.
      Click(over);
      QVERIFY(e->IsMarked(0));
    }
    // Near 1 % several slider steps give the same whole percent: go on while either moves.
    for (QPoint before(-1, -1); QPoint(w->ZoomPercentModel->value(), w->ZoomSlider->value()) != before;) {
      before = QPoint(w->ZoomPercentModel->value(), w->ZoomSlider->value());
      step(false);
    }
    QCOMPARE(w->ZoomPercentModel->value(), 1);
    QCOMPARE(w->ZoomSlider->value(), 0);
    w->Zoom100Action->trigger();
    QCOMPARE(w->ZoomPercentModel->value(), 100);
    // The slider goes by ratio: 100 % lies at log(100) / log(1600) of its way from 1 to 1600 %.
    QVERIFY(std::abs(w->ZoomSlider->value() - 624) <= 1);
  }
};

QTEST_MAIN(ScanEditingTest)
#include "ScanEditingTest.moc"
