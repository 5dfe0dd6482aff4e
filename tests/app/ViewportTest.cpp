// The viewport's pointer tools on the real window: selecting, dragging, panning, drawing, menus.
#include <QCheckBox>
#include <QLineEdit>
#include <QtTest>

#include "OptionsDialog.h"
#include "TestWindow.h"
#include "Tools.h"

// Sends pointer events to the viewport of a real window and checks what they leave behind in the
// document: marks, vertices, offsets and the active tool. A test puts shapes into the document
// directly, picks a tool through its action, presses or drags in view pixels, then reads the
// document back. The window is built afresh for each test, so a tool, an offset or an undo step
// left by one test cannot reach the next.
class ViewportTest : public QObject {
  Q_OBJECT

  std::unique_ptr<TTestMainWindow> w;
  // Both pointers borrow from the window in w: init sets them again for each test, and they dangle
  // once cleanup has destroyed it.
  TDocument* e = nullptr;
  TViewport* v = nullptr;

  // The lookup is bounds-checked, so a missing shape throws instead of reading stray memory. The
  // reference leads into the live document, which is why the tests fetch the vertex again after
  // each command.
  const TVertex& Vertex(int group, int object, int vertex) {
    return e->Objects.at(group)->Objects.at(object)->Vertices.at(vertex);
  }

 private slots:
  void init() {
    w = ShowTestWindow();  // zoom 1: view pixels are world units
    e = &w->Engine();
    v = w->Viewport;
  }
  void cleanup() { w.reset(); }

  void ClickSelectsAndEmptyClickDeselects() {
    AddSquare(*e, 100, 100, 100);
    Press(v, {150, 150});
    Release(v, {150, 150});
    QVERIFY(e->IsMarked(0));
    Press(v, {400, 400});
    Release(v, {400, 400});
    QVERIFY(!e->IsMarked(0));
  }

  void RubberBandMarksWhatLiesInside() {
    AddSquare(*e, 100, 100, 50);
    AddSquare(*e, 300, 100, 50);
    // The press lands on empty canvas, so it opens a band. The band spans 50 to 200 and encloses
    // the first square, 100 to 150; the second starts at x = 300, outside it.
    Drag(v, {50, 50}, {200, 200}, 3);
    QVERIFY(e->IsMarked(0));
    QVERIFY(!e->IsMarked(1));
    QVERIFY(!w->Tools().Press.Marking);
  }

  void PanToolBandSelectsNothing() {
    AddSquare(*e, 100, 100, 50);
    w->PanAction->trigger();
    // The drag's rectangle covers the whole square, so a band, if this tool opened one, would mark
    // it.
    Drag(v, {300, 300}, {50, 50}, 2);
    QVERIFY(!e->IsMarked(0));
  }

  void DragMovesAndUndoRedoRestore() {
    AddSquare(*e, 100, 100, 100);
    // The square is not selected beforehand: the press picks it up and the same gesture moves it
    // by (50, 20), taking its corner from (100, 100) to (150, 120).
    Drag(v, {150, 150}, {200, 170}, 3);
    QCOMPARE(Vertex(0, 0, 0).x, 150.0);
    QCOMPARE(Vertex(0, 0, 0).y, 120.0);
    QVERIFY(e->CanUndo());
    // The drag came as several move events, yet one undo has to go back to the start and not to a
    // position in between.
    Trigger(*w, w->UndoAction);
    QCOMPARE(Vertex(0, 0, 0).x, 100.0);
    Trigger(*w, w->RedoAction);
    QCOMPARE(Vertex(0, 0, 0).x, 150.0);
  }

  void RotateFollowsHorizontalMotionOnly() {
    AddSquare(*e, 100, 100, 100);
    w->RotateAction->trigger();
    QVERIFY(w->Tools().IsActive(w->Tools().Rotate));
    Drag(v, {150, 150}, {150, 250}, 5);  // straight down: nothing turns
    QCOMPARE(Vertex(0, 0, 0).x, 100.0);
    QCOMPARE(Vertex(0, 0, 0).y, 100.0);
    Drag(v, {150, 150}, {240, 150}, 9);  // 90 pixels right: a quarter turn about the centre
    const TVertex& p = Vertex(0, 0, 0);
    // Each corner lies 50 from the centre (150, 150) on both axes, so this accepts the vertex on
    // any corner and leaves the direction of the turn open.
    QVERIFY(std::abs(std::abs(p.x - 150) - 50) < 0.5 && std::abs(std::abs(p.y - 150) - 50) < 0.5);
    // An unturned square would pass the check above as well; this one demands that the vertex has
    // left its old corner.
    QVERIFY(std::abs(p.x - 100) > 50 || std::abs(p.y - 100) > 50);
  }

  void ScaleFollowsHorizontalMotion() {
    AddSquare(*e, 100, 100, 100);
    w->ScaleAction->trigger();
    Drag(v, {150, 150}, {150, 200}, 1);
    QCOMPARE(e->GetObjectWidth(0), 100.0);
    Drag(v, {150, 150}, {160, 150}, 1);  // 10 pixels in one event: factor 1.1
    QVERIFY(std::abs(e->GetObjectWidth(0) - 110) < 0.01);
    QVERIFY(std::abs(e->GetObjectHeight(0) - 110) < 0.01);
  }

  void PanMovesTheViewAndHitsFollow() {
    AddSquare(*e, 100, 100, 100);
    w->PanAction->trigger();
    Drag(v, {300, 300}, {250, 280}, 2);
    // The two offsets have opposite signs: the pointer went 50 left and 20 up, so the view's
    // offset grows by that much while the document's falls. The view's is in pixels and the
    // document's in world units, which agree in size only at zoom 1.
    QCOMPARE(e->ViewOffsetX, 50);
    QCOMPARE(e->ViewOffsetY, 20);
    QCOMPARE(e->GetOffsetX(), -50);
    QCOMPARE(e->GetOffsetY(), -20);
    // The pan tool stays active after its drag, and a press selects only once the move tool is
    // back.
    w->MoveAction->trigger();
    Press(v, {110, 110});  // world (160, 130) after the pan
    Release(v, {110, 110});
    QVERIFY(e->IsMarked(0));
  }

  void UndoAfterPanKeepsPointerAndDrawingInStep() {
    AddSquare(*e, 100, 100, 100);
    Drag(v, {150, 150}, {160, 150}, 1);  // the square moved: a step, with the offset of before
    w->PanAction->trigger();
    Drag(v, {300, 300}, {250, 280}, 1);
    Trigger(*w, w->UndoAction);
    QCOMPARE(e->GetOffsetX(), 0);  // the snapshot's offset
    // Undo has to bring back both forms of the offset. If only the document's returned, presses
    // would be looked up 50 pixels away from where the square is drawn.
    QCOMPARE(e->ViewOffsetX, 0);
    QCOMPARE(e->ViewOffsetY, 0);
    QCOMPARE(e->Objects[0]->Objects[0]->Vertices[0].x, 100.0);  // and the square where it was
    w->MoveAction->trigger();
    Press(v, {150, 150});
    Release(v, {150, 150});
    QVERIFY(e->IsMarked(0));
  }

  void PolylineByLeftClicksEndsWithRightClick() {
    w->PolylineAction->trigger();
    QVERIFY(w->Tools().Active().Inserts());
    MoveTo(v, {100, 100});
    Press(v, {100, 100});
    Release(v, {100, 100});
    MoveTo(v, {200, 100});
    Press(v, {200, 100});
    Release(v, {200, 100});
    MoveTo(v, {200, 210});
    // The right press does two things: it adds its own position as the third vertex and ends the
    // line.
    Press(v, {200, 210}, Qt::RightButton);
    Release(v, {200, 210}, Qt::RightButton);
    QCOMPARE(e->GetObjectCount(), 1);
    const TShape& o = *e->Objects[0]->Objects[0];
    QCOMPARE(o.Kind, TShapeKind::Polyline);
    QCOMPARE(o.GetVertexCount(), 3);
    QCOMPARE(o.Vertices[2].x, 200.0);
    QCOMPARE(o.Vertices[2].y, 210.0);
    QCOMPARE(o.Pen.Width, w->PenWidthFromLabel());
    QVERIFY(w->Tools().IsActive(w->Tools().Move));
    QVERIFY(w->MoveAction->isChecked());
    // The points now belong to the document's shape; the shape under construction is emptied so
    // that the next drawing starts without them.
    QVERIFY(e->InsertObject->Vertices.empty());
    Trigger(*w, w->UndoAction);  // a drawn line is one undo step
    QCOMPARE(e->GetObjectCount(), 0);
  }

  void TextInPlaceCommitsOnEnter() {
    w->OptionsDialog->InternalFontsBox->setChecked(false);
    w->TextAction->trigger();
    QVERIFY(w->Tools().Active().Inserts());
    Press(v, {50, 60});
    Release(v, {50, 60});
    QVERIFY(!w->InPlaceTextEdit->isHidden());
    QCOMPARE(w->InPlaceTextEdit->pos(), QPoint(50, 60));
    QCOMPARE(e->InsertObject->Text, QStringLiteral("Enter your text here ..."));
    // The tool falls back to moving as soon as the editor opens, before the text is committed.
    QVERIFY(w->Tools().IsActive(w->Tools().Move));
    w->InPlaceTextEdit->setText(QStringLiteral("Ra"));
    QTest::keyClick(w->InPlaceTextEdit, Qt::Key_Return);
    QVERIFY(w->InPlaceTextEdit->isHidden());
    QCOMPARE(e->GetObjectCount(), 1);
    const TShape& o = *e->Objects[0]->Objects[0];
    QCOMPARE(o.Kind, TShapeKind::Text);
    QCOMPARE(o.Text, QStringLiteral("Ra"));
    QCOMPARE(o.Vertices[0].x, 50.0);
    // The second vertex takes its x from the editor's width: an editor 120 pixels wide at x = 50
    // would give 170. A hidden widget keeps its size, so the width can still be read here.
    QCOMPARE(o.Vertices[1].x, 50.0 + w->InPlaceTextEdit->width());
  }

  void DamagedAreaIsAGreySquareInsideTheView() {
    // This action inserts its shape at once, without waiting for a press in the viewport.
    w->HatchAction->trigger();
    QCOMPARE(e->GetObjectCount(), 1);
    const TShape& o = *e->Objects[0]->Objects[0];
    QCOMPARE(o.Kind, TShapeKind::Polygon);
    QCOMPARE(o.Brush.Color, 0xFFD3D3D3u);
    QCOMPARE(o.GetVertexCount(), 4);
    QCOMPARE(o.Vertices[0].x, 10.0);
    QCOMPARE(o.Vertices[2].y, 250.0);
    QVERIFY(w->Tools().IsActive(w->Tools().Move));
    // The grey belongs to the inserted shape alone; the brush for later drawings is opaque black.
    QCOMPARE(e->InsertObject->Brush.Color, 0xFF000000u);
  }

  void PopupMenusFollowWhatIsUnderThePointer() {
    AddSquare(*e, 100, 100, 100);
    Press(v, {400, 400}, Qt::RightButton);
    QCOMPARE(w->LastPopup, w->CanvasMenu);
    Press(v, {150, 150}, Qt::RightButton);
    QCOMPARE(w->LastPopup, w->GroupMenu);
    QVERIFY(!e->IsMarked(0));  // a right press neither selects nor deselects
    QVERIFY(!FindItem(w->GroupMenu, QStringLiteral("Creates a hieroglyphic group"))->isEnabled());
    FindItem(w->GroupMenu, QStringLiteral("Activates edit mode"))->trigger();
    QVERIFY(e->IsEditable(0));
    TShape& o = *e->Objects[0]->Objects[0];
    o.Marked = true;
    for (TVertex& p : o.Vertices) p.Marked = true;
    // Cleared so that the next comparison can only see a menu opened by the press that follows.
    w->LastPopup = nullptr;
    Press(v, {150, 150}, Qt::RightButton);
    QCOMPARE(w->LastPopup, w->VertexMenu);
    FindItem(w->VertexMenu, QStringLiteral("Insert points"))->trigger();
    // Four corners in list order make three pairs, 0-1, 1-2 and 2-3, hence 4 + 3 = 7. The closing
    // edge from the last corner to the first gets no midpoint.
    QCOMPARE(o.GetVertexCount(), 7);  // a midpoint between each pair of marked neighbours
    FindItem(w->VertexMenu, QStringLiteral("Deactivate"))->trigger();
    QVERIFY(!e->IsEditable(0));
  }

  void RightPressHoldsDragsUntilNextPress() {
    AddSquare(*e, 100, 100, 100);
    e->MarkAllObjects();
    Press(v, {150, 150}, Qt::RightButton);
    // The move reports the left button as held, but no left press came before it, so even a marked
    // square under the pointer must stay put.
    MoveTo(v, {180, 150}, Qt::LeftButton);
    QCOMPARE(Vertex(0, 0, 0).x, 100.0);
  }

  void HieroglyphicGroupMakesTheLargerExtent450() {
    AddSquare(*e, 100, 100, 100);
    e->MarkAllObjects();
    w->CreateGroupAction->trigger();
    // The side grows from 100 to 450, a factor of 4.5, with the top left corner as the fixed
    // point: the vertex checked below stays at (100, 100).
    QVERIFY(std::abs(e->GetObjectWidth(0) - 450) < 0.5);
    QVERIFY(std::abs(Vertex(0, 0, 0).x - 100) < 0.5);
    QVERIFY(std::abs(Vertex(0, 0, 0).y - 100) < 0.5);
  }

  void ScaleToPointsUsesHeightsElseWidths() {
    AddSquare(*e, 100, 100, 100);
    e->MarkAllObjects();
    FindItem(w->GroupMenu, QStringLiteral("45 pt (Standard)"))->trigger();
    QVERIFY(std::abs(e->GetObjectWidth(0) - 45) < 0.5);
    // The argument is a target size and not a factor: the side goes from 45 to 90.
    w->RescaleByValue(90);
    QVERIFY(std::abs(e->GetObjectWidth(0) - 90) < 0.5);
  }

  void ClearOffsetReturnsToTheOrigin() {
    w->PanAction->trigger();
    Drag(v, {300, 300}, {250, 280}, 1);
    FindItem(w->CanvasMenu, QStringLiteral("Clear offset"))->trigger();
    QCOMPARE(e->ViewOffsetX, 0);
    QCOMPARE(e->GetOffsetX(), 0);
  }

  void SnappingFollowsTheOptions() {
    w->OptionsDialog->SnapBox->setChecked(true);
    MoveTo(v, {7, 16});
    QCOMPARE(w->Tools().Pointer.X, 10);
    QCOMPARE(w->Tools().Pointer.Y, 20);
    w->OptionsDialog->SnapBox->setChecked(false);
    // The same position again, now unsnapped: the option is read at each move, so no new tool or
    // window is needed.
    MoveTo(v, {7, 16});
    QCOMPARE(w->Tools().Pointer.X, 7);
  }
};

QTEST_MAIN(ViewportTest)
#include "ViewportTest.moc"
