// The text insertion dialog.
#include "TextDialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSettings>
#include <QVBoxLayout>
#include <cmath>

#include "GlyphLetters.h"
#include "MainWindow.h"
#include "OptionsDialog.h"
#include "Settings.h"
#include "Viewport.h"

namespace {
// Distances at the letters' stored size; they scale with the size box.
constexpr double kGap = 10;      // before every sign, across and down
constexpr double kNoSign = 200;  // advance for a character without a sign
constexpr double kLine = 800;    // between the rows of two text lines
const QString kSizeKey = QStringLiteral("TextDialog/CapitalHeight");

TGlyphFont FontOf(const QComboBox* box) {
  return box->currentIndex() == 1 ? TGlyphFont::Transliteration : TGlyphFont::Serif;
}

// Scales about the origin, then shifts: the signs are stored with their line's top at y = 0.
void Place(TGroup& g, double scale, double dx, double dy) {
  for (const auto& o : g.Objects)
    for (TVertex& v : o->Vertices) {
      v.x = v.x * scale + dx;
      v.y = v.y * scale + dy;
    }
  g.Modified = true;
}
}  // namespace

TTextDialog::TTextDialog(TMainWindow& window, QWidget* parent) : QDialog(parent), fWindow(window) {
  setWindowTitle(QStringLiteral("Insert text..."));
  setFixedSize(489, 256);
  TextEdit = new QPlainTextEdit;
  QFont f = TextEdit->font();
  f.setPointSize(12);
  TextEdit->setFont(f);
  FontBox = new QComboBox;
  FontBox->addItems({QStringLiteral("Times New Roman"), QStringLiteral("Transliteration")});
  SizeBox = new QDoubleSpinBox;
  SizeBox->setRange(1, 100000);
  SizeBox->setDecimals(1);
  SizeBox->setToolTip(QStringLiteral("The height of a capital letter, in drawing units"));
  MissingLabel = new QLabel;
  MissingLabel->setStyleSheet(QStringLiteral("color: #b00000"));
  MissingLabel->setWordWrap(true);
  InsertButton = new QPushButton(QStringLiteral("Insert"));
  CancelButton = new QPushButton(QStringLiteral("Cancel"));
  auto* bar = new QHBoxLayout;
  bar->addWidget(FontBox);
  bar->addWidget(new QLabel(QStringLiteral("Size")));
  bar->addWidget(SizeBox);
  bar->addStretch();
  bar->addWidget(InsertButton);
  bar->addWidget(CancelButton);
  auto* top = new QVBoxLayout(this);
  top->addWidget(TextEdit, 1);
  top->addWidget(MissingLabel);
  top->addLayout(bar);
  connect(InsertButton, &QPushButton::clicked, this, &TTextDialog::InsertText);
  connect(CancelButton, &QPushButton::clicked, this, &TTextDialog::Cancel);
  connect(TextEdit, &QPlainTextEdit::textChanged, this, &TTextDialog::ShowMissing);
  connect(FontBox, &QComboBox::currentIndexChanged, this, [this] {
    // Until a size is chosen the box shows the letters' own size, which differs between fonts.
    if (!fSizeChosen && StoredCapitalHeight() > 0) SetSize(StoredCapitalHeight());
    ShowMissing();
  });
  connect(SizeBox, &QDoubleSpinBox::valueChanged, this, [this](double size) {
    if (fSettingSize) return;  // the program's own setting is no choice of the user's
    fSizeChosen = true;
    if (QSettings* settings = RememberedSettings()) settings->setValue(kSizeKey, size);
  });
  ShowMissing();
}

void TTextDialog::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  if (!fSizeChosen && StoredCapitalHeight() > 0) SetSize(StoredCapitalHeight());
  ShowMissing();
  TextEdit->setFocus();
}

void TTextDialog::RestoreSettings() {
  QSettings* settings = RememberedSettings();
  if (!settings || !settings->contains(kSizeKey)) return;
  bool ok = false;
  const double size = settings->value(kSizeKey).toDouble(&ok);
  // A hand-edited file may hold anything; the box keeps its own value then.
  if (!ok || !std::isfinite(size) || size < SizeBox->minimum() || size > SizeBox->maximum()) return;
  SetSize(size);
  fSizeChosen = true;
}

void TTextDialog::SetSize(double size) {
  fSettingSize = true;
  SizeBox->setValue(size);
  fSettingSize = false;
}

double TTextDialog::StoredCapitalHeight() const {
  const TSignLibrary& library = fWindow.Library();
  // The capital H: itself in the serif, "*h" in the transliteration font, where H is ḥ.
  const QString name =
      FontOf(FontBox) == TGlyphFont::Transliteration ? QStringLiteral("tti_*h") : QStringLiteral("tnr_H");
  if (library.IndexOf(name) < 0) return 0;
  const TLibrarySign sign = library.ReadSign(name);
  double top = INFINITY, bottom = -INFINITY;
  for (const auto& g : sign.Groups) {
    const QRectF r = WorldExtent(*g);
    if (r.isNull()) continue;
    top = std::min(top, r.top());
    bottom = std::max(bottom, r.bottom());
  }
  return bottom > top ? bottom - top : 0;
}

QStringList TTextDialog::MissingCharacters() const {
  const TSignLibrary& library = fWindow.Library();
  return MissingGlyphs(TextEdit->toPlainText(), FontOf(FontBox),
                       [&library](const QString& name) { return library.IndexOf(name) >= 0; });
}

void TTextDialog::ShowMissing() {
  QStringList described;
  for (const QString& c : MissingCharacters()) described << DescribeCharacter(c);
  MissingLabel->setText(described.isEmpty() ? QString()
                                            : QStringLiteral("No sign for ") + described.join(QStringLiteral(", ")));
}

void TTextDialog::InsertText() {
  TMainWindow& main = fWindow;
  TDocument& e = main.Engine();
  const TSignLibrary& library = main.Library();
  const TGlyphFont font = FontOf(FontBox);
  const QStringList missing = MissingCharacters();
  const double capital = StoredCapitalHeight();
  // Until a size is chosen, the letters keep the size the library stores.
  const double s = capital > 0 && fSizeChosen ? SizeBox->value() / capital : 1;
  e.UpdateUndoList();
  e.UnMarkAllObjects();
  const double z = main.ZoomPercent() / 100.0;
  e.SetZoom(1);
  // The lines are laid out from the origin, one group each, and then placed as one block.
  const std::size_t firstLine = e.Objects.size();
  const QString text = TextEdit->toPlainText().normalized(QString::NormalizationForm_C);
  const QStringList lines = text.isEmpty() ? QStringList() : text.split(QLatin1Char('\n'));
  double y = 0;
  for (const QString& line : lines) {
    double x = 0;
    std::unique_ptr<TGroup> lineGroup;
    for (qsizetype i = 0; i < line.size();) {
      const TGlyphMatch m = MatchGlyph(QStringView(line).mid(i), font);
      i += m.Length;
      if (library.IndexOf(m.Name) < 0) {
        x += kNoSign * s;
        continue;
      }
      const std::size_t before = e.Objects.size();
      library.InsertInto(e, m.Name);
      for (std::size_t g = before; g < e.Objects.size(); ++g) Place(*e.Objects[g], s, x + kGap * s, y + kGap * s);
      double right = x + kGap * s;
      for (std::size_t g = before; g < e.Objects.size(); ++g) {
        const QRectF r = WorldExtent(*e.Objects[g]);
        if (!r.isNull()) right = std::max(right, r.right());
      }
      x = right;
      // The sign's objects join the line's group, so that the line moves as a whole.
      if (!lineGroup) lineGroup = std::make_unique<TGroup>();
      for (std::size_t g = before; g < e.Objects.size(); ++g)
        for (auto& o : e.Objects[g]->Objects) lineGroup->Objects.push_back(std::move(o));
      e.Objects.resize(before);
    }
    if (lineGroup) e.Objects.push_back(std::move(lineGroup));
    y += kLine * s;
  }
  // The block goes to the view's upper left corner, or is centred in the view.
  QRectF block;
  for (std::size_t g = firstLine; g < e.Objects.size(); ++g) block |= WorldExtent(*e.Objects[g]);
  double dx = e.ViewOffsetX / z, dy = e.ViewOffsetY / z;
  if (!main.OptionsDialog->Options().InsertInCorner && !block.isNull()) {
    dx += main.Viewport->width() / 2.0 / z - block.center().x();
    dy += main.Viewport->height() / 2.0 / z - block.center().y();
  }
  for (std::size_t g = firstLine; g < e.Objects.size(); ++g) Place(*e.Objects[g], 1, dx, dy);
  e.SetPenWidth(main.PenWidth());
  e.SetZoom(main.ZoomPercent() / 100.0);
  e.SetOffset(RoundToInt(-e.ViewOffsetX / e.GetZoom()), RoundToInt(-e.ViewOffsetY / e.GetZoom()));
  // The new lines are selected, as inserted signs are, so that they can be moved and sized at once.
  for (std::size_t g = firstLine; g < e.Objects.size(); ++g) e.MarkLayer(static_cast<std::int32_t>(g));
  main.RepaintViewport();
  e.CreateRegions();
  TextEdit->clear();
  main.MoveActionExecute();
  accept();
  // Nothing is dropped silently: the characters that became gaps are named.
  if (!missing.isEmpty()) {
    QStringList described;
    for (const QString& c : missing) described << DescribeCharacter(c);
    main.ShowMessage(QStringLiteral("The font \"%1\" has no sign for %2; a gap stands in its place.")
                         .arg(FontBox->currentText(), described.join(QStringLiteral(", "))));
  }
}

void TTextDialog::Cancel() {
  fWindow.MoveActionExecute();
  reject();
}
