// The Libraries tab's hieroglyphic text line and sign search, driven through the real widgets of
// the editor with the default library: typed and pasted text inserted as one undo step, faults
// inserting nothing, codes switched to their other signs, search results inserted by Enter.
#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QToolButton>
#include <QtTest>

#include "DialogWiring.h"
#include "LibraryPanel.h"
#include "TestWindow.h"

// Types, pastes and clicks in the library panel, then compares what the panel shows with what
// reached the document: objects, marks and undo steps. Status and preview are read straight after
// the keys, with no wait between, and Return then inserts. init makes a new window for each test
// and borrows two pointers from it, to the panel and to the document, which are good only while
// that window lives. The object counts rely on each test starting with an empty document.
class MdcTextTest : public QObject {
  Q_OBJECT

  std::unique_ptr<TTestMainWindow> w;
  TLibraryPanel* panel = nullptr;
  TDocument* e = nullptr;

 private slots:
  void init() {
    w = std::make_unique<TTestMainWindow>();
    panel = InstallDialogs(*w).LibraryPanel;
    w->resize(1000, 800);
    w->show();
    QVERIFY(QTest::qWaitForWindowExposed(w.get()));
    w->ZoomPercentModel->setValue(100);
    e = &w->Engine();
    // The codes and names used below are looked up in the default library. Without this check a
    // missing library would show up as puzzling wrong counts in the tests.
    QVERIFY2(w->Library().Names().Count() > 1000, "the default library beside the editor is needed");
  }
  void cleanup() {
    w->Answer = QMessageBox::No;
    w.reset();
  }

  void TypedTextIsInsertedAsGroupsInOneUndoStep() {
    // Four signs in three quadrats: a hyphen starts the next quadrat and a colon stacks, so i is
    // object 0, mn object 1 above n as object 2, and ra object 3.
    QTest::keyClicks(panel->MdcEdit, QStringLiteral("i-mn:n-ra"));
    QCOMPARE(panel->MdcStatus->text(), QStringLiteral("4 signs: Enter inserts them"));
    QVERIFY(!panel->MdcPreview->pixmap().isNull());
    // The count is taken before Return, so only the step added by the insertion is measured.
    const std::size_t undoSteps = e->UndoList.size();
    QTest::keyClick(panel->MdcEdit, Qt::Key_Return);
    QCOMPARE(e->GetObjectCount(), 4);
    QCOMPARE(e->UndoList.size(), undoSteps + 1);
    for (int i = 0; i < 4; ++i) QVERIFY(e->IsMarked(i));
    QVERIFY(panel->MdcEdit->text().isEmpty());
    // Left to right: each quadrat after the one before; mn above n in the second.
    const auto bounds = [this](int i) {
      // Uniting QRectFs skips a null one, whose width and height are both zero, so each vertex
      // gets a tiny size of 1e-9 to be counted.
      QRectF r;
      for (const auto& o : e->Objects[static_cast<std::size_t>(i)]->Objects)
        for (const TVertex& v : o->Vertices) r |= QRectF(v.x, v.y, 1e-9, 1e-9);
      return r;
    };
    QVERIFY(bounds(1).left() > bounds(0).right());
    // y grows downwards, so a top greater than the bottom of mn puts n below it.
    QVERIFY(bounds(2).top() > bounds(1).bottom());
    // The last sign has to clear the wider of the two stacked ones, whichever that is.
    QVERIFY(bounds(3).left() > std::max(bounds(1).right(), bounds(2).right()));
    // One undo takes away all four signs and one redo brings them back, which shows that the step
    // covers the whole text.
    Trigger(*w, w->UndoAction);
    QCOMPARE(e->GetObjectCount(), 0);
    Trigger(*w, w->RedoAction);
    QCOMPARE(e->GetObjectCount(), 4);
  }

  void PastedHieroglyphsAreInsertedLikeTypedOnes() {
    // Each character lies above U+FFFF and takes two UTF-16 units, so the string has length 8
    // while the status must count 4 signs.
    QGuiApplication::clipboard()->setText(QString::fromUtf16(u"\U000131CB\U000133E0\U00013216\U000131F3"));
    panel->MdcEdit->setFocus();
    QTest::keyClick(panel->MdcEdit, Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(panel->MdcStatus->text(), QStringLiteral("4 signs: Enter inserts them"));
    QTest::keyClick(panel->MdcEdit, Qt::Key_Return);
    QCOMPARE(e->GetObjectCount(), 4);
    QCOMPARE(e->UndoList.size(), std::size_t{1});
  }

  void FaultsAreShownAsTypedAndInsertNothing() {
    QTest::keyClicks(panel->MdcEdit, QStringLiteral("i-mn:"));
    // Places count from 1: the text has five characters, and 6 is where the missing sign would
    // start.
    QCOMPARE(panel->MdcStatus->text(), QStringLiteral("a sign is missing at 6"));
    QVERIFY(panel->MdcPreview->pixmap().isNull());
    QVERIFY(!panel->MdcStatus->styleSheet().isEmpty());  // red
    // With a fault in the text Return adds neither objects nor an undo step, and the text stays in
    // the line so that it can be corrected.
    QTest::keyClick(panel->MdcEdit, Qt::Key_Return);
    QCOMPARE(e->GetObjectCount(), 0);
    QVERIFY(e->UndoList.empty());
    QCOMPARE(panel->MdcEdit->text(), QStringLiteral("i-mn:"));
    // A code that names no sign is a warning in the plain colour; the rest is previewed.
    QTest::keyClicks(panel->MdcEdit, QStringLiteral("qqq"));
    // The new code fills the gap after the colon, so the place is still 6, but the message is now
    // about a code without a sign.
    QCOMPARE(panel->MdcStatus->text(), QStringLiteral("unknown sign code \"qqq\" at 6"));
    QVERIFY(panel->MdcStatus->styleSheet().isEmpty());
    QVERIFY(!panel->MdcPreview->pixmap().isNull());
    QTest::keyClicks(panel->MdcEdit, QStringLiteral("-Z99"));
    // Only the first unknown code is named with its place; the second is merely counted.
    QCOMPARE(panel->MdcStatus->text(), QStringLiteral("unknown sign code \"qqq\" at 6; and one more unknown code"));
    // Seven backspaces take off "-Z99" and "qqq", 4 + 3 characters, and leave "i-mn:". The n typed
    // next completes it to three signs.
    QTest::keyClick(panel->MdcEdit, Qt::Key_Backspace);
    QTest::keyClick(panel->MdcEdit, Qt::Key_Backspace);
    QTest::keyClick(panel->MdcEdit, Qt::Key_Backspace);
    QTest::keyClick(panel->MdcEdit, Qt::Key_Backspace);
    QTest::keyClick(panel->MdcEdit, Qt::Key_Backspace);
    QTest::keyClick(panel->MdcEdit, Qt::Key_Backspace);
    QTest::keyClick(panel->MdcEdit, Qt::Key_Backspace);
    QTest::keyClicks(panel->MdcEdit, QStringLiteral("n"));
    QCOMPARE(panel->MdcStatus->text(), QStringLiteral("3 signs: Enter inserts them"));
  }

  void DownArrowSwitchesAnAmbiguousCodeThroughItsSigns() {
    QTest::keyClicks(panel->MdcEdit, QStringLiteral("i-m-ra"));
    panel->MdcEdit->setCursorPosition(3);  // on the m
    QStringList seen;
    // Three presses go through the three signs of the code and the fourth returns to the code
    // itself; the text around it stays as it was.
    for (int i = 0; i < 4; ++i) {
      QTest::keyClick(panel->MdcEdit, Qt::Key_Down);
      seen << panel->MdcEdit->text();
    }
    QCOMPARE(seen, (QStringList{QStringLiteral("i-D38-ra"), QStringLiteral("i-F45a-ra"), QStringLiteral("i-Aa15-ra"),
                                QStringLiteral("i-m-ra")}));
    panel->MdcEdit->setCursorPosition(3);
    // The button does the same step as the Down key, again for the code at the cursor.
    panel->NextSignButton->click();
    QCOMPARE(panel->MdcEdit->text(), QStringLiteral("i-D38-ra"));
    QTest::keyClick(panel->MdcEdit, Qt::Key_Return);
    QCOMPARE(e->GetObjectCount(), 3);
    // A Gardiner name is no code: nothing to switch.
    QTest::keyClicks(panel->MdcEdit, QStringLiteral("F35"));
    // Return has emptied the line above, so it holds nothing but F35 here.
    QTest::keyClick(panel->MdcEdit, Qt::Key_Down);
    QCOMPARE(panel->MdcEdit->text(), QStringLiteral("F35"));
  }

  void SearchFindsBySoundAndMeaningAndEnterInsertsTheFirst() {
    QTest::keyClicks(panel->SearchEdit, QStringLiteral("sun"));
    QVERIFY(panel->SearchResults->isVisibleTo(panel));
    QCOMPARE(panel->ResultNames, (QStringList{QStringLiteral("N5"), QStringLiteral("N6")}));
    // The cells run parallel to the names: the tooltip of cell 0 starts with name 0.
    QCOMPARE(panel->ResultCells.size(), std::size_t{2});
    QVERIFY(panel->ResultCells[0]->toolTip().startsWith(QStringLiteral("N5")));
    QVERIFY(!panel->PreviewFrame->isVisibleTo(panel));  // no sign of that exact name
    QTest::keyClick(panel->SearchEdit, Qt::Key_Return);
    // Two signs were found, but Return inserts just the first.
    QCOMPARE(e->GetObjectCount(), 1);
    QCOMPARE(e->UndoList.size(), std::size_t{1});
    // keyClicks adds to the text already there, so the old word has to go before the next search.
    // An empty line also hides the results.
    panel->SearchEdit->clear();
    QVERIFY(!panel->SearchResults->isVisibleTo(panel));
    QTest::keyClicks(panel->SearchEdit, QStringLiteral("Htp"));
    // value(0) gives an empty string for an empty list, so a search without results fails the
    // comparison instead of reading past the end.
    QCOMPARE(panel->ResultNames.value(0), QStringLiteral("R4"));
    // A double click on a result inserts it.
    QTest::mouseDClick(panel->ResultCells[0], Qt::LeftButton);
    QCOMPARE(e->GetObjectCount(), 2);
  }
};

QTEST_MAIN(MdcTextTest)
#include "MdcTextTest.moc"
