// The menu bar: every command of the window, with its shortcut, beside the tool bars.
#include <QMenu>
#include <QMenuBar>
#include <algorithm>

#include "MainWindow.h"

namespace {
// The menus by title, in the order of the bar; the category of an action not placed by hand
// names its menu.
QMenu* MenuFor(const QList<QMenu*>& menus, const QString& category) {
  const QString title = category == QLatin1String("EditPopup") ? QStringLiteral("Edit")
                        : category == QLatin1String("Library") ? QStringLiteral("Tools")
                                                               : category;
  for (QMenu* m : menus)
    if (m->title().remove(QLatin1Char('&')) == title) return m;
  return menus.value(4);  // Tools
}

bool IsInMenu(const QMenu* menu, const QAction* action) {
  for (const QAction* a : menu->actions())
    if (a == action || (a->menu() && IsInMenu(a->menu(), action))) return true;
  return false;
}
}  // namespace

void TMainWindow::CreateMenuBar() {
  QMenuBar* bar = menuBar();
  QMenu* file = bar->addMenu(QStringLiteral("&File"));
  file->addActions({NewAction, OpenAction});
  QMenu* recent = file->addMenu(QStringLiteral("Open &recent"));
  connect(recent, &QMenu::aboutToShow, this, [this, recent] {
    // The same items as the Open button's drop-down.
    FillRecentMenu();
    recent->clear();
    recent->addActions(RecentMenu->actions());
  });
  file->addAction(SaveAction);
  file->addSeparator();
  file->addActions({ExportAction, CopyAsPictureAction, CopySelectionAsPictureAction});
  file->addSeparator();
  file->addActions({PrintAction});
  file->addSeparator();
  file->addAction(CloseAction);

  QMenu* edit = bar->addMenu(QStringLiteral("&Edit"));
  edit->addActions({UndoAction, RedoAction});
  edit->addSeparator();
  edit->addActions({CutToClipboardAction, CopyToClipboardAction, PasteFromClipboardAction, DeleteAction});
  edit->addSeparator();
  edit->addActions({SelectAction, UnselectAction, InverseAction});
  edit->addSeparator();
  edit->addActions({MirrorAction, MirrorVAction});
  edit->addSeparator();
  edit->addActions({RaiseToTopAction, OneUpAction, OneDownAction, LowerToBottomAction});
  edit->addSeparator();
  edit->addActions({SetBoldAction, SetItalicAction, SetUnderlineAction});
  edit->addSeparator();
  edit->addActions({CreateGroupAction, EditModeAction});

  QMenu* view = bar->addMenu(QStringLiteral("&View"));
  view->addActions({ZoomInAction, ZoomOutAction, ZoomFitAction, Zoom100Action, ClearOffsetAction});
  view->addSeparator();
  view->addActions({ShowBackgroundAction, ToolBoxAction});

  QMenu* insert = bar->addMenu(QStringLiteral("&Insert"));
  insert->addActions({PolylineAction, PolygonAction, TextAction, HatchAction, LineWizardAction});
  insert->addSeparator();
  insert->addActions({LoadBackgroundAction, TraceBackgroundAction, ClearBackgroundAction});

  QMenu* tools = bar->addMenu(QStringLiteral("&Tools"));
  tools->addActions({MoveAction, RotateAction, ScaleAction, PanAction});
  tools->addSeparator();
  tools->addActions({LoadLibraryAction, SaveLibraryAction, NewLibraryAction, AddSignAction, DeleteSignAction});
  tools->addSeparator();
  tools->addAction(OptionsAction);

  QMenu* help = bar->addMenu(QStringLiteral("&Help"));
  help->addAction(AboutAction);

  // Commands added later (by panels and dialogs wired after the window) join the menu of their
  // category when the menus are first opened.
  const QList<QMenu*> menus = {file, edit, view, insert, tools, help};
  for (QMenu* m : menus)
    connect(m, &QMenu::aboutToShow, this, [this, menus] {
      for (QAction* a : actions()) {
        if (a->text().isEmpty() || a->isSeparator()) continue;
        if (std::any_of(menus.begin(), menus.end(), [a](const QMenu* m) { return IsInMenu(m, a); })) continue;
        MenuFor(menus, a->property("category").toString())->addAction(a);
      }
    });
}
