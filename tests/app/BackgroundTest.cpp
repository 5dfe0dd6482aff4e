// The background photo on the real window: it stays under the drawing through every navigation,
// shows at its opacity or not at all, comes back with its document from the record beside it
// (also after the folder moved, and with a message when it is gone or the record is damaged),
// is traced onto its own pixels, and never reaches an export or a print.
#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImageReader>
#include <QPainter>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QScrollBar>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include "BackgroundRecord.h"
#include "DialogWiring.h"
#include "Exports.h"
#include "Printing.h"
#include "QPainterCanvas.h"
#include "TestWindow.h"
#include "Tools.h"
#include "TracingDialog.h"

namespace {

constexpr QRgb kMarker = qRgb(230, 0, 0);      // a block of the photo
constexpr QRgb kSquare = qRgb(0, 0, 230);      // a square of the drawing
constexpr QRgb kPhotoInk = qRgb(255, 0, 200);  // a photo that no export may show

// Where the photo lies in the world in most cases: an odd corner and 2.5 world units a pixel.
const QPointF kOrigin(37, 53);
constexpr double kScale = 2.5;

// A white photo of 240 x 160 pixels with a red block at pixels 60..75 x 60..75.
QImage MarkedPhoto() {
  QImage photo(240, 160, QImage::Format_RGB32);
  photo.fill(Qt::white);
  QPainter(&photo).fillRect(QRect(60, 60, 16, 16), QColor(kMarker));
  return photo;
}

bool Near(QRgb c, QRgb want) {
  return std::abs(qRed(c) - qRed(want)) < 60 && std::abs(qGreen(c) - qGreen(want)) < 60 &&
         std::abs(qBlue(c) - qBlue(want)) < 60;
}

// The centre of the pixels of one colour, and how many there are.
QPointF Centroid(const QImage& img, QRgb colour, int* count = nullptr) {
  double sx = 0, sy = 0;
  int n = 0;
  for (int y = 0; y < img.height(); ++y)
    for (int x = 0; x < img.width(); ++x)
      if (Near(img.pixel(x, y), colour)) {
        sx += x + 0.5;
        sy += y + 0.5;
        ++n;
      }
  if (count) *count = n;
  return n ? QPointF(sx / n, sy / n) : QPointF(-1e9, -1e9);
}

int CountNear(const QImage& img, QRgb colour) {
  int n = 0;
  Centroid(img, colour, &n);
  return n;
}

// Where the engine draws a world point: the mapping of every object at depth zero.
QPointF OnScreen(const TDocument& e, QPointF world) {
  return QPointF((world.x() + e.OffsetX) * e.Zoom, (world.y() + e.OffsetY) * e.Zoom);
}

void Wheel(QWidget* w, QPoint at, QPoint angle, Qt::KeyboardModifiers mods = Qt::NoModifier) {
  QWheelEvent ev(QPointF(at), QPointF(w->mapToGlobal(at)), QPoint(), angle, Qt::NoButton, mods, Qt::NoScrollPhase,
                 false);
  QApplication::sendEvent(w, &ev);
}

// Runs a reader of the exported file; a reader that is not installed fails the test.
bool Run(const QString& program, const QStringList& args) {
  if (QStandardPaths::findExecutable(program).isEmpty()) {
    qWarning("the reader \"%s\" is not installed (scripts/deps installs it)", qPrintable(program));
    return false;
  }
  QProcess p;
  p.setProcessChannelMode(QProcess::MergedChannels);
  p.start(program, args);
  if (!p.waitForFinished(120000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
    qWarning("%s failed: %s", qPrintable(program), p.readAll().constData());
    return false;
  }
  return true;
}

class TBackgroundWindow : public TTestMainWindow {
 public:
  QString BackgroundName;
  QString ExecBackgroundDialog() override { return BackgroundName; }
};

}  // namespace

enum class TNav { Wheel, ShiftWheel, ZoomInTwiceOutOnce, CtrlWheelOut, Middle, PanTool, Bars, Fit, Full, ClearOffset };
Q_DECLARE_METATYPE(TNav)
Q_DECLARE_METATYPE(TBackgroundRestore::TStatus)

class BackgroundTest : public QObject {
  Q_OBJECT

  std::unique_ptr<TBackgroundWindow> w;
  TDocument* e = nullptr;
  TViewport* v = nullptr;
  std::unique_ptr<QTemporaryDir> dir;
  QTemporaryDir data;  // recovery copies go here, never to the user's folder

  QString Path(const QString& name) const { return dir->filePath(name); }
  QImage Grab() { return v->grab().toImage().convertToFormat(QImage::Format_RGB32); }

  // The photo saved as a file (unless it is there already) and loaded through the command, as
  // the user does it.
  void LoadPhoto(const QImage& photo, const QString& name) {
    if (!photo.isNull()) QVERIFY(photo.save(name));
    w->BackgroundName = name;
    Trigger(*w, w->LoadBackgroundAction);
    QVERIFY(!e->Background.IsEmpty());
  }

  void SaveAs(const QString& name) {
    w->SaveName = name;
    w->SaveFilter = 1;
    Trigger(*w, w->SaveAction);
    QVERIFY(QFileInfo::exists(name));
  }
  void Open(const QString& name) {
    w->OpenName = name;
    Trigger(*w, w->OpenAction);
  }

 private slots:
  void initTestCase() {
    qputenv("XDG_DATA_HOME", data.path().toUtf8());
    qunsetenv("TESSARO_AUTOSAVE_SECONDS");
  }
  void init() {
    dir = std::make_unique<QTemporaryDir>();
    QVERIFY(dir->isValid());
    w = std::make_unique<TBackgroundWindow>();
    w->resize(900, 700);
    w->show();
    QVERIFY(QTest::qWaitForWindowExposed(w.get()));
    e = &w->Engine();
    v = w->Viewport;
    w->Answer = QMessageBox::No;  // New and Open drop the test's drawing unsaved
    w->ZoomPercentModel->setValue(50);
  }
  void cleanup() {
    w.reset();
    dir.reset();
  }

  // After each navigation the photo's red block lies where the drawing's mapping puts its world
  // place, and the drawing's blue square, placed on pixels 100..115 of the photo, lies 40 photo
  // pixels to its right: the photo and the drawing moved as one.
  void PhotoAndDrawingStayTogetherAfterNavigation_data() {
    QTest::addColumn<TNav>("nav");
    QTest::newRow("wheel") << TNav::Wheel;
    QTest::newRow("shift+wheel") << TNav::ShiftWheel;
    QTest::newRow("zoom in twice, out once") << TNav::ZoomInTwiceOutOnce;
    QTest::newRow("ctrl+wheel out") << TNav::CtrlWheelOut;
    QTest::newRow("middle button") << TNav::Middle;
    QTest::newRow("pan tool") << TNav::PanTool;
    QTest::newRow("scroll bars") << TNav::Bars;
    QTest::newRow("zoom to fit") << TNav::Fit;
    QTest::newRow("100 %") << TNav::Full;
    QTest::newRow("clear offset") << TNav::ClearOffset;
  }
  void PhotoAndDrawingStayTogetherAfterNavigation() {
    QFETCH(TNav, nav);
    e->Background.SetPicture(MarkedPhoto(), QString(), kOrigin, kScale);
    // A frame round the photo, so that fitting the drawing shows the photo, and the blue square.
    e->SetInsertObjectKind(0);
    for (const auto& [x, y] : {std::pair{0, 0}, {240, 0}, {240, 160}, {0, 160}, {0, 0}})
      e->AddInsertObjectVertex(kOrigin.x() + x * kScale, kOrigin.y() + y * kScale, 0);
    e->AddInsertObject();
    e->ClearInsertObject();
    e->SetBrushColor(0xff000000u | kSquare);
    AddSquare(*e, kOrigin.x() + 100 * kScale, kOrigin.y() + 60 * kScale, 16 * kScale);
    e->UnMarkAllObjects();
    const QPoint mid(v->width() / 2 - 40, v->height() / 2 - 30);
    switch (nav) {
      case TNav::Wheel:
        Wheel(v, mid, {0, -120});
        break;
      case TNav::ShiftWheel:
        Wheel(v, mid, {0, 120}, Qt::ShiftModifier);
        break;
      case TNav::ZoomInTwiceOutOnce:
        Wheel(v, {150, 130}, {0, 240}, Qt::ControlModifier);
        Wheel(v, {170, 120}, {0, -120}, Qt::ControlModifier);
        break;
      case TNav::CtrlWheelOut:
        Wheel(v, mid, {0, -240}, Qt::ControlModifier);
        break;
      case TNav::Middle:
        Press(v, {300, 300}, Qt::MiddleButton);
        MoveTo(v, {250, 280}, Qt::MiddleButton);
        MoveTo(v, {357, 341}, Qt::MiddleButton);
        Release(v, {357, 341}, Qt::MiddleButton);
        break;
      case TNav::PanTool:
        w->PanAction->trigger();
        Drag(v, {300, 300}, {361, 347}, 3);
        w->MoveAction->trigger();
        break;
      case TNav::Bars:
        v->HorizontalBar()->setValue(e->ViewOffsetX - 37);
        v->VerticalBar()->setValue(e->ViewOffsetY - 23);
        break;
      case TNav::Fit:
        w->ZoomFitAction->trigger();
        break;
      case TNav::Full:
        // The block to the view's centre first, which 100 % keeps.
        v->HorizontalBar()->setValue(RoundToInt((kOrigin.x() + 68 * kScale) * 0.5 - v->width() / 2.0));
        v->VerticalBar()->setValue(RoundToInt((kOrigin.y() + 68 * kScale) * 0.5 - v->height() / 2.0));
        w->Zoom100Action->trigger();
        break;
      case TNav::ClearOffset:
        Wheel(v, mid, {0, -360});
        w->ClearOffset();
        QCOMPARE(e->OffsetX, 0);
        break;
    }
    const QImage img = Grab();
    int red = 0, blue = 0;
    const QPointF block = Centroid(img, kMarker, &red), square = Centroid(img, kSquare, &blue);
    QVERIFY2(red > 4 && blue > 4, "the block or the square is out of view");
    const QPointF want = OnScreen(*e, kOrigin + QPointF(68, 68) * kScale);
    QVERIFY2(std::abs(block.x() - want.x()) <= 1 && std::abs(block.y() - want.y()) <= 1,
             qPrintable(QStringLiteral("block at %1,%2, world place at %3,%4")
                            .arg(block.x())
                            .arg(block.y())
                            .arg(want.x())
                            .arg(want.y())));
    const double apart = 40 * kScale * e->Zoom;
    QVERIFY(std::abs(square.x() - block.x() - apart) <= 1);
    QVERIFY(std::abs(square.y() - block.y()) <= 1);
  }

  // The photo is drawn at scale through a halved copy when it is shown small, and only its
  // visible part when it is shown large: both still put each pixel in its world place.
  void DeepAndFarZoomsKeepThePlace_data() {
    QTest::addColumn<double>("zoom");
    QTest::newRow("far: a quarter of a pixel per photo pixel") << 0.1;
    QTest::newRow("deep: 16 view pixels per world unit") << 16.0;
  }
  void DeepAndFarZoomsKeepThePlace() {
    QFETCH(double, zoom);
    QImage photo(4000, 3000, QImage::Format_RGB32);
    photo.fill(Qt::white);
    QPainter(&photo).fillRect(QRect(1000, 800, 40, 40), QColor(kMarker));
    TBackgroundPicture background;
    background.SetPicture(photo, QString(), QPointF(-300, 100), 1);
    // The block's centre, world (720, 920), at the view's (200, 150).
    const double ox = 200 / zoom - 720, oy = 150 / zoom - 920;
    QImage view(400, 300, QImage::Format_RGB32);
    view.fill(Qt::white);
    {
      QPainter painter(&view);
      TQPainterCanvas canvas(painter);
      background.Draw(canvas, zoom, ox, oy);
    }
    int n = 0;
    const QPointF c = Centroid(view, kMarker, &n);
    QVERIFY(n > 0);
    QVERIFY2(std::abs(c.x() - 200) <= 1 && std::abs(c.y() - 150) <= 1,
             qPrintable(QStringLiteral("%1,%2").arg(c.x()).arg(c.y())));
  }

  // The opacity slider and Show background (its key included) act on the next paint, and a
  // photo's opacity is a change of the document to save.
  void OpacityAndShowActAtOnce() {
    QImage black(300, 300, QImage::Format_RGB32);
    black.fill(Qt::black);
    LoadPhoto(black, Path(QStringLiteral("black.png")));
    e->SetClean();
    const QPoint at(40, 40);
    QCOMPARE(qGray(Grab().pixel(at)), 0);
    w->BackgroundOpacitySlider->setValue(40);
    QCOMPARE(e->Background.Opacity(), 0.4);
    QVERIFY(std::abs(qGray(Grab().pixel(at)) - 153) <= 3);
    QVERIFY(e->IsModified());
    QCOMPARE(w->ShowBackgroundAction->shortcut(), QKeySequence(QStringLiteral("Ctrl+Shift+B")));
    QVERIFY(w->ShowBackgroundAction->isChecked());
    QApplication::setActiveWindow(w.get());
    QVERIFY(QTest::qWaitForWindowActive(w.get()));
    QTest::keyClick(v, Qt::Key_B, Qt::ControlModifier | Qt::ShiftModifier);
    QVERIFY(!w->ShowBackgroundAction->isChecked());
    QCOMPARE(qGray(Grab().pixel(at)), 255);
    QTest::keyClick(v, Qt::Key_B, Qt::ControlModifier | Qt::ShiftModifier);
    QVERIFY(std::abs(qGray(Grab().pixel(at)) - 153) <= 3);
    w->BackgroundOpacitySlider->setValue(0);
    QCOMPARE(qGray(Grab().pixel(at)), 255);
    // A new photo shows, however the one before was set.
    Trigger(*w, w->ShowBackgroundAction);
    LoadPhoto(black, Path(QStringLiteral("black2.png")));
    QVERIFY(w->ShowBackgroundAction->isChecked());
    QCOMPARE(w->BackgroundOpacitySlider->value(), 0);
    Trigger(*w, w->ClearBackgroundAction);
    QCOMPARE(w->BackgroundOpacitySlider->value(), 100);
    QVERIFY(!w->TraceBackgroundAction->isEnabled());
  }

  // A photo loaded goes where the view's corner shows, and a picture that cannot be read is
  // reported without touching the one there.
  void LoadPlacesAtTheViewAndReportsBadPictures() {
    Wheel(v, {100, 100}, {0, -240});
    LoadPhoto(MarkedPhoto(), Path(QStringLiteral("photo.png")));
    QCOMPARE(e->Background.Origin(), QPointF(-e->OffsetX, -e->OffsetY));
    QCOMPARE(e->Background.WorldPerPixel(), 1.0);
    QVERIFY(w->TraceBackgroundAction->isEnabled());
    QFile junk(Path(QStringLiteral("junk.png")));
    QVERIFY(junk.open(QIODevice::WriteOnly));
    junk.write("\x89PNG\r\n\x1a\n but nothing after");
    junk.close();
    w->BackgroundName = junk.fileName();
    Trigger(*w, w->LoadBackgroundAction);
    QCOMPARE(w->Messages.size(), 1);
    QVERIFY(w->Messages[0].contains(QDir::toNativeSeparators(junk.fileName())));
    QCOMPARE(e->Background.File(), QFileInfo(Path(QStringLiteral("photo.png"))).absoluteFilePath());
  }

  // A photo alone is something to fit: Zoom to fit shows all of it, and the bars reach over it.
  void FitShowsThePhoto() {
    QImage photo(1800, 1200, QImage::Format_RGB32);
    photo.fill(Qt::white);
    LoadPhoto(photo, Path(QStringLiteral("photo.png")));
    w->ZoomFitAction->trigger();
    QVERIFY(w->ZoomPercentModel->value() != 50);
    const QRectF world = e->Background.WorldRect();
    const QPointF a = OnScreen(*e, world.topLeft()), b = OnScreen(*e, world.bottomRight());
    QVERIFY(a.x() >= 0 && a.y() >= 0 && b.x() <= v->width() && b.y() <= v->height());
    QVERIFY(b.x() - a.x() > v->width() / 2 || b.y() - a.y() > v->height() / 2);
    v->repaint();
    QVERIFY(v->HorizontalBar()->maximum() >= RoundToInt(world.right() * e->Zoom) - 1);
  }

  // A photo beyond the decoders' own ceiling of 128 MB is loaded when the memory is there.
  void LargePhotoLoads() {
    QImage large(6000, 6000, QImage::Format_RGB32);
    large.fill(Qt::white);
    QPainter(&large).fillRect(QRect(5000, 5000, 100, 100), QColor(kMarker));
    const QString name = Path(QStringLiteral("large.png"));
    QVERIFY(large.save(name, "PNG", 0));
    large = QImage();
    QImageReader::setAllocationLimit(128);  // Qt's own, whatever ran before in this process
    LoadPhoto(QImage(), name);
    QCOMPARE(w->Messages, QStringList());
    QCOMPARE(e->Background.Picture().size(), QSize(6000, 6000));
    QCOMPARE(e->Background.Picture().pixel(5050, 5050), kMarker);
  }

  // Save writes the record beside the document and leaves the document's bytes as they are;
  // New forgets the photo; Open brings it back in place, also after the folder was moved whole,
  // and a document moved alone still finds its photo by its full path.
  void ComesBackWithTheDocument() {
    QVERIFY(QDir(dir->path()).mkdir(QStringLiteral("a")));
    LoadPhoto(MarkedPhoto(), Path(QStringLiteral("a/photo.png")));
    e->Background.SetPlacement(QPointF(123.5, -40.25), 2);
    w->BackgroundOpacitySlider->setValue(60);
    AddSquare(*e, 10, 10, 50);
    SaveAs(Path(QStringLiteral("a/stela.tsd")));
    QVERIFY(QFileInfo::exists(Path(QStringLiteral("a/stela.tsd.background"))));
    e->SaveToFile(Path(QStringLiteral("plain.tsd")));
    QFile saved(Path(QStringLiteral("a/stela.tsd"))), plain(Path(QStringLiteral("plain.tsd")));
    QVERIFY(saved.open(QIODevice::ReadOnly) && plain.open(QIODevice::ReadOnly));
    QCOMPARE(saved.readAll(), plain.readAll());

    Trigger(*w, w->NewAction);
    QVERIFY(e->Background.IsEmpty());
    QCOMPARE(w->BackgroundOpacitySlider->value(), 100);

    QVERIFY(QDir(dir->path()).rename(QStringLiteral("a"), QStringLiteral("b")));
    Open(Path(QStringLiteral("b/stela.tsd")));
    QCOMPARE(w->Messages, QStringList());
    QCOMPARE(e->GetObjectCount(), 1);
    QCOMPARE(e->Background.File(), QFileInfo(Path(QStringLiteral("b/photo.png"))).absoluteFilePath());
    QCOMPARE(e->Background.Origin(), QPointF(123.5, -40.25));
    QCOMPARE(e->Background.WorldPerPixel(), 2.0);
    QCOMPARE(e->Background.Opacity(), 0.6);
    QCOMPARE(w->BackgroundOpacitySlider->value(), 60);
    QVERIFY(!e->IsModified());

    // Saved again from its new folder, then the document alone moves on.
    SaveAs(Path(QStringLiteral("b/stela.tsd")));
    QVERIFY(QDir(dir->path()).mkdir(QStringLiteral("c")));
    QVERIFY(QFile::rename(Path(QStringLiteral("b/stela.tsd")), Path(QStringLiteral("c/stela.tsd"))));
    QVERIFY(
        QFile::rename(Path(QStringLiteral("b/stela.tsd.background")), Path(QStringLiteral("c/stela.tsd.background"))));
    Trigger(*w, w->NewAction);
    Open(Path(QStringLiteral("c/stela.tsd")));
    QCOMPARE(e->Background.File(), QFileInfo(Path(QStringLiteral("b/photo.png"))).absoluteFilePath());

    // A document without a record opens without the photo of the one before; saving it after the
    // photo was cleared takes the old record away.
    Open(Path(QStringLiteral("plain.tsd")));
    QVERIFY(e->Background.IsEmpty());
    Open(Path(QStringLiteral("c/stela.tsd")));
    Trigger(*w, w->ClearBackgroundAction);
    SaveAs(Path(QStringLiteral("c/stela.tsd")));
    QVERIFY(!QFileInfo::exists(Path(QStringLiteral("c/stela.tsd.background"))));
  }

  // A recovered drawing gets its photo back in place: one never saved from its copy's record, and
  // one whose copy recorded none from the record saved with its original.
  void RecoveryBringsThePhotoBack() {
    // The editor is closed and started again, and recovers the copies it finds.
    const auto recoverInANewEditor = [this] {
      w->Autosave()->RemoveCopy();
      w.reset();
      w = std::make_unique<TBackgroundWindow>();
      e = &w->Engine();
      w->EnableAutosave();
      w->RecoveryAnswer = TMainWindow::TRecoveryAnswer::Recover;
      w->OfferRecovery();
    };
    w->EnableAutosave();
    LoadPhoto(MarkedPhoto(), Path(QStringLiteral("photo.png")));
    e->Background.SetPlacement(QPointF(-20, 30), 1.5);
    AddSquare(*e, 10, 10, 50);
    QVERIFY(w->Autosave()->SaveNow());
    QVERIFY(w->Autosave()->Flush());
    // The editor is gone: its files stay as an orphan's.
    const QString base = TAutosave::Directory() + u'/' + w->Autosave()->Id();
    for (const char* suffix : {".tsd", ".record", ".tsd.background"})
      QVERIFY(QFile::copy(base + QLatin1String(suffix),
                          TAutosave::Directory() + QStringLiteral("/gone") + QLatin1String(suffix)));
    recoverInANewEditor();
    QCOMPARE(w->RecoveryOffers.size(), 1);
    QCOMPARE(e->GetObjectCount(), 1);
    QCOMPARE(e->Background.File(), QFileInfo(Path(QStringLiteral("photo.png"))).absoluteFilePath());
    QCOMPARE(e->Background.Origin(), QPointF(-20, 30));
    QCOMPARE(e->Background.WorldPerPixel(), 1.5);
    // The record is the editor's own now, with the copy, and goes with it.
    QVERIFY(QFileInfo::exists(
        BackgroundRecordPath(TAutosave::Directory() + u'/' + w->Autosave()->Id() + QStringLiteral(".tsd"))));
    w->Autosave()->RemoveCopy();
    QCOMPARE(QDir(TAutosave::Directory()).entryList({QStringLiteral("*.background")}, QDir::Files), QStringList());

    // A copy without a photo record, of a document saved with a photo.
    SaveAs(Path(QStringLiteral("stela.tsd")));
    QFile::copy(Path(QStringLiteral("stela.tsd")), TAutosave::Directory() + QStringLiteral("/old.tsd"));
    QFile record(TAutosave::Directory() + QStringLiteral("/old.record"));
    QVERIFY(record.open(QIODevice::WriteOnly));
    record.write(
        ("original\t" + Path(QStringLiteral("stela.tsd")) + "\ntime\t2026-12-01T10:00:00.000Z\npid\t1\n").toUtf8());
    record.close();
    recoverInANewEditor();
    QCOMPARE(w->DocumentPath(), Path(QStringLiteral("stela.tsd")));
    QCOMPARE(e->Background.Origin(), QPointF(-20, 30));
    w->Autosave()->RemoveCopy();
  }

  // A record that cannot be written is reported; the document itself is saved all the same.
  void RecordThatCannotBeWrittenIsReported() {
    QVERIFY(QDir(dir->path()).mkdir(QStringLiteral("stela.tsd.background")));
    LoadPhoto(MarkedPhoto(), Path(QStringLiteral("photo.png")));
    AddSquare(*e, 10, 10, 50);
    SaveAs(Path(QStringLiteral("stela.tsd")));
    QCOMPARE(w->Messages.size(), 1);
    QVERIFY2(w->Messages[0].contains(QDir::toNativeSeparators(Path(QStringLiteral("stela.tsd.background")))),
             qPrintable(w->Messages[0]));
    QVERIFY(!e->IsModified());
    QVERIFY(QFileInfo(Path(QStringLiteral("stela.tsd.background"))).isDir());
  }

  // A photo gone missing is named, and the document opens all the same.
  void MissingPhotoIsNamed() {
    LoadPhoto(MarkedPhoto(), Path(QStringLiteral("photo.png")));
    AddSquare(*e, 10, 10, 50);
    SaveAs(Path(QStringLiteral("stela.tsd")));
    QVERIFY(QFile::remove(Path(QStringLiteral("photo.png"))));
    Trigger(*w, w->NewAction);
    Open(Path(QStringLiteral("stela.tsd")));
    QCOMPARE(w->Messages.size(), 1);
    QVERIFY2(w->Messages[0].contains(QDir::toNativeSeparators(Path(QStringLiteral("photo.png")))),
             qPrintable(w->Messages[0]));
    QCOMPARE(e->GetObjectCount(), 1);
    QCOMPARE(w->DocumentPath(), Path(QStringLiteral("stela.tsd")));
    QVERIFY(e->Background.IsEmpty());
  }

  // The record's exact text: a path that could break a line or be read in another encoding is
  // escaped, and the relative path is seen from the document's folder.
  void RecordText() {
    TBackgroundPicture background;
    background.SetPicture(MarkedPhoto(), QStringLiteral("/plates/a/St\u00e8le\n1 (detail).png"), QPointF(1.5, -2),
                          0.25);
    background.SetOpacity(0.6);
    QCOMPARE(BackgroundRecordText(background, QStringLiteral("/plates/b/stela.tsd")),
             QByteArray("Tessaro background picture\n"
                        "picture=../a/St%C3%A8le%0A1 (detail).png\n"
                        "absolute=/plates/a/St%C3%A8le%0A1 (detail).png\n"
                        "x=1.5\n"
                        "y=-2\n"
                        "scale=0.25\n"
                        "opacity=60\n"));
  }

  // Whatever bytes lie in the record, reading it ends, takes what makes sense and says what did not.
  void DamagedRecords_data() {
    QTest::addColumn<QByteArray>("record");
    QTest::addColumn<TBackgroundRestore::TStatus>("status");
    QTest::addColumn<bool>("partly");
    QTest::addColumn<QPointF>("origin");
    const QByteArray head = "Tessaro background picture\npicture=photo.png\n";
    QByteArray noise(4096, '\0');
    for (int i = 0; i < noise.size(); ++i) noise[i] = static_cast<char>((i * 7919) >> 3);
    QTest::newRow("sound") << head + "x=5\ny=-7.5\n" << TBackgroundRestore::Restored << false << QPointF(5, -7.5);
    QTest::newRow("empty") << QByteArray() << TBackgroundRestore::Damaged << false << QPointF();
    QTest::newRow("noise") << noise << TBackgroundRestore::Damaged << false << QPointF();
    QTest::newRow("no picture") << QByteArray("Tessaro background picture\nx=1\n") << TBackgroundRestore::Damaged
                                << false << QPointF();
    QTest::newRow("values out of reason") << head + "x=nan\ny=1e300\nscale=-2\nopacity=500\n"
                                          << TBackgroundRestore::Restored << true << QPointF();
    QTest::newRow("line without a value") << head + "x=3\n\x01\x02 garbage\n"
                                          << TBackgroundRestore::Restored << true << QPointF(3, 0);
    QTest::newRow("endless") << head + "x=2\n" + QByteArray(1 << 20, 'z') << TBackgroundRestore::Restored << true
                             << QPointF(2, 0);
    QTest::newRow("picture is a folder") << QByteArray("Tessaro background picture\npicture=.\nabsolute=/\n")
                                         << TBackgroundRestore::Missing << false << QPointF();
    QTest::newRow("picture is not a picture") << QByteArray("Tessaro background picture\npicture=stela.tsd\n")
                                              << TBackgroundRestore::Unreadable << false << QPointF();
    QTest::newRow("escaped nonsense") << QByteArray("Tessaro background picture\npicture=%00%ff%\n")
                                      << TBackgroundRestore::Missing << false << QPointF();
  }
  void DamagedRecords() {
    QFETCH(QByteArray, record);
    QFETCH(TBackgroundRestore::TStatus, status);
    QFETCH(bool, partly);
    QFETCH(QPointF, origin);
    QVERIFY(MarkedPhoto().save(Path(QStringLiteral("photo.png"))));
    const QString document = Path(QStringLiteral("stela.tsd"));
    QFile(document).open(QIODevice::WriteOnly);
    QFile file(BackgroundRecordPath(document));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(record);
    file.close();
    TBackgroundPicture background;
    background.SetPicture(MarkedPhoto(), QString(), QPointF(9, 9), 3);  // the photo before goes in every case
    const TBackgroundRestore restore = RestoreBackground(background, document);
    QCOMPARE(restore.Status, status);
    QCOMPARE(restore.PartlyRead, partly);
    QCOMPARE(background.IsEmpty(), status != TBackgroundRestore::Restored);
    if (status == TBackgroundRestore::Restored) {
      QCOMPARE(background.Origin(), origin);
      QVERIFY(background.WorldPerPixel() > 0 && background.Opacity() >= 0 && background.Opacity() <= 1);
    }
  }

  // The window says so when the record is damaged, and opens the document.
  void DamagedRecordIsReported() {
    AddSquare(*e, 10, 10, 50);
    SaveAs(Path(QStringLiteral("stela.tsd")));
    QFile record(Path(QStringLiteral("stela.tsd.background")));
    QVERIFY(record.open(QIODevice::WriteOnly));
    record.write("\xff\xfe not a record");
    record.close();
    Trigger(*w, w->NewAction);
    Open(Path(QStringLiteral("stela.tsd")));
    QCOMPARE(e->GetObjectCount(), 1);
    QCOMPARE(w->Messages.size(), 1);
    QVERIFY(w->Messages[0].contains(QStringLiteral("damaged")));
    QVERIFY(w->Messages[0].contains(QDir::toNativeSeparators(record.fileName())));
  }

  // The photo is under the whole drawing; yet the PNG, the SVG, the PDF, the EPS and the print
  // show the drawing's square and nothing of the photo, read back by their own readers. An export
  // writes no record.
  void ExportsAndPrintsLeaveThePhotoOut() {
    QImage photo(400, 400, QImage::Format_RGB32);
    photo.fill(QColor(kPhotoInk));
    LoadPhoto(photo, Path(QStringLiteral("photo.png")));
    e->Background.SetPlacement(QPointF(-100, -100), 1);
    e->SetBrushColor(0xff000000u | kSquare);
    AddSquare(*e, 20, 20, 120);
    QVERIFY(CountNear(Grab(), kPhotoInk) > 100);  // on screen the photo shows

    struct TRendered {
      const char* what;
      QImage picture;
    };
    std::vector<TRendered> rendered;
    const QString png = Path(QStringLiteral("d.png")), svg = Path(QStringLiteral("d.svg")),
                  pdf = Path(QStringLiteral("d.pdf")), eps = Path(QStringLiteral("d.eps")),
                  print = Path(QStringLiteral("print.pdf"));
    w->SaveDocument(png, 8);
    rendered.push_back({"png", QImage(png)});
    w->SaveDocument(svg, 5);
    QVERIFY(Run(QStringLiteral("rsvg-convert"), {QStringLiteral("-b"), QStringLiteral("white"), QStringLiteral("-o"),
                                                 svg + QStringLiteral(".png"), svg}));
    rendered.push_back({"svg", QImage(svg + QStringLiteral(".png"))});
    SaveToPDF(*e, pdf);
    QVERIFY(Run(QStringLiteral("pdftoppm"), {QStringLiteral("-png"), QStringLiteral("-r"), QStringLiteral("72"),
                                             QStringLiteral("-singlefile"), pdf, pdf}));
    rendered.push_back({"pdf", QImage(pdf + QStringLiteral(".png"))});
    SaveToEPS(*e, eps);
    QVERIFY(Run(QStringLiteral("gs"), {QStringLiteral("-q"), QStringLiteral("-dSAFER"), QStringLiteral("-dBATCH"),
                                       QStringLiteral("-dNOPAUSE"), QStringLiteral("-dEPSCrop"), QStringLiteral("-r72"),
                                       QStringLiteral("-sDEVICE=png16m"),
                                       QStringLiteral("-sOutputFile=") + eps + QStringLiteral(".png"), eps}));
    rendered.push_back({"eps", QImage(eps + QStringLiteral(".png"))});
    {
      QPrinter printer(QPrinter::HighResolution);
      printer.setOutputFormat(QPrinter::PdfFormat);
      printer.setOutputFileName(print);
      PrintDocument(*e, printer, 0, 0);
    }
    QVERIFY(Run(QStringLiteral("pdftoppm"), {QStringLiteral("-png"), QStringLiteral("-r"), QStringLiteral("36"),
                                             QStringLiteral("-singlefile"), print, print}));
    rendered.push_back({"print", QImage(print + QStringLiteral(".png"))});
    for (const TRendered& r : rendered) {
      QVERIFY2(!r.picture.isNull(), r.what);
      const QImage img = r.picture.convertToFormat(QImage::Format_RGB32);
      QVERIFY2(CountNear(img, kSquare) > 50, r.what);
      QVERIFY2(CountNear(img, kPhotoInk) == 0, r.what);
    }
    for (const QString& f : {png, svg}) QVERIFY2(!QFileInfo::exists(BackgroundRecordPath(f)), qPrintable(f));
    QCOMPARE(w->Messages, QStringList());
  }

  // After a scroll and zooms, Trace background traces the photo, or the rectangle dragged over
  // its right half, and inserts the result over the photo's own pixels: the traced ink lies on
  // the photo's ink within one view pixel, a window's trace leaves the rest alone, and the view
  // stays as it was.
  void TraceLandsOnThePhoto_data() {
    QTest::addColumn<bool>("window");
    QTest::newRow("whole photo") << false;
    QTest::newRow("window over the bar and the line") << true;
  }
  void TraceLandsOnThePhoto() {
    QFETCH(bool, window);
    QImage photo(300, 200, QImage::Format_RGB32);
    photo.fill(Qt::white);
    {
      QPainter p(&photo);
      p.setRenderHint(QPainter::Antialiasing);
      p.setPen(QPen(Qt::black, 9));
      p.drawEllipse(QRectF(40, 40, 90, 110));          // a ring, with its counter
      p.fillRect(QRect(170, 30, 22, 130), Qt::black);  // a bar
      p.drawLine(QPointF(210, 150), QPointF(270, 60));
      for (int k = 0; k < 40; ++k) photo.setPixel((k * 37) % 300, (k * 53) % 200, qRgb(0, 0, 0));  // specks
    }
    LoadPhoto(photo, Path(QStringLiteral("inscription.png")));
    const QPointF origin(211, 97);
    const double scale = 1.5;
    e->Background.SetPlacement(origin, scale);
    Wheel(v, {200, 200}, {0, -120});
    Wheel(v, {220, 180}, {0, 240}, Qt::ControlModifier);
    Wheel(v, {240, 160}, {0, -120}, Qt::ControlModifier);
    const int zoom = w->ZoomPercentModel->value(), ox = e->OffsetX, oy = e->OffsetY;
    const int groups = e->GetObjectCount();
    InstallDialogs(*w);

    // The dialog is driven as the user does: precise outlines, automatic threshold, a rectangle
    // dragged in the picture when asked for, Convert, and Insert once the conversion is over.
    bool converting = false, inserted = false, gaveUp = false;
    QElapsedTimer clock;
    clock.start();
    QTimer driver;
    driver.setInterval(50);
    connect(&driver, &QTimer::timeout, this, [&] {
      auto* tracing = dynamic_cast<TTracingDialog*>(QApplication::activeModalWidget());
      if (!tracing || inserted) return;
      QPushButton *convert = nullptr, *insert = nullptr;
      for (QPushButton* b : tracing->findChildren<QPushButton*>()) {
        if (b->text() == QStringLiteral("Convert")) convert = b;
        if (b->text() == QStringLiteral("Insert")) insert = b;
      }
      if (!convert || !insert) return;
      if (clock.elapsed() > 120000) {
        gaveUp = true;
        tracing->reject();
        return;
      }
      if (!converting) {
        tracing->MethodBox->setCurrentIndex(1);
        tracing->ThresholdBox->setCurrentIndex(tracing->ThresholdBox->count() - 1);
        if (window) {
          // Photo pixels (150, 10) to (298, 195), wherever the pane's zoom puts them.
          const double sx = tracing->SourceView->width() / 300.0, sy = tracing->SourceView->height() / 200.0;
          Drag(tracing->SourceView, QPoint(RoundToInt(150 * sx), RoundToInt(10 * sy)),
               QPoint(RoundToInt(298 * sx), RoundToInt(195 * sy)), 3);
        }
        converting = true;
        convert->click();
      } else if (convert->isEnabled() && insert->isEnabled()) {
        inserted = true;
        insert->click();
      }
    });
    driver.start();
    Trigger(*w, w->TraceBackgroundAction);
    driver.stop();
    QVERIFY(!gaveUp);
    QVERIFY(inserted);
    QVERIFY(e->GetObjectCount() > groups);
    QCOMPARE(w->ZoomPercentModel->value(), zoom);
    QCOMPARE(e->OffsetX, ox);
    QCOMPARE(e->OffsetY, oy);

    e->UnMarkAllObjects();
    Trigger(*w, w->ShowBackgroundAction);  // hidden: the view shows the trace alone
    const QImage traced = Grab();
    Trigger(*w, w->ShowBackgroundAction);
    QImage photoAlone(traced.size(), QImage::Format_RGB32);
    photoAlone.fill(Qt::white);
    {
      QPainter painter(&photoAlone);
      TQPainterCanvas canvas(painter);
      e->Background.Draw(canvas, e->Zoom, e->OffsetX, e->OffsetY);
    }
    const auto ink = [](const QImage& img, int x, int y) {
      return x >= 0 && y >= 0 && x < img.width() && y < img.height() && qGray(img.pixel(x, y)) < 128;
    };
    // The ring's box on screen, which a window to its right must leave untraced.
    const QPointF ringFrom = OnScreen(*e, origin + QPointF(30, 30) * scale),
                  ringTo = OnScreen(*e, origin + QPointF(140, 160) * scale);
    const QRectF ring(ringFrom, ringTo);
    int tracedInk = 0, photoInk = 0, astray = 0, onRing = 0, ringInk = 0;
    for (int y = 0; y < traced.height(); ++y)
      for (int x = 0; x < traced.width(); ++x) {
        const bool inRing = ring.contains(x, y);
        if (ink(photoAlone, x, y)) {
          ++photoInk;
          if (inRing) ++ringInk;
        }
        if (!ink(traced, x, y)) continue;
        ++tracedInk;
        if (inRing) ++onRing;
        bool near = false;
        for (int dy = -1; dy <= 1 && !near; ++dy)
          for (int dx = -1; dx <= 1 && !near; ++dx) near = ink(photoAlone, x + dx, y + dy);
        if (!near) ++astray;
      }
    QVERIFY(ringInk > 100);  // the ring is in view
    QVERIFY2(tracedInk > (photoInk - (window ? ringInk : 0)) / 2,
             qPrintable(QStringLiteral("%1 of %2").arg(tracedInk).arg(photoInk)));
    QVERIFY2(astray * 100 < tracedInk,
             qPrintable(QStringLiteral("%1 of %2 traced pixels off the photo's ink").arg(astray).arg(tracedInk)));
    if (window)
      QCOMPARE(onRing, 0);
    else
      QVERIFY(onRing > ringInk / 2);
  }
};

QTEST_MAIN(BackgroundTest)
#include "BackgroundTest.moc"
