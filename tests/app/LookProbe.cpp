// Prints where the editor's tabs, tool buttons, library buttons and first thumbnail lie in a
// window of the given size, for the screenshot run to click them.
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTextStream>
#include <QToolBar>
#include <QToolButton>

#include "DialogWiring.h"
#include "LibraryPanel.h"
#include "MainWindow.h"
#include "OptionsDialog.h"
#include "TextDialog.h"
#include "TracingDialog.h"
#include "Viewport.h"

// Builds the real main window with its dialogs, sizes it from the two arguments and writes one
// line per widget to standard output: a name, then x and y. Points in the window are measured from
// the window's corner, points in a dialog from that dialog's corner. Positions hold only once the
// layouts have run, so showing, resizing or changing a tab is followed by a run of the event loop
// before anything is measured.
int main(int argc, char* argv[]) {
  QApplication app(argc, argv);
  // QApplication has by now taken the options it knows, such as -platform, out of argc and argv,
  // so three means the program name, the width and the height.
  if (argc != 3) return 2;
  TMainWindow w(QStringLiteral(TESSARO_APP_DIR));
  const TDialogs dialogs = InstallDialogs(w);
  w.show();
  w.resize(QString::fromLatin1(argv[1]).toInt(), QString::fromLatin1(argv[2]).toInt());
  // Handling one event can post another, as a resize does with layout requests, so a single pass
  // may stop half way.
  for (int i = 0; i < 20; ++i) QCoreApplication::processEvents();
  QTextStream out(stdout);
  const auto print = [&](const QString& name, const QWidget* widget, QPoint at) {
    // mapTo needs w to be an ancestor of the widget; a dialog's widgets go through inDialog
    // instead.
    const QPoint c = widget->mapTo(&w, at);
    out << name << ' ' << c.x() << ' ' << c.y() << '\n';
  };
  // Separators have no text and are left out. Spaces become hyphens because a space parts the name
  // from the numbers: an icon text "Zoom in" would print as "zoom-in".
  for (QToolBar* bar : w.findChildren<QToolBar*>())
    for (QAction* a : bar->actions())
      if (QWidget* b = bar->widgetForAction(a); b && !a->text().isEmpty())
        print(a->iconText().toLower().replace(QLatin1Char(' '), QLatin1Char('-')), b, b->rect().center());
  QTabBar* tabs = w.SideTabs->tabBar();
  for (int i = 0; i < tabs->count(); ++i)
    print(QStringLiteral("tab-") + tabs->tabText(i), tabs, tabs->tabRect(i).center());
  TLibraryPanel& panel = *dialogs.LibraryPanel;
  print(QStringLiteral("library-add"), panel.AddSignButton, panel.AddSignButton->rect().center());
  if (!panel.Thumbnails.empty())
    print(QStringLiteral("thumbnail"), panel.Thumbnails[0], panel.Thumbnails[0]->rect().center());
  print(QStringLiteral("viewport"), w.Viewport, QPoint(0, 0));
  // Width and height give the point just past the last pixel: a viewport 300 wide that starts at x
  // 200 prints 500, while its last column is 499.
  print(QStringLiteral("viewport-end"), w.Viewport, QPoint(w.Viewport->width(), w.Viewport->height()));
  // The hieroglyphic text line, on the Libraries tab.
  const int tab = w.SideTabs->currentIndex();
  // A page that is not current may not have been laid out, so the text line is measured with its
  // tab in front; the tab that was current is put back afterwards.
  for (int i = 0; i < tabs->count(); ++i)
    if (tabs->tabText(i) == QStringLiteral("Libraries")) w.SideTabs->setCurrentIndex(i);
  for (int i = 0; i < 20; ++i) QCoreApplication::processEvents();
  print(QStringLiteral("mdc-line"), panel.MdcEdit, panel.MdcEdit->rect().center());
  w.SideTabs->setCurrentIndex(tab);
  // Inside a dialog, from its corner, once it is laid out at its own size.
  const auto inDialog = [&](const QString& name, QWidget* dialog, const QWidget* widget) {
    const QPoint c = widget->mapTo(dialog, widget->rect().center());
    out << name << ' ' << c.x() << ' ' << c.y() << '\n';
  };
  const auto laidOut = [](QWidget* dialog) {
    // show() returns at once, where exec() would wait for the dialog to be closed.
    dialog->show();
    for (int i = 0; i < 20; ++i) QCoreApplication::processEvents();
  };
  laidOut(w.TextDialog);
  inDialog(QStringLiteral("text-memo"), w.TextDialog, w.TextDialog->TextEdit);
  inDialog(QStringLiteral("text-font"), w.TextDialog, w.TextDialog->FontBox);
  inDialog(QStringLiteral("text-size"), w.TextDialog, w.TextDialog->SizeBox);
  inDialog(QStringLiteral("text-insert"), w.TextDialog, w.TextDialog->InsertButton);
  w.TextDialog->hide();
  TTracingDialog& tracing = *dialogs.TracingDialog;
  laidOut(&tracing);
  inDialog(QStringLiteral("tracing-method"), &tracing, tracing.MethodBox);
  inDialog(QStringLiteral("tracing-threshold"), &tracing, tracing.ThresholdBox);
  inDialog(QStringLiteral("tracing-transparent"), &tracing, tracing.TransparentBox);
  inDialog(QStringLiteral("tracing-convert"), &tracing, tracing.ConvertButton);
  inDialog(QStringLiteral("tracing-insert"), &tracing, tracing.InsertButton);
  tracing.hide();
  // Inside the options dialog, from its corner.
  w.OptionsDialog->show();
  for (int i = 0; i < 20; ++i) QCoreApplication::processEvents();
  // Takes a point near the left edge instead of the centre, since a check box stretched wider than
  // its caption may not react to a click in its empty part.
  const QPoint fonts = w.OptionsDialog->InternalFontsBox->mapTo(
      w.OptionsDialog, QPoint(8, w.OptionsDialog->InternalFontsBox->height() / 2));
  out << "options-fonts " << fonts.x() << ' ' << fonts.y() << '\n';
  return 0;
}
