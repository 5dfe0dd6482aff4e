// The text insertion dialog.
#include "TextUnit1.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "AppState.h"
#include "MainUnit.h"

namespace {
// Turns typed text into signs from the library, placed one after another in the main window's
// engine. Button1Click carries a running x and y that start at the view's upper left corner, and
// these distances apply to them at zoom 1.
constexpr double kGap = 10;       // before every sign, across and down
constexpr double kNoSign = 200;   // advance for a character without a sign
constexpr double kLine = 800;     // between the rows of two text lines
}  // namespace

TTextform::TTextform(QWidget* parent) : QDialog(parent) {
  setWindowTitle(QStringLiteral("Insert text..."));
  setFixedSize(489, 256);
  Memo1 = new QPlainTextEdit;
  QFont f = Memo1->font();
  f.setPointSize(12);
  Memo1->setFont(f);
  cb_Font = new QComboBox;
  cb_Font->addItems({QStringLiteral("Times New Roman"), QStringLiteral("Transliteration")});
  Button1 = new QPushButton(QStringLiteral("Insert"));
  Button2 = new QPushButton(QStringLiteral("Cancel"));
  auto* bar = new QHBoxLayout;
  bar->addWidget(cb_Font);
  bar->addStretch();
  bar->addWidget(Button1);
  bar->addWidget(Button2);
  auto* top = new QVBoxLayout(this);
  top->addWidget(Memo1, 1);
  top->addLayout(bar);
  connect(Button1, &QPushButton::clicked, this, &TTextform::Button1Click);
  connect(Button2, &QPushButton::clicked, this, &TTextform::Button2Click);
}

void TTextform::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  Memo1->setFocus();
}

void TTextform::Button1Click() {
  TMainform& main = *Mainform();
  TVectorEngine& e = main.Engine();
  // The prefix selects the font's signs: "A" is looked up as tnr_A, or as tti_A when the second
  // entry is chosen.
  const QString prefix = cb_Font->currentIndex() == 1 ? QStringLiteral("tti_") : QStringLiteral("tnr_");
  e.UpdateUndoList();
  e.UnMarkAllObjects();
  // The view offset is divided by the window's zoom to get unzoomed units: an offset of 300 at
  // 150% gives x = 200.
  const double z = main.ZoomPercent() / 100.0;
  double x = e.ViewOffsetX / z;
  double y = e.ViewOffsetY / z;
  e.SetZoom(1);
  const QString text = Memo1->toPlainText();
  const QStringList lines = text.isEmpty() ? QStringList() : text.split(QLatin1Char('\n'));
  for (const QString& line : lines) {
    // A character outside the basic plane arrives as two QChars, each looked up on its own.
    for (const QChar ch : line) {
      const QString name = prefix + ch;
      if (e.GetLibraryItemIndex(name) == -1) {
        x += kNoSign;
        continue;
      }
      e.AddFromLibraryThumbByName(name);
      // Marking the last object alone makes Move shift the new sign and leave the earlier ones in
      // place.
      e.UnMarkAllObjects();
      e.MarkLayer(e.GetObjectCount() - 1);
      e.Move(x + kGap, y + kGap);
      e.MarkLayer(e.GetObjectCount() - 1);
      // The bounds' width holds the largest x: the right edge of the sign just placed.
      x = e.GetMarkedLayersBounds().Width();
      e.UnMarkAllObjects();
    }
    y += kLine;
    // Each line starts again at the left edge that the first one had.
    x = e.ViewOffsetX / z;
  }
  e.SetPenWidth(main.PenWidth());
  // The zoom is restored before the offset, which is divided by the engine's current zoom.
  e.SetZoom(main.ZoomPercent() / 100.0);
  e.SetOffset(RoundToInt(-e.ViewOffsetX / e.GetZoom()), RoundToInt(-e.ViewOffsetY / e.GetZoom()));
  main.RepaintViewport();
  e.CreateRegions();
  Memo1->clear();
  main.MoveActionExecute();
  accept();
}

// Unlike inserting, cancelling leaves the typed text in Memo1.
void TTextform::Button2Click() {
  Mainform()->MoveActionExecute();
  reject();
}
