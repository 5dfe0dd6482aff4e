// Selecting on the real viewport: clicks on empty canvas after every tool, lone axis lines, and
// the empty-space menu's enabling.
#include <QCheckBox>
#include <QClipboard>
#include <QGuiApplication>
#include <QLineEdit>
#include <QtTest>

#include "OptionsDialog.h"
#include "TestWindow.h"
#include "Tools.h"

class SelectionTest : public QObject {
  Q_OBJECT

  std::unique_ptr<TTestMainWindow> w;
  TDocument* e = nullptr;
  TViewport* v = nullptr;

  void Click(QPoint p, Qt::MouseButton b = Qt::LeftButton) {
    MoveTo(v, p);
    Press(v, p, b);
    Release(v, p, b);
  }
  // A line group from a to b, its regions made at the current zoom.
  void AddLine(QPointF a, QPointF b) {
    e->SetInsertObjectKind(0);
    e->AddInsertObjectVertex(a.x(), a.y(), 0);
    e->AddInsertObjectVertex(b.x(), b.y(), 0);
    e->AddInsertObject();
    e->ClearInsertObject();
    e->CreateRegions();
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

  // Each path ends with a release on empty canvas; a sign touching the view's origin must not
  // be selected by it, and the sign elsewhere keeps whatever mark it had.
  void EmptyClickSelectsNothing_data() {
    QTest::addColumn<QString>("path");
    for (const char* path : {"move", "rotate", "scale", "pan", "move, right button", "polyline finished",
                             "polygon finished", "text started", "move, snapping on"})
      QTest::newRow(path) << QString::fromLatin1(path);
  }
  void EmptyClickSelectsNothing() {
    QFETCH(QString, path);
    AddSquare(*e, 0, 0, 50);      // touches the view's origin
    AddSquare(*e, 300, 300, 50);  // far from it
    const QPoint empty(500, 200);
    if (path == QLatin1String("move")) {
      Click(empty);
    } else if (path == QLatin1String("rotate")) {
      w->RotateAction->trigger();
      Click(empty);
    } else if (path == QLatin1String("scale")) {
      w->ScaleAction->trigger();
      Click(empty);
    } else if (path == QLatin1String("pan")) {
      w->PanAction->trigger();
      Click(empty);
    } else if (path == QLatin1String("move, right button")) {
      Click(empty, Qt::RightButton);
    } else if (path.endsWith(QLatin1String("finished"))) {
      (path.startsWith(QLatin1String("polyline")) ? w->PolylineAction : w->PolygonAction)->trigger();
      Click({450, 100});
      Click({550, 100});
      Click(empty, Qt::RightButton);
      QCOMPARE(e->GetObjectCount(), 3);
    } else if (path == QLatin1String("text started")) {
      w->OptionsDialog->InternalFontsBox->setChecked(false);
      w->TextAction->trigger();
      Click(empty);
      QVERIFY(!w->InPlaceTextEdit->isHidden());
    } else if (path == QLatin1String("move, snapping on")) {
      w->OptionsDialog->SnapBox->setChecked(true);
      Click({503, 207});
    }
    if (path.endsWith(QLatin1String("finished")) || path == QLatin1String("text started"))
      QVERIFY(w->Tools().IsActive(w->Tools().Move));
    QVERIFY(!e->IsMarked(0));
    QVERIFY(!e->IsMarked(1));
    // The next drag on the far sign moves that sign alone.
    if (!w->InPlaceTextEdit->isHidden()) QTest::keyClick(w->InPlaceTextEdit, Qt::Key_Return);
    w->MoveAction->trigger();
    Drag(v, {325, 325}, {345, 325}, 2);
    QCOMPARE(e->Objects[0]->Objects[0]->Vertices[0].x, 0.0);
    QCOMPARE(e->Objects[1]->Objects[0]->Vertices[0].x, 320.0);
  }

  // What a click or a band selects is unchanged: the sign under the pointer, what the band covers.
  void ClicksOnSignsAndBandsStillSelect() {
    AddSquare(*e, 0, 0, 50);
    AddSquare(*e, 300, 300, 50);
    Click({320, 320});
    QVERIFY(!e->IsMarked(0));
    QVERIFY(e->IsMarked(1));
    Drag(v, {500, 500}, {20, 20}, 3);
    QVERIFY(e->IsMarked(0));
    QVERIFY(e->IsMarked(1));
    Drag(v, {500, 500}, {400, 10}, 1);  // a band over nothing
    QVERIFY(!e->IsMarked(0));
    QVERIFY(!e->IsMarked(1));
  }

  void LoneAxisLineCanBeClicked_data() {
    QTest::addColumn<QPointF>("a");
    QTest::addColumn<QPointF>("b");
    QTest::addColumn<QPoint>("on");
    QTest::addColumn<QPoint>("near");
    QTest::addColumn<QPoint>("off");
    QTest::addColumn<bool>("boxes");
    for (const bool boxes : {false, true}) {
      const char* how = boxes ? " (boxes)" : " (bands)";
      QTest::addRow("horizontal%s", how) << QPointF(100, 200) << QPointF(300, 200) << QPoint(200, 200)
                                         << QPoint(200, 203) << QPoint(200, 220) << boxes;
      QTest::addRow("vertical%s", how) << QPointF(150, 100) << QPointF(150, 300) << QPoint(150, 250) << QPoint(147, 250)
                                       << QPoint(170, 250) << boxes;
      QTest::addRow("off the pixel grid%s", how) << QPointF(100.4, 120.6) << QPointF(300.4, 120.6) << QPoint(200, 121)
                                                 << QPoint(200, 118) << QPoint(200, 130) << boxes;
    }
  }
  void LoneAxisLineCanBeClicked() {
    QFETCH(QPointF, a);
    QFETCH(QPointF, b);
    QFETCH(QPoint, on);
    QFETCH(QPoint, near);
    QFETCH(QPoint, off);
    QFETCH(bool, boxes);
    w->OptionsDialog->PreciseRegionsBox->setChecked(!boxes);
    e->SetRealtimeRegions(!boxes);
    AddLine(a, b);
    for (const QPoint& p : {on, near}) {
      Click(p);
      QVERIFY2(e->IsMarked(0), qPrintable(QStringLiteral("%1,%2").arg(p.x()).arg(p.y())));
      Click(off);
      QVERIFY(!e->IsMarked(0));
    }
    // A drag from the line moves it.
    Drag(v, on, on + QPoint(30, 40), 2);
    QCOMPARE(e->Objects[0]->Objects[0]->Vertices[0].x, a.x() + 30);
    QCOMPARE(e->Objects[0]->Objects[0]->Vertices[0].y, a.y() + 40);
  }

  // The empty-space menu holds the actions themselves, so its items are enabled exactly when
  // their commands can run, brought up to date as the menu opens.
  void EmptySpaceMenuSharesTheActionsEnabling() {
    QGuiApplication::clipboard()->clear();
    AddSquare(*e, 100, 100, 50);
    const struct {
      const char* item;
      QAction* action;
    } items[] = {{"Copy to clipboard", w->CopyToClipboardAction},
                 {"Cut to clipboard", w->CutToClipboardAction},
                 {"Paste from clipboard", w->PasteFromClipboardAction},
                 {"Delete", w->DeleteAction}};
    for (const auto& i : items) QCOMPARE(FindItem(w->CanvasMenu, QString::fromLatin1(i.item)), i.action);

    e->MarkAllObjects();
    w->UpdateActions();
    e->UnMarkAllObjects();  // the idle-time enabling is now stale
    Click({400, 400}, Qt::RightButton);
    QCOMPARE(w->LastPopup, w->CanvasMenu);
    for (const auto& i : items) QVERIFY2(!i.action->isEnabled(), i.item);

    e->MarkAllObjects();
    Click({400, 400}, Qt::RightButton);
    QVERIFY(w->CopyToClipboardAction->isEnabled());
    QVERIFY(w->CutToClipboardAction->isEnabled());
    QVERIFY(w->DeleteAction->isEnabled());
    QVERIFY(!w->PasteFromClipboardAction->isEnabled());
    w->CopyToClipboardAction->trigger();
    Click({400, 400}, Qt::RightButton);
    QVERIFY(w->PasteFromClipboardAction->isEnabled());
    FindItem(w->CanvasMenu, QStringLiteral("Delete"))->trigger();
    QCOMPARE(e->GetObjectCount(), 0);
    // The tool buttons keep their short words.
    QCOMPARE(w->CopyToClipboardAction->iconText(), QStringLiteral("Copy"));
  }
};

QTEST_MAIN(SelectionTest)
#include "SelectionTest.moc"
