// The recovery folder against what may lie in it: each layout is built in a data folder of its
// own, the real window starts on it, offers what it offers and writes a copy, and afterwards
// nothing outside the folder has changed, nothing hung, and the user was told what happened.
#include <sys/stat.h>
#include <unistd.h>

#include <QCryptographicHash>
#include <QDirIterator>
#include <QLabel>
#include <QTemporaryDir>
#include <QtTest>
#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <thread>

#include "FileWrite.h"
#include "TestWindow.h"

namespace {
// Ends the test program when a case takes far longer than it ever should: a hang guard only.
class TDeadline {
 public:
  explicit TDeadline(const char* what, int seconds = 90) {
    fThread = std::thread([this, what, seconds] {
      std::unique_lock<std::mutex> lock(fMutex);
      if (!fDone.wait_for(lock, std::chrono::seconds(seconds), [this] { return fFinished; })) {
        std::fprintf(stderr, "FAIL: %s did not finish within %d s: it hangs\n", what, seconds);
        std::_Exit(1);
      }
    });
  }
  ~TDeadline() {
    {
      std::lock_guard<std::mutex> lock(fMutex);
      fFinished = true;
    }
    fDone.notify_all();
    fThread.join();
  }

 private:
  std::mutex fMutex;
  std::condition_variable fDone;
  bool fFinished = false;
  std::thread fThread;
};

// Everything under a folder, links not followed: each name with its kind and its contents' hash.
QMap<QString, QByteArray> Snapshot(const QString& root) {
  QMap<QString, QByteArray> found;
  QDirIterator it(root, QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot,
                  QDirIterator::Subdirectories);
  while (it.hasNext()) {
    const QString path = it.next();
    struct stat info {};
    if (::lstat(QFile::encodeName(path).constData(), &info) != 0) continue;
    QByteArray what;
    if (S_ISLNK(info.st_mode)) {
      what = "link to " + QFile::encodeName(QFileInfo(path).symLinkTarget());
    } else if (S_ISREG(info.st_mode)) {
      QFile f(path);
      f.open(QIODevice::ReadOnly);
      what = "file " + QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256).toHex();
    } else {
      what = "kind " + QByteArray::number(info.st_mode & S_IFMT, 8);
    }
    found.insert(QDir(root).relativeFilePath(path), what + " mode " + QByteArray::number(info.st_mode & 07777, 8));
  }
  return found;
}

void Write(const QString& path, const QByteArray& bytes) {
  QFile f(path);
  if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size()) qFatal("cannot write the fixture");
}

// The record of a copy written `minute` minutes after 2026-12-01 10:00 UTC.
QByteArray Record(const QString& original, int minute) {
  return QStringLiteral("original\t%1\ntime\t2026-12-01T%2:%3:00.000Z\npid\t1\n")
      .arg(original)
      .arg(10 + minute / 60, 2, 10, QLatin1Char('0'))
      .arg(minute % 60, 2, 10, QLatin1Char('0'))
      .toUtf8();
}

void MakeFifo(const QString& path) {
  if (::mkfifo(QFile::encodeName(path).constData(), 0600) != 0) qFatal("cannot make a pipe");
}
void Link(const QString& target, const QString& link) {
  if (!QFile::link(target, link)) qFatal("cannot make a link");
}

enum TLayout {
  SymlinkedRecord,
  SymlinkedCopy,
  DirectoryCopy,
  FifoCopy,
  FifoLock,
  DevZeroRecord,
  FolderSymlinked,
  DataFolderSymlinked,
  FolderOpenToOthers,
  ReadOnlyFolder,
  ManyCopiesLater,
  ManyCopiesDiscarded,
  ManyCopiesOneRecovered,
};
}  // namespace

class RecoveryFolderTest : public QObject {
  Q_OBJECT

  QByteArray fDocument;  // a drawing of two squares, as a recovery copy holds it

 private slots:
  void initTestCase() {
    // The folder's name as the editor has it: ~/.local/share/Tessaro/autosave.
    QCoreApplication::setApplicationName(QStringLiteral("Tessaro"));
    qunsetenv("TESSARO_AUTOSAVE_SECONDS");
    QTemporaryDir scratch;
    qputenv("XDG_DATA_HOME", scratch.path().toUtf8());
    TTestMainWindow w;
    AddSquare(w.Engine(), 10, 10, 20);
    AddSquare(w.Engine(), 60, 10, 20);
    TMemoryStream s;
    w.Engine().SaveToStream(s);
    fDocument = QByteArray(reinterpret_cast<const char*>(s.Data()), static_cast<qsizetype>(s.Size()));
  }

  void LayoutsOfTheFolder_data() {
    QTest::addColumn<int>("layout");
    QTest::addColumn<int>("offered");   // copies offered one by one
    QTest::addColumn<int>("listed");    // copies in the one list asked, 0 for none
    QTest::addColumn<QString>("told");  // in the status bar after the start
    // Copies (regular files, or links to them) in the folder at the end, the editor's own included:
    // next to what it left alone, autosave goes on; in a folder it refused, it writes nothing.
    QTest::addColumn<int>("copiesAfter");
    // Broken layouts: the copy is passed over, the folder said to hold something not its own.
    const QString passedOver = QStringLiteral("holds 1 item that Tessaro did not make");
    QTest::newRow("symlinked record") << int(SymlinkedRecord) << 0 << 0 << passedOver << 2;
    QTest::newRow("symlinked copy") << int(SymlinkedCopy) << 0 << 0 << passedOver << 2;
    QTest::newRow("directory copy") << int(DirectoryCopy) << 0 << 0 << passedOver << 1;
    QTest::newRow("FIFO copy") << int(FifoCopy) << 0 << 0 << passedOver << 1;
    QTest::newRow("FIFO lock") << int(FifoLock) << 0 << 0 << passedOver << 2;
    QTest::newRow("/dev/zero record") << int(DevZeroRecord) << 0 << 0 << passedOver << 2;
    QTest::newRow("folder symlinked elsewhere")
        << int(FolderSymlinked) << 0 << 0 << QStringLiteral("Autosave is off: the recovery folder is a symbolic link.")
        << 1;
    QTest::newRow("data folder symlinked elsewhere")
        << int(DataFolderSymlinked) << 0 << 0
        << QStringLiteral("Autosave is off: the recovery folder is a symbolic link.") << 1;
    QTest::newRow("folder open to others")
        << int(FolderOpenToOthers) << 0 << 0
        << QStringLiteral("Autosave is off: the recovery folder may be changed by other users.") << 1;
    // Offered, recovered, and left where it is: the folder may not be changed.
    QTest::newRow("read-only folder") << int(ReadOnlyFolder) << 1 << 0
                                      << QStringLiteral("Autosave is off: the recovery folder is read-only.") << 1;
    QTest::newRow("300 copies, later") << int(ManyCopiesLater) << 0 << 300 << QString() << 301;
    QTest::newRow("300 copies, discarded") << int(ManyCopiesDiscarded) << 0 << 300 << QString() << 1;
    // The one recovered becomes the editor's own copy, written again after the edit.
    QTest::newRow("300 copies, one recovered") << int(ManyCopiesOneRecovered) << 0 << 300 << QString() << 300;
  }

  void LayoutsOfTheFolder() {
    QFETCH(int, layout);
    QFETCH(int, offered);
    QFETCH(int, listed);
    QFETCH(QString, told);
    QFETCH(int, copiesAfter);
    const TDeadline deadline(QTest::currentDataTag());

    QTemporaryDir data, outside;
    qputenv("XDG_DATA_HOME", data.path().toUtf8());
    const QString folder = data.filePath(QStringLiteral("Tessaro/autosave"));
    QDir().mkpath(folder);
    ::chmod(QFile::encodeName(folder).constData(), 0700);
    // What a broken layout leads to: a document and a record-like file of the user's elsewhere.
    const QString victim = outside.filePath(QStringLiteral("victim.tsd"));
    const QString victimText = outside.filePath(QStringLiteral("notes.txt"));
    Write(victim, fDocument);
    Write(victimText, "original\t/somewhere/else.tsd\nthe user's own notes\n");
    const QString elsewhere = outside.filePath(QStringLiteral("elsewhere"));
    QDir().mkpath(elsewhere);
    const QString gone = folder + QStringLiteral("/gone");
    auto orphan = [&](const QString& base, int minute) {
      Write(base + QStringLiteral(".tsd"), fDocument);
      Write(base + QStringLiteral(".record"), Record(outside.filePath(QStringLiteral("plate.tsd")), minute));
    };

    switch (TLayout(layout)) {
      case SymlinkedRecord:
        Write(gone + QStringLiteral(".tsd"), fDocument);
        Link(victimText, gone + QStringLiteral(".record"));
        break;
      case SymlinkedCopy:
        Link(victim, gone + QStringLiteral(".tsd"));
        Write(gone + QStringLiteral(".record"), Record(victim, 0));
        break;
      case DirectoryCopy:
        QDir().mkdir(gone + QStringLiteral(".tsd"));
        Write(gone + QStringLiteral(".record"), Record(QString(), 0));
        break;
      case FifoCopy:
        MakeFifo(gone + QStringLiteral(".tsd"));
        Write(gone + QStringLiteral(".record"), Record(QString(), 0));
        break;
      case FifoLock:
        orphan(gone, 0);
        MakeFifo(gone + QStringLiteral(".lock"));
        break;
      case DevZeroRecord:
        Write(gone + QStringLiteral(".tsd"), fDocument);
        Link(QStringLiteral("/dev/zero"), gone + QStringLiteral(".record"));
        break;
      case FolderSymlinked:
        QDir(folder).removeRecursively();
        orphan(elsewhere + QStringLiteral("/gone"), 0);
        Link(elsewhere, folder);
        break;
      case DataFolderSymlinked:
        QDir(data.filePath(QStringLiteral("Tessaro"))).removeRecursively();
        QDir(elsewhere).mkpath(QStringLiteral("autosave"));
        ::chmod(QFile::encodeName(elsewhere + QStringLiteral("/autosave")).constData(), 0700);
        orphan(elsewhere + QStringLiteral("/autosave/gone"), 0);
        Link(elsewhere, data.filePath(QStringLiteral("Tessaro")));
        break;
      case FolderOpenToOthers:
        orphan(gone, 0);
        ::chmod(QFile::encodeName(folder).constData(), 0777);
        break;
      case ReadOnlyFolder:
        orphan(gone, 0);
        ::chmod(QFile::encodeName(folder).constData(), 0500);
        break;
      case ManyCopiesLater:
      case ManyCopiesDiscarded:
      case ManyCopiesOneRecovered:
        for (int i = 0; i < 300; ++i) orphan(folder + QStringLiteral("/gone%1").arg(i, 3, 10, QLatin1Char('0')), i);
        break;
    }
    const QMap<QString, QByteArray> outsideBefore = Snapshot(outside.path());
    const QMap<QString, QByteArray> folderBefore = Snapshot(folder);

    auto w = std::make_unique<TTestMainWindow>();
    w->show();
    w->EnableAutosave();
    w->RecoveryAnswer = TMainWindow::TRecoveryAnswer::Recover;
    if (layout == ManyCopiesDiscarded) w->RecoveryChoice = {TMainWindow::TRecoveryAnswer::Discard, -1};
    if (layout == ManyCopiesOneRecovered) w->RecoveryChoice = {TMainWindow::TRecoveryAnswer::Recover, 3};
    w->OfferRecovery();
    const QString status = w->StatusText->text();

    QCOMPARE(w->RecoveryOffers.size(), offered);
    QCOMPARE(w->RecoveryLists, listed ? QList<int>{listed} : QList<int>{});
    QVERIFY2(w->Messages.isEmpty(), qPrintable(w->Messages.join(u'\n')));
    if (told.isEmpty())
      QCOMPARE(status, TMainWindow::RestingStatusText());
    else
      QVERIFY2(status.contains(told), qPrintable(status));
    // What the status bar says fits it whole; the tooltip names the folder.
    QVERIFY(w->StatusText->fontMetrics().horizontalAdvance(status) <= w->StatusText->width());
    if (!told.isEmpty()) QVERIFY(!w->StatusText->toolTip().isEmpty());
    if (offered || layout == ManyCopiesOneRecovered) {
      QCOMPARE(w->Engine().GetObjectCount(), 2);
      QVERIFY(w->Engine().IsModified());
    }
    if (layout == ManyCopiesOneRecovered) {
      // Newest first: the fourth in the list is the copy written at minute 296.
      QCOMPARE(TAutosave::Orphans().size(), std::size_t(299));
      QVERIFY(!QFileInfo::exists(folder + QStringLiteral("/gone296.tsd")));
    }

    // The next autosave: nothing it writes may land outside the folder.
    w->Engine().UpdateUndoList();
    AddSquare(w->Engine(), 200, 10, 20);
    w->Autosave()->SaveNow();
    QVERIFY(w->Autosave()->Flush());
    if (layout == ReadOnlyFolder) QCOMPARE(Snapshot(folder), folderBefore);
    const int copiesNow = int(QDir(folder).entryList({QStringLiteral("*.tsd")}, QDir::Files).size());
    QCOMPARE(copiesNow, copiesAfter);
    w->Answer = QMessageBox::No;
    w.reset();

    QCOMPARE(Snapshot(outside.path()), outsideBefore);
    ::chmod(QFile::encodeName(folder).constData(), 0700);
  }

  void ARecoveryCopyThatBecameAFolderIsReported() {
    // Listed as a file, replaced by a folder before Recover: reported, the editor goes on.
    QTemporaryDir data;
    qputenv("XDG_DATA_HOME", data.path().toUtf8());
    TTestMainWindow w;
    w.EnableAutosave();
    TRecoveryCopy copy;
    copy.Id = QStringLiteral("gone");
    copy.DocumentFile = TAutosave::Directory() + QStringLiteral("/gone.tsd");
    QVERIFY(QDir().mkdir(copy.DocumentFile));
    w.RecoverDocument(copy);
    QCOMPARE(w.Messages.size(), 1);
    QVERIFY2(w.Messages.first().contains(QStringLiteral("it is a folder")), qPrintable(w.Messages.first()));
    QCOMPARE(w.Engine().GetObjectCount(), 0);
    QVERIFY(QFileInfo(copy.DocumentFile).isDir());
  }

  void AFailedAutosaveIsShownWholeInTheStatusBar() {
    // A data folder with a long path, and a link planted at the editor's own copy.
    QTemporaryDir data, outside;
    const QString deep = data.filePath(QStringLiteral("a-folder-with-a-rather-long-name-for-the-test/").repeated(4));
    QVERIFY(QDir().mkpath(deep));
    qputenv("XDG_DATA_HOME", deep.toUtf8());
    const QString victim = outside.filePath(QStringLiteral("victim.tsd"));
    Write(victim, "the user's document");
    auto w = std::make_unique<TTestMainWindow>();
    w->show();
    QVERIFY(QTest::qWaitForWindowExposed(w.get()));
    QCOMPARE(w->width(), 800);
    w->EnableAutosave();
    Link(victim, TAutosave::Directory() + u'/' + w->Autosave()->Id() + QStringLiteral(".tsd"));
    w->Engine().UpdateUndoList();
    AddSquare(w->Engine(), 10, 10, 20);
    QVERIFY(w->Autosave()->SaveNow());
    QVERIFY(!w->Autosave()->Flush());
    const QString status = w->StatusText->text();
    QVERIFY2(status.startsWith(QStringLiteral("Autosave failed: ")) && status.contains(QStringLiteral("symbolic link")),
             qPrintable(status));
    QVERIFY2(w->StatusText->fontMetrics().horizontalAdvance(status) <= w->StatusText->width(), qPrintable(status));
    QVERIFY(w->StatusText->toolTip().contains(TAutosave::Directory()));
    QFile f(victim);
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.readAll(), QByteArray("the user's document"));
    w->Answer = QMessageBox::No;
  }

  void SpecialFilesAreNotOpenedAsDocuments_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("throughRecentFiles");
    QTest::addColumn<QString>("told");
    QTest::newRow("FIFO on the command line")
        << QStringLiteral("pipe.tsd") << false << QStringLiteral("pipe.tsd is not a regular file (it is a named pipe)");
    QTest::newRow("FIFO in Recent files")
        << QStringLiteral("pipe.tsd") << true << QStringLiteral("pipe.tsd is not a regular file (it is a named pipe)");
    QTest::newRow("FIFO as a picture") << QStringLiteral("pipe.png") << false
                                       << QStringLiteral("pipe.png is not a regular file (it is a named pipe)");
    QTest::newRow("folder") << QStringLiteral("folder.tsd") << true
                            << QStringLiteral("folder.tsd is not a regular file (it is a folder)");
    QTest::newRow("link to /dev/zero") << QStringLiteral("zero.tsd") << false
                                       << QStringLiteral("zero.tsd is not a regular file (it is a device)");
  }

  void SpecialFilesAreNotOpenedAsDocuments() {
    QFETCH(QString, name);
    QFETCH(bool, throughRecentFiles);
    QFETCH(QString, told);
    const TDeadline deadline(QTest::currentDataTag());
    QTemporaryDir docs;
    MakeFifo(docs.filePath(QStringLiteral("pipe.tsd")));
    MakeFifo(docs.filePath(QStringLiteral("pipe.png")));
    QDir().mkdir(docs.filePath(QStringLiteral("folder.tsd")));
    Link(QStringLiteral("/dev/zero"), docs.filePath(QStringLiteral("zero.tsd")));
    TTestMainWindow w;
    AddSquare(w.Engine(), 10, 10, 20);
    const QString path = docs.filePath(name);
    if (throughRecentFiles)
      w.OpenRecentFile(path);
    else
      w.OpenDocument(path);
    QCOMPARE(w.Messages.size(), 1);
    QVERIFY2(w.Messages.first().contains(told), qPrintable(w.Messages.first()));
    QCOMPARE(w.Engine().GetObjectCount(), 1);  // the open drawing stays
  }
};

QTEST_MAIN(RecoveryFolderTest)
#include "RecoveryFolderTest.moc"
