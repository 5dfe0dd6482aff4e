// The main window's action list, toolbars, popup menus and the idle-time enabling.
#include <QAbstractEventDispatcher>
#include <QActionGroup>
#include <QCheckBox>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QFontMetrics>
#include <QIcon>
#include <QLabel>
#include <QMenu>
#include <QSlider>
#include <QToolBar>
#include <QToolButton>

#include "AboutDialog.h"
#include "Clipboard.h"
#include "LineWizard.h"
#include "MainWindow.h"
#include "OptionsDialog.h"
#include "ScaleDialog.h"
#include "SystemClipboard.h"
#include "TextDialog.h"
#include "Tools.h"
#include "Viewport.h"

namespace {
// Creates the main window's commands once and offers them through toolbars, popup menus and
// shortcuts. CreateActions has to run first: it fills the action members from a table and binds
// each to its command, and CreateToolBars and CreateMenus then place those actions or items that
// trigger them. Commands work on the document behind fEngine, tool commands go through SelectTool,
// and edits are bracketed by a TUndoStep. UpdateActions derives the enabling from the document's
// state whenever the event loop is about to wait.
struct TActionSpec {
  QAction** target;
  const char* category;
  const char* hint;
  const char* text;
  const char* icon;  // a name of the editor's icon theme
};

// The editor draws its own icons in one style, whatever the desktop's theme is: a desktop theme
// has none for most of its tools, and its others would not match them.
void UseOwnIcons() {
  const QString resources = QStringLiteral(":/icons");
  QStringList paths = QIcon::themeSearchPaths();
  // The check keeps the path from being appended again when this runs more than once in a process,
  // since the search paths belong to the application and not to a window.
  if (!paths.contains(resources)) QIcon::setThemeSearchPaths(paths << resources);
  QIcon::setThemeName(QStringLiteral("tessaro"));
}

// A tool button shows only its icon, so its tooltip names it, says what it does and gives its key.
QString ToolTipFor(const QAction* action) {
  // Without an explicit icon text Qt derives it from the action's text, dropping mnemonics and a
  // trailing ellipsis, so "Export..." starts its tooltip as "Export".
  QString tip = action->iconText();
  const QString hint = action->property("hint").toString();
  // A hint that only repeats the name is left out: "Select all" has the same text and hint, so its
  // tooltip is just that, while Save becomes "Save", a dash and "Save the document", followed by
  // its key.
  if (!hint.isEmpty() && hint != tip) tip += QStringLiteral(" \u2014 ") + hint;
  if (!action->shortcut().isEmpty())
    tip += QStringLiteral(" (%1)").arg(action->shortcut().toString(QKeySequence::NativeText));
  return tip;
}
}  // namespace

// Binding replaces: whatever this window had connected to the action's triggered signal is dropped
// first, so a second call for the same action swaps the command and does not run both. Connections
// to other receivers stay.
void TMainWindow::SetCommand(QAction* action, std::function<void()> command) {
  disconnect(action, &QAction::triggered, this, nullptr);
  connect(action, &QAction::triggered, this, [command = std::move(command)] { command(); });
}

// The stages depend on each other. The table creates the actions, shortcuts and captions are set
// on them, tooltips are composed from both, and only then are the commands bound. An action added
// to the table also needs a SetCommand call, or triggering it does nothing.
void TMainWindow::CreateActions() {
  const TActionSpec specs[] = {
      {&NewAction, "File", "Open a new Tessaro document", "New", "document-new"},
      {&OpenAction, "File", "Open a Tessaro document", "Open", "document-open"},
      {&SaveAction, "File", "Save the document", "Save", "document-save"},
      {&PrintAction, "File", "Print the document", "Print", "document-print"},
      {&OptionsAction, "File", "Open the Option-box", "Options", "preferences-system"},
      {&AboutAction, "File", "Open the Info-box", "?", "help-about"},
      {&CloseAction, "File", "Close Tessaro", "Close", "application-exit"},
      {&UndoAction, "Edit", "Undo the last action", "Undo", "edit-undo"},
      {&RedoAction, "Edit", "Redo the last action", "Redo", "edit-redo"},
      {&SelectAction, "Edit", "Select all", "Select all", "edit-select-all"},
      {&UnselectAction, "Edit", "Deselect all", "Deselect", "tessaro-deselect"},
      {&InverseAction, "Edit", "Inverse the selection", "Inverse", "tessaro-inverse"},
      {&MirrorAction, "Edit", "Mirror selected objects horizontally", "Mirror", "object-flip-vertical"},
      {&MirrorVAction, "Edit", "Mirror selected objects vertically", "Mirror vertically", "object-flip-horizontal"},
      {&DeleteAction, "Edit", "Delete selected objects", "Delete", "edit-delete"},
      {&CopyToClipboardAction, "Edit", "Copy the selected objects to clipboard", "Copy to clipboard", "edit-copy"},
      {&CutToClipboardAction, "Edit", "Cut the selected objects to clipboard", "Cut to clipboard", "edit-cut"},
      {&PasteFromClipboardAction, "Edit", "Paste objects from clipboard", "Paste from clipboard", "edit-paste"},
      {&RaiseToTopAction, "Edit", "Move the selected object to the front", "To front", "go-top"},
      {&LowerToBottomAction, "Edit", "Move the selected object to the bottom", "To bottom", "go-bottom"},
      {&OneUpAction, "Edit", "Move the selected object one layer up", "One up", "go-up"},
      {&OneDownAction, "Edit", "Move the selected object one layer down", "One down", "go-down"},
      {&MoveAction, "Edit", "Select and move hieroglyphs", "Move", "tessaro-move"},
      {&RotateAction, "Edit", "Rotate selected hieroglyphs", "Rotate", "object-rotate-right"},
      {&ScaleAction, "Edit", "Scale the selected hieroglyphs", "Scale", "tessaro-scale"},
      {&PanAction, "Edit", "Pan the document", "Pan", "tessaro-pan"},
      {&PolylineAction, "Edit", "Create a polyline", "Polyline", "tessaro-polyline"},
      {&PolygonAction, "Edit", "Create a polygon", "Polygon", "tessaro-polygon"},
      {&TextAction, "Edit", "Create a text", "Text", "insert-text"},
      {&HatchAction, "Edit", "Create a damaged area", "Damaged area", "tessaro-damaged-area"},
      {&EditModeAction, "EditPopup", "Open the edit mode for selected object", "Activates edit mode", nullptr},
      {&CreateGroupAction, "EditPopup", "", "Creates a hieroglyphic group", nullptr},
      {&LineWizardAction, "Edit", "Open the line wizard", "Lines", "tessaro-lines"},
      {&LoadBackgroundAction, "Edit", "", "Load background picture", nullptr},
      {&ClearBackgroundAction, "Edit", "", "Clear background", nullptr},
      {&TraceBackgroundAction, "Edit", "Trace the background picture into the drawing", "Trace background", nullptr},
      {&ShowBackgroundAction, "Edit", "Show or hide the background picture", "Show background", nullptr},
      {&SetBoldAction, "Edit", "Set selected text bold", "B", "format-text-bold"},
      {&SetItalicAction, "Edit", "Set selected text italic", "I", "format-text-italic"},
      {&SetUnderlineAction, "Edit", "Underline selected text", "U", "format-text-underline"},
      {&CopyAsPictureAction, "Edit", "Export to clipboard", "Copy as picture", "tessaro-export"},
      {&CopySelectionAsPictureAction, "Edit", "Copy the selected objects to the clipboard as a picture",
       "Copy selection as picture", nullptr},
      {&ExportAction, "File", "Write the drawing to a picture file", "Export...", nullptr},
      {&ToolBoxAction, "View", "Show or hide the tool box", "Tool box", nullptr},
      {&ClearOffsetAction, "View", "Move the view back to the drawing's origin", "Clear offset", nullptr},
      {&LoadLibraryAction, "Library", "Load a Tessaro library", "Load library", "tessaro-library-open"},
      {&SaveLibraryAction, "Library", "Save a Tessaro library", "Save library", "tessaro-library-save"},
      {&NewLibraryAction, "Library", "Create a new library", "New library", "tessaro-library-new"},
      {&AddSignAction, "Edit", "Add a sign to the library", "Add", "list-add"},
      {&DeleteSignAction, "Edit", "Delete the sign in the preview window from library", "Del", "list-remove"},
  };
  // The theme has to be chosen before the loop, because QIcon::fromTheme looks the names up in the
  // theme in force.
  UseOwnIcons();
  for (const TActionSpec& s : specs) {
    // A null icon name gives an empty icon, which suits actions that appear as text in a menu.
    auto* a =
        new QAction(s.icon ? QIcon::fromTheme(QString::fromLatin1(s.icon)) : QIcon(), QString::fromUtf8(s.text), this);
    a->setProperty("category", QString::fromLatin1(s.category));
    a->setProperty("hint", QString::fromUtf8(s.hint));
    a->setShortcutContext(Qt::WindowShortcut);
    // A shortcut works only while its action belongs to a widget. Adding each one to the window
    // keeps its key alive whether or not a toolbar or menu shows it.
    addAction(a);
    *s.target = a;
    AllActions.append(a);
  }
  NewAction->setShortcut(QKeySequence(QStringLiteral("Ctrl+N")));
  SaveAction->setShortcut(QKeySequence(QStringLiteral("Ctrl+S")));
  PrintAction->setShortcut(QKeySequence(QStringLiteral("Ctrl+P")));
  OptionsAction->setShortcut(QKeySequence(QStringLiteral("Ctrl+O")));
  AboutAction->setShortcut(QKeySequence(QStringLiteral("Ctrl+I")));
  UndoAction->setShortcut(QKeySequence(QStringLiteral("Ctrl+Z")));
  // The first sequence is the primary one, and the only one that ToolTipFor shows; Ctrl+Y works
  // without being mentioned.
  RedoAction->setShortcuts({QKeySequence(QStringLiteral("Ctrl+Shift+Z")), QKeySequence(QStringLiteral("Ctrl+Y"))});
  DeleteAction->setShortcut(QKeySequence(Qt::Key_Delete));
  UnselectAction->setShortcut(QKeySequence(QStringLiteral("Ctrl+Shift+A")));
  CopyToClipboardAction->setShortcut(QKeySequence(QStringLiteral("Ctrl+C")));
  CutToClipboardAction->setShortcut(QKeySequence(QStringLiteral("Ctrl+X")));
  PasteFromClipboardAction->setShortcut(QKeySequence(QStringLiteral("Ctrl+V")));
  ExportAction->setShortcut(QKeySequence(QStringLiteral("Ctrl+E")));
  CopySelectionAsPictureAction->setShortcut(QKeySequence(QStringLiteral("Ctrl+Shift+C")));
  // Control alone: Ctrl+Shift+A is not the tool box.
  ToolBoxAction->setShortcut(QKeySequence(QStringLiteral("Ctrl+A")));
  DeleteSignAction->setEnabled(false);
  // The popup menu names them in full; their tool buttons keep the short word.
  CopyToClipboardAction->setIconText(QStringLiteral("Copy"));
  CutToClipboardAction->setIconText(QStringLiteral("Cut"));
  PasteFromClipboardAction->setIconText(QStringLiteral("Paste"));
  // Menu items and tooltips name the buttons whose captions are single letters; the buttons
  // themselves show only their icons.
  for (const auto& [action, name] : {std::pair{AboutAction, "Info"},
                                     {SetBoldAction, "Bold"},
                                     {SetItalicAction, "Italic"},
                                     {SetUnderlineAction, "Underline"}}) {
    action->setText(QString::fromLatin1(name));
    action->setIconText(QString::fromLatin1(name));
  }
  // ToolTipFor copies the icon text and the shortcut as they are now, so this loop has to follow
  // the settings above. An action whose shortcut changes later needs its tooltip composed again.
  for (QAction* a : AllActions) {
    a->setToolTip(ToolTipFor(a));
    a->setStatusTip(a->property("hint").toString());
  }

  ToolGroup = new QActionGroup(this);
  // Exclusive means that checking one tool unchecks the previous one, so SelectTool never has to
  // clear a button itself.
  ToolGroup->setExclusive(true);
  for (QAction* a :
       {MoveAction, RotateAction, ScaleAction, PanAction, PolylineAction, PolygonAction, TextAction, HatchAction}) {
    a->setCheckable(true);
    ToolGroup->addAction(a);
  }
  // This only marks the button. setChecked does not emit triggered, so no tool is activated here.
  MoveAction->setChecked(true);

  // The lambdas below capture e by reference and so refer to the document itself, not to this
  // local name. They outlive this method and stay valid only while fEngine keeps the same
  // document.
  TDocument& e = *fEngine;
  // There are two ways to refresh. repaint just redraws, which is enough for changes to marks,
  // stacking order or text style; geometry goes through ViewChanged and is used by the commands
  // that mirror, add or remove objects.
  auto repaint = [this] { RepaintViewport(); };
  // A snapshot brings its own view offset: the regions follow it.
  auto geometry = [this] { ViewChanged(); };
  SetCommand(NewAction, [this] { NewActionExecute(); });
  SetCommand(OpenAction, [this] { OpenActionExecute(); });
  SetCommand(SaveAction, [this] { SaveActionExecute(); });
  SetCommand(PrintAction, [this] { ShowMessage(QStringLiteral("Printing is not available yet.")); });
  SetCommand(OptionsAction, [this] { OptionsDialog->exec(); });
  SetCommand(AboutAction, [this] { AboutDialog->exec(); });
  SetCommand(CloseAction, [this] { close(); });
  // A snapshot brings back the offset it was taken with; the tools' pixel offset follows it.
  // A drag under way is a step of its own by now, and the first that Undo takes back.
  SetCommand(UndoAction, [this, &e, geometry] {
    EndPressStep();
    e.Undo();
    // The zoom goes from the view to the document, while the offset goes the other way, from the
    // document to the tools. ViewChanged comes last so that it works with both settled; Redo keeps
    // the same order.
    e.SetZoom(ViewZoom());
    FollowEngineOffset();
    geometry();
  });
  SetCommand(RedoAction, [this, &e, geometry] {
    EndPressStep();
    e.Redo();
    e.SetZoom(ViewZoom());
    FollowEngineOffset();
    geometry();
  });
  SetCommand(SelectAction, [&e, repaint] {
    e.MarkAllObjects();
    repaint();
  });
  SetCommand(UnselectAction, [&e, repaint] {
    e.UnMarkAllObjects();
    repaint();
  });
  SetCommand(InverseAction, [&e, repaint] {
    e.InverseMarkedObjects();
    repaint();
  });
  // A command that changes the document is one undo step, kept only when something changed.
  auto step = [&e](std::function<void()> command) {
    return [&e, command = std::move(command)] {
      // The step brackets the command by its lifetime: it is constructed before the command and
      // destroyed when the lambda returns. It must remain a named local, because an unnamed
      // temporary would be destroyed before command() ran.
      const TUndoStep undoStep(e);
      command();
    };
  };
  SetCommand(MirrorAction, step([&e, geometry] {
               e.Mirror();
               geometry();
             }));
  SetCommand(MirrorVAction, step([&e, geometry] {
               e.MirrorVertical();
               geometry();
             }));
  SetCommand(DeleteAction, step([&e, geometry] {
               e.DeleteSelectedObjects();
               geometry();
             }));
  // Copying is bound without an undo step, unlike Cut and Paste, which are wrapped because they
  // change the document.
  SetCommand(CopyToClipboardAction, [&e] { CopyToClipboard(e); });
  SetCommand(CutToClipboardAction, step([&e, geometry] {
               CutToClipboard(e);
               geometry();
             }));
  SetCommand(PasteFromClipboardAction, step([&e, geometry] {
               PasteFromClipboard(e);
               geometry();
             }));
  SetCommand(RaiseToTopAction, step([&e, repaint] {
               e.RaiseToTop();
               repaint();
             }));
  SetCommand(LowerToBottomAction, step([&e, repaint] {
               e.LowerToBottom();
               repaint();
             }));
  SetCommand(OneUpAction, step([&e, repaint] {
               e.RaiseOneStep();
               repaint();
             }));
  SetCommand(OneDownAction, step([&e, repaint] {
               e.LowerOneStep();
               repaint();
             }));
  SetCommand(MoveAction, [this] { MoveActionExecute(); });
  SetCommand(RotateAction, [this] { SelectTool(RotateAction, fTools->Rotate); });
  SetCommand(ScaleAction, [this] { SelectTool(ScaleAction, fTools->Scale); });
  SetCommand(PanAction, [this] { SelectTool(PanAction, fTools->Pan); });
  SetCommand(PolylineAction, [this, &e] {
    // Polyline and polygon share the Draw tool and differ only in the insert object's kind, 0 or
    // 1. SelectTool has to come first: it finishes a line still being drawn, which would otherwise
    // take on the new kind and pen width.
    SelectTool(PolylineAction, fTools->Draw);
    e.SetInsertObjectKind(0);
    e.SetPenWidth(PenWidthFromLabel());
  });
  SetCommand(PolygonAction, [this, &e] {
    SelectTool(PolygonAction, fTools->Draw);
    e.SetInsertObjectKind(1);
    e.SetPenWidth(PenWidthFromLabel());
  });
  SetCommand(TextAction, [this, &e] { TextActionExecute(); });
  SetCommand(HatchAction, [this] { HatchActionExecute(); });
  SetCommand(EditModeAction, [this, &e] {
    // The command acts on the group stored in PopupHit and not on the marked objects, so PopupHit
    // has to be up to date when the action is triggered.
    e.SetEditable(PopupHit.Group);
    ViewChanged();
  });
  SetCommand(CreateGroupAction, [this] { CreateGroupActionExecute(); });
  SetCommand(LineWizardAction, [this] {
    FinishDrawing();  // the wizard draws through the same new object
    LineWizardDialog->exec();
  });
  SetCommand(LoadBackgroundAction, [this] { LoadBackgroundExecute(); });
  SetCommand(ClearBackgroundAction, [this] { ClearBackgroundExecute(); });
  SetCommand(TraceBackgroundAction, [this] { TraceBackgroundExecute(); });
  TraceBackgroundAction->setEnabled(false);  // until there is a picture to trace
  ShowBackgroundAction->setCheckable(true);
  ShowBackgroundAction->setChecked(true);
  ShowBackgroundAction->setShortcut(QKeySequence(QStringLiteral("Ctrl+Shift+B")));
  LoadBackgroundAction->setShortcut(QKeySequence(QStringLiteral("Ctrl+Shift+L")));
  TraceBackgroundAction->setShortcut(QKeySequence(QStringLiteral("Ctrl+T")));
  // These three got their shortcuts after the loop that composed the tooltips, so theirs are
  // composed again to include the keys.
  for (QAction* a : {ShowBackgroundAction, LoadBackgroundAction, TraceBackgroundAction}) a->setToolTip(ToolTipFor(a));
  // toggled is used in place of triggered so that a change of the check mark made in code reaches
  // the background too. The connection follows setChecked(true), so the initial check causes no
  // repaint.
  connect(ShowBackgroundAction, &QAction::toggled, this, [&e, repaint](bool shown) {
    e.Background.SetVisible(shown);
    repaint();
  });
  SetCommand(SetBoldAction, step([&e, repaint] {
               e.SetBold();
               repaint();
             }));
  SetCommand(SetItalicAction, step([&e, repaint] {
               e.SetItalic();
               repaint();
             }));
  SetCommand(SetUnderlineAction, step([&e, repaint] {
               e.SetUnderline();
               repaint();
             }));
  SetCommand(CopyAsPictureAction, [&e] { ExportEMF(e); });
  SetCommand(ExportAction, [this] { ExportActionExecute(); });
  SetCommand(ToolBoxAction, [this] { ToggleToolBox(); });
  SetCommand(ClearOffsetAction, [this] { ClearOffset(); });
  SetCommand(CopySelectionAsPictureAction, [&e] { ExportSelectedEMF(e); });
  for (QAction* a : {LoadLibraryAction, SaveLibraryAction, NewLibraryAction, AddSignAction, DeleteSignAction})
    SetCommand(a, [this] { ShowMessage(QStringLiteral("The library panel is not available yet.")); });
}

// With InternalFonts on, text comes from a dialog; otherwise the text tool takes over with insert
// object kind 2. The dialog path has to reset the tool explicitly, because clicking the checkable
// action has already checked its button, and only MoveActionExecute moves the check back.
void TMainWindow::TextActionExecute() {
  TDocument& e = *fEngine;
  if (OptionsDialog->Options().InternalFonts) {
    TextDialog->exec();
    // However the dialog was closed, the move tool is the one in force afterwards.
    MoveActionExecute();
    return;
  }
  SelectTool(TextAction, fTools->Text);
  e.SetInsertObjectKind(2);
  e.SetPenWidth(PenWidthFromLabel());
}

void TMainWindow::SelectTool(QAction* action, TTool& tool) {
  FinishDrawing();  // a new tool never leaves a line half drawn, to be continued unseen later
  // A click has already checked the button, but calls from code, such as the return to the move
  // tool after the text dialog, have not. The exclusive group clears the previous tool's button.
  action->setChecked(true);
  fTools->Activate(tool);
}

void TMainWindow::MoveActionExecute() { SelectTool(MoveAction, fTools->Move); }

// Expects the actions and ZoomPercentModel to exist, as it places them but does not create them.
void TMainWindow::CreateToolBars() {
  auto* file = addToolBar(QStringLiteral("File"));
  auto* edit = addToolBar(QStringLiteral("Edit"));
  auto* draw = addToolBar(QStringLiteral("Drawing"));
  for (QToolBar* t : {file, edit, draw}) {
    t->setMovable(false);
    t->setToolButtonStyle(Qt::ToolButtonIconOnly);
  }
  // A break goes in front of the named toolbar, so the two calls give three rows: File, Edit and
  // Drawing.
  insertToolBarBreak(edit);
  insertToolBarBreak(draw);
  auto add = [this](QToolBar* bar, QAction* a) {
    // The toolbar creates the button for an action inside addAction, so widgetForAction has a
    // widget to return only after this call.
    bar->addAction(a);
    WatchHint(bar->widgetForAction(a), a);
  };
  for (QAction* a :
       {NewAction, OpenAction, SaveAction, PrintAction, OptionsAction, UndoAction, RedoAction, AboutAction})
    add(file, a);
  // The window has no menu bar: the recent documents drop down from the Open button's arrow,
  // while a click on the button itself still opens the file dialog.
  RecentMenu = new QMenu(this);
  // Menus do not show tooltips by default. They are needed here because long paths are shortened
  // in the items and the tooltip carries the full path.
  RecentMenu->setToolTipsVisible(true);
  // Filling the menu just before it shows keeps both the list and the check for missing files
  // current, with no need to update it when a document is opened or saved.
  connect(RecentMenu, &QMenu::aboutToShow, this, &TMainWindow::FillRecentMenu);
  if (auto* open = qobject_cast<QToolButton*>(file->widgetForAction(OpenAction))) {
    open->setMenu(RecentMenu);
    open->setPopupMode(QToolButton::MenuButtonPopup);
  }
  ZoomOutButton = new QToolButton;
  ZoomOutButton->setText(QStringLiteral("-"));
  ZoomOutButton->setIcon(QIcon::fromTheme(QStringLiteral("zoom-out")));
  ZoomOutButton->setToolTip(QStringLiteral("Zoom out"));
  ZoomInButton = new QToolButton;
  ZoomInButton->setText(QStringLiteral("+"));
  ZoomInButton->setIcon(QIcon::fromTheme(QStringLiteral("zoom-in")));
  ZoomInButton->setToolTip(QStringLiteral("Zoom in"));
  file->addWidget(new QLabel(QStringLiteral("Zoom")));
  file->addWidget(ZoomOutButton);
  file->addWidget(ZoomPercentModel);
  file->addWidget(ZoomInButton);
  add(file, CloseAction);
  for (QWidget* w : {static_cast<QWidget*>(ZoomOutButton), static_cast<QWidget*>(ZoomPercentModel),
                     static_cast<QWidget*>(ZoomInButton)})
    WatchZoomHint(w);
  connect(ZoomOutButton, &QToolButton::clicked, this, [this] { Viewport->ZoomStepAboutCentre(-1); });
  connect(ZoomInButton, &QToolButton::clicked, this, [this] { Viewport->ZoomStepAboutCentre(1); });

  for (QAction* a :
       {MoveAction, RotateAction, ScaleAction, PanAction, MirrorVAction, MirrorAction, SelectAction, UnselectAction,
        InverseAction, CopyToClipboardAction, CutToClipboardAction, PasteFromClipboardAction, DeleteAction,
        RaiseToTopAction, LowerToBottomAction, CopyAsPictureAction})
    add(edit, a);
  auto* more = new QToolButton;
  more->setText(QStringLiteral(">"));
  more->setIcon(QIcon::fromTheme(QStringLiteral("tessaro-export-menu")));
  more->setToolTip(QStringLiteral("Copy the whole document or only the selected objects as a picture"));
  more->setFixedWidth(16);
  edit->addWidget(more);
  // The menu member is read at the click and not here, so the toolbars can be built before
  // CreateMenus has created ExportPopupMenu.
  connect(more, &QToolButton::clicked, this, [this] { ShowPopup(ExportPopupMenu, QCursor::pos()); });

  for (QAction* a : {PolylineAction, PolygonAction, TextAction, HatchAction, LineWizardAction}) add(draw, a);
}

void TMainWindow::CreateMenus() {
  ExportPopupMenu = new QMenu(this);
  // This overload creates a separate item that triggers the action. The item has its own wording
  // and its own enabled state, so disabling the action does not grey it out.
  ExportPopupMenu->addAction(QStringLiteral("Exports the whole document"), CopyAsPictureAction, &QAction::trigger);
  ExportPopupMenu->addAction(QStringLiteral("Exports only selected objects"), CopySelectionAsPictureAction,
                             &QAction::trigger);

  GroupMenu = new QMenu(this);
  QAction* exportItem = GroupMenu->addAction(QStringLiteral("Export selected items only"));
  connect(exportItem, &QAction::triggered, CopySelectionAsPictureAction, &QAction::trigger);
  GroupMenu->addSeparator();
  QAction* groupItem = GroupMenu->addAction(QStringLiteral("Creates a hieroglyphic group"));
  connect(groupItem, &QAction::triggered, CreateGroupAction, &QAction::trigger);
  ScaleMenu = GroupMenu->addMenu(QStringLiteral("Scale to..."));
  for (int pt : {8, 10, 12, 14, 16, 18, 20, 22, 24, 26, 28, 36, 45}) {
    const QString text = pt == 45 ? QStringLiteral("45 pt (Standard)") : QStringLiteral("%1 pt").arg(pt);
    QAction* item = ScaleMenu->addAction(text);
    item->setData(pt);
    // pt is captured by value, so each item keeps its own size after the loop has moved on. The
    // number is also stored as the item's data, which lets code identify an item without parsing
    // its caption.
    connect(item, &QAction::triggered, this, [this, pt] { ScaleToPoints(pt); });
  }
  ScaleMenu->addAction(TypedScaleSizeAction(ScaleMenu, [this](double pt) { ScaleToPoints(pt); }));
  QAction* individually = ScaleMenu->addAction(QStringLiteral("Scale individually..."));
  connect(individually, &QAction::triggered, this, [this] { ScaleDialog->exec(); });
  GroupMenu->addSeparator();
  QAction* editItem = GroupMenu->addAction(QStringLiteral("Activates edit mode"));
  connect(editItem, &QAction::triggered, EditModeAction, &QAction::trigger);
  // Collects the entries that work on the selection so that they can be switched together; a
  // submenu is represented by its menuAction. The edit item is left out because it works on
  // PopupHit.
  GroupMenuSelectionItems = {exportItem, groupItem, ScaleMenu->menuAction()};

  // The items are the actions themselves, so they show and share the actions' enabling.
  CanvasMenu = new QMenu(this);
  CanvasMenu->addActions({CopyToClipboardAction, CutToClipboardAction, PasteFromClipboardAction});
  CanvasMenu->addSeparator();
  CanvasMenu->addAction(DeleteAction);
  CanvasMenu->addSeparator();
  CanvasMenu->addActions({ClearBackgroundAction, LoadBackgroundAction, TraceBackgroundAction, ShowBackgroundAction});
  CanvasMenu->addSeparator();
  CanvasMenu->addAction(ClearOffsetAction);
  // The enabling is brought up to date before the menu shows, not only when the loop is idle.
  connect(CanvasMenu, &QMenu::aboutToShow, this, &TMainWindow::UpdateActions);

  VertexMenu = new QMenu(this);
  TDocument& e = *fEngine;
  // Adds an item whose command runs inside its own TUndoStep, like step in CreateActions. The
  // commands that need PopupHit capture this and read it when triggered, so they act on the latest
  // hit and not on its value while the menu is being built.
  auto vertexCommand = [this, &e](const QString& text, std::function<void()> command) {
    connect(VertexMenu->addAction(text), &QAction::triggered, this, [this, &e, command] {
      const TUndoStep step(e);
      command();
    });
  };
  vertexCommand(QStringLiteral("Simplify line"),
                [this, &e] { e.SimplifyMarkedLines(PopupHit.Group, PopupHit.Object); });
  vertexCommand(QStringLiteral("Insert points"), [this, &e] { e.Subdivide(PopupHit.Group, PopupHit.Object); });
  vertexCommand(QStringLiteral("Split line"), [this, &e] { e.SplitLine(PopupHit.Group, PopupHit.Object); });
  vertexCommand(QStringLiteral("Delete points"), [&e] { e.DeleteSelected2DVertex(); });
  VertexMenu->addSeparator();
  vertexCommand(QStringLiteral("Deactivate"), [&e] { e.SetAllUneditable(); });
}

void TMainWindow::FillRecentMenu() {
  // clear() also deletes the items that the menu owns, and their connections go with them, so
  // repeated openings do not pile up handlers.
  RecentMenu->clear();
  const QStringList files = fRecentFiles.Files();
  const QFontMetrics metrics(RecentMenu->font());
  for (qsizetype i = 0; i < files.size(); ++i) {
    const QString path = QDir::toNativeSeparators(files[i]);
    // Numbered for the keyboard; an ampersand in a name is shown, not taken for a mnemonic.
    const QString number = i < 9 ? QStringLiteral("&%1").arg(i + 1) : QStringLiteral("1&0");
    // The path is shortened before its ampersands are doubled, so the width is measured on the
    // text as displayed and the cut cannot split a doubled pair. Eliding in the middle keeps the
    // start of the path and the file name readable.
    QString text = metrics.elidedText(path, Qt::ElideMiddle, 60 * metrics.averageCharWidth());
    text.replace(QLatin1Char('&'), QStringLiteral("&&"));
    // A file that is gone may come back (a drive not mounted now), so it stays, but cannot be chosen.
    const bool exists = QFileInfo::exists(files[i]);
    QAction* item =
        RecentMenu->addAction(number + QLatin1Char(' ') + text + (exists ? QString() : QStringLiteral(" (not found)")));
    item->setData(files[i]);
    item->setToolTip(path);
    item->setEnabled(exists);
    // The path is copied into the lambda because files is local to this method, while the item can
    // be chosen long after it has returned.
    connect(item, &QAction::triggered, this, [this, file = files[i]] { OpenRecentFile(file); });
  }
  // With no files a disabled line stands in for the list, so the menu says why it is empty, and
  // "Clear list" is disabled too.
  if (files.isEmpty()) RecentMenu->addAction(QStringLiteral("No recent documents"))->setEnabled(false);
  RecentMenu->addSeparator();
  QAction* clear = RecentMenu->addAction(QStringLiteral("Clear list"));
  clear->setEnabled(!files.isEmpty());
  connect(clear, &QAction::triggered, this, [this] { fRecentFiles.Clear(); });
}

// aboutToBlock comes after each burst of events, so UpdateActions runs very often: it has to stay
// quick, and it must not post events each time, or the loop would hardly ever get to wait. Without
// a dispatcher nothing is connected.
void TMainWindow::StartIdleUpdates() {
  // The enabling follows the document whenever the event loop is about to wait.
  if (auto* dispatcher = QAbstractEventDispatcher::instance())
    connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, this, &TMainWindow::UpdateActions);
}

// Computes every state afresh from the document, so commands do not have to report what they
// changed. It only reads the document and can be called at any time, as the canvas menu does
// before it opens.
void TMainWindow::UpdateActions() {
  const TDocument& e = *fEngine;
  UndoAction->setEnabled(e.CanUndo() || fPressStep);  // a drag under way can be taken back
  RedoAction->setEnabled(e.CanRedo());
  const bool marked = e.MarkedLayersExist();
  // Disabling an action also disables its shortcut, so with nothing marked Delete or Ctrl+X does
  // not reach its command and no empty undo step is started.
  for (QAction* a : {CopyToClipboardAction, CutToClipboardAction, MirrorAction, MirrorVAction, OneUpAction,
                     OneDownAction, RaiseToTopAction, LowerToBottomAction, DeleteAction})
    a->setEnabled(marked);
  PasteFromClipboardAction->setEnabled(CanPaste(e));
}
