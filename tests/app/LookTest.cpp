// The look of the window: icons, tooltips, status hints, labels that fit, the font box and the
// texts of the print preview.
#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMap>
#include <QStyleOptionToolButton>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>
#include <QtTest>

#include "AboutDialog.h"
#include "AddSignDialog.h"
#include "DialogWiring.h"
#include "LibraryPanel.h"
#include "LineWizard.h"
#include "OptionsDialog.h"
#include "PrintPreview.h"
#include "ProgressDialog.h"
#include "ScaleDialog.h"
#include "TestWindow.h"
#include "TextDialog.h"
#include "TracingDialog.h"

namespace {

// Reads the options a tool button draws with, among them whether it shows a menu arrow.
class TButtonOptions : public QToolButton {
 public:
  // initStyleOption is protected in QToolButton, hence the subclass. It fills in what the button
  // is painted with, which tells more than the button's properties alone.
  static QStyleOptionToolButton Of(QToolButton* button) {
    QStyleOptionToolButton option;
    static_cast<TButtonOptions*>(button)->initStyleOption(&option);
    return option;
  }
};

// Two QImages of different size or format never compare equal, so both are fixed here to let the
// pixels decide. An empty icon gives a null image.
QImage Picture(const QIcon& icon) {
  return icon.pixmap(QSize(24, 24)).toImage().convertToFormat(QImage::Format_ARGB32);
}

// Every button that stands for an action: the tool bars', the library bar's and the Format tab's.
QList<QPair<QToolButton*, QAction*>> ActionButtons(QWidget& window) {
  QList<QPair<QToolButton*, QAction*>> buttons;
  for (QToolButton* b : window.findChildren<QToolButton*>()) {
    QAction* a = b->defaultAction();
    // In a tool bar the bar's own mapping from action to widget decides, and overrides the
    // button's default action if the two differ.
    if (auto* bar = qobject_cast<QToolBar*>(b->parentWidget()))
      for (QAction* item : bar->actions())
        if (bar->widgetForAction(item) == b) a = item;
    // Drops buttons that stand for no action, such as the one a tool bar shows when it overflows,
    // and actions without a text to name them by in a failure.
    if (a && !a->text().isEmpty()) buttons.append({b, a});
  }
  return buttons;
}

QString Hint(const QAction* a) {
  // The "hint" property comes before the status tip. An action without that property gives an
  // invalid variant, which reads as an empty string.
  const QString hint = a->property("hint").toString();
  return hint.isEmpty() ? a->statusTip() : hint;
}

// The labels and captioned buttons of a window that are narrower or lower than their text needs.
QStringList CutLabels(QWidget& top) {
  QStringList cut;
  for (QWidget* w : top.findChildren<QWidget*>()) {
    // isVisibleTo asks whether the widget would show if top did, so widgets on a tab page that is
    // not in front are passed over.
    if (!w->isVisibleTo(&top) || w->width() <= 0) continue;
    // What shows of it: its parents clip it.
    QRect shown(w->mapTo(&top, QPoint(0, 0)), w->size());
    // A label 120 wide at x 100 in a parent 180 wide keeps only 80 of its width. The walk stops
    // before top, whose own rectangle is applied after the loop.
    for (QWidget* p = w->parentWidget(); p && p != &top; p = p->parentWidget())
      shown &= QRect(p->mapTo(&top, QPoint(0, 0)), p->size());
    shown &= top.rect();
    QString text;
    bool fits = true;
    if (auto* l = qobject_cast<QLabel*>(w)) {
      if (l->text().isEmpty()) continue;
      text = l->text();
      // A wrapped label is asked how high it gets at the width that shows; an unwrapped one must
      // fit both ways.
      fits = l->wordWrap() ? l->heightForWidth(shown.width()) <= shown.height()
                           : l->sizeHint().width() <= shown.width() && l->sizeHint().height() <= shown.height();
    } else if (auto* b = qobject_cast<QAbstractButton*>(w)) {
      // Tool buttons draw icons only, which another test checks, so their text cannot be cut.
      // Check boxes and radio buttons are QAbstractButtons too and are measured here.
      if (b->text().isEmpty() || qobject_cast<QToolButton*>(b)) continue;
      text = b->text();
      fits = b->sizeHint().width() <= shown.width();
    } else if (auto* g = qobject_cast<QGroupBox*>(w)) {
      text = g->title();
      // The minimum size hint of a group box covers its title and the layout inside it, so
      // contents that need more width are reported under the title as well.
      fits = g->minimumSizeHint().width() <= shown.width();
    }
    // The width in the message is what is left after clipping, which can be less than the widget's
    // own width.
    if (!fits) cut.append(QStringLiteral("\"%1\" (%2 wide)").arg(text).arg(shown.width()));
  }
  return cut;
}

}  // namespace

// Checks the look of the window on the real widgets. QtTest calls init and cleanup around each
// test and each data row, so a choice made in one, such as another font or tab, does not reach the
// next. The pointers in dialogs belong to the current window and are filled again by init.
class LookTest : public QObject {
  Q_OBJECT

  std::unique_ptr<TTestMainWindow> w;
  TDialogs dialogs{};

  void Settle() {
    // Several passes, because laying out a parent can post new layout events for its children.
    for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
  }

 private slots:
  void init() {
    w = std::make_unique<TTestMainWindow>();
    // The dialogs are installed before the window is shown, so the buttons and panels they add
    // take part in its first layout.
    dialogs = InstallDialogs(*w);
    w->resize(800, 600);
    w->show();
    QVERIFY(QTest::qWaitForWindowExposed(w.get()));
  }
  void cleanup() { w.reset(); }

  void EveryButtonActionHasAnIconOfItsOwn() {
    const auto buttons = ActionButtons(*w);
    // Guards against an empty pass: if the search for buttons found nothing, the loops below would
    // have nothing to fail on.
    QVERIFY(buttons.size() >= 40);
    // Keyed by action, so two buttons for the same action count once and are not reported as
    // sharing an icon.
    QMap<QAction*, QImage> pictures;
    for (const auto& [button, action] : buttons) {
      const QImage picture = Picture(action->icon());
      QVERIFY2(!picture.isNull(), qPrintable(action->text() + QStringLiteral(" has no icon")));
      pictures[action] = picture;
    }
    // The actions without buttons share no icon either.
    for (QAction* a : w->AllActions)
      if (!a->icon().isNull()) pictures[a] = Picture(a->icon());
    // Starting j just after i compares each pair once and no picture with itself: four pictures
    // make 3 + 2 + 1 = 6 comparisons.
    for (auto i = pictures.cbegin(); i != pictures.cend(); ++i)
      for (auto j = std::next(i); j != pictures.cend(); ++j)
        QVERIFY2(i.value() != j.value(), qPrintable(i.key()->text() + QStringLiteral(" and ") + j.key()->text() +
                                                    QStringLiteral(" share an icon")));
  }

  void ButtonsShowIconsAndTheirTooltipsGiveHintAndShortcut() {
    for (const auto& [button, action] : ActionButtons(*w)) {
      const QStyleOptionToolButton option = TButtonOptions::Of(button);
      QVERIFY2(option.toolButtonStyle == Qt::ToolButtonIconOnly, qPrintable(action->text() + " shows its words"));
      const QString tip = button->toolTip();
      QVERIFY2(tip.contains(Hint(action)), qPrintable(action->text() + ": " + tip));
      // The shortcut is looked for in the platform's own spelling, which is how a user reads it in
      // the tooltip.
      if (!action->shortcut().isEmpty())
        QVERIFY2(tip.contains(action->shortcut().toString(QKeySequence::NativeText)),
                 qPrintable(action->text() + ": " + tip));
    }
    QVERIFY(w->MoveAction->toolTip().startsWith(QStringLiteral("Move")));
    QVERIFY(w->PrintAction->toolTip().contains(QStringLiteral("(Ctrl+P)")));
  }

  void OnlyButtonsWithAMenuShowAnArrow() {
    for (QToolButton* b : w->findChildren<QToolButton*>()) {
      const bool arrow = TButtonOptions::Of(b).features & QStyleOptionToolButton::HasMenu;
      const bool menu = b->menu() || (b->defaultAction() && b->defaultAction()->menu());
      // Equality checks both ways: an arrow without a menu fails, and so does a menu without an
      // arrow.
      QVERIFY2(arrow == menu, qPrintable(b->toolTip()));
    }
  }

  void LibraryButtonsShowTheirHintsInTheStatusBar() {
    TLibraryPanel& panel = *dialogs.LibraryPanel;
    const std::pair<QToolButton*, const char*> cases[] = {
        {panel.NewLibraryButton, "Create a new library"},
        {panel.LoadLibraryButton, "Load a Tessaro library"},
        {panel.SaveLibraryButton, "Save a Tessaro library"},
        {panel.AddSignButton, "Add a sign to the library"},
        {panel.DeleteSignButton, "Delete the sign in the preview window from library"},
    };
    for (const auto& [button, hint] : cases) {
      // sendEvent delivers the event before it returns and leaves the real pointer where it is, so
      // the status text can be read on the next line.
      QEvent enter(QEvent::Enter);
      QApplication::sendEvent(button, &enter);
      QCOMPARE(w->StatusText->text(), QString::fromLatin1(hint));
      QEvent leave(QEvent::Leave);
      QApplication::sendEvent(button, &leave);
      QCOMPARE(w->StatusText->text(), TMainWindow::RestingStatusText());
    }
  }

  void NoLabelIsCutOff_data() {
    QTest::addColumn<QString>("window");
    for (const char* name :
         {"main window, Libraries", "main window, Format", "Format with font controls", "Options", "Info",
          "Line wizard", "Insert text", "Scale to", "Progress", "Save sign", "Bitmap tracing", "Preview"})
      QTest::newRow(name) << QString::fromLatin1(name);
  }
  void NoLabelIsCutOff() {
    QFETCH(QString, window);
    // Made here because neither the window nor dialogs supplies one. As a local it is destroyed at
    // the end of the row, before its parent window.
    TAddSignDialog sign(w->Engine(), w->Library(), dialogs.LibraryPanel->CategoryBox, w.get());
    const QMap<QString, QWidget*> windows{{QStringLiteral("Options"), w->OptionsDialog},
                                          {QStringLiteral("Info"), w->AboutDialog},
                                          {QStringLiteral("Line wizard"), w->LineWizardDialog},
                                          {QStringLiteral("Insert text"), w->TextDialog},
                                          {QStringLiteral("Scale to"), w->ScaleDialog},
                                          {QStringLiteral("Progress"), w->ProgressDialog},
                                          {QStringLiteral("Save sign"), &sign},
                                          {QStringLiteral("Bitmap tracing"), dialogs.TracingDialog},
                                          {QStringLiteral("Preview"), dialogs.PrintPreview}};
    // The three names that are not in the map, two starting with "main" and "Format with font
    // controls", fall back to the main window.
    QWidget* top = windows.value(window, w.get());
    // "main window, Format" picks tab 0 and "main window, Libraries" tab 1. The font controls row
    // does not start with "main" and chooses its tab below.
    if (window.startsWith(QStringLiteral("main"))) w->SideTabs->setCurrentIndex(window.endsWith("Format") ? 0 : 1);
    if (window.startsWith(QStringLiteral("Format with"))) {
      w->OptionsDialog->InternalFontsBox->click();  // the font controls show
      w->SideTabs->setCurrentIndex(0);
    }
    top->show();
    QVERIFY(QTest::qWaitForWindowExposed(top));
    Settle();
    const QStringList cut = CutLabels(*top);
    // Hidden before the verdict, because a failing QVERIFY2 returns at once and would leave the
    // dialog open.
    top->hide();
    QVERIFY2(cut.isEmpty(), qPrintable(cut.join(QStringLiteral(", "))));
  }

  // A text drawn with the text tool, in the window's font controls, at 100 %.
  void DrawText(const QString& text) {
    // Set, not clicked, so the outcome does not depend on the state before. QtTest runs only slots
    // without parameters, so this helper is not taken for a test.
    w->OptionsDialog->InternalFontsBox->setChecked(false);
    w->SetZoomPercent(100);
    w->TextAction->trigger();
    Press(w->Viewport, QPoint(40, 40));
    Release(w->Viewport, QPoint(40, 40));
    QVERIFY(w->InPlaceTextEdit->isVisible());
    w->InPlaceTextEdit->setText(text);
    // Return ends the editing and turns the typed text into an object, the first one in the
    // document.
    QTest::keyClick(w->InPlaceTextEdit, Qt::Key_Return);
    QCOMPARE(w->Engine().GetObjectCount(), 1);
  }

  void TheFontBoxNamesTheFontOfNewTexts() {
    // Read before drawing, so the text is compared with what the user saw when starting it.
    const QString shown = w->FontFamilyBox->currentText();
    DrawText(QStringLiteral("nfr"));
    QCOMPARE(w->Engine().Objects.front()->Objects.front()->Font.Name, shown);
    // Another choice reaches the next text.
    w->FontFamilyBox->setCurrentIndex(w->FontFamilyBox->currentIndex() == 0 ? 1 : 0);
    // InsertObject holds the settings the next text starts from, so no second text has to be
    // drawn. The index switches between 0 and 1 to make sure the choice really changes.
    QCOMPARE(w->Engine().InsertObject->Font.Name, w->FontFamilyBox->currentText());
  }

  void PreviewDrawsTextsWhole() {
    const QString text = QStringLiteral("Htp di nsw");
    DrawText(text);
    TPrintPreview& preview = *dialogs.PrintPreview;
    const QImage page = preview.Preview->grab().toImage();
    // The ink of the text: dark pixels (the margin frame is red).
    QRect ink;
    // Uniting a null rectangle with the first dark pixel gives that pixel, so ink grows into the
    // bounding box. Darkness alone would let the frame in: qGray of pure red is 255 * 11 / 32 =
    // 87, below 128, and only the limit on red keeps it out.
    for (int y = 0; y < page.height(); ++y)
      for (int x = 0; x < page.width(); ++x)
        if (qGray(page.pixel(x, y)) < 128 && qRed(page.pixel(x, y)) < 160) ink |= QRect(x, y, 1, 1);
    QFont font(w->Engine().InsertObject->Font.Name);
    font.setPixelSize(14);
    const QFontMetrics metrics(font);
    // Ink is narrower than the advance, which includes the space around letters, so a fifth is
    // allowed: an advance of 70 asks for at least 56.
    QVERIFY2(ink.width() >= metrics.horizontalAdvance(text) * 8 / 10, qPrintable(QString::number(ink.width())));
    // The text holds a capital H, so ink lower than the cap height means that letters are clipped.
    QVERIFY2(ink.height() >= metrics.capHeight(), qPrintable(QString::number(ink.height())));
    QVERIFY2(ink.height() < 2 * metrics.height(), "the text is broken into lines");
  }
};

// A class with Q_OBJECT in a .cpp file needs its moc output included after the class, as the next
// line does; the macro supplies main with a QApplication.
QTEST_MAIN(LookTest)
#include "LookTest.moc"
