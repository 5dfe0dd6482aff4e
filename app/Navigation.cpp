// Navigation commands: zoom to fit the drawing and zoom to 100 %, beside the zoom bar.
#include <QAction>
#include <QIcon>
#include <QSlider>
#include <QToolBar>
#include <QToolButton>

#include "MainUnit.h"
#include "Viewport.h"

void TMainform::CreateNavigation() {
  const auto make = [this](const char* icon, const QString& text, const char* keys) {
    auto* a = new QAction(QIcon::fromTheme(QString::fromLatin1(icon)), text, this);
    a->setProperty("category", QStringLiteral("View"));
    a->setProperty("hint", text);
    a->setShortcut(QKeySequence(QString::fromLatin1(keys)));
    a->setShortcutContext(Qt::WindowShortcut);
    a->setToolTip(QStringLiteral("%1 (%2)").arg(text, a->shortcut().toString(QKeySequence::NativeText)));
    addAction(a);
    AllActions.append(a);
    return a;
  };
  ZoomFitAction = make("zoom-fit-best", QStringLiteral("Zoom to fit the drawing"), "Ctrl+0");
  Zoom100Action = make("zoom-original", QStringLiteral("Zoom to 100 %"), "Ctrl+1");
  connect(ZoomFitAction, &QAction::triggered, this, [this] { Viewport->ZoomToFit(); });
  connect(Zoom100Action, &QAction::triggered, this,
          [this] { Viewport->ZoomAbout(100, QPointF(Viewport->width() / 2.0, Viewport->height() / 2.0)); });

  // The buttons follow the zoom bar's "+" in its tool bar.
  auto* bar = qobject_cast<QToolBar*>(TrackBar1->parentWidget());
  if (!bar) return;
  QAction* after = nullptr;
  const QList<QAction*> items = bar->actions();
  for (qsizetype i = 0; i < items.size(); ++i)
    if (bar->widgetForAction(items[i]) == SpeedButton11) after = i + 1 < items.size() ? items[i + 1] : nullptr;
  for (QAction* a : {ZoomFitAction, Zoom100Action}) {
    bar->insertAction(after, a);
    WatchHint(bar->widgetForAction(a), a);
  }
}
