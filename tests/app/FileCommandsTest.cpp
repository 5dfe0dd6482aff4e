// Open, Save and Close on the real window: file formats by extension, foreign and damaged files,
// tracing into the open document, and "changed" measured from the last open or save.
#include <sys/resource.h>
#include <sys/stat.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QTemporaryDir>
#include <QtTest>

#include "TestWindow.h"
#include "SignLibrary.h"
#include "Tools.h"
#include "TracingDialog.h"

class FileCommandsTest : public QObject {
  Q_OBJECT

  std::unique_ptr<TTestMainWindow> w;
  TDocument* e = nullptr;
  QTemporaryDir dir;

  QString Path(const char* name) const { return dir.filePath(QString::fromLatin1(name)); }
  // An edit the way the commands make one: a snapshot, then the change.
  void Edit(double x) {
    e->UpdateUndoList();
    AddSquare(*e, x, 10, 20);
  }
  void Save(const char* name, int filter = 1) {
    w->SaveName = Path(name);
    w->SaveFilter = filter;
    QVERIFY(w->SaveActionExecute());
  }
  // Whether the unsaved-changes question comes, asked through Open and answered Cancel (a
  // closed window would not ask again).
  bool Asks() {
    const int before = w->Questions;
    w->Answer = QMessageBox::Cancel;
    w->OpenName.clear();
    w->OpenActionExecute();
    return w->Questions > before;
  }
  static QByteArray Head(const QString& file, int n = 64) {
    QFile f(file);
    return f.open(QIODevice::ReadOnly) ? f.read(n) : QByteArray();
  }
  static void Write(const QString& file, const QByteArray& bytes) {
    QFile f(file);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
  }

 private slots:
  void init() {
    w = ShowTestWindow();
    e = &w->Engine();
  }
  void cleanup() {
    w->Answer = QMessageBox::No;
    w.reset();
  }

  // The typed extension decides the format; the file type list only supplies a missing one.
  void TypedExtensionDecidesTheFormat_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("filter");
    QTest::addColumn<QString>("written");
    QTest::addColumn<QByteArray>("magic");
    QTest::addColumn<int>("at");
    const QByteArray tsd("\x07Tessaro", 8);
    QTest::newRow("svg typed, document listed") << "fig.svg" << 1 << "fig.svg" << QByteArray("<svg") << -1;
    QTest::newRow("PDF in capitals, SVG listed") << "fig.PDF" << 5 << "fig.PDF" << QByteArray("%PDF") << 0;
    QTest::newRow("tsd typed, PNG listed") << "fig.tsd" << 8 << "fig.tsd" << tsd << 0;
    QTest::newRow("png typed, EPS listed") << "fig.png" << 4 << "fig.png" << QByteArray("\x89PNG") << 0;
    QTest::newRow("jpeg typed, document listed") << "fig.jpeg" << 1 << "fig.jpeg" << QByteArray("\xff\xd8") << 0;
    QTest::newRow("eps typed, GIF listed") << "fig.eps" << 11 << "fig.eps" << QByteArray("%!PS") << 0;
    QTest::newRow("none typed, SVG listed") << "fig" << 5 << "fig.svg" << QByteArray("<svg") << -1;
    QTest::newRow("none typed, document listed") << "fig" << 1 << "fig.tsd" << tsd << 0;
    QTest::newRow("none typed, WMF listed") << "fig" << 3 << "fig.wmf" << QByteArray("\xd7\xcd\xc6\x9a") << 0;
  }
  void TypedExtensionDecidesTheFormat() {
    QFETCH(QString, typed);
    QFETCH(int, filter);
    QFETCH(QString, written);
    QFETCH(QByteArray, magic);
    QFETCH(int, at);
    AddSquare(*e, 10, 10, 20);
    QTemporaryDir out;
    w->SaveName = out.filePath(typed);
    w->SaveFilter = filter;
    QVERIFY(w->SaveActionExecute());
    const QByteArray head = Head(out.filePath(written), 4096);
    QVERIFY2(at < 0 ? head.contains(magic) : head.mid(at, magic.size()) == magic, head.left(16).toHex().constData());
    QCOMPARE(QDir(out.path()).entryList(QDir::Files), QStringList{written});
    // Only a document takes the name it was saved under.
    QCOMPARE(w->windowTitle(), written.endsWith(QLatin1String(".tsd")) ? QStringLiteral("Tessaro - ") + written
                                                                       : QStringLiteral("Tessaro"));
  }

  void UnknownTypedExtensionWritesNothing() {
    AddSquare(*e, 10, 10, 20);
    Save("before.tsd");
    Edit(50);
    w->SaveName = Path("fig.drawing");
    w->SaveFilter = 5;
    QVERIFY(!w->SaveActionExecute());
    QVERIFY(!QFile::exists(Path("fig.drawing")));
    QCOMPARE(w->Messages.size(), 1);
    QVERIFY(w->Messages[0].contains(QStringLiteral(".drawing")));
    QCOMPARE(w->windowTitle(), QStringLiteral("Tessaro - before.tsd"));
    QVERIFY(e->IsModified());
  }

  // Bytes that are not a document never replace the open one, its title or its history.
  void ForeignFileLeavesTheDocumentAlone_data() {
    QTest::addColumn<QByteArray>("bytes");
    QByteArray png;
    {
      QImage picture(8, 8, QImage::Format_RGB32);
      picture.fill(Qt::black);
      QBuffer buffer(&png);
      buffer.open(QIODevice::WriteOnly);
      picture.save(&buffer, "PNG");
    }
    QByteArray noise(3000, '\0');
    for (int i = 0; i < noise.size(); ++i) noise[i] = char((i * 2654435761u) >> 13);
    QTest::newRow("a PNG renamed") << png;
    QTest::newRow("random bytes") << noise;
    QTest::newRow("empty") << QByteArray();
    QTest::newRow("shorter than a header") << QByteArray("\x07Tessaro", 8);
  }
  void ForeignFileLeavesTheDocumentAlone() {
    QFETCH(QByteArray, bytes);
    AddSquare(*e, 10, 10, 20);
    Save("mine.tsd");
    Edit(50);
    w->PanAction->trigger();
    Write(Path("foreign.tsd"), bytes);
    w->Answer = QMessageBox::No;
    w->OpenName = Path("foreign.tsd");
    w->OpenActionExecute();
    QCOMPARE(w->Messages, QStringList{QStringLiteral("foreign.tsd is not a Tessaro document. It was not opened.")});
    QCOMPARE(e->GetObjectCount(), 2);
    QCOMPARE(w->windowTitle(), QStringLiteral("Tessaro - mine.tsd"));
    QVERIFY(e->CanUndo());
    QVERIFY(e->IsModified());
    QVERIFY(w->Tools().IsActive(w->Tools().Pan));
    Trigger(*w, w->UndoAction);
    QVERIFY(!e->IsModified());  // the history still leads back to the saved state
  }

  // A damaged document opens what could be read, and the user is told how much that is.
  void DamagedDocumentOpensWhatCouldBeRead() {
    AddSquare(*e, 10, 10, 20);
    Save("one.tsd");
    for (double x : {40.0, 70.0}) AddSquare(*e, x, 10, 20);
    Save("three.tsd");
    // Cut into the second group: the third is lost whole.
    const QByteArray bytes = Head(Path("three.tsd"), 1 << 20);
    Write(Path("cut.tsd"), bytes.left(QFileInfo(Path("one.tsd")).size() + 10));
    Edit(100);
    w->Answer = QMessageBox::No;
    w->OpenName = Path("cut.tsd");
    w->OpenActionExecute();
    QVERIFY(e->GetObjectCount() < 3);
    QCOMPARE(w->Messages.size(), 1);
    const QString& m = w->Messages[0];
    QVERIFY2(m.contains(QStringLiteral("cut.tsd is damaged")), qPrintable(m));
    QVERIFY2(m.contains(QStringLiteral("Only %1 of its 3 groups").arg(e->GetObjectCount())), qPrintable(m));
    QVERIFY2(m.contains(QStringLiteral("Saving it will write only the %1 groups").arg(e->GetObjectCount())),
             qPrintable(m));
    QCOMPARE(w->windowTitle(), QStringLiteral("Tessaro - cut.tsd"));
    QVERIFY(!e->CanUndo());
    QVERIFY(!e->IsModified());
  }

  // What is not a regular file is refused before a byte is read: Open never waits on a FIFO
  // nor reads a device, and the open document stays. A 2 GB sparse file with a document's
  // header opens as far as its structure holds, without holding the 2 GB.
  void SpecialFilesAreRefusedWithoutWaiting_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("said");
    QTest::newRow("FIFO") << "fifo" << "fifo.tsd is not a regular file (it is a named pipe). It was not opened.";
    QTest::newRow("directory") << "directory" << "dir.tsd is not a regular file (it is a folder). It was not opened.";
    QTest::newRow("/dev/zero") << "zero" << "zero.tsd is not a regular file (it is a device). It was not opened.";
  }
  void SpecialFilesAreRefusedWithoutWaiting() {
    QFETCH(QString, kind);
    QFETCH(QString, said);
    AddSquare(*e, 10, 10, 20);
    Save("mine.tsd");
    QString path;
    if (kind == QLatin1String("fifo")) {
      path = Path("fifo.tsd");
      QCOMPARE(mkfifo(QFile::encodeName(path).constData(), 0600), 0);
    } else if (kind == QLatin1String("directory")) {
      path = Path("dir.tsd");
      QVERIFY(QDir().mkdir(path));
    } else {
      path = Path("zero.tsd");
      QVERIFY(QFile::link(QStringLiteral("/dev/zero"), path));
    }
    w->Answer = QMessageBox::No;
    w->OpenName = path;
    w->OpenActionExecute();
    QCOMPARE(w->Messages, QStringList{said});
    QCOMPARE(e->GetObjectCount(), 1);
    QCOMPARE(w->windowTitle(), QStringLiteral("Tessaro - mine.tsd"));
  }
  void SparseFileIsReadOnlyAsFarAsItsStructure() {
    AddSquare(*e, 10, 10, 20);
    Save("sparse.tsd");
    QFile sparse(Path("sparse.tsd"));
    QVERIFY(sparse.resize(qint64(2) << 30));
    rusage before{}, after{};
    getrusage(RUSAGE_SELF, &before);
    w->OpenName = Path("sparse.tsd");
    w->OpenActionExecute();
    getrusage(RUSAGE_SELF, &after);
    QCOMPARE(e->GetObjectCount(), 1);
    QCOMPARE(w->Messages.size(), 1);
    QVERIFY2(w->Messages[0].contains(QStringLiteral("sparse.tsd is damaged")), qPrintable(w->Messages[0]));
    // The peak grew by far less than the file's size (maxrss is in KiB).
    QVERIFY2(after.ru_maxrss - before.ru_maxrss < 64 * 1024, qPrintable(QString::number(after.ru_maxrss)));
  }

  // The editor starts with a missing or cut default library and says so in the status bar:
  // which library, and how many signs could be read. A whole library shows nothing there.
  void LibraryStateIsSaidAtStart_data() {
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QString>("said");
    QTest::newRow("whole") << QStringLiteral(TESSARO_APP_DIR) << QString();
    QTest::newRow("missing") << "empty" << "The sign library Devozirozir.tsl is missing";
    QTest::newRow("cut") << "cut" << "The sign library Devozirozir.tsl is damaged: %1 of its %2 signs could be read.";
  }
  void LibraryStateIsSaidAtStart() {
    QFETCH(QString, folder);
    QFETCH(QString, said);
    QFile whole(QStringLiteral(TESSARO_APP_DIR "/Devozirozir.tsl"));
    QVERIFY(whole.open(QIODevice::ReadOnly));
    const QByteArray bytes = whole.readAll();
    TSignLibrary reference;
    TMemoryStream cutStream(bytes.constData(), static_cast<std::size_t>(bytes.size() / 3));
    const TLibraryLoadReport cut = reference.Load(cutStream);
    if (folder == QLatin1String("empty") || folder == QLatin1String("cut")) {
      QVERIFY(QDir(dir.path()).mkpath(folder));
      if (folder == QLatin1String("cut")) Write(Path("cut/Devozirozir.tsl"), bytes.left(bytes.size() / 3));
      folder = dir.filePath(folder);
    }
    TMainWindow window(folder);
    const auto* state = window.findChild<QLabel*>(QStringLiteral("LibraryState"));
    QVERIFY(state);
    QCOMPARE(state->isHidden(), said.isEmpty());
    const QString expected = said.contains(QLatin1String("%1")) ? said.arg(cut.SignsRead).arg(cut.SignsStored) : said;
    QVERIFY2(state->text().startsWith(expected), qPrintable(state->text()));
    QVERIFY(cut.SignsRead > 0 && cut.SignsRead < cut.SignsStored);
  }

  void CleanMarkFollowsSaveUndoAndRedo() {
    Edit(10);
    QVERIFY(Asks());
    Save("a.tsd");
    QVERIFY(!Asks());  // right after Save
    Edit(40);
    QVERIFY(Asks());
    Trigger(*w, w->UndoAction);  // back to the saved state
    QVERIFY(!Asks());
    Trigger(*w, w->UndoAction);  // before it
    QVERIFY(Asks());
    Trigger(*w, w->RedoAction);
    QVERIFY(!Asks());
    Trigger(*w, w->RedoAction);  // away from it
    QVERIFY(Asks());
    Save("b.svg", 5);  // an export is no save of the document
    QVERIFY(Asks());
    Save("b.tsd");
    QVERIFY(!Asks());
    // A change without an undo step counts too.
    e->MarkAllObjects();
    Trigger(*w, w->DeleteAction);
    QCOMPARE(e->GetObjectCount(), 0);
    QVERIFY(Asks());
  }

  void CloseRightAfterSaveDoesNotAsk() {
    Edit(10);
    Save("a.tsd");
    QVERIFY(w->close());
    QCOMPARE(w->Questions, 0);
  }

  // Answering Yes with an export keeps the window: the document itself was not saved.
  void YesWithAnExportKeepsTheWindow() {
    Edit(10);
    w->Answer = QMessageBox::Yes;
    w->SaveName = Path("only.svg");
    w->SaveFilter = 5;
    QVERIFY(!w->close());
    QVERIFY(QFile::exists(Path("only.svg")));
    QVERIFY(e->IsModified());
    w->SaveName = Path("only.tsd");
    w->SaveFilter = 1;
    QVERIFY(w->close());
  }

  void NewAndOpenStartClean() {
    Edit(10);
    Save("doc.tsd");
    Edit(40);
    w->Answer = QMessageBox::No;
    w->OpenName = Path("doc.tsd");
    w->OpenActionExecute();
    QVERIFY(!e->IsModified());
    QVERIFY(!e->CanUndo());
    Edit(40);
    w->NewActionExecute();
    QVERIFY(!e->IsModified());
    QCOMPARE(e->GetObjectCount(), 0);
  }

  // Opening a picture traces it into the open document: one undo step, and the document's own
  // history stays.
  void TracingIsOneUndoStepAndKeepsTheHistory() {
    QImage picture(40, 30, QImage::Format_RGB32);
    picture.fill(Qt::white);
    for (int y = 5; y < 20; ++y)
      for (int x = 5; x < 20; ++x) picture.setPixel(x, y, 0xff000000u);
    QVERIFY(picture.save(Path("square.png")));
    TTracingDialog tracing(*e, w.get());
    tracing.SetZoomPercent = [this](int percent) { w->SetZoomPercent(percent); };
    bool traced = false;
    w->OpenPicture = [&](const QString& file) {
      tracing.FileName = file;
      tracing.LoadPicture();
      tracing.Convert();
      QVERIFY(QTest::qWaitFor([&] { return !tracing.IsConverting(); }, 20000));
      tracing.Insert();
      traced = true;
    };
    Edit(10);
    Save("before.tsd");
    w->OpenName = Path("square.png");
    w->OpenActionExecute();
    QVERIFY(traced);
    QCOMPARE(w->Questions, 0);  // nothing to save before
    QCOMPARE(e->GetObjectCount(), 2);
    QVERIFY(Asks());
    Trigger(*w, w->UndoAction);  // the whole trace goes in one step
    QCOMPARE(e->GetObjectCount(), 1);
    QVERIFY(!e->IsModified());
    Trigger(*w, w->UndoAction);  // and the history from before the picture is still there
    QCOMPARE(e->GetObjectCount(), 0);
  }
};

QTEST_MAIN(FileCommandsTest)
#include "FileCommandsTest.moc"
