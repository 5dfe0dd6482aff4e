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
#include "AppState.h"
#include "Autosave.h"
#include "DataFolder.h"
#include "LineWizard.h"
#include "OptionsDialog.h"
#include "ProgressDialog.h"
#include "ScaleDialog.h"
#include "TextDialog.h"
#include "Viewport.h"

namespace {
TMainWindow* gMainform = nullptr;
}

TMainWindow* Mainform() { return gMainform; }

QString TMainWindow::RestingStatusText() {
  return QStringLiteral("Tessaro - hieroglyphic inscriptions as vector graphics");
}

TMainWindow::TMainWindow(const QString& libraryFolder) {
  gMainform = this;
  ResetAppState();
  fEngine = std::make_unique<TDocument>(this);
  setWindowTitle(QStringLiteral("Tessaro"));

  TrackBar1 = new QSlider(Qt::Horizontal);
  TrackBar1->setRange(10, 1600);
  TrackBar1->setSingleStep(1);
  TrackBar1->setValue(10);
  TrackBar1->setFixedWidth(160);
  TrackBar1->setToolTip(QStringLiteral("Zoom"));

  Viewport = new TViewport(this);
  Edit1 = new QLineEdit(Viewport);
  Edit1->setPlaceholderText(QStringLiteral("Enter your text here ..."));
  QFont editFont = Edit1->font();
  editFont.setPointSize(12);
  Edit1->setFont(editFont);
  Edit1->resize(250, Edit1->sizeHint().height());
  Edit1->hide();
  connect(Edit1, &QLineEdit::textChanged, this, [this] { Edit1Change(); });
  connect(Edit1, &QLineEdit::returnPressed, this, [this] { FinishText(); });

  CreateActions();

  Panel1 = new QWidget;
  Panel1->setMinimumWidth(222);
  auto* panelLayout = new QVBoxLayout(Panel1);
  panelLayout->setContentsMargins(0, 0, 0, 0);
  TabControl1 = new QTabWidget;
  panelLayout->addWidget(TabControl1);
  TabControl1->addTab(CreateFormatTab(), QStringLiteral("Format"));
  auto* libraries = new QWidget;
  auto* libLayout = new QVBoxLayout(libraries);
  cb_Cats = new QComboBox;
  libLayout->addWidget(cb_Cats);
  libLayout->addStretch();
  TabControl1->addTab(libraries, QStringLiteral("Libraries"));
  TabControl1->setCurrentIndex(1);

  Splitter1 = new QSplitter(Qt::Horizontal);
  Splitter1->setHandleWidth(9);
  Splitter1->addWidget(Viewport->Area());
  Splitter1->addWidget(Panel1);
  Splitter1->setStretchFactor(0, 1);
  Splitter1->setStretchFactor(1, 0);
  Splitter1->setCollapsible(0, false);
  connect(Splitter1, &QSplitter::splitterMoved, this, [this] { Panel1Resize(); });
  setCentralWidget(Splitter1);

  Label1 = new QLabel(QStringLiteral("X:"));
  Label2 = new QLabel(QStringLiteral("Y:"));
  Label3 = new QLabel(RestingStatusText());
  Label1->setMinimumWidth(80);
  Label2->setMinimumWidth(80);
  statusBar()->addWidget(Label1);
  statusBar()->addWidget(Label2);
  statusBar()->addWidget(Label3, 1);

  CreateToolBars();
  CreateNavigation();
  CreateMenus();
  CreateMenuBar();
  for (QWidget* w : FontControls) w->hide();

  InfoForm = new TAboutDialog(this);
  OptionForm = new TOptionsDialog(this);
  Progressform = new TProgressDialog(this);
  LineWizard = new TLineWizard(this);
  Textform = new TTextDialog(this);
  ScaleForm = new TScaleDialog(this);
  ConnectDialogs();

  LoadDefaultLibrary(libraryFolder);
  ToolMode = MoveTool;
  ContextClick = false;
  FillFontList();
  fEngine->SetZoom(TrackBar1->value() / 100.0);
  StartIdleUpdates();
  UpdateActions();
  resize(800, 600);
  Splitter1->setSizes({800 - 222 - 9, 222});
}

TMainWindow::~TMainWindow() {
  fAutosave.reset();  // it reads the engine until its last write is done
  fEngine->SetHost(nullptr);
  fEngine.reset();
  if (gMainform == this) gMainform = nullptr;
}

void TMainWindow::ConnectDialogs() {
  OptionForm->OnFontControls = [this](bool visible) {
    for (QWidget* w : FontControls) w->setVisible(visible);
  };
  OptionForm->OnToggleToolBox = [this] { ToggleToolBox(); };
  OptionForm->OnGrid = [this](int spacing) { Viewport->SetGrid(spacing); };
  OptionForm->OnAutosave = [this](int seconds) {
    if (fAutosave) fAutosave->SetInterval(seconds);
  };
  ScaleForm->OnRescale = [this](float v) { RescaleByValue(v); };
}

void TMainWindow::LoadDefaultLibrary(const QString& folder) {
  const QString path = FindDataFile(folder, QStringLiteral("Devozirozir.tsl"));
  if (path.isEmpty()) return;
  fLibrary.LoadFromFile(path);
  cb_Cats->clear();
  for (std::int32_t i = 0; i < fLibrary.CategoryCount(); ++i) cb_Cats->addItem(fLibrary.CategoryName(i));
  if (cb_Cats->count() > 0) cb_Cats->setCurrentIndex(0);
}

void TMainWindow::FillFontList() {
  QStringList families = QFontDatabase::families();
  families.sort(Qt::CaseInsensitive);
  QStringList unique;
  for (const QString& f : families)
    if (unique.isEmpty() || unique.last().compare(f, Qt::CaseInsensitive) != 0) unique.append(f);
  // The box names the font new texts get, which need not be an installed family.
  const QString current = fEngine->InsertObject->Font.Name;
  if (!unique.contains(current)) unique.prepend(current);
  PrinterBox->blockSignals(true);
  PrinterBox->addItems(unique);
  PrinterBox->setCurrentIndex(unique.indexOf(current));
  PrinterBox->blockSignals(false);
}

void TMainWindow::RepaintViewport() { Viewport->update(); }
TCanvas* TMainWindow::ViewportCanvas() { return fCanvas; }
void TMainWindow::ShowProgress(int position, int maximum) { Progressform->ShowProgress(position, maximum); }
void TMainWindow::HideProgress() { Progressform->HideProgress(); }
void TMainWindow::ShowProgressText(const QString& text) { Progressform->ShowProgressText(text); }
void TMainWindow::ProcessEvents() { QCoreApplication::processEvents(); }

void TMainWindow::Panel1Resize() {
  const int width = Panel1->width();
  const int snapped = width > 222 ? 105 * RoundToInt(width / 105.0) : 222;
  if (snapped == width) return;
  const int total = Splitter1->width() - Splitter1->handleWidth();
  Splitter1->setSizes({std::max(total - snapped, 1), snapped});
}

void TMainWindow::ToggleToolBox() {
  const bool show = Panel1->isHidden();
  Panel1->setVisible(show);
  if (show) Splitter1->setSizes({Splitter1->width() - 222 - Splitter1->handleWidth(), 222});
  OptionForm->CheckBox1->setChecked(!Panel1->isHidden());
}

void TMainWindow::keyPressEvent(QKeyEvent* event) {
  QMainWindow::keyPressEvent(event);
  OptionForm->CheckBox1->setChecked(!Panel1->isHidden());
}

void TMainWindow::resizeEvent(QResizeEvent* event) {
  QMainWindow::resizeEvent(event);
  // The tool box keeps its width; the viewport takes what the window gains or loses.
  if (!Panel1->isHidden()) Splitter1->setSizes({Splitter1->width() - 222 - Splitter1->handleWidth(), 222});
}

void TMainWindow::WatchHint(QWidget* widget, QAction* action) {
  if (!widget) return;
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
      Label3->setText(QStringLiteral("Zoom = %1 %").arg(QString::number(fEngine->GetZoom() * 100, 'g', 15)));
    } else if (auto* action = qobject_cast<QAction*>(watched->property("hintAction").value<QObject*>())) {
      Label3->setText(action->property("hint").toString());
    }
  } else if (event->type() == QEvent::Leave) {
    if (watched->property("zoomHint").toBool() || watched->property("hintAction").value<QObject*>())
      Label3->setText(RestingStatusText());
  }
  return QMainWindow::eventFilter(watched, event);
}

void TMainWindow::closeEvent(QCloseEvent* event) {
  // Ignored until the question is answered: a save that fails must not close the window.
  event->ignore();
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
  setWindowTitle(fileName.isEmpty() ? QStringLiteral("Tessaro")
                                    : QStringLiteral("Tessaro - ") + QFileInfo(fileName).fileName());
}

void TMainWindow::AfterGeometryChange() {
  RepaintViewport();
  fEngine->CreateRegions();
  Viewport->DrawingChanged();
}
