// The options, scale, info and progress windows and the line wizard.
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QSpinBox>
#include <QtTest>

#include "AboutDialog.h"
#include "LineWizard.h"
#include "OptionsDialog.h"
#include "ProgressDialog.h"
#include "ScaleDialog.h"
#include "TestWindow.h"
#include "Tools.h"

// Drives the tool windows of a real main window by setting their controls and clicking their
// buttons. What comes of it is read back from the options value, the viewport, the document or the
// widgets themselves. Qt Test runs init before and cleanup after each test, or each data row, so
// every one starts from a new window with default settings. The ruling line test needs no dialog:
// it compares RulingLine's points with a table.
class DialogsTest : public QObject {
  Q_OBJECT

  std::unique_ptr<TTestMainWindow> w;
  // Borrowed from w and set again by init; not to be used once cleanup has reset w.
  TDocument* e = nullptr;

 private slots:
  void init() {
    w = std::make_unique<TTestMainWindow>();
    e = &w->Engine();
  }
  void cleanup() { w.reset(); }

  void SnapOptionAndGridSizeFollowEachOther() {
    TOptionsDialog& o = *w->OptionsDialog;
    o.SnapBox->setChecked(true);
    // Checking the box alone brings the size to 5, and SnapGrid follows before any button is
    // clicked.
    QCOMPARE(o.SnapSize->value(), 5);
    QCOMPARE(w->SnapGrid(), 5);
    o.CancelButton->click();  // Cancel: snapping stays on, the overlay stays hidden
    QCOMPARE(w->SnapGrid(), 5);
    QCOMPARE(w->Viewport->Grid(), 0);
    o.SnapSize->setValue(10);
    o.OkButton->click();
    QCOMPARE(w->Viewport->Grid(), 10);
    // Size 0 means off: it unchecks the box, and OK then takes the overlay from 10 back to 0.
    o.SnapSize->setValue(0);
    QVERIFY(!o.SnapBox->isChecked());
    o.OkButton->click();
    QCOMPARE(w->Viewport->Grid(), 0);
  }

  // A control whose change does not reach the options value would leave the program on the old choice.
  void OptionsValueFollowsTheControlsAtOnce() {
    TOptionsDialog& o = *w->OptionsDialog;
    QVERIFY(o.Options().InsertInCorner && o.Options().InternalFonts && !o.Options().RightToLeft);
    QCOMPARE(o.Options().AutosaveInterval, 120);
    o.InsertInCornerBox->setChecked(false);
    o.InternalFontsBox->setChecked(false);
    o.RightToLeftButton->setChecked(true);
    o.AutosaveIntervalBox->setValue(30);
    QVERIFY(!o.Options().InsertInCorner);
    QVERIFY(!o.Options().InternalFonts);
    QVERIFY(o.Options().RightToLeft);
    QCOMPARE(o.Options().AutosaveInterval, 30);
    // The direction is a pair of radio buttons, so it is switched back by checking the other one.
    o.LeftToRightButton->setChecked(true);
    QVERIFY(!o.Options().RightToLeft);
  }

  void OptionsReachTheEngineOnOK() {
    TOptionsDialog& o = *w->OptionsDialog;
    o.InternalFontsBox->click();
    QVERIFY(!w->FontFamilyBox->isHidden());  // the font controls show at once
    o.InsertInCornerBox->setChecked(false);
    o.PreciseRegionsBox->setChecked(false);
    // Still the old value: the font controls react to the click, but the engine's flags change
    // only with OK.
    QVERIFY(e->IgnoreFontExport);
    o.OkButton->click();
    QVERIFY(!e->IgnoreFontExport);
    QVERIFY(!e->InsertPoint);
    QVERIFY(!e->RealtimeRegions);
    o.InternalFontsBox->click();
    QVERIFY(w->FontFamilyBox->isHidden());
  }

  void ScaleDialogStartsAt45AndRefusesBelow4() {
    QCOMPARE(w->ScaleDialog->SizeBox->value(), 45.0);
    // The spin box clamps to its minimum, so 2 becomes 4 instead of being ignored.
    w->ScaleDialog->SizeBox->setValue(2);
    QCOMPARE(w->ScaleDialog->SizeBox->value(), 4.0);
  }

  void InfoBoxNamesTheVersionOnce() {
    QCOMPARE(w->AboutDialog->VersionLabel->text(), QStringLiteral("Version 1.9.3 for Linux 64 Bit"));
  }

  void ProgressWindowShowsTheHostsCalls() {
    e->Host().ShowProgress(3, 10);
    e->Host().ShowProgressText(QStringLiteral("Progress : 30 %"));
    QVERIFY(w->ProgressDialog->isVisible());
    // The bar holds the raw step 3, not the 30 of the text, which is passed separately.
    QCOMPARE(w->ProgressDialog->ProgressBar->value(), 3);
    QCOMPARE(w->ProgressDialog->MessageLabel->text(), QStringLiteral("Progress : 30 %"));
    e->Host().HideProgress();
    QVERIFY(!w->ProgressDialog->isVisible());
  }

  void RulingLinesForEveryMode_data() {
    QTest::addColumn<bool>("rows");
    QTest::addColumn<bool>("thick");
    QTest::addColumn<int>("k");
    // Points as a flat x, y list. Line k starts at 10 + k * 550, so k = 30 gives 16510, and 3
    // groups make the length 3 * 550 = 1650. A thin line has two points; a thick one is a
    // rectangle 25 wide whose fifth point repeats the first.
    QTest::addColumn<QList<double>>("xy");
    QTest::newRow("rows thin") << true << false << 1 << QList<double>{0, 560, 1650, 560};
    QTest::newRow("rows thick") << true << true << 0 << QList<double>{0, 10, 1650, 10, 1650, 35, 0, 35, 0, 10};
    QTest::newRow("columns thin") << false << false << 30 << QList<double>{16510, 0, 16510, 1650};
    QTest::newRow("columns thick") << false << true << 0 << QList<double>{10, 0, 10, 1650, 35, 1650, 35, 0, 10, 0};
  }
  void RulingLinesForEveryMode() {
    QFETCH(bool, rows);
    QFETCH(bool, thick);
    QFETCH(int, k);
    QFETCH(QList<double>, xy);
    const auto line = RulingLine(rows, thick, k, 3);
    // Must come before the loop: a failed comparison leaves the test, so xy is never indexed past
    // its end.
    QCOMPARE(qsizetype(line.size() * 2), xy.size());
    for (std::size_t i = 0; i < line.size(); ++i) {
      QCOMPARE(line[i].x, xy[2 * i]);
      QCOMPARE(line[i].y, xy[2 * i + 1]);
    }
  }

  void LineWizardInsertsOneGroupAndOneUndoStep() {
    TLineWizard& lw = *w->LineWizardDialog;
    lw.ColumnsButton->setChecked(true);
    lw.LineCountBox->setValue(30);
    lw.MaxGroupsBox->setValue(3);
    lw.ThickLinesBox->setChecked(false);
    // Takes index 0, so the wizard's group is found at index 1.
    AddSquare(*e, 0, 0, 10);
    lw.InsertButton->click();
    QCOMPARE(e->GetObjectCount(), 2);
    const TGroup& g = *e->Objects[1];
    // 30 lines need 31 strokes, k = 0 to 30, because both outer edges are drawn.
    QCOMPARE(g.GetChunksCount(), 31);
    QCOMPARE(g.Objects[30]->Vertices[0].x, 16510.0);
    QCOMPARE(g.Objects[30]->Vertices[1].y, 1650.0);
    QCOMPARE(g.Objects[0]->Pen.Width, 1.0);
    QVERIFY(!e->IsEditable(1) && !e->IsMarked(1));
    // One undo removes all 31 strokes together and leaves the square.
    Trigger(*w, w->UndoAction);
    QCOMPARE(e->GetObjectCount(), 1);
  }
};

QTEST_MAIN(DialogsTest)
#include "DialogsTest.moc"
