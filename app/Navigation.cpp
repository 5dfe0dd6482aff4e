// Navigation commands: zoom to fit the drawing, zoom to 100 %, and zooming in and out by steps.
#include <QAction>
#include <QIcon>
#include <QSignalBlocker>
#include <QSlider>
#include <QToolBar>
#include <QToolButton>
#include <algorithm>
#include <cmath>

#include "MainWindow.h"
#include "Viewport.h"

void TMainWindow::CreateNavigation() {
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

  CreateZoomSlider();

  // The buttons follow the zoom bar's "+" in its tool bar.
  auto* bar = qobject_cast<QToolBar*>(ZoomPercentModel->parentWidget());
  if (!bar) return;
  QAction* after = nullptr;
  const QList<QAction*> items = bar->actions();
  for (qsizetype i = 0; i < items.size(); ++i)
    if (bar->widgetForAction(items[i]) == ZoomInButton) after = i + 1 < items.size() ? items[i + 1] : nullptr;
  for (QAction* a : {ZoomFitAction, Zoom100Action}) {
    bar->insertAction(after, a);
    WatchHint(bar->widgetForAction(a), a);
  }
}

namespace {
// Positions of the zoom slider: 0 is 1 %, 1000 is 1600 %, evenly by ratio, so that a whole wall
// at 1 to 10 % gets its share of the slider beside 10 to 1600 %.
constexpr int kSliderEnd = 1000;
constexpr double kLowest = 1, kHighest = 1600;
int SliderPosition(int percent) {
  return RoundToInt(kSliderEnd * std::log(percent / kLowest) / std::log(kHighest / kLowest));
}
int SliderPercent(int position) {
  return RoundToInt(kLowest * std::pow(kHighest / kLowest, static_cast<double>(position) / kSliderEnd));
}
// One step of the zoom (a quarter) in slider positions.
const int kSliderStep = RoundToInt(kSliderEnd * std::log(1.25) / std::log(kHighest / kLowest));
}  // namespace

void TMainWindow::CreateZoomSlider() {
  // ZoomPercentModel keeps the zoom in percent for the program and the dialogs; the user moves this
  // slider, whose positions go by ratio: a linear bar over 10 to 1600 % would leave 10 to 100 %
  // a few pixels.
  ZoomSlider = new QSlider(Qt::Horizontal);
  ZoomSlider->setObjectName(QStringLiteral("ZoomSlider"));
  ZoomSlider->setRange(0, kSliderEnd);
  ZoomSlider->setSingleStep(kSliderStep);
  ZoomSlider->setPageStep(3 * kSliderStep);
  ZoomSlider->setFixedWidth(ZoomPercentModel->maximumWidth());
  ZoomSlider->setToolTip(ZoomPercentModel->toolTip());
  ZoomSlider->setValue(SliderPosition(ZoomPercentModel->value()));
  connect(ZoomPercentModel, &QSlider::valueChanged, this, [this](int percent) {
    const QSignalBlocker quiet(ZoomSlider);
    ZoomSlider->setValue(SliderPosition(percent));
  });
  connect(ZoomSlider, &QSlider::valueChanged, this, [this](int position) {
    const int percent = SliderPercent(position);
    if (percent != ZoomPercentModel->value()) ZoomPercentModel->setValue(percent);
  });
  // A wheel notch over the slider is one step, as a key press is.
  connect(ZoomSlider, &QAbstractSlider::actionTriggered, this, [this](int action) {
    const int value = ZoomSlider->value(), position = ZoomSlider->sliderPosition();
    if (action == QAbstractSlider::SliderMove && !ZoomSlider->isSliderDown() && position != value)
      ZoomSlider->setSliderPosition(std::clamp(value + (position > value ? kSliderStep : -kSliderStep), 0, kSliderEnd));
  });
  auto* bar = qobject_cast<QToolBar*>(ZoomPercentModel->parentWidget());
  if (!bar) return;
  for (QAction* a : bar->actions())
    if (bar->widgetForAction(a) == ZoomPercentModel) {
      bar->insertWidget(a, ZoomSlider);
      a->setVisible(false);
    }
  WatchZoomHint(ZoomSlider);
}
