// The menu bar and File > Export...: every command of the window is in a menu with its
// shortcut, an export writes the type typed or chosen, judged by the format's real reader, and
// leaves the document's name, saved state, recent list and recovery copy alone; the picture
// dialogs start with all pictures.
#include <QFileDialog>
#include <QMenuBar>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include "Autosave.h"
#include "FileDialogs.h"
#include "TestWindow.h"

namespace {
// A window whose export dialog answers with a name and a type (an index of ExportFilters()).
class TExportWindow : public TTestMainWindow {
 public:
  QString ExportName;
  int ExportFilter = 0;
  int ExportDialogs = 0;
  bool ExecExportDialog(QString& fileName, int& filterIndex) override {
    ++ExportDialogs;
    fileName = ExportName;
    filterIndex = ExportFilter;
    return !ExportName.isEmpty();
  }
};

QByteArray Stream(TDocument& e) {
  TMemoryStream s;
  e.SaveToStream(s);
  return QByteArray(reinterpret_cast<const char*>(s.Data()), static_cast<qsizetype>(s.Size()));
}

// Runs a reader; a reader that is not installed fails the test rather than skipping it.
QByteArray Run(const QString& program, const QStringList& args, int* exitCode) {
  if (QStandardPaths::findExecutable(program).isEmpty()) {
    qWarning("the reader %s is not installed (scripts/deps installs it)", qPrintable(program));
    *exitCode = -2;
    return {};
  }
  QProcess p;
  p.setProcessChannelMode(QProcess::MergedChannels);
  p.start(program, args);
  if (!p.waitForFinished(120000)) {
    p.kill();
    *exitCode = -3;
    return {};
  }
  *exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
  return p.readAll();
}

// The format's own reader accepts the file as that format; empty when it does, else why not.
QString Judge(const QString& file, const QString& type) {
  int code = 0;
  QByteArray out;
  const QString converted = file + QStringLiteral(".judged.svg"), picture = file + QStringLiteral(".judged.png");
  if (type == QLatin1String("svg")) {
    out = Run(QStringLiteral("rsvg-convert"), {QStringLiteral("-o"), picture, file}, &code);
  } else if (type == QLatin1String("eps")) {
    out = Run(QStringLiteral("gs"),
              {QStringLiteral("-q"), QStringLiteral("-dSAFER"), QStringLiteral("-dBATCH"), QStringLiteral("-dNOPAUSE"),
               QStringLiteral("-dEPSCrop"), QStringLiteral("-sDEVICE=png16m"),
               QStringLiteral("-sOutputFile=") + picture, file},
              &code);
    if (code == 0 && out.contains("Error")) code = 1;
  } else if (type == QLatin1String("pdf")) {
    out = Run(QStringLiteral("qpdf"), {QStringLiteral("--check"), file}, &code);
  } else if (type == QLatin1String("emf")) {
    out = Run(QStringLiteral("emf2svg-conv"), {QStringLiteral("-i"), file, QStringLiteral("-o"), converted}, &code);
  } else if (type == QLatin1String("wmf")) {
    out = Run(QStringLiteral("wmf2svg"), {QStringLiteral("-o"), converted, file}, &code);
  } else {
    // The picture's own format, whatever its name says.
    out = Run(QStringLiteral("identify"), {QStringLiteral("-format"), QStringLiteral("%m\n"), file}, &code);
    const QString format = QString::fromLatin1(out).section(QLatin1Char('\n'), 0, 0).trimmed();
    const QString expected = type == QLatin1String("tif")   ? QStringLiteral("TIFF")
                             : type == QLatin1String("jpg") ? QStringLiteral("JPEG")
                                                            : type.toUpper();
    if (code == 0 && !format.startsWith(expected)) return QStringLiteral("identify reads %1").arg(format);
  }
  if (code == 0) return QString();
  return QStringLiteral("exit %1: %2").arg(code).arg(QString::fromLocal8Bit(out.left(400)));
}

QString Plain(QString text) { return text.remove(QLatin1Char('&')); }

void CollectActions(const QMenu* menu, QList<const QAction*>& into) {
  for (const QAction* a : menu->actions()) {
    into.append(a);
    if (a->menu()) CollectActions(a->menu(), into);
  }
}
}  // namespace

class MenuExportTest : public QObject {
  Q_OBJECT

  QTemporaryDir dir;
  QTemporaryDir data;
  std::unique_ptr<TExportWindow> w;
  TDocument* e = nullptr;

  QString Path(const QString& name) const { return dir.filePath(name); }

 private slots:
  void initTestCase() {
    // The recovery copies of this test stay in a folder of its own.
    qputenv("XDG_DATA_HOME", data.path().toUtf8());
  }
  void init() {
    w = ShowTestWindow<TExportWindow>();
    e = &w->Engine();
  }
  void cleanup() {
    w->Answer = QMessageBox::No;
    w.reset();
  }

  // The bar has the six menus, and each command the window answers to is in one of them (the
  // menus opened once, as a user would), showing the shortcut the window answers it by.
  void MenuBarHoldsEveryCommandWithItsShortcut() {
    QStringList titles;
    QList<const QAction*> items;
    for (QAction* top : w->menuBar()->actions()) {
      QVERIFY(top->menu());
      titles << Plain(top->text());
      emit top->menu()->aboutToShow();
    }
    QCOMPARE(titles, (QStringList{"File", "Edit", "View", "Insert", "Tools", "Help"}));
    for (QAction* top : w->menuBar()->actions()) CollectActions(top->menu(), items);
    int commands = 0;
    for (QAction* a : w->actions()) {
      if (a->text().isEmpty()) continue;
      ++commands;
      QVERIFY2(items.contains(a), qPrintable(QStringLiteral("not in the menu bar: ") + a->text()));
    }
    QVERIFY(commands >= w->AllActions.size());
    // A shortcut that works without a menu item would be one the user cannot find.
    for (QAction* a : w->findChildren<QAction*>())
      if (!a->shortcut().isEmpty() && a->parent() == w.get())
        QVERIFY2(items.contains(a), qPrintable(a->shortcut().toString()));
    const struct {
      QAction* TMainWindow::*action;
      const char* keys;
    } shortcuts[] = {{&TMainWindow::UndoAction, "Ctrl+Z"},
                     {&TMainWindow::ExportAction, "Ctrl+E"},
                     {&TMainWindow::ToolBoxAction, "Ctrl+A"},
                     {&TMainWindow::DeleteAction, "Del"},
                     {&TMainWindow::ZoomFitAction, "Ctrl+0"}};
    for (const auto& s : shortcuts) QCOMPARE((w.get()->*s.action)->shortcut().toString(), QString::fromLatin1(s.keys));
    // The clipboard export is named for what it does.
    QCOMPARE(w->CopyAsPictureAction->text(), QStringLiteral("Copy as picture"));
  }

  // The menu item runs the same command as the tool button and the key.
  void MenuItemRunsTheCommand() {
    AddSquare(*e, 10, 10, 20);
    e->MarkAllObjects();
    QMenu* edit = w->menuBar()->actions().at(1)->menu();
    QAction* item = FindItem(edit, QStringLiteral("Delete"));
    QVERIFY(item);
    w->UpdateActions();
    item->trigger();
    QCOMPARE(e->GetObjectCount(), 0);
    QMenu* file = w->menuBar()->actions().at(0)->menu();
    QVERIFY(FindItem(file, QStringLiteral("Export...")));
    // The recent documents are there too, as on the Open button's drop-down.
    QVERIFY(QFile::copy(QStringLiteral(TESSARO_TEST_DATA "/two_vertex.tsd"), Path(QStringLiteral("recent.tsd"))));
    w->RecentFiles().Add(Path(QStringLiteral("recent.tsd")));
    QAction* recent = FindItem(file, QStringLiteral("Open &recent"));
    QVERIFY(recent && recent->menu());
    emit recent->menu()->aboutToShow();
    QStringList listed;
    for (QAction* a : recent->menu()->actions()) listed << a->data().toString();
    QVERIFY(listed.contains(Path(QStringLiteral("recent.tsd"))));
  }

  // By the typed extension, or by the chosen type when none is typed; every written file is
  // read back by the format's own reader.
  void ExportWritesTheTypeTypedOrChosen_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("chosen");
    QTest::addColumn<QString>("written");
    QTest::addColumn<QString>("type");
    const QStringList filters = ExportFilters();
    auto chosen = [&](const char* suffix) {
      for (const QString& f : filters)
        if (FilterSuffix(f) == QLatin1String(suffix)) return f;
      return QString();
    };
    for (const char* t : {"svg", "eps", "pdf", "emf", "wmf", "png", "tif", "jpg", "bmp", "gif"})
      QTest::newRow(qPrintable(QStringLiteral("chosen %1").arg(QLatin1String(t))))
          << "plate" << chosen(t) << QStringLiteral("plate.%1").arg(QLatin1String(t)) << QString::fromLatin1(t);
    QTest::newRow("typed svg, PNG chosen") << "plate.svg" << chosen("png") << "plate.svg"
                                           << "svg";
    QTest::newRow("typed PDF in capitals") << "plate.PDF" << chosen("svg") << "plate.PDF"
                                           << "pdf";
    QTest::newRow("typed tiff") << "plate.tiff" << chosen("svg") << "plate.tiff"
                                << "tiff";
    QTest::newRow("typed jpeg") << "plate.jpeg" << chosen("eps") << "plate.jpeg"
                                << "jpeg";
    QTest::newRow("typed wmf, EMF chosen") << "plate.wmf" << chosen("emf") << "plate.wmf"
                                           << "wmf";
  }
  void ExportWritesTheTypeTypedOrChosen() {
    QFETCH(QString, typed);
    QFETCH(QString, chosen);
    QFETCH(QString, written);
    QFETCH(QString, type);
    QVERIFY(!chosen.isEmpty());
    AddSquare(*e, 10, 10, 20);
    QTemporaryDir out;
    w->ExportName = out.filePath(typed);
    w->ExportFilter = static_cast<int>(ExportFilters().indexOf(chosen));
    Trigger(*w, w->ExportAction);
    QCOMPARE(w->ExportDialogs, 1);
    QCOMPARE(QDir(out.path()).entryList(QDir::Files), QStringList{written});
    const QString verdict = Judge(out.filePath(written), type);
    QVERIFY2(verdict.isEmpty(), qPrintable(verdict));
  }

  // An export leaves the document as it was: name and title, saved state, history, path for
  // Save, recent list and the path its recovery copy records.
  void ExportLeavesTheDocumentAlone_data() {
    QTest::addColumn<QString>("how");
    QTest::newRow("Export...") << "export";
    QTest::newRow("Save with an export type") << "save";
  }
  void ExportLeavesTheDocumentAlone() {
    QFETCH(QString, how);
    w->EnableRecentFiles(Path(QStringLiteral("settings.conf")));
    w->RecentFiles().Clear();
    w->EnableAutosave();
    AddSquare(*e, 10, 10, 20);
    w->SaveName = Path(QStringLiteral("plate.tsd"));
    QVERIFY(w->SaveActionExecute());
    e->UpdateUndoList();
    AddSquare(*e, 50, 10, 20);
    QVERIFY(w->Autosave()->SaveNow());
    QVERIFY(w->Autosave()->Flush());
    const QString title = w->windowTitle();
    const QByteArray document = Stream(*e);
    const QStringList recent = w->RecentFiles().Files();
    const std::size_t steps = e->UndoList.size();
    if (how == QLatin1String("export")) {
      w->ExportName = Path(QStringLiteral("plate.svg"));
      Trigger(*w, w->ExportAction);
    } else {
      w->SaveName = Path(QStringLiteral("plate.svg"));
      w->SaveFilter = 5;
      QVERIFY(w->SaveActionExecute());
    }
    QVERIFY(QFile::exists(Path(QStringLiteral("plate.svg"))));
    QCOMPARE(w->windowTitle(), title);
    QCOMPARE(w->DocumentPath(), Path(QStringLiteral("plate.tsd")));
    QVERIFY(e->IsModified());
    QVERIFY(Stream(*e) == document);
    QCOMPARE(e->UndoList.size(), steps);
    QCOMPARE(w->RecentFiles().Files(), recent);
    // The next recovery copy still belongs to the document, under its own path.
    e->SetChanged();
    QVERIFY(w->Autosave()->SaveNow());
    QVERIFY(w->Autosave()->Flush());
    QFile record(TAutosave::Directory() + u'/' + w->Autosave()->Id() + QStringLiteral(".record"));
    QVERIFY(record.open(QIODevice::ReadOnly));
    const QByteArray text = record.readAll();
    QVERIFY2(text.contains(Path(QStringLiteral("plate.tsd")).toUtf8()), text.constData());
    QVERIFY(!text.contains("plate.svg"));
  }

  void ExportOfAnUnknownTypeWritesNothing_data() {
    QTest::addColumn<QString>("typed");
    QTest::newRow("a document") << "plate.tsd";
    QTest::newRow("unknown") << "plate.drawing";
  }
  void ExportOfAnUnknownTypeWritesNothing() {
    QFETCH(QString, typed);
    AddSquare(*e, 10, 10, 20);
    QTemporaryDir out;
    w->ExportName = out.filePath(typed);
    Trigger(*w, w->ExportAction);
    QVERIFY(QDir(out.path()).entryList(QDir::Files).isEmpty());
    QCOMPARE(w->Messages.size(), 1);
    QVERIFY2(w->Messages[0].contains(QStringLiteral("Nothing was written")), qPrintable(w->Messages[0]));
  }

  void ExportOfAnEmptyDrawingSaysSo() {
    w->ExportName = Path(QStringLiteral("empty.svg"));
    Trigger(*w, w->ExportAction);
    QCOMPARE(w->ExportDialogs, 0);
    QCOMPARE(w->Messages.size(), 1);
  }

  // Load background starts with all pictures; Open starts with documents and all pictures, and
  // lists all pictures next. The first filter shows every picture type that can be traced.
  void PictureDialogsStartWithAllPictures_data() {
    QTest::addColumn<QStringList>("filters");
    QTest::addColumn<bool>("documents");
    QTest::newRow("Open") << OpenFilters() << true;
    QTest::newRow("Load background picture") << BackgroundFilters() << false;
  }
  void PictureDialogsStartWithAllPictures() {
    QFETCH(QStringList, filters);
    QFETCH(bool, documents);
    const QString first = filters.constFirst();
    QVERIFY(filters.contains(AllPicturesFilter()));
    QCOMPARE(filters.indexOf(AllPicturesFilter()), documents ? 1 : 0);
    QCOMPARE(first.contains(QStringLiteral("*.tsd")), documents);
    for (const QString& filter : {first, AllPicturesFilter()})
      for (const char* suffix : {"bmp", "png", "tif", "tiff", "jpg", "jpeg", "gif"})
        QVERIFY(filter.contains(QStringLiteral("*.%1 ").arg(QLatin1String(suffix))) ||
                filter.contains(QStringLiteral("*.%1)").arg(QLatin1String(suffix))));
    QFileDialog dialog;
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    UseFilters(dialog, filters);
    QCOMPARE(dialog.nameFilters(), filters);
    QCOMPARE(dialog.selectedNameFilter(), first);
  }

  // The long picture extensions of the list reach the tracing, as the short ones do.
  void OpenTracesEveryListedPictureType_data() {
    QTest::addColumn<QString>("name");
    for (const char* n : {"scan.tiff", "scan.jpeg", "scan.TIF", "scan.png"}) QTest::newRow(n) << QString::fromLatin1(n);
  }
  void OpenTracesEveryListedPictureType() {
    QFETCH(QString, name);
    QString traced;
    w->OpenPicture = [&traced](const QString& file) { traced = file; };
    QImage picture(8, 8, QImage::Format_RGB32);
    picture.fill(Qt::white);
    const QString file = Path(name);
    QVERIFY(picture.save(file, QFileInfo(name).suffix().toLower() == QLatin1String("jpeg")           ? "JPEG"
                               : QFileInfo(name).suffix().toLower().startsWith(QLatin1String("tif")) ? "TIFF"
                                                                                                     : "PNG"));
    w->OpenName = file;
    w->OpenActionExecute();
    QCOMPARE(traced, file);
    QVERIFY(w->Messages.isEmpty());
  }
};

QTEST_MAIN(MenuExportTest)
#include "MenuExportTest.moc"
