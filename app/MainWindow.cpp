// The main window: creation, layout, the engine host, hints, keys and closing.
#include "MainWindow.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFileInfo>
#include <QFontDatabase>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QSlider>
#include <QSplitter>
#include <QStatusBar>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

#include "AboutDialog.h"
#include "Autosave.h"
#include "DataFolder.h"
#include "LineWizard.h"
#include "OptionsDialog.h"
#include "ProgressDialog.h"
#include "ScaleDialog.h"
#include "TextDialog.h"
#include "Tools.h"
#include "Viewport.h"

// Builds the main window around one document engine and passes calls between the two. The
// constructor creates the engine, tools, controls and dialogs, then loads the sign library and the
// font list into them. From then on the engine calls back through the host methods to repaint or
// show progress, and the dialogs reach the window through the callbacks set in ConnectDialogs. An
// event filter turns the pointer entering a watched widget into status bar text. Closing goes
// through the unsaved-changes question, and the destructor takes things down in a fixed order:
// autosave, host link, engine.
QString TMainWindow::RestingStatusText() {
  return QStringLiteral("Tessaro - hieroglyphic inscriptions as vector graphics");
}

TMainWindow::TMainWindow(const QString& libraryFolder) {
  // The engine gets this window as its host before Viewport and ProgressDialog exist. Those
  // pointers have no initial value, so nothing that repaints or reports progress may run until
  // they are created.
  fEngine = std::make_unique<TDocument>(this);
  fTools = std::make_unique<TTools>(*this);
  setWindowTitle(QStringLiteral("Tessaro"));

  ZoomPercentModel = new QSlider(Qt::Horizontal);
  ZoomPercentModel->setRange(1, 1600);
  ZoomPercentModel->setSingleStep(1);
  // Percent, not a factor: the engine receives 10 / 100.0 = 0.1 near the end of the constructor.
  ZoomPercentModel->setValue(10);
  ZoomPercentModel->setFixedWidth(160);
  ZoomPercentModel->setToolTip(QStringLiteral("Zoom"));

  Viewport = new TViewport(this);
  InPlaceTextEdit = new QLineEdit(Viewport);
  InPlaceTextEdit->setPlaceholderText(QStringLiteral("Enter your text here ..."));
  QFont editFont = InPlaceTextEdit->font();
  editFont.setPointSize(12);
  InPlaceTextEdit->setFont(editFont);
  InPlaceTextEdit->resize(250, InPlaceTextEdit->sizeHint().height());
  InPlaceTextEdit->hide();
  connect(InPlaceTextEdit, &QLineEdit::textChanged, this, [this] { fTools->Text.TextChanged(); });
  connect(InPlaceTextEdit, &QLineEdit::returnPressed, this, [this] { fTools->Text.Finish(); });

  setAcceptDrops(true);
  CreateActions();

  SidePanel = new QWidget;
  SidePanel->setMinimumWidth(222);
  auto* panelLayout = new QVBoxLayout(SidePanel);
  panelLayout->setContentsMargins(0, 0, 0, 0);
  SideTabs = new QTabWidget;
  panelLayout->addWidget(SideTabs);
  SideTabs->addTab(CreateFormatTab(), QStringLiteral("Format"));
  auto* libraries = new QWidget;
  auto* libLayout = new QVBoxLayout(libraries);
  CategoryBox = new QComboBox;
  libLayout->addWidget(CategoryBox);
  libLayout->addStretch();
  SideTabs->addTab(libraries, QStringLiteral("Libraries"));
  SideTabs->setCurrentIndex(1);

  MainSplitter = new QSplitter(Qt::Horizontal);
  MainSplitter->setHandleWidth(9);
  MainSplitter->addWidget(Viewport->Area());
  MainSplitter->addWidget(SidePanel);
  MainSplitter->setStretchFactor(0, 1);
  MainSplitter->setStretchFactor(1, 0);
  MainSplitter->setCollapsible(0, false);
  connect(MainSplitter, &QSplitter::splitterMoved, this, [this] { SnapSidePanelWidth(); });
  setCentralWidget(MainSplitter);

  StatusX = new QLabel(QStringLiteral("X:"));
  StatusY = new QLabel(QStringLiteral("Y:"));
  StatusText = new QLabel(RestingStatusText());
  StatusX->setMinimumWidth(80);
  StatusY->setMinimumWidth(80);
  statusBar()->addWidget(StatusX);
  statusBar()->addWidget(StatusY);
  statusBar()->addWidget(StatusText, 1);
  LibraryState = new QLabel;
  LibraryState->setObjectName(QStringLiteral("LibraryState"));
  LibraryState->hide();
  statusBar()->addPermanentWidget(LibraryState);

  CreateToolBars();
  CreateNavigation();
  CreateMenus();
  CreateMenuBar();
  // The font controls start hidden and appear when the options dialog calls OnFontControls.
  for (QWidget* w : FontControls) w->hide();

  AboutDialog = new TAboutDialog(this);
  OptionsDialog = new TOptionsDialog(*fEngine, this);
  ProgressDialog = new TProgressDialog(this);
  LineWizardDialog = new TLineWizard(*fEngine, this);
  TextDialog = new TTextDialog(*this, this);
  ScaleDialog = new TScaleDialog(this);
  // Dereferences OptionsDialog and ScaleDialog, so both must have been created by now.
  ConnectDialogs();

  // Needs CategoryBox and LibraryState, which are filled or shown here.
  LoadDefaultLibrary(libraryFolder);
  FillFontList();
  fEngine->SetZoom(ZoomPercentModel->value() / 100.0);
  StartIdleUpdates();
  UpdateActions();
  resize(800, 600);
  // The three widths add up to the window's 800 pixels: 569 for the viewport, 9 for the handle,
  // 222 for the tool box.
  MainSplitter->setSizes({800 - 222 - 9, 222});
}

TMainWindow::~TMainWindow() {
  fAutosave.reset();  // it reads the engine until its last write is done
  // Cuts the link first, so that the engine cannot call back into a window that is being destroyed
  // while it goes away itself.
  fEngine->SetHost(nullptr);
  fEngine.reset();
}

void TMainWindow::ConnectDialogs() {
  OptionsDialog->OnFontControls = [this](bool visible) {
    for (QWidget* w : FontControls) w->setVisible(visible);
  };
  OptionsDialog->OnToggleToolBox = [this] { ToggleToolBox(); };
  OptionsDialog->OnGrid = [this](int spacing) { Viewport->SetGrid(spacing); };
  OptionsDialog->OnAutosave = [this](int seconds) {
    // Null until EnableAutosave runs. That method reads the interval from the options itself, so a
    // change made earlier is not lost.
    if (fAutosave) fAutosave->SetInterval(seconds);
  };
  ScaleDialog->OnRescale = [this](float v) { RescaleByValue(v); };
}

void TMainWindow::LoadDefaultLibrary(const QString& folder) {
  const QString path = FindDataFile(folder, QStringLiteral("Devozirozir.tsl"));
  // The panel would be empty or partial without a word: the status bar says why, until the end.
  if (path.isEmpty()) {
    ShowLibraryState(QStringLiteral("The sign library Devozirozir.tsl is missing: it is neither beside the program nor "
                                    "in ../share/tessaro, so there are no signs to insert."));
    return;
  }
  QString reason;
  ShowLibraryState(LibraryStateText(path, fLibrary.LoadFromFile(path, TInputKinds::RegularFiles, &reason), reason));
  CategoryBox->clear();
  for (std::int32_t i = 0; i < fLibrary.CategoryCount(); ++i) CategoryBox->addItem(fLibrary.CategoryName(i));
  if (CategoryBox->count() > 0) CategoryBox->setCurrentIndex(0);
}

// Has a label of its own because hints keep replacing StatusText; a library problem shown there
// would vanish at the next hover.
void TMainWindow::ShowLibraryState(const QString& text) {
  LibraryState->setText(text);
  LibraryState->setToolTip(text);
  LibraryState->setVisible(!text.isEmpty());
}

void TMainWindow::FillFontList() {
  QStringList families = QFontDatabase::families();
  families.sort(Qt::CaseInsensitive);
  QStringList unique;
  // Sorting without regard to case puts names that differ only in case side by side, so comparing
  // with the last name kept is enough. Of "Arial" and "arial" one remains.
  for (const QString& f : families)
    if (unique.isEmpty() || unique.last().compare(f, Qt::CaseInsensitive) != 0) unique.append(f);
  // The box names the font new texts get, which need not be an installed family.
  const QString current = fEngine->InsertObject->Font.Name;
  if (!unique.contains(current)) unique.prepend(current);
  // Signals are off while the box is filled, so that adding names and selecting the current one do
  // not pass for a choice by the user.
  FontFamilyBox->blockSignals(true);
  FontFamilyBox->addItems(unique);
  FontFamilyBox->setCurrentIndex(unique.indexOf(current));
  FontFamilyBox->blockSignals(false);
}

void TMainWindow::RepaintViewport() { Viewport->update(); }
TCanvas* TMainWindow::ViewportCanvas() { return fCanvas; }
void TMainWindow::ShowProgress(int position, int maximum) { ProgressDialog->ShowProgress(position, maximum); }
void TMainWindow::HideProgress() { ProgressDialog->HideProgress(); }
void TMainWindow::ShowProgressText(const QString& text) { ProgressDialog->ShowProgressText(text); }
void TMainWindow::ProcessEvents() { QCoreApplication::processEvents(); }

void TMainWindow::SnapSidePanelWidth() {
  const int width = SidePanel->width();
  // Rounds to the nearest multiple of 105: a width of 300 gives 2.86, so 3 columns and 315 pixels.
  const int snapped = width > 222 ? 105 * RoundToInt(width / 105.0) : 222;
  if (snapped == width) return;
  const int total = MainSplitter->width() - MainSplitter->handleWidth();
  // The lower bound of 1 keeps the viewport's share positive when the window is narrower than the
  // snapped tool box.
  MainSplitter->setSizes({std::max(total - snapped, 1), snapped});
}

void TMainWindow::ToggleToolBox() {
  // isHidden tells whether the panel itself was hidden, so the answer holds even while the whole
  // window is not on screen.
  const bool show = SidePanel->isHidden();
  SidePanel->setVisible(show);
  if (show) MainSplitter->setSizes({MainSplitter->width() - 222 - MainSplitter->handleWidth(), 222});
  OptionsDialog->ShowToolBoxBox->setChecked(!SidePanel->isHidden());
}

void TMainWindow::keyPressEvent(QKeyEvent* event) {
  QMainWindow::keyPressEvent(event);
  // The base class handles the key first; the check box then follows whatever state the panel
  // ended up in.
  OptionsDialog->ShowToolBoxBox->setChecked(!SidePanel->isHidden());
}

void TMainWindow::resizeEvent(QResizeEvent* event) {
  QMainWindow::resizeEvent(event);
  // The tool box keeps its width; the viewport takes what the window gains or loses.
  if (!SidePanel->isHidden()) MainSplitter->setSizes({MainSplitter->width() - 222 - MainSplitter->handleWidth(), 222});
}

void TMainWindow::WatchHint(QWidget* widget, QAction* action) {
  if (!widget) return;
  // Stored as a plain QObject pointer, the type eventFilter reads back before casting it to
  // QAction. With a null action the widget shows no hint.
  widget->setProperty("hintAction", QVariant::fromValue(static_cast<QObject*>(action)));
  widget->installEventFilter(this);
}

void TMainWindow::WatchZoomHint(QWidget* widget) {
  widget->setProperty("zoomHint", true);
  widget->installEventFilter(this);
}

bool TMainWindow::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::Enter) {
    if (watched->property("zoomHint").toBool()) {
      // The 'g' format drops trailing zeros: a zoom of 0.5 reads "Zoom = 50 %".
      ShowStatus(QStringLiteral("Zoom = %1 %").arg(QString::number(fEngine->GetZoom() * 100, 'g', 15)));
    } else if (auto* action = qobject_cast<QAction*>(watched->property("hintAction").value<QObject*>())) {
      ShowStatus(action->property("hint").toString());
    }
  } else if (event->type() == QEvent::Leave) {
    // Leaving a watched widget restores the resting text and clears the tooltip, whatever message
    // stood there before.
    if (watched->property("zoomHint").toBool() || watched->property("hintAction").value<QObject*>())
      ShowStatus(RestingStatusText());
  }
  // The event is passed on, so watching a widget does not change how it behaves.
  return QMainWindow::eventFilter(watched, event);
}

void TMainWindow::closeEvent(QCloseEvent* event) {
  // Ignored until the question is answered: a save that fails must not close the window.
  event->ignore();
  // Once closing has been agreed, fClosing lets a further close event through without asking
  // again. Stop leaves it false, so the next attempt asks anew.
  if (fClosing || QuerySave() != TAnswer::Stop) {
    fClosing = true;
    // Saved or discarded: either way the copy is no longer needed.
    if (fAutosave) fAutosave->RemoveCopy();
    event->accept();
  } else {
    event->ignore();
  }
}

void TMainWindow::SetCaption(const QString& fileName) {
  // Shows the file name without its folder: "/a/b/x.tsd" becomes "Tessaro - x.tsd".
  setWindowTitle(fileName.isEmpty() ? QStringLiteral("Tessaro")
                                    : QStringLiteral("Tessaro - ") + QFileInfo(fileName).fileName());
}

void TMainWindow::ViewChanged() {
  // This only schedules a paint, which runs after control returns to the event loop; by then the
  // regions below have been rebuilt.
  RepaintViewport();
  fEngine->CreateRegions();
  Viewport->DrawingChanged();
}
