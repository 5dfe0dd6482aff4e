// Navigation commands: zoom to fit the drawing, zoom to 100 %, and zooming in and out by steps.
#include <QAction>
#include <QIcon>
#include <QSlider>
#include <QToolBar>
#include <QToolButton>
#include <algorithm>

#include "MainUnit.h"
#include "Viewport.h"

void TMainform::CreateNavigation() {
  const auto make = [this](const char* icon, const QString& text, const QList<QKeySequence>& keys) {
    auto* a = new QAction(QIcon::fromTheme(QString::fromLatin1(icon)), text, this);
    a->setProperty("category", QStringLiteral("View"));
    a->setProperty("hint", text);
    a->setShortcuts(keys);
    a->setShortcutContext(Qt::WindowShortcut);
    a->setToolTip(QStringLiteral("%1 (%2)").arg(text, a->shortcut().toString(QKeySequence::NativeText)));
    addAction(a);
    AllActions.append(a);
    return a;
  };
  ZoomFitAction =
      make("zoom-fit-best", QStringLiteral("Zoom to fit the drawing"), {QKeySequence(Qt::CTRL | Qt::Key_0)});
  Zoom100Action = make("zoom-original", QStringLiteral("Zoom to 100 %"), {QKeySequence(Qt::CTRL | Qt::Key_1)});
  // Ctrl+= too: on many keyboards "+" is the shifted "=".
  ZoomInAction = make("zoom-in", QStringLiteral("Zoom in"),
                      {QKeySequence(Qt::CTRL | Qt::Key_Plus), QKeySequence(Qt::CTRL | Qt::Key_Equal)});
  ZoomOutAction = make("zoom-out", QStringLiteral("Zoom out"), {QKeySequence(Qt::CTRL | Qt::Key_Minus)});
  connect(ZoomFitAction, &QAction::triggered, this, [this] { Viewport->ZoomToFit(); });
  connect(Zoom100Action, &QAction::triggered, this,
          [this] { Viewport->ZoomAbout(100, QPointF(Viewport->width() / 2.0, Viewport->height() / 2.0)); });
  connect(ZoomInAction, &QAction::triggered, this, [this] { Viewport->ZoomStepAboutCentre(1); });
  connect(ZoomOutAction, &QAction::triggered, this, [this] { Viewport->ZoomStepAboutCentre(-1); });

  // The bar's own arrow and page keys step by factors as the buttons do: single percents are
  // too fine at 1600 % and too coarse at 10 %.
  connect(TrackBar1, &QAbstractSlider::actionTriggered, this, [this](int action) {
    const int value = TrackBar1->value();
    int steps = 0;
    if (action == QAbstractSlider::SliderSingleStepAdd) steps = 1;
    if (action == QAbstractSlider::SliderSingleStepSub) steps = -1;
    // The wheel over the bar moves it without the handle being held.
    if (action == QAbstractSlider::SliderMove && !TrackBar1->isSliderDown() && TrackBar1->sliderPosition() != value)
      steps = TrackBar1->sliderPosition() > value ? 1 : -1;
    if (action == QAbstractSlider::SliderPageStepAdd) steps = 3;
    if (action == QAbstractSlider::SliderPageStepSub) steps = -3;
    if (steps != 0)
      TrackBar1->setSliderPosition(
          std::clamp(TViewport::ZoomStep(value, steps), TrackBar1->minimum(), TrackBar1->maximum()));
  });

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
