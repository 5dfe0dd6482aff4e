// The recent documents on the Open button's drop-down: which files enter the list and in what
// order, that it outlives the window, and that choosing one goes the way of Open.
#include <QDir>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>
#include <QToolBar>
#include <QToolButton>
#include <QtTest>

#include "TestWindow.h"

class RecentFilesTest : public QObject {
  Q_OBJECT

  QTemporaryDir dir;
  QString Path(const QString& name) const { return dir.filePath(name); }
  QString Settings() const { return Path(QStringLiteral("settings/Tessaro.conf")); }

  // A window that keeps its list in the test's settings file, as the program does in the user's.
  std::unique_ptr<TTestMainWindow> NewWindow() {
    auto w = std::make_unique<TTestMainWindow>();
    w->EnableRecentFiles(Settings());
    w->Answer = QMessageBox::No;
    return w;
  }
  // A document of one group.
  void MakeDocument(const QString& name) {
    QFile::remove(Path(name));
    QVERIFY(QFile::copy(QStringLiteral(TESSARO_TEST_DATA "/two_vertex.tsd"), Path(name)));
  }
  // The menu as the user sees it when the arrow is pressed.
  static QList<QAction*> Items(TMainWindow& w) {
    emit w.RecentMenu->aboutToShow();
    return w.RecentMenu->actions();
  }
  static QStringList Listed(TMainWindow& w) {
    QStringList files;
    for (QAction* a : Items(w))
      if (!a->data().toString().isEmpty()) files << a->data().toString();
    return files;
  }
  static QAction* ItemFor(const QList<QAction*>& items, const QString& file) {
    for (QAction* a : items)
      if (a->data().toString() == file) return a;
    return nullptr;
  }

 private slots:
  void initTestCase() {
    // Recovery copies live under the test's own folder.
    qputenv("XDG_DATA_HOME", dir.filePath(QStringLiteral("data")).toUtf8());
  }
  void init() {
    QVERIFY(dir.isValid());
    QFile::remove(Settings());
  }

  // Most recent first, each file once however it was named, at most ten.
  void ListKeepsTheLastTenOnceEach() {
    TRecentFiles recent;
    recent.Store(Settings());
    QStringList made;
    for (int i = 0; i < 12; ++i) {
      made << Path(QStringLiteral("d%1.tsd").arg(i));
      MakeDocument(QStringLiteral("d%1.tsd").arg(i));
      recent.Add(made.last());
    }
    QCOMPARE(recent.Files().size(), TRecentFiles::Capacity);
    QCOMPARE(recent.Files().first(), made[11]);
    QCOMPARE(recent.Files().last(), made[2]);
    // The same file through a link and through a roundabout relative name moves up, not in twice.
    QVERIFY(QFile::link(made[5], Path(QStringLiteral("link.tsd"))));
    recent.Add(Path(QStringLiteral("link.tsd")));
    QVERIFY(QDir::setCurrent(dir.path()));
    recent.Add(QStringLiteral("settings/../d7.tsd"));
    QStringList expected = {made[7], made[5], made[11], made[10], made[9], made[8], made[6], made[4], made[3], made[2]};
    QCOMPARE(recent.Files(), expected);
    // Another reader of the settings file, as another editor or a later run, sees the same.
    TRecentFiles other;
    other.Store(Settings());
    QCOMPARE(other.Files(), expected);
    other.Remove(made[11]);
    expected.removeOne(made[11]);
    QCOMPARE(recent.Files(), expected);
  }

  // Documents opened or saved enter the list and outlive the window; exports, pictures and files
  // that are no document do not.
  void OpenedAndSavedDocumentsOutliveTheWindow() {
    MakeDocument(QStringLiteral("opened.tsd"));
    QFile foreign(Path(QStringLiteral("foreign.tsd")));
    QVERIFY(foreign.open(QIODevice::WriteOnly));
    foreign.write(QByteArray(400, 'x'));
    foreign.close();
    {
      auto w = NewWindow();
      w->OpenDocument(Path(QStringLiteral("opened.tsd")));
      w->OpenDocument(Path(QStringLiteral("foreign.tsd")));
      QCOMPARE(w->Messages.size(), 1);  // not a document
      w->SaveName = Path(QStringLiteral("export.svg"));
      QVERIFY(w->SaveActionExecute());
      QVERIFY(QFile::exists(Path(QStringLiteral("export.svg"))));
      w->SaveName = Path(QStringLiteral("saved.tsd"));
      QVERIFY(w->SaveActionExecute());
    }
    auto w = NewWindow();
    QCOMPARE(Listed(*w), (QStringList{Path(QStringLiteral("saved.tsd")), Path(QStringLiteral("opened.tsd"))}));
    // The Open button keeps its command and gains the list as its drop-down.
    QToolButton* open = nullptr;
    for (QToolBar* bar : w->findChildren<QToolBar*>())
      if (!open) open = qobject_cast<QToolButton*>(bar->widgetForAction(w->OpenAction));
    QVERIFY(open);
    QCOMPARE(open->menu(), w->RecentMenu);
    QCOMPARE(open->popupMode(), QToolButton::MenuButtonPopup);
    QCOMPARE(open->defaultAction(), w->OpenAction);
  }

  // Choosing a recent document is Open without the dialog, the unsaved-changes question
  // included: Cancel keeps the drawing, and Yes saves it and stops there, as Open does.
  void ChoosingAsksAboutUnsavedChangesFirst_data() {
    QTest::addColumn<int>("answer");
    QTest::addColumn<QString>("document");  // the window's document afterwards, empty for the drawing
    QTest::addColumn<int>("groups");
    QTest::addColumn<QStringList>("listed");
    QTest::newRow("cancel") << int(QMessageBox::Cancel) << QString() << 2 << QStringList{"chosen.tsd"};
    QTest::newRow("discard") << int(QMessageBox::No) << "chosen.tsd" << 1 << QStringList{"chosen.tsd"};
    QTest::newRow("save") << int(QMessageBox::Yes) << "before.tsd" << 2 << QStringList{"before.tsd", "chosen.tsd"};
  }
  void ChoosingAsksAboutUnsavedChangesFirst() {
    QFETCH(int, answer);
    QFETCH(QString, document);
    QFETCH(int, groups);
    QFETCH(QStringList, listed);
    MakeDocument(QStringLiteral("chosen.tsd"));
    QFile::remove(Path(QStringLiteral("before.tsd")));
    auto w = NewWindow();
    w->RecentFiles().Add(Path(QStringLiteral("chosen.tsd")));
    AddSquare(w->Engine(), 100, 100, 30);
    AddSquare(w->Engine(), 200, 100, 30);
    w->Engine().SetChanged();
    w->Answer = static_cast<QMessageBox::StandardButton>(answer);
    w->SaveName = Path(QStringLiteral("before.tsd"));
    QAction* item = ItemFor(Items(*w), Path(QStringLiteral("chosen.tsd")));
    QVERIFY(item && item->isEnabled());
    item->trigger();
    QCOMPARE(w->Questions, 1);
    QCOMPARE(w->DocumentPath(), document.isEmpty() ? QString() : Path(document));
    QCOMPARE(w->windowTitle(),
             document.isEmpty() ? QStringLiteral("Tessaro") : QStringLiteral("Tessaro - ") + document);
    QCOMPARE(w->Engine().GetObjectCount(), groups);
    QStringList expected;
    for (const QString& name : listed) expected << Path(name);
    QCOMPARE(w->RecentFiles().Files(), expected);
    QVERIFY(w->Messages.isEmpty());
  }

  // A file that is gone is shown but cannot be chosen; one that goes after the menu was shown is
  // taken off the list with a word, and the open drawing stays without a question.
  void MissingFilesAreDisabledAndDroppedWhenChosen() {
    MakeDocument(QStringLiteral("kept.tsd"));
    MakeDocument(QStringLiteral("gone.tsd"));
    MakeDocument(QStringLiteral("going.tsd"));
    auto w = NewWindow();
    for (const char* name : {"kept.tsd", "gone.tsd", "going.tsd"}) w->RecentFiles().Add(Path(QLatin1String(name)));
    QVERIFY(QFile::remove(Path(QStringLiteral("gone.tsd"))));
    const QList<QAction*> items = Items(*w);
    QAction* gone = ItemFor(items, Path(QStringLiteral("gone.tsd")));
    QAction* going = ItemFor(items, Path(QStringLiteral("going.tsd")));
    QAction* kept = ItemFor(items, Path(QStringLiteral("kept.tsd")));
    QVERIFY(gone && going && kept);
    QVERIFY(!gone->isEnabled());
    QVERIFY(going->isEnabled());
    QVERIFY(kept->isEnabled());
    AddSquare(w->Engine(), 100, 100, 30);
    w->Engine().SetChanged();
    QVERIFY(QFile::remove(Path(QStringLiteral("going.tsd"))));
    going->trigger();
    QCOMPARE(w->Questions, 0);
    QCOMPARE(w->Messages.size(), 1);
    QVERIFY(w->Messages.first().contains(QStringLiteral("going.tsd")));
    QCOMPARE(w->RecentFiles().Files(),
             (QStringList{Path(QStringLiteral("gone.tsd")), Path(QStringLiteral("kept.tsd"))}));
    QCOMPARE(w->Engine().GetObjectCount(), 1);
  }

  // A recovery copy is the editor's file, never a document of the list: recovering one lists
  // nothing, and a copy already in the settings (from an editor before this rule) is dropped.
  void RecoveryCopiesAreNeverListed() {
    MakeDocument(QStringLiteral("plate.tsd"));
    QDir().mkpath(TAutosave::Directory());
    const QString base = TAutosave::Directory() + QStringLiteral("/gone");
    QVERIFY(QFile::copy(Path(QStringLiteral("plate.tsd")), base + QStringLiteral(".tsd")));
    QFile record(base + QStringLiteral(".record"));
    QVERIFY(record.open(QIODevice::WriteOnly));
    record.write(
        ("original\t" + Path(QStringLiteral("plate.tsd")) + "\ntime\t2026-12-01T10:00:00.000Z\npid\t1\n").toUtf8());
    record.close();
    {
      QSettings stored(Settings(), QSettings::IniFormat);
      stored.setValue(QStringLiteral("RecentFiles/Documents"),
                      QStringList{base + QStringLiteral(".tsd"), Path(QStringLiteral("plate.tsd"))});
    }
    auto w = NewWindow();
    QCOMPARE(Listed(*w), QStringList{Path(QStringLiteral("plate.tsd"))});
    w->RecentFiles().Clear();
    w->EnableAutosave();
    w->RecoveryAnswer = TMainWindow::TRecoveryAnswer::Recover;
    w->OfferRecovery();
    QCOMPARE(w->RecoveryOffers, QStringList{Path(QStringLiteral("plate.tsd"))});
    QCOMPARE(w->DocumentPath(), Path(QStringLiteral("plate.tsd")));
    QVERIFY(Listed(*w).isEmpty());
    // Saved under its own name, it is listed under that name.
    w->SaveName = Path(QStringLiteral("plate.tsd"));
    QVERIFY(w->SaveActionExecute());
    QCOMPARE(Listed(*w), QStringList{Path(QStringLiteral("plate.tsd"))});
  }

  // "Clear list" empties it for good; an empty list says so and offers nothing to choose.
  void ClearListEmptiesIt() {
    MakeDocument(QStringLiteral("a.tsd"));
    {
      auto w = NewWindow();
      w->RecentFiles().Add(Path(QStringLiteral("a.tsd")));
      Items(*w);
      QAction* clear = FindItem(w->RecentMenu, QStringLiteral("Clear list"));
      QVERIFY(clear && clear->isEnabled());
      clear->trigger();
    }
    auto w = NewWindow();
    QVERIFY(Listed(*w).isEmpty());
    QAction* none = FindItem(w->RecentMenu, QStringLiteral("No recent documents"));
    QVERIFY(none && !none->isEnabled());
    QVERIFY(!FindItem(w->RecentMenu, QStringLiteral("Clear list"))->isEnabled());
  }
};

QTEST_MAIN(RecentFilesTest)
#include "RecentFilesTest.moc"
