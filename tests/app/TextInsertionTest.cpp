// Signs and text that fit the drawing, through the real widgets and the default library: the
// text dialog's lines as one group each, at the size of its size box, with every missing
// character named; library signs and hieroglyphic text at the height of the drawing, at the
// view's corner or centre; the choices remembered; Scale to any typed size.
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QWidgetAction>
#include <QtTest>

#include "DialogWiring.h"
#include "LibraryPanel.h"
#include "OptionsDialog.h"
#include "ScaleDialog.h"
#include "Settings.h"
#include "TestWindow.h"
#include "TextDialog.h"

namespace {
// The world extent of groups [first, last).
QRectF Extent(const TDocument& e, int first, int last) {
  QRectF r;
  for (int g = first; g < last; ++g)
    for (const auto& o : e.Objects[static_cast<std::size_t>(g)]->Objects)
      for (const TVertex& v : o->Vertices) r |= QRectF(v.x, v.y, 1e-9, 1e-9);
  return r;
}
}  // namespace

class TextInsertionTest : public QObject {
  Q_OBJECT

  std::unique_ptr<TTestMainWindow> w;
  TLibraryPanel* panel = nullptr;
  TDocument* e = nullptr;
  QTemporaryDir dir;

  // Inserts text with the dialog, as the user does after typing it.
  void InsertText(const QString& text, int font) {
    TTextDialog& t = *w->TextDialog;
    t.TextEdit->setPlainText(text);
    t.FontBox->setCurrentIndex(font);
    t.InsertButton->click();
  }
  // A world point of the view's centre, at the window's zoom and pan.
  QPointF ViewCentre() const {
    const double z = w->ZoomPercent() / 100.0;
    return {(e->ViewOffsetX + w->Viewport->width() / 2.0) / z, (e->ViewOffsetY + w->Viewport->height() / 2.0) / z};
  }

 private slots:
  void init() {
    w = std::make_unique<TTestMainWindow>();
    panel = InstallDialogs(*w).LibraryPanel;
    w->resize(1000, 800);
    w->show();
    QVERIFY(QTest::qWaitForWindowExposed(w.get()));
    w->ZoomPercentModel->setValue(50);
    e = &w->Engine();
    e->ViewOffsetX = 40;
    e->ViewOffsetY = 60;
    QVERIFY2(w->Library().IndexOf(QStringLiteral("tti_*A")) >= 0, "the default library beside the editor is needed");
  }
  void cleanup() {
    ForgetSettings();
    w->Answer = QMessageBox::No;
    w.reset();
  }

  void EachLineIsOneGroupAndMissingCharactersAreNamed() {
    TTextDialog& t = *w->TextDialog;
    t.TextEdit->setPlainText(QString::fromUtf16(u"a\u0416b\n\nH"));
    t.FontBox->setCurrentIndex(0);
    QCOMPARE(t.MissingLabel->text(), QString::fromUtf16(u"No sign for \u201C\u0416\u201D (U+0416)"));
    t.InsertButton->click();
    QCOMPARE(e->GetObjectCount(), 2);  // a and b in one group, H in the other; the empty line makes none
    const auto polygons = [&](const char* sign) {
      return w->Library().ReadSign(QString::fromLatin1(sign)).Groups[0]->GetChunksCount();
    };
    QCOMPARE(e->Objects[0]->GetChunksCount(), polygons("tnr_a") + polygons("tnr_b"));
    QVERIFY(e->IsMarked(0) && e->IsMarked(1));  // selected, as inserted signs are
    QCOMPARE(w->Messages.size(), 1);
    QVERIFY2(w->Messages[0].contains(QString::fromUtf16(u"\u201C\u0416\u201D (U+0416)")), qPrintable(w->Messages[0]));
    // The line starts 10 units in from the view's corner; two line breaks are 1600 units lower.
    const QRectF first = Extent(*e, 0, 1), second = Extent(*e, 1, 2);
    QVERIFY(first.left() >= 40 / 0.5 + 10 && first.left() < 40 / 0.5 + 60);
    QVERIFY(second.top() - first.top() > 1500);
    QVERIFY(t.TextEdit->toPlainText().isEmpty());
    Trigger(*w, w->UndoAction);
    QCOMPARE(e->GetObjectCount(), 0);
    Trigger(*w, w->RedoAction);
    QCOMPARE(e->GetObjectCount(), 2);
  }

  void TypedUnicodeAndManuelDeCodageKeysWriteTheSameSigns() {
    const struct {
      const char16_t* unicode;
      const char* keys;
    } pairs[] = {
        {u"\u1E25tp", "Htp"},
        {u"\uA7BDmn-r\uA725 nb nsw.t t\uA723.wj", "imn-ra nb nsw.t tA.wj"},
        {u"\u1EC9mn-r\u02BF t\u021D", "imn-ra tA"},  // the older codings
        {u"i\u0357mn \u1E2B\u1E96\u0161\u1E33\u1E6F\u1E0F", "imn xXSqTD"},
    };
    for (const auto& p : pairs) {
      e->DeleteAllObjects();
      InsertText(QString::fromUtf16(p.unicode), 1);
      InsertText(QString::fromLatin1(p.keys), 1);
      QCOMPARE(e->GetObjectCount(), 2);
      QVERIFY2(w->Messages.isEmpty(), qPrintable(w->Messages.value(0)));
      const TGroup &a = *e->Objects[0], &b = *e->Objects[1];
      QCOMPARE(a.GetChunksCount(), b.GetChunksCount());
      for (int o = 0; o < a.GetChunksCount(); ++o)
        QCOMPARE(a.GetChunk(o)->Vertices.size(), b.GetChunk(o)->Vertices.size());
    }
  }

  void EveryEgyptologicalLetterIsWrittenInBothFonts() {
    const QString alphabet = QString::fromUtf16(
        u"\uA723\uA7BD\uA725ywbpfmnrh\u1E25\u1E2B\u1E96zs\u015B\u0161\u1E33kgt\u1E6Fd\u1E0F .=-\n"
        u"\uA722\uA7BC\uA724YWBPFMNR*h\u1E24\u1E2A*XZ*s\u015A\u0160\u1E32KG*t\u1E6E*d\u1E0E");
    for (int font : {0, 1}) {
      e->DeleteAllObjects();
      TTextDialog& t = *w->TextDialog;
      t.FontBox->setCurrentIndex(font);
      // The serif writes the capitals H, S, T, D and H̱ as themselves; "*" is no capital mark there.
      const QString text =
          font == 0
              ? QString(alphabet).replace(QStringLiteral("*X"), QStringLiteral(u"H\u0331")).remove(QLatin1Char('*'))
              : alphabet;
      InsertText(text, font);
      QVERIFY2(w->Messages.isEmpty(), qPrintable(w->Messages.value(0)));
      QCOMPARE(e->GetObjectCount(), 2);
    }
  }

  void TheSizeBoxGivesTheHeightOfACapital() {
    TTextDialog& t = *w->TextDialog;
    for (const double size : {40.0, 500.0}) {
      e->DeleteAllObjects();
      t.SizeBox->setValue(size);
      InsertText(QStringLiteral("H"), 0);
      QVERIFY(qAbs(Extent(*e, 0, 1).height() - size) < size * 0.01);
      // The transliteration font's capital H, whose key H writes ḥ.
      InsertText(QStringLiteral("*h"), 1);
      QVERIFY(qAbs(Extent(*e, 1, 2).height() - size) < size * 0.01);
    }
  }

  void TheInsertionPointPutsTextAtTheCornerOrTheCentre() {
    for (const bool upperLeft : {true, false}) {
      e->DeleteAllObjects();
      w->OptionsDialog->InsertInCornerBox->setChecked(upperLeft);
      InsertText(QStringLiteral("Amun"), 0);
      const QRectF r = Extent(*e, 0, 1);
      if (upperLeft) {
        QVERIFY(qAbs(r.left() - (40 / 0.5 + 10)) < 30);
      } else {
        QVERIFY(qAbs(r.center().x() - ViewCentre().x()) < 1e-6);
        QVERIFY(qAbs(r.center().y() - ViewCentre().y()) < 1e-6);
      }
    }
  }

  // Each step inserts the sign N5 from the panel; the height it must take comes from the
  // selection, else the sign inserted before, else the library.
  void LibrarySignsTakeTheHeightOfTheDrawing() {
    const TLibrarySign n5 = w->Library().ReadSign(QStringLiteral("N5"));
    QRectF signBox;
    for (const auto& o : n5.Groups[0]->Objects)
      for (const TVertex& v : o->Vertices) signBox |= QRectF(v.x, v.y, 1e-9, 1e-9);
    const double stored = signBox.height();
    AddSquare(*e, 0, 0, 90);
    const struct {
      const char* what;
      bool selectSquare;  // else nothing is selected
      double height;
    } steps[] = {
        {"no selection, nothing inserted before: stored", false, stored},
        {"the selected square", true, 90},
        {"no selection: the sign inserted last", false, 90},
    };
    for (const auto& s : steps) {
      e->UnMarkAllObjects();
      if (s.selectSquare) e->MarkLayer(0);
      panel->InsertSign(QStringLiteral("N5"));
      const int last = e->GetObjectCount();
      QVERIFY2(qAbs(Extent(*e, last - 1, last).height() - s.height) < 1e-6, s.what);
      QVERIFY(e->IsMarked(last - 1));
    }
    // A hieroglyphic text line takes the height of the selection the same way, as a whole.
    e->UnMarkAllObjects();
    e->MarkLayer(0);
    const int before = e->GetObjectCount();
    QTest::keyClicks(panel->MdcEdit, QStringLiteral("i-mn:n-ra"));
    QTest::keyClick(panel->MdcEdit, Qt::Key_Return);
    QCOMPARE(e->GetObjectCount(), before + 4);
    QVERIFY(qAbs(Extent(*e, before, before + 4).height() - 90) < 1e-6);
  }

  void HieroglyphicTextGoesToTheCentreWhenTheCornerIsOff() {
    w->OptionsDialog->InsertInCornerBox->setChecked(false);
    QTest::keyClicks(panel->MdcEdit, QStringLiteral("nfr"));
    QTest::keyClick(panel->MdcEdit, Qt::Key_Return);
    QVERIFY(e->GetObjectCount() > 0);
    const QPointF centre = Extent(*e, 0, e->GetObjectCount()).center();
    QVERIFY(qAbs(centre.x() - ViewCentre().x()) < 1e-6 && qAbs(centre.y() - ViewCentre().y()) < 1e-6);
  }

  void ChoicesAreRememberedInTheSettings() {
    const QString file = dir.filePath(QStringLiteral("settings.conf"));
    EnableSettings(*w, file);
    QVERIFY(w->OptionsDialog->InsertInCornerBox->isChecked());  // the default of an empty file
    w->OptionsDialog->InsertInCornerBox->setChecked(false);
    w->TextDialog->SizeBox->setValue(123);
    ForgetSettings();
    auto again = std::make_unique<TTestMainWindow>();
    QVERIFY(again->OptionsDialog->InsertInCornerBox->isChecked());  // nothing is read before it is asked for
    EnableSettings(*again, file);
    QVERIFY(!again->OptionsDialog->InsertInCornerBox->isChecked());
    QVERIFY(!again->Engine().InsertPoint);
    QCOMPARE(again->TextDialog->SizeBox->value(), 123.0);
    // The remembered size is the one used.
    again->TextDialog->TextEdit->setPlainText(QStringLiteral("H"));
    again->TextDialog->InsertButton->click();
    QVERIFY(qAbs(Extent(again->Engine(), 0, 1).height() - 123) < 1.5);
    again.reset();
  }

  // A typed size scales as a size of the list does; sizes the commands refuse change nothing.
  void ScaleToTakesAnyTypedSize() {
    QWidgetAction* typed = nullptr;
    for (QAction* a : w->ScaleMenu->actions())
      if (auto* wa = qobject_cast<QWidgetAction*>(a)) typed = wa;
    QVERIFY(typed);
    auto* edit = typed->defaultWidget()->findChild<QLineEdit*>();
    QVERIFY(edit);
    const auto squareScaledBy = [&](const std::function<void()>& scale) {
      e->DeleteAllObjects();
      AddSquare(*e, 100, 100, 90);
      e->MarkLayer(0);
      scale();
      return Extent(*e, 0, 1);
    };
    const QRectF unscaled = squareScaledBy([] {});
    const struct {
      const char* typed;
      double size;  // 0: refused
    } cases[] = {{"123.5", 123.5}, {"77,25", 77.25}, {"50000", 50000}, {"36", 36}, {"2", 0}, {"size", 0}};
    for (const auto& c : cases) {
      const QRectF expected = c.size > 0 ? squareScaledBy([&] { w->ScaleToPoints(c.size); }) : unscaled;
      const QRectF got = squareScaledBy([&] {
        edit->setText(QString::fromLatin1(c.typed));
        QTest::keyClick(edit, Qt::Key_Return);
      });
      QVERIFY2(qAbs(got.height() - expected.height()) < 1e-6 && qAbs(got.left() - expected.left()) < 1e-6, c.typed);
      if (c.size > 0) QVERIFY2(got.height() != unscaled.height(), c.typed);
    }
    // The list's 36 pt is the typed 36.
    const QRectF listed = squareScaledBy([&] { FindItem(w->ScaleMenu, QStringLiteral("36 pt"))->trigger(); });
    QCOMPARE(listed, squareScaledBy([&] {
               edit->setText(QStringLiteral("36"));
               QTest::keyClick(edit, Qt::Key_Return);
             }));
    // The dialog takes sizes beyond the old largest, 10000, too.
    const QRectF large = squareScaledBy([&] { w->ScaleToPoints(20000.5); });
    QCOMPARE(squareScaledBy([&] {
               w->ScaleDialog->SizeBox->setValue(20000.5);
               w->ScaleDialog->OkButton->click();
             }),
             large);
  }
};

QTEST_MAIN(TextInsertionTest)
#include "TextInsertionTest.moc"
