// A Move drag draws from layers kept as images: the picture during the drag must match the plain
// one, the release must draw exactly the plain picture, and no change made during a drag may
// leave a layer showing what was there before.
#include <QtTest>
#include <functional>

#include "QPainterCanvas.h"
#include "TestWindow.h"
#include "Tools.h"
#include "ViewportCache.h"

namespace {

// The largest difference of any channel at any pixel, or -1 for pictures of different sizes.
int MaxDifference(const QImage& a, const QImage& b) {
  if (a.size() != b.size()) return -1;
  const std::vector<int> d = ChannelDifferences(a, b);
  return d.empty() ? 0 : *std::max_element(d.begin(), d.end());
}

// Compositing a layer over the page may round a blended edge pixel one step differently from
// drawing onto it; a stale or misplaced shape differs by far more.
constexpr int LayerRounding = 2;

}  // namespace

class DragCacheTest : public QObject, TShownWindow {
  Q_OBJECT

  // What the viewport shows, through its paint path.
  QImage Shown() { return v->grab().toImage().convertToFormat(QImage::Format_RGB32); }
  // The plain picture of the present state: the whole document drawn onto a white page.
  QImage Plain() {
    QImage image(v->size(), QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    TQPainterCanvas canvas(painter);
    e->SetZoom(w->ViewZoom());
    e->Render(canvas);
    return image;
  }
  // Four coloured squares, apart from each other, with a polyline across the first; the dragged
  // one (group 1) lies above none of the others' places along the drag.
  void Document() {
    AddSquare(*e, 100, 100, 120);
    AddSquare(*e, 400, 100, 120);
    AddSquare(*e, 100, 400, 120);
    AddSquare(*e, 400, 400, 120);
    const TAlphaColor colours[] = {0xff8b4513u, 0xff2060c0u, 0xffc02020u, 0xff20a040u};
    for (int g = 0; g < 4; ++g) e->Objects[g]->Objects[0]->Brush.Color = colours[g];
    TShape line;
    line.Kind = TShapeKind::Polyline;
    line.Pen.Width = 3;
    line.Pen.Color = 0xff000000u;
    for (double x : {80.0, 160.0, 240.0}) line.Vertices.push_back(TVertex{x, x == 160 ? 90.0 : 250.0, 0, false, {}});
    line.ObjCount = 3;
    e->Objects[0]->Add(line);
    e->CreateRegions();
  }

 private slots:
  void init() {
    QVERIFY(ShowWindow());
    Document();
  }
  void cleanup() { w.reset(); }

  void DragMatchesAndReleaseIsExact_data() {
    QTest::addColumn<bool>("everything");
    QTest::addColumn<bool>("editable");
    QTest::newRow("one closed group") << false << false;
    QTest::newRow("the whole document") << true << false;
    QTest::newRow("an opened group, drawn live") << false << true;
  }
  void DragMatchesAndReleaseIsExact() {
    QFETCH(bool, everything);
    QFETCH(bool, editable);
    const QPoint at(230, 80);  // inside group 1 at zoom 0.5
    if (everything) e->MarkAllObjects();
    if (editable) {
      e->SetEditable(1);
      e->Objects[1]->MarkAllChunks();
      e->CreateRegions();
    }
    MoveTo(v, at);
    Press(v, at);
    QVERIFY(e->IsMarked(1));
    TDragCache& cache = TDragCache::Of(v);
    QVERIFY(cache.Active());
    QPoint p = at;
    for (QPoint step : {QPoint(13, 0), QPoint(0, 21), QPoint(-5, 8), QPoint(30, 30)}) {
      p += step;
      MoveTo(v, p, Qt::LeftButton);
      const QImage shown = Shown();
      QCOMPARE(cache.Builds(), 1);  // the layers drawn at the press serve every step
      const int diff = MaxDifference(shown, Plain());
      QVERIFY2(diff >= 0 && diff <= LayerRounding, qPrintable(QStringLiteral("differs by %1").arg(diff)));
    }
    Release(v, p);
    QVERIFY(!cache.Active());
    QCOMPARE(Shown(), Plain());
  }

  void NothingStaleDuringDrag_data() {
    QTest::addColumn<std::function<void(TTestMainWindow&, TDocument&)>>("change");
    using F = std::function<void(TTestMainWindow&, TDocument&)>;
    QTest::newRow("undo") << F([](TTestMainWindow& w, TDocument&) {
      w.UpdateActions();
      w.UndoAction->trigger();
    });
    QTest::newRow("zoom") << F([](TTestMainWindow& w, TDocument&) { w.ZoomPercentModel->setValue(37); });
    QTest::newRow("offsets") << F([](TTestMainWindow&, TDocument& e) { e.SetOffset(-70, 45); });
    QTest::newRow("selection grows") << F([](TTestMainWindow&, TDocument& e) { e.MarkLayer(2); });
    QTest::newRow("selection shrinks") << F([](TTestMainWindow&, TDocument& e) { e.UnMarkAllObjects(); });
    QTest::newRow("style of the selection") << F([](TTestMainWindow&, TDocument& e) { e.SetBrushColor(0xff00ffffu); });
    QTest::newRow("style of an unmoved group")
        << F([](TTestMainWindow&, TDocument& e) { e.Objects[3]->Objects[0]->Brush.Color = 0xffff00ffu; });
    QTest::newRow("an unmoved group moved")
        << F([](TTestMainWindow&, TDocument& e) { e.Objects[2]->MoveAll(40, -30); });
    QTest::newRow("a group deleted") << F([](TTestMainWindow&, TDocument& e) { e.Objects.erase(e.Objects.begin()); });
    QTest::newRow("view size") << F([](TTestMainWindow& w, TDocument&) {
      w.resize(700, 560);
      QApplication::processEvents();
    });
    QTest::newRow("a background photo placed") << F([](TTestMainWindow&, TDocument& e) {
      QImage photo(200, 150, QImage::Format_RGB32);
      photo.fill(QColor(240, 200, 120));
      e.Background.SetPicture(photo, QString(), QPointF(300, 50), 2);
    });
    QTest::newRow("selection turned") << F(
        [](TTestMainWindow&, TDocument& e) { e.Rotate(0.3, e.GetRotationCenter()); });
  }
  void NothingStaleDuringDrag() {
    QFETCH(std::function<void(TTestMainWindow&, TDocument&)>, change);
    const QPoint at(230, 80);
    MoveTo(v, at);
    Press(v, at);
    MoveTo(v, at + QPoint(20, 15), Qt::LeftButton);
    const QImage before = Shown();
    QVERIFY(TDragCache::Of(v).Active());
    change(*w, *e);
    const QImage after = Shown();
    QVERIFY(after != before);  // the change shows at all
    const int diff = MaxDifference(after, Plain());
    QVERIFY2(diff >= 0 && diff <= LayerRounding, qPrintable(QStringLiteral("differs by %1").arg(diff)));
    // The drag goes on from the changed state, and its release is exact.
    MoveTo(v, at + QPoint(31, 22), Qt::LeftButton);
    const int later = MaxDifference(Shown(), Plain());
    QVERIFY2(later >= 0 && later <= LayerRounding, qPrintable(QStringLiteral("differs by %1").arg(later)));
    Release(v, at + QPoint(31, 22));
    QCOMPARE(Shown(), Plain());
  }
};

QTEST_MAIN(DragCacheTest)
#include "DragCacheTest.moc"
