// The "Scale to..." dialog and the typed size of the "Scale to..." menu.
#include "ScaleDialog.h"

#include <QDoubleSpinBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QPushButton>
#include <QVBoxLayout>
#include <QWidgetAction>
#include <cmath>

TScaleDialog::TScaleDialog(QWidget* parent) : QDialog(parent) {
  setWindowTitle(QStringLiteral("Scale to..."));
  setFixedSize(219, 94);
  SizeBox = new QDoubleSpinBox;
  SizeBox->setRange(kMinimumScaleSize, kMaximumScaleSize);
  SizeBox->setDecimals(2);
  SizeBox->setValue(45);
  OkButton = new QPushButton(QStringLiteral("OK"));
  CancelButton = new QPushButton(QStringLiteral("Cancel"));
  OkButton->setDefault(true);
  auto* row = new QHBoxLayout;
  row->addWidget(SizeBox);
  row->addWidget(new QLabel(QStringLiteral("pt")));
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(OkButton);
  buttons->addWidget(CancelButton);
  auto* top = new QVBoxLayout(this);
  top->addLayout(row);
  top->addLayout(buttons);
  connect(OkButton, &QPushButton::clicked, this, &TScaleDialog::RescaleAndClose);
  connect(CancelButton, &QPushButton::clicked, this, &QDialog::reject);
}

void TScaleDialog::RescaleAndClose() {
  if (OnRescale) OnRescale(static_cast<float>(SizeBox->value()));
  accept();
}

double ParseScaleSize(const QString& text) {
  // Either mark is a decimal mark: a size needs no thousands separator, and "12,5" is common.
  bool ok = false;
  const double v = QLocale::c().toDouble(text.trimmed().replace(QLatin1Char(','), QLatin1Char('.')), &ok);
  return ok && std::isfinite(v) && v >= kMinimumScaleSize && v <= kMaximumScaleSize ? v : 0;
}

namespace {
// Enter in the size field scales and is used up there: the menu around it would otherwise take
// the key too and run its highlighted size.
class TTypedSizeEnter : public QObject {
 public:
  TTypedSizeEnter(QLineEdit* edit, QMenu* menu, std::function<void(double)> scaleTo)
      : QObject(edit), fEdit(edit), fMenu(menu), fScaleTo(std::move(scaleTo)) {
    edit->installEventFilter(this);
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched != fEdit || event->type() != QEvent::KeyPress) return false;
    const int key = static_cast<QKeyEvent*>(event)->key();
    if (key != Qt::Key_Return && key != Qt::Key_Enter) return false;
    const double size = ParseScaleSize(fEdit->text());
    if (size == 0) {
      fEdit->setStyleSheet(QStringLiteral("color: #b00000"));
      return true;
    }
    // The menus close first, so that the scaling happens on the window, not under a popup.
    for (QWidget* w = fMenu; w; w = qobject_cast<QMenu*>(w->parentWidget())) w->close();
    fScaleTo(size);
    return true;
  }

 private:
  QLineEdit* fEdit;
  QMenu* fMenu;
  std::function<void(double)> fScaleTo;
};
}  // namespace

QAction* TypedScaleSizeAction(QMenu* menu, std::function<void(double)> scaleTo) {
  auto* action = new QWidgetAction(menu);
  auto* row = new QWidget;
  auto* layout = new QHBoxLayout(row);
  layout->setContentsMargins(8, 2, 8, 2);
  auto* edit = new QLineEdit;
  edit->setObjectName(QStringLiteral("TypedScaleSize"));
  edit->setPlaceholderText(QStringLiteral("Size"));
  edit->setToolTip(QStringLiteral("Type any size and press Enter"));
  edit->setMaximumWidth(80);
  layout->addWidget(edit);
  layout->addWidget(new QLabel(QStringLiteral("pt")));
  layout->addStretch();
  action->setDefaultWidget(row);
  QObject::connect(edit, &QLineEdit::textEdited, edit, [edit] { edit->setStyleSheet(QString()); });
  new TTypedSizeEnter(edit, menu, std::move(scaleTo));
  return action;
}
