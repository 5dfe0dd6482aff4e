// Recovery copies on the real window: written only after changes, removed by Save and by a Close
// that discards, invisible to a second running editor, and recovered as a changed document.
#include <sys/resource.h>

#include <QDir>
#include <QFile>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QtTest>
#include <csignal>

#include "OptionsDialog.h"
#include "TestWindow.h"

class AutosaveTest : public QObject {
  Q_OBJECT

  QTemporaryDir data, docs;
  std::unique_ptr<TTestMainWindow> w;
  TDocument* e = nullptr;

  QString Doc(const char* name) const { return docs.filePath(QString::fromLatin1(name)); }
  QStringList Files() const {
    return QDir(TAutosave::Directory()).entryList({QStringLiteral("*.tsd"), QStringLiteral("*.record")}, QDir::Files);
  }
  void Edit(double x) {
    e->UpdateUndoList();
    AddSquare(*e, x, 10, 20);
  }
  QByteArray Bytes() {
    TMemoryStream s;
    e->SaveToStream(s);
    return QByteArray(reinterpret_cast<const char*>(s.Data()), static_cast<qsizetype>(s.Size()));
  }
  static QByteArray Read(const QString& file) {
    QFile f(file);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
  }
  // A copy left by an editor that is gone: its files without a lock anybody holds.
  static TRecoveryCopy Orphan(const QByteArray& document, const QString& original) {
    const QString id = QStringLiteral("gone");
    const QString base = TAutosave::Directory() + u'/' + id;
    QFile copy(base + QStringLiteral(".tsd")), record(base + QStringLiteral(".record"));
    copy.open(QIODevice::WriteOnly);
    copy.write(document);
    record.open(QIODevice::WriteOnly);
    record.write(("original\t" + original + "\ntime\t2026-12-01T10:00:00.000Z\npid\t1\n").toUtf8());
    TRecoveryCopy c;
    c.Id = id;
    c.DocumentFile = copy.fileName();
    c.OriginalPath = original;
    return c;
  }
  void NewWindow() {
    w = std::make_unique<TTestMainWindow>();
    w->show();
    w->EnableAutosave();
    e = &w->Engine();
  }

 private slots:
  void initTestCase() {
    // Copies go to the test's own folder, never the user's.
    qputenv("XDG_DATA_HOME", data.path().toUtf8());
    qunsetenv("TESSARO_AUTOSAVE_SECONDS");
  }
  void init() {
    QDir(TAutosave::Directory()).removeRecursively();
    NewWindow();
  }
  void cleanup() {
    w->Answer = QMessageBox::No;
    w.reset();
  }

  void CopiesFollowChangesAndGoWithSaveAndDiscard() {
    TAutosave& a = *w->Autosave();
    QVERIFY(!a.SaveNow());  // nothing changed
    Edit(10);
    QVERIFY(a.SaveNow());
    QVERIFY(a.Flush());
    const QString copy = TAutosave::Directory() + u'/' + a.Id() + QStringLiteral(".tsd");
    QCOMPARE(Read(copy), Bytes());
    QVERIFY(!a.SaveNow());  // the copy is up to date

    // A Save takes the copy away and is proposed the path next time.
    w->SaveName = Doc("plate.tsd");
    QVERIFY(w->SaveActionExecute());
    QVERIFY(Files().isEmpty());
    QCOMPARE(w->DocumentPath(), Doc("plate.tsd"));

    // The next copy records where the document lives; a Close that discards removes it.
    Edit(50);
    QVERIFY(a.SaveNow());
    QVERIFY(a.Flush());
    QVERIFY(
        Read(TAutosave::Directory() + u'/' + a.Id() + QStringLiteral(".record")).contains(Doc("plate.tsd").toUtf8()));
    w->Answer = QMessageBox::No;
    QVERIFY(w->close());
    QVERIFY(Files().isEmpty());
  }

  void SaveThatHitsTheSizeLimitKeepsTheOldFileAndTheChangedDocument() {
    Edit(10);
    w->SaveName = Doc("plate.tsd");
    QVERIFY(w->SaveActionExecute());
    const QByteArray old = Read(Doc("plate.tsd"));
    for (int i = 0; i < 200; ++i) Edit(40 + i);  // far beyond the limit below
    rlimit before{};
    QCOMPARE(getrlimit(RLIMIT_FSIZE, &before), 0);
    const rlimit small{16 * 1024, before.rlim_max};
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    QCOMPARE(setrlimit(RLIMIT_FSIZE, &small), 0);
    bool failed = false;
    try {
      w->SaveActionExecute();
    } catch (const std::exception&) {
      failed = true;  // the editor shows the message of what it raised
    }
    setrlimit(RLIMIT_FSIZE, &before);
    std::signal(SIGXFSZ, oldHandler);
    QVERIFY(failed);
    QCOMPARE(Read(Doc("plate.tsd")), old);
    QVERIFY(e->IsModified());
    QCOMPARE(e->GetObjectCount(), 201);
  }

  void IntervalComesFromOptionsUnlessTheEnvironmentSetsIt() {
    QCOMPARE(w->Autosave()->Interval(), 120);
    w->OptionsDialog->AutosaveIntervalBox->setValue(0);
    w->OptionsDialog->ApplyAndClose();
    QCOMPARE(w->Autosave()->Interval(), 0);
    qputenv("TESSARO_AUTOSAVE_SECONDS", "2");
    w->OptionsDialog->ApplyAndClose();
    QCOMPARE(w->Autosave()->Interval(), 2);
    qunsetenv("TESSARO_AUTOSAVE_SECONDS");
  }

  void ARunningEditorsCopiesAreNotOffered() {
    Edit(10);
    QVERIFY(w->Autosave()->SaveNow());
    QVERIFY(w->Autosave()->Flush());
    TTestMainWindow second;
    second.EnableAutosave();
    second.RecoveryAnswer = TMainWindow::TRecoveryAnswer::Discard;
    second.OfferRecovery();
    QVERIFY(second.RecoveryOffers.isEmpty());
    QCOMPARE(Files().size(), 2);
  }

  void RecoveredDocumentIsChangedKeepsItsPathAndItsCopyUntilSaved() {
    Edit(10);
    Edit(60);
    const QByteArray drawn = Bytes();
    w->Answer = QMessageBox::No;
    w.reset();
    Orphan(drawn, Doc("plate.tsd"));

    NewWindow();
    w->RecoveryAnswer = TMainWindow::TRecoveryAnswer::Recover;
    w->OfferRecovery();
    QCOMPARE(w->RecoveryOffers, QStringList{Doc("plate.tsd")});
    QCOMPARE(e->GetObjectCount(), 2);
    QVERIFY(e->IsModified());
    QVERIFY(w->windowTitle().contains(QStringLiteral("plate.tsd (recovered)")));
    QCOMPARE(w->DocumentPath(), Doc("plate.tsd"));
    // The copy is the editor's own now: a second crash would still leave it.
    QCOMPARE(Files().size(), 2);
    QVERIFY(TAutosave::Orphans().empty());

    w->SaveName = Doc("plate.tsd");
    QVERIFY(w->SaveActionExecute());
    QVERIFY(Files().isEmpty());
    QVERIFY(!e->IsModified());
  }

  void LaterKeepsTheCopyAndDiscardRemovesIt() {
    Orphan(QByteArray("not much"), QString());
    w->RecoveryAnswer = TMainWindow::TRecoveryAnswer::Later;
    w->OfferRecovery();
    QCOMPARE(w->RecoveryOffers.size(), 1);
    QCOMPARE(Files().size(), 2);
    w->RecoveryAnswer = TMainWindow::TRecoveryAnswer::Discard;
    w->OfferRecovery();
    QVERIFY(Files().isEmpty());
  }

  void DamagedCopyOpensWhatCouldBeReadAndSaysSo() {
    Edit(10);
    Edit(60);
    const QByteArray drawn = Bytes();
    Orphan(drawn.left(drawn.size() - 40), QString());
    w->RecoveryAnswer = TMainWindow::TRecoveryAnswer::Recover;
    w->OfferRecovery();
    QCOMPARE(e->GetObjectCount(), 2);
    QVERIFY(!w->Messages.isEmpty());
    QVERIFY(w->Messages.last().contains(QStringLiteral("damaged")));
    QVERIFY(e->IsModified());
  }
};

QTEST_MAIN(AutosaveTest)
#include "AutosaveTest.moc"
