// Grid snapping of the pointer: the table of values the drawing tools land on.
#include <QtTest>

#include "Pointer.h"

// Checks SnapCoordinate over whole ranges of whole-number positions: each data row names a grid,
// an inclusive range and the one value that every position in it must give.
class SnapTest : public QObject {
  Q_OBJECT
 private slots:
  void Snaps_data() {
    QTest::addColumn<int>("grid");
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("to");
    QTest::addColumn<int>("expected");
    QTest::newRow("5: 0-4") << 5 << 0 << 4 << 0;
    QTest::newRow("5: 5") << 5 << 5 << 5 << 5;
    // Rounding is not to the nearest line: 1 to 4 stay at 0, but 6 already goes up to 10.
    QTest::newRow("5: 6-9") << 5 << 6 << 9 << 10;
    QTest::newRow("5: 10-14") << 5 << 10 << 14 << 10;
    QTest::newRow("5: 15") << 5 << 15 << 15 << 15;
    QTest::newRow("5: 16-19") << 5 << 16 << 19 << 20;
    QTest::newRow("10: 0-9") << 10 << 0 << 9 << 0;
    QTest::newRow("10: 10-11") << 10 << 10 << 11 << 10;
    // With grid 10 the step up starts two past the line: 11 gives 10, 12 gives 20.
    QTest::newRow("10: 12-19") << 10 << 12 << 19 << 20;
    QTest::newRow("10: 20-29") << 10 << 20 << 29 << 20;
    QTest::newRow("10: 30-31") << 10 << 30 << 31 << 30;
  }
  void Snaps() {
    QFETCH(int, grid);
    QFETCH(int, from);
    QFETCH(int, to);
    QFETCH(int, expected);
    // QCOMPARE returns at the first mismatch, so later values of that row go unchecked.
    for (int v = from; v <= to; ++v) QCOMPARE(SnapCoordinate(v, grid), expected);
  }
};

QTEST_APPLESS_MAIN(SnapTest)
#include "SnapTest.moc"
