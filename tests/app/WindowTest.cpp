// The main window's commands: enabling, the unsaved-changes question, files, zoom, hints, keys.
#include <QCheckBox>
#include <QFile>
#include <QLabel>
#include <QLocale>
#include <QSplitter>
#include <QTemporaryDir>
#include <QToolBar>
#include <QToolButton>
#include <QtTest>

#include "OptionsDialog.h"
#include "TestWindow.h"
#include "Tools.h"

// Runs the main window's commands through actions, widgets and key presses, and checks the
// document, the written files and the status text. The test window takes the place of the dialogs:
// a test sets Answer, OpenName, SaveName or SaveFilter before the command, then reads Questions
// and Messages to see what was asked or said. Each test has its own window, but the temporary
// folder is shared by all of them. States that the window updates when idle must be given an event
// loop run before they are checked.
class WindowTest : public QObject {
  Q_OBJECT

  std::unique_ptr<TTestMainWindow> w;
  // Borrowed from the window in w, so it has to be fetched again whenever that window is replaced.
  TDocument* e = nullptr;
  // Lives as long as the test object, so files written by one test are still there in the next;
  // the tests use different names to keep apart.
  QTemporaryDir dir;

  // Makes a change that counts as unsaved. The undo step is recorded first, so that it holds the
  // document without the square; adding the square alone would leave the document unmodified.
  void Modify() {
    e->UpdateUndoList();
    AddSquare(*e, 10, 10, 20);
  }
  // Lets the event loop run until it waits, as it does between two user actions.
  static void Idle() {
    // Handling the pending events alone would return without ever waiting, so a real loop runs
    // here and the timer ends it after 30 ms.
    QEventLoop loop;
    QTimer::singleShot(30, &loop, &QEventLoop::quit);
    loop.exec();
  }
  // An action may sit in any of the tool bars, and a bar answers null for one it does not hold.
  // The result is null when no bar has it, which the caller must check.
  QWidget* ButtonOf(QAction* a) {
    for (QToolBar* bar : w->findChildren<QToolBar*>())
      if (QWidget* b = bar->widgetForAction(a)) return b;
    return nullptr;
  }

 private slots:
  void init() {
    // The zoom is left at its starting value of 10 %, which several tests count from.
    w = std::make_unique<TTestMainWindow>();
    w->show();
    QVERIFY(QTest::qWaitForWindowExposed(w.get()));
    e = &w->Engine();
  }
  void cleanup() { w.reset(); }

  void EnablingFollowsTheDocumentWhenIdle() {
    Idle();
    for (QAction* a : {w->UndoAction, w->RedoAction, w->CopyToClipboardAction, w->DeleteAction, w->MirrorAction,
                       w->RaiseToTopAction, w->OneUpAction, w->PasteFromClipboardAction})
      QVERIFY2(!a->isEnabled(), qPrintable(a->text()));
    Modify();
    e->MarkAllObjects();
    // Needed before the triggers below as well as for the checks: a disabled action ignores
    // trigger().
    Idle();
    QVERIFY(w->UndoAction->isEnabled());
    QVERIFY(!w->RedoAction->isEnabled());
    for (QAction* a : {w->CopyToClipboardAction, w->CutToClipboardAction, w->MirrorAction, w->MirrorVAction,
                       w->OneUpAction, w->OneDownAction, w->RaiseToTopAction, w->LowerToBottomAction, w->DeleteAction})
      QVERIFY2(a->isEnabled(), qPrintable(a->text()));
    w->CopyToClipboardAction->trigger();
    // Undo removes the only square. That leaves nothing to delete, while the copy made before it
    // can still be pasted.
    w->UndoAction->trigger();
    Idle();
    QVERIFY(w->PasteFromClipboardAction->isEnabled());
    QVERIFY(w->RedoAction->isEnabled());
    QVERIFY(!w->DeleteAction->isEnabled());
  }

  void ToolActionsAreOneExclusiveGroup() {
    w->PanAction->trigger();
    QVERIFY(w->Tools().IsActive(w->Tools().Pan));
    QVERIFY(!w->MoveAction->isChecked());
    w->ScaleAction->trigger();
    QVERIFY(w->Tools().IsActive(w->Tools().Scale));
    QVERIFY(!w->PanAction->isChecked());
  }

  void UnsavedChangesQuestion_data() {
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("cleared");
    QTest::addColumn<bool>("saved");
    // Yes only saves: the new document is not made in the same go, so the old one stays open.
    QTest::newRow("Yes saves and keeps the document") << int(QMessageBox::Yes) << false << true;
    QTest::newRow("No makes the new document") << int(QMessageBox::No) << true << false;
    QTest::newRow("Cancel does nothing") << int(QMessageBox::Cancel) << false << false;
  }
  void UnsavedChangesQuestion() {
    QFETCH(int, answer);
    QFETCH(bool, cleared);
    QFETCH(bool, saved);
    Modify();
    w->Answer = static_cast<QMessageBox::StandardButton>(answer);
    // The answer's number is part of the name, so a file saved for one row cannot pass for the
    // output of another.
    w->SaveName = dir.filePath(QStringLiteral("q%1.tsd").arg(answer));
    w->NewActionExecute();
    QCOMPARE(w->Questions, 1);
    QCOMPARE(e->GetObjectCount(), cleared ? 0 : 1);
    QCOMPARE(QFile::exists(w->SaveName), saved);
    if (saved) QVERIFY(!e->IsModified());
  }

  void NoQuestionWithoutChanges() {
    // Added without an undo step, so the document holds a shape but does not count as modified,
    // and it is cleared unasked.
    AddSquare(*e, 10, 10, 20);
    w->NewActionExecute();
    QCOMPARE(w->Questions, 0);
    QCOMPARE(e->GetObjectCount(), 0);
  }

  void CloseAsksAndCancelKeepsTheWindow() {
    Modify();
    w->Answer = QMessageBox::Cancel;
    QVERIFY(!w->close());
    QVERIFY(w->isVisible());
    w->Answer = QMessageBox::No;
    QVERIFY(w->close());
  }

  // Yes, then cancelling the save dialog: nothing was saved, so nothing may be thrown away.
  void YesThenCancelledSaveKeepsTheWorkAndTheWindow() {
    Modify();
    w->Answer = QMessageBox::Yes;
    // An empty name stands for a save dialog that was cancelled.
    w->SaveName.clear();
    QVERIFY(!w->close());
    QVERIFY(w->isVisible());
    QVERIFY(e->IsModified());
    // The new-document command must hold back in the same way as closing does.
    w->NewActionExecute();
    QCOMPARE(e->GetObjectCount(), 1);
    QVERIFY(e->IsModified());
    w->Answer = QMessageBox::No;
    QVERIFY(w->close());
  }

  void ToolBoxSnapsToWholeThumbnailColumns_data() {
    QTest::addColumn<int>("dragged");
    QTest::addColumn<int>("snapped");
    // A column is 105 wide: 330 / 105 = 3.14 gives 3 columns, 315, and 500 / 105 = 4.76 gives 5,
    // 525. For 230 the nearest is 2 columns, 210, which is below the standard width, so that
    // width, 222, is used.
    QTest::newRow("wider: three columns") << 330 << 315;
    QTest::newRow("wider: rounds up") << 500 << 525;
    QTest::newRow("narrower than the standard width") << 230 << 222;
  }
  void ToolBoxSnapsToWholeThumbnailColumns() {
    QFETCH(int, dragged);
    QFETCH(int, snapped);
    w->resize(1200, 800);
    QCoreApplication::processEvents();
    // The handle takes its share of the splitter. Without subtracting it the sizes would not add
    // up, and the splitter would spread the difference over both panes.
    const int total = w->MainSplitter->width() - w->MainSplitter->handleWidth();
    w->MainSplitter->setSizes({total - dragged, dragged});
    w->SnapSidePanelWidth();
    QCOMPARE(w->SidePanel->width(), snapped);
  }

  void OpenReadsDocumentsWhateverTheCaseOfTheExtension() {
    const QString name = dir.filePath(QStringLiteral("Two.TSD"));
    QVERIFY(QFile::copy(QStringLiteral(TESSARO_TEST_DATA "/two_vertex.tsd"), name));
    // Another tool is chosen first, so that the return to the move tool after opening can be seen.
    w->PanAction->trigger();
    w->OpenName = name;
    w->OpenActionExecute();
    QVERIFY(e->GetObjectCount() > 0);
    QCOMPARE(w->windowTitle(), QStringLiteral("Tessaro - Two.TSD"));
    QVERIFY(w->Tools().IsActive(w->Tools().Move));
    QVERIFY(w->ZoomPercentModel->value() >= 10 && w->ZoomPercentModel->value() <= 100);
    QCOMPARE(e->GetZoom(), w->ZoomPercentModel->value() / 100.0);
  }

  void OpenAnswersOtherFilesWithAMessage() {
    w->OpenName = dir.filePath(QStringLiteral("notes.txt"));
    w->OpenActionExecute();
    w->OpenName = dir.filePath(QStringLiteral("stele.png"));
    w->OpenActionExecute();
    QCOMPARE(w->Messages.size(), 2);
    QCOMPARE(e->GetObjectCount(), 0);
  }

  void SaveWritesByFilterAndNothingWhenEmpty() {
    w->SaveName = dir.filePath(QStringLiteral("empty.tsd"));
    w->SaveActionExecute();
    QVERIFY(!QFile::exists(w->SaveName));
    AddSquare(*e, 10, 10, 20);
    w->SaveName = dir.filePath(QStringLiteral("doc.svg"));
    // The format goes by the number of the chosen filter: 5 goes with the SVG file here and 6 with
    // the PDF below.
    w->SaveFilter = 5;
    w->SaveActionExecute();
    QVERIFY(QFile::exists(w->SaveName));
    QCOMPARE(w->windowTitle(), QStringLiteral("Tessaro"));  // an export keeps the document's name
    QVERIFY(w->Messages.isEmpty());
    w->SaveName = dir.filePath(QStringLiteral("doc.pdf"));
    w->SaveFilter = 6;
    w->SaveActionExecute();
    // Comparing the whole list also proves that the note comes once and that nothing else was
    // reported.
    QCOMPARE(w->Messages, QStringList{QStringLiteral(
                              "Texts in Arial, Times New Roman, Courier New and fonts of the same widths are written "
                              "in the PDF's standard fonts; texts in other fonts are drawn as their outlines.")});
  }

  void ZoomButtonsStopAtTheEnds() {
    w->ZoomInButton->click();
    QCOMPARE(w->ZoomPercentModel->value(), 12);  // one step of a quarter, 12.5 rounded to even
    QCOMPARE(w->StatusText->text(), QStringLiteral("Zoom = 12 %"));
    // Out to a whole wall: steps of at least a percent, down to 1 %.
    QList<int> out;
    for (int i = 0; i < 12; ++i) {
      w->ZoomOutButton->click();
      out << w->ZoomPercentModel->value();
    }
    // Each step divides by 1.25 and rounds: 12 / 1.25 = 9.6 gives 10, then 8, then 6.4 gives 6.
    // From 2 the result 1.6 would round back to 2, so the step is forced to a full percent; 1 is
    // the floor.
    QCOMPARE(out, (QList<int>{10, 8, 6, 5, 4, 3, 2, 1, 1, 1, 1, 1}));
    w->ZoomPercentModel->setValue(1500);
    // 1500 × 1.25 = 1875 is cut to the upper end, 1600, and a further click stays there.
    w->ZoomInButton->click();
    QCOMPARE(w->ZoomPercentModel->value(), 1600);
    w->ZoomInButton->click();
    QCOMPARE(w->ZoomPercentModel->value(), 1600);
  }

  void CtrlWheelZoomsThroughTheZoomBar() {
    const QPointF at(100, 100);
    // A wheel notch is 120 units, so 240 makes two. Without Ctrl they must leave the zoom alone.
    QWheelEvent plain(at, w->Viewport->mapToGlobal(at), {}, {0, 240}, Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase,
                      false);
    QApplication::sendEvent(w->Viewport, &plain);
    QCOMPARE(w->ZoomPercentModel->value(), 10);
    QWheelEvent ctrl(at, w->Viewport->mapToGlobal(at), {}, {0, 240}, Qt::NoButton, Qt::ControlModifier,
                     Qt::NoScrollPhase, false);
    QApplication::sendEvent(w->Viewport, &ctrl);
    // Rounding happens after each notch. Applying both at once would give 10 × 1.5625 = 15.6,
    // shown as 16.
    QCOMPARE(w->ZoomPercentModel->value(), 15);  // two notches of a quarter each: 10, 12, 15
    QCOMPARE(e->GetZoom(), 0.15);
  }

  void ZoomKeepsTheWorldPointAtTheTopLeft() {
    w->ZoomPercentModel->setValue(50);
    w->PanAction->trigger();
    Drag(w->Viewport, {300, 300}, {200, 260}, 2);
    // The drag of 100 pixels to the left at 50 % is 200 world units. At 80 % the document's offset
    // must still be -200, so the view's offset has to become 160 pixels.
    const double worldX = e->ViewOffsetX / 0.5;
    QCOMPARE(worldX, -double(e->GetOffsetX()));
    w->ZoomPercentModel->setValue(80);
    QCOMPARE(e->ViewOffsetX / 0.8, -double(e->GetOffsetX()));
    QCOMPARE(-double(e->GetOffsetX()), worldX);
  }

  void HintsFollowThePointer() {
    QWidget* button = ButtonOf(w->NewAction);
    QVERIFY(button);
    QEvent enter(QEvent::Enter), leave(QEvent::Leave);
    QApplication::sendEvent(button, &enter);
    QCOMPARE(w->StatusText->text(), QStringLiteral("Open a new Tessaro document"));
    QApplication::sendEvent(button, &leave);
    QCOMPARE(w->StatusText->text(), TMainWindow::RestingStatusText());
    QApplication::sendEvent(w->ZoomPercentModel, &enter);
    QCOMPARE(w->StatusText->text(), QStringLiteral("Zoom = 10 %"));
  }

  void ShortcutsOfTheActionTable() {
    QCOMPARE(w->PrintAction->shortcut(), QKeySequence(QStringLiteral("Ctrl+P")));
    // Ctrl+O belongs to the options, not to opening a file.
    QCOMPARE(w->OptionsAction->shortcut(), QKeySequence(QStringLiteral("Ctrl+O")));
    QCOMPARE(w->AboutAction->shortcut(), QKeySequence(QStringLiteral("Ctrl+I")));
    QCOMPARE(w->DeleteAction->shortcut(), QKeySequence(Qt::Key_Delete));
    QCOMPARE(w->PasteFromClipboardAction->shortcut(), QKeySequence(QStringLiteral("Ctrl+V")));
    QCOMPARE(w->UndoAction->shortcut(), QKeySequence(QStringLiteral("Ctrl+Z")));
    QCOMPARE(w->NewAction->property("category").toString(), QStringLiteral("File"));
    QCOMPARE(w->EditModeAction->property("category").toString(), QStringLiteral("EditPopup"));
  }

  void ResizeKeepsTheToolBoxWidth() {
    // The panel is first given another width, so that the check shows the resize restoring 222 and
    // not merely keeping what was there.
    w->MainSplitter->setSizes({300, 400});
    w->resize(900, 650);
    Idle();
    QCOMPARE(w->SidePanel->width(), 222);
  }

  void CtrlATogglesTheToolBoxOnly() {
    QVERIFY(!w->SidePanel->isHidden());
    // The extra Shift makes it a different key combination, which must not toggle the panel.
    QTest::keyClick(w.get(), Qt::Key_A, Qt::ControlModifier | Qt::ShiftModifier);
    QVERIFY(!w->SidePanel->isHidden());
    QTest::keyClick(w.get(), Qt::Key_A, Qt::ControlModifier);
    QVERIFY(w->SidePanel->isHidden());
    // The key and the check box in the options show one state, so each toggle has to update both.
    QVERIFY(!w->OptionsDialog->ShowToolBoxBox->isChecked());
    QTest::keyClick(w.get(), Qt::Key_A, Qt::ControlModifier);
    QVERIFY(!w->SidePanel->isHidden());
    QVERIFY(w->OptionsDialog->ShowToolBoxBox->isChecked());
  }

  void WidthIsReadInTheLocaleItIsShownIn_data() {
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("shown");
    QTest::newRow("comma") << QStringLiteral("de_DE") << QStringLiteral("0,500");
    QTest::newRow("point") << QStringLiteral("en_US") << QStringLiteral("0.500");
  }
  void WidthIsReadInTheLocaleItIsShownIn() {
    QFETCH(QString, locale);
    QFETCH(QString, shown);
    // A changed default locale reaches only locale objects made afterwards, so the window from
    // init is replaced by one built under the new default.
    w.reset();
    QLocale::setDefault(QLocale(locale));
    w = std::make_unique<TTestMainWindow>();
    e = &w->Engine();
    QCOMPARE(w->PenWidthLabel->text(), shown);
    QCOMPARE(w->PenWidthFromLabel(), 0.5);
    // The slider counts tenths: 23 stands for 2.3. The value passes through the label's text, so
    // reading it with the wrong decimal sign would not give 2.3 back.
    w->PenWidthSlider->setValue(23);
    QCOMPARE(w->PenWidthFromLabel(), 2.3);
    // The default locale is shared by the whole process and outlives the window, so it is set to C
    // before the next test.
    QLocale::setDefault(QLocale::c());
  }
};

QTEST_MAIN(WindowTest)
#include "WindowTest.moc"
