// The "Libraries" tab: categories, sign search with preview and results, thumbnail grid, library
// commands, and the hieroglyphic text line.
#include "LibraryPanel.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

#include "AddSignDialog.h"
#include "Document.h"
#include "EngineHost.h"
#include "HieroglyphicText.h"
#include "Messages.h"
#include "SignLibrary.h"

namespace {

// Runs the library tab: it lists the signs of a category, searches them by name or value, and puts
// a chosen sign or a line of hieroglyphic text into the document. Changes in the edit fields and
// the category box arrive as signals and rebuild the widgets below them, while double clicks,
// Enter in the search field and the Down arrow arrive through eventFilter. Single signs go through
// InsertSign and typed text through InsertMdcText; both take an undo step before they touch the
// document, and both size their result with InsertionHeight. The library commands change the
// shared library and then refresh the combo box and the grid. The document and the library are
// held by reference and must outlive the panel.
constexpr char kTagProperty[] = "Tag";
// Each property holds a zero-based index: the first on a thumbnail of the grid, the second on a
// cell of the search results. eventFilter tells the two kinds of widget apart by which property is
// present.
constexpr char kResultProperty[] = "ResultIndex";

// isLetterOrNumber alone also accepts letters of other scripts. The bound of 128 makes a typed
// Unicode hieroglyph, whose UTF-16 units lie far above it, end a code in NextSign.
bool IsAsciiAlnum(QChar c) { return c.unicode() < 128 && c.isLetterOrNumber(); }

// The hourglass for the length of one piece of work.
class THourglass {
 public:
  // Qt keeps override cursors on a stack, so each set needs exactly one restore. Tying the pair to
  // a scope keeps it balanced when the work throws, and deleting the copy operations prevents a
  // second restore.
  THourglass() { QApplication::setOverrideCursor(Qt::WaitCursor); }
  ~THourglass() { QApplication::restoreOverrideCursor(); }
  THourglass(const THourglass&) = delete;
  THourglass& operator=(const THourglass&) = delete;
};

QWidget* Bar(int height) {
  auto* bar = new QWidget;
  bar->setFixedHeight(height);
  // A plain child widget does not paint its own background by default; without this the grey
  // palette would not show. The bar has no parent yet and gets one when the panel's layout takes
  // it.
  bar->setAutoFillBackground(true);
  bar->setPalette(QPalette(QColor(0xe6, 0xe5, 0xe5)));
  return bar;
}

// The button is placed by coordinates, as the bar has no layout. Its icon, tooltip and enabled
// state follow the action, so callers enable or disable the action and not the button.
QToolButton* BarButton(QWidget* bar, QAction* action, int x, QSize size) {
  auto* button = new QToolButton(bar);
  button->setDefaultAction(action);
  button->setGeometry(QRect(QPoint(x, 0), size));
  button->setIconSize(QSize(32, 32));
  button->setToolButtonStyle(Qt::ToolButtonIconOnly);
  button->setAutoRaise(true);
  return button;
}

// Holds back the user's input while it lives: the library save lets the window repaint its
// progress, but no command may change the library or the document in between.
class TInputBlock : public QObject {
 public:
  // A filter on the application object sees an event before the widget it is meant for, so one
  // filter covers all windows of this thread, the dialogs included.
  TInputBlock() { QCoreApplication::instance()->installEventFilter(this); }
  ~TInputBlock() override { QCoreApplication::instance()->removeEventFilter(this); }
  TInputBlock(const TInputBlock&) = delete;
  TInputBlock& operator=(const TInputBlock&) = delete;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    switch (event->type()) {
      case QEvent::KeyPress:
      case QEvent::KeyRelease:
      case QEvent::ShortcutOverride:
      case QEvent::Shortcut:
      case QEvent::MouseButtonPress:
      case QEvent::MouseButtonRelease:
      case QEvent::MouseButtonDblClick:
      case QEvent::Wheel:
      case QEvent::TouchBegin:
      case QEvent::TouchUpdate:
      case QEvent::TouchEnd:
      case QEvent::ContextMenu:
      case QEvent::Drop:
        // Returning true swallows the event. Types not listed, such as paint and timer events, go
        // on to their receivers, which is what keeps the progress display moving.
        return true;
      default:
        return QObject::eventFilter(watched, event);
    }
  }
};

}  // namespace

TLibraryPanel::TLibraryPanel(TDocument& engine, TSignLibrary& library, QWidget* parent)
    : QWidget(parent), fEngine(engine), fLibrary(library) {
  auto action = [this](const char* text, const char* hint, const char* icon) {
    auto* a = new QAction(QIcon::fromTheme(QString::fromLatin1(icon)), QString::fromLatin1(text), this);
    a->setToolTip(QString::fromLatin1(hint));
    a->setStatusTip(QString::fromLatin1(hint));
    return a;
  };
  NewLibraryAction = action("New library", "Create a new library", "tessaro-library-new");
  LoadLibraryAction = action("Load library", "Load a Tessaro library", "tessaro-library-open");
  SaveLibraryAction = action("Save library", "Save a Tessaro library", "tessaro-library-save");
  AddSignAction = action("Add", "Add a sign to the library", "list-add");
  DeleteSignAction = action("Del", "Delete the sign in the preview window from library", "list-remove");
  // Starts disabled because nothing is searched yet; from then on PreviewSearchedSign switches it
  // on while the search text is the exact name of a library sign.
  DeleteSignAction->setEnabled(false);
  connect(NewLibraryAction, &QAction::triggered, this, [this] { NewLibraryActionExecute(); });
  connect(LoadLibraryAction, &QAction::triggered, this, [this] { LoadLibraryActionExecute(); });
  connect(SaveLibraryAction, &QAction::triggered, this, [this] { SaveLibraryActionExecute(); });
  connect(AddSignAction, &QAction::triggered, this, [this] { AddSignActionExecute(); });
  connect(DeleteSignAction, &QAction::triggered, this, [this] { DeleteSignActionExecute(); });

  CommandBar = Bar(49);
  // The first three buttons are 49 wide but 48 apart, so neighbours share one pixel column and
  // their edges do not double.
  NewLibraryButton = BarButton(CommandBar, NewLibraryAction, 0, {49, 49});
  LoadLibraryButton = BarButton(CommandBar, LoadLibraryAction, 48, {49, 49});
  SaveLibraryButton = BarButton(CommandBar, SaveLibraryAction, 96, {49, 49});
  AddSignButton = BarButton(CommandBar, AddSignAction, 143, {34, 48});
  DeleteSignButton = BarButton(CommandBar, DeleteSignAction, 175, {34, 48});

  SearchBar = Bar(72);
  CategoryBox = new QComboBox(SearchBar);
  CategoryBox->setGeometry(16, 10, 185, 22);
  SearchLabel = new QLabel(QStringLiteral("Search for :"), SearchBar);
  SearchLabel->move(8, 47);
  SearchEdit = new QLineEdit(SearchBar);
  SearchEdit->setGeometry(80, 39, 121, 25);
  // Enter has to be caught as a key press, before the line edit handles it. The filter does that,
  // and the text itself comes through textChanged.
  SearchEdit->installEventFilter(this);

  PreviewFrame = new QFrame;
  PreviewFrame->setFixedHeight(PreviewHeight);
  PreviewFrame->setFrameStyle(QFrame::Box | QFrame::Plain);
  PreviewFrame->setAutoFillBackground(true);
  PreviewFrame->setPalette(QPalette(Qt::white, Qt::white, Qt::white, Qt::darkGray, Qt::gray, Qt::black, Qt::white));
  SignPreview = new QLabel(PreviewFrame);
  SignPreview->installEventFilter(this);
  auto* previewLayout = new QVBoxLayout(PreviewFrame);
  // The margin of one pixel keeps the picture off the frame's border. PreviewSearchedSign
  // subtracts 2 from the width and height it draws for the same reason.
  previewLayout->setContentsMargins(1, 1, 1, 1);
  previewLayout->addWidget(SignPreview);
  PreviewFrame->hide();

  ThumbnailArea = new QScrollArea;
  ThumbnailArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  fGrid = new QWidget;
  // The scroll area is not set to resize its widget, so fGrid keeps the size PlaceThumbnails gives
  // it, and that size sets the scroll range. The result grid works the same way through
  // PlaceResults.
  ThumbnailArea->setWidget(fGrid);

  SearchResults = new QScrollArea;
  SearchResults->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  fResultGrid = new QWidget;
  SearchResults->setWidget(fResultGrid);
  SearchResults->hide();

  auto* textBar = new QWidget;
  textBar->setAutoFillBackground(true);
  textBar->setPalette(QPalette(QColor(0xe6, 0xe5, 0xe5)));
  auto* textLayout = new QVBoxLayout(textBar);
  textLayout->setContentsMargins(6, 4, 6, 4);
  textLayout->setSpacing(3);
  textLayout->addWidget(new QLabel(QStringLiteral("Hieroglyphic text")));
  auto* lineRow = new QHBoxLayout;
  MdcEdit = new QLineEdit;
  MdcEdit->setPlaceholderText(QStringLiteral("i-mn:n-ra"));
  MdcEdit->setToolTip(QStringLiteral("Manuel de Codage or Unicode hieroglyphs; Enter inserts the signs"));
  MdcEdit->installEventFilter(this);
  NextSignButton = new QToolButton;
  NextSignButton->setText(QStringLiteral("Next sign"));
  NextSignButton->setToolTip(QStringLiteral("Another sign for the phonetic code at the cursor (Down arrow)"));
  lineRow->addWidget(MdcEdit, 1);
  lineRow->addWidget(NextSignButton);
  textLayout->addLayout(lineRow);
  MdcPreview = new QLabel;
  MdcPreview->setFixedHeight(64);
  // A label with a pixmap otherwise asks for at least the pixmap's width. The explicit minimum
  // lets the panel become narrower again after a wide preview was set.
  MdcPreview->setMinimumWidth(1);
  MdcPreview->setAutoFillBackground(true);
  MdcPreview->setPalette(QPalette(Qt::white, Qt::white, Qt::white, Qt::darkGray, Qt::gray, Qt::black, Qt::white));
  textLayout->addWidget(MdcPreview);
  MdcStatus = new QLabel;
  MdcStatus->setWordWrap(true);
  textLayout->addWidget(MdcStatus);

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->addWidget(CommandBar);
  layout->addWidget(SearchBar);
  layout->addWidget(PreviewFrame);
  layout->addWidget(SearchResults);
  // The thumbnail area alone has a stretch factor, so it takes up the height that the other rows
  // leave, and gives it back when the preview or the results appear.
  layout->addWidget(ThumbnailArea, 1);
  layout->addWidget(textBar);

  connect(CategoryBox, &QComboBox::currentIndexChanged, this, [this] { CategoryChanged(); });
  // The preview handles an exact name and the result list handles looser matches. Both run on
  // every change, and InsertFirstResult later relies on the two being up to date with the text.
  connect(SearchEdit, &QLineEdit::textChanged, this, [this] {
    PreviewSearchedSign();
    UpdateSearchResults();
  });
  connect(MdcEdit, &QLineEdit::textChanged, this, [this] { MdcEditChange(); });
  connect(MdcEdit, &QLineEdit::returnPressed, this, [this] { InsertMdcText(); });
  connect(NextSignButton, &QToolButton::clicked, this, [this] { NextSign(); });
  // Runs last, because it fills the combo box and the grid created above.
  FillCategories();
}

TLibraryPanel::~TLibraryPanel() = default;

void TLibraryPanel::UseActions(QAction* newLibrary, QAction* loadLibrary, QAction* saveLibrary, QAction* add,
                               QAction* del, QObject* hints) {
  // The new delete action takes over the current state before the member is replaced below;
  // otherwise the button could be enabled with no sign to delete. No triggered signal is connected
  // here, so the actions passed in must already have their handlers or get them elsewhere.
  del->setEnabled(DeleteSignAction->isEnabled());
  NewLibraryAction = newLibrary;
  LoadLibraryAction = loadLibrary;
  SaveLibraryAction = saveLibrary;
  AddSignAction = add;
  DeleteSignAction = del;
  const std::pair<QToolButton*, QAction*> bindings[] = {{NewLibraryButton, newLibrary},
                                                        {LoadLibraryButton, loadLibrary},
                                                        {SaveLibraryButton, saveLibrary},
                                                        {AddSignButton, add},
                                                        {DeleteSignButton, del}};
  // actions() returns a list by value, so removing actions from the button inside the inner loop
  // does not disturb the iteration.
  for (const auto& [button, action] : bindings) {
    // A button holding a second action counts as one with a menu and draws a drop-down arrow.
    for (QAction* old : button->actions()) button->removeAction(old);
    button->setDefaultAction(action);
    // The window shows the hint in its status bar while the pointer is on the button.
    if (hints) {
      // An event filter receives the button as the watched object; the property lets it get from
      // there to the action and its hint.
      button->setProperty("hintAction", QVariant::fromValue(static_cast<QObject*>(action)));
      button->installEventFilter(hints);
    }
  }
}

std::vector<QPoint> TLibraryPanel::GridPlacement(int count, int boxWidth, int boxX, int boxY) {
  std::vector<QPoint> places;
  places.reserve(static_cast<std::size_t>(std::max(count, 0)));
  // Starts one step left of the box so that the first pass through the loop lands on boxX. The
  // subtraction of BarsHeight turns a position in the panel into one in the grid, matching what
  // BoxTop adds.
  int x = boxX - ThumbSize, y = boxY - BarsHeight;
  for (int i = 0; i < count; ++i) {
    // Tests whether the next thumbnail would reach the right edge. With a box 3.5 thumbnails wide,
    // three fit in a row; with one exactly 3 wide, two fit, because touching the edge already
    // counts as full.
    if (x + 2 * ThumbSize >= boxWidth) {
      x = boxX;
      y += ThumbSize;
    } else {
      x += ThumbSize;
    }
    places.emplace_back(x, y);
  }
  return places;
}

// isVisibleTo asks whether the frame would show if the panel did. Plain isVisible would be false
// for a frame on a tab that is not in front, and the layout would then be computed as if there
// were no preview.
int TLibraryPanel::BoxTop() const { return BarsHeight + (PreviewFrame->isVisibleTo(this) ? PreviewHeight : 0); }

void TLibraryPanel::PlaceThumbnails() {
  const auto places = GridPlacement(static_cast<int>(Thumbnails.size()), ThumbnailArea->width(), 0, BoxTop());
  int bottom = 0;
  for (std::size_t i = 0; i < Thumbnails.size(); ++i) {
    Thumbnails[i]->move(places[i]);
    bottom = std::max(bottom, places[i].y() + ThumbSize);
  }
  // The grid must reach down to the lowest thumbnail, or the rows below its edge would be clipped
  // and could not be scrolled to. With no thumbnails the height is 0.
  fGrid->resize(std::max(ThumbnailArea->viewport()->width(), ThumbSize), bottom);
}

void TLibraryPanel::FreeThumbnails() {
  while (!Thumbnails.empty()) {
    // Deleting a label also removes it from fGrid's children, so the grid will not delete it a
    // second time. The vector and the child list must not drift apart.
    delete Thumbnails.back();
    Thumbnails.pop_back();
  }
}

void TLibraryPanel::FillCategories() {
  {
    // Clearing, adding the first item and setting the index each can emit currentIndexChanged, and
    // every signal would rebuild the grid. With signals blocked, the single UpdateGrid below does
    // it once, when the box is complete. The selection goes back to the first category.
    const QSignalBlocker block(CategoryBox);
    CategoryBox->clear();
    for (std::int32_t i = 0; i < fLibrary.CategoryCount(); ++i) CategoryBox->addItem(fLibrary.CategoryName(i));
    if (CategoryBox->count() > 0) CategoryBox->setCurrentIndex(0);
  }
  UpdateGrid();
}

void TLibraryPanel::CategoryChanged() {
  const THourglass hourglass;
  UpdateGrid();
}

void TLibraryPanel::UpdateGrid() {
  fGrid->setUpdatesEnabled(false);
  ThumbnailArea->verticalScrollBar()->setValue(0);
  FreeThumbnails();
  const int cat = CategoryBox->currentIndex();
  // currentIndex is -1 when the library has no categories; the grid is then left empty.
  const int count = cat < 0 ? 0 : fLibrary.SignCount(cat);
  for (int i = 0; i < count; ++i) {
    QImage bitmap;
    // Signs are counted from 1 within a category, while categories and the stored tag count from
    // 0. InsertLibSign adds the same 1 when it turns a tag back into a name.
    const QString name = fLibrary.SignName(cat, i + 1);
    fLibrary.DrawThumbnail(bitmap, name);
    auto* thumb = new QLabel(fGrid);
    thumb->setFixedSize(ThumbSize, ThumbSize);
    thumb->setPixmap(QPixmap::fromImage(bitmap));
    thumb->setProperty(kTagProperty, i);
    thumb->setToolTip(name);
    thumb->installEventFilter(this);
    // A child added to a parent that is already on screen stays hidden until it is shown
    // explicitly.
    thumb->show();
    thumb->raise();
    Thumbnails.push_back(thumb);
  }
  PlaceThumbnails();
  fGrid->setUpdatesEnabled(true);
}

// Moves the existing labels to fit a new width without drawing any sign again, which makes it
// cheap enough to run on every resize.
void TLibraryPanel::ReAlignGrid() {
  ThumbnailArea->verticalScrollBar()->setValue(0);
  PlaceThumbnails();
  fGrid->update();
}

void TLibraryPanel::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  // The box takes its new width once the layout has run.
  if (layout()) layout()->activate();
  ReAlignGrid();
  PlaceResults();
}

void TLibraryPanel::PreviewSearchedSign() {
  const QString text = SearchEdit->text();
  const bool found = !text.isEmpty() && fLibrary.IndexOf(text) >= 0;
  if (found) {
    PreviewFrame->show();
    QImage preview;
    // A damaged sign shows an empty preview rather than ending the program.
    try {
      // A frame shown a moment ago may not have its final width yet, so the wider of frame and
      // panel is used. The 2 taken off each way is the border of one pixel on both sides.
      fLibrary.DrawPreview(preview, std::max(PreviewFrame->width(), width()) - 2, PreviewHeight - 2, text);
    } catch (const std::exception&) {
      preview = QImage();
    }
    SignPreview->setPixmap(QPixmap::fromImage(preview));
  } else {
    PreviewFrame->hide();
  }
  // Set on both paths, so clearing the search text also switches the command off.
  DeleteSignAction->setEnabled(found);
}

void TLibraryPanel::InsertLibSign(int tag) {
  const int cat = CategoryBox->currentIndex();
  if (cat >= 0) InsertSign(fLibrary.SignName(cat, tag + 1));
}

void TLibraryPanel::InsertPreviewedSign() {
  // The callback may be unset, hence the test. It runs before the insertion, as it does in
  // InsertFirstResult.
  if (MoveActionExecute) MoveActionExecute();
  InsertSign(SearchEdit->text());
}

// Gives the height for the next insertion: that of the box around all marked objects, or the last
// inserted height when nothing is marked. Callers must ask before they unmark the objects. Marked
// objects spanning y 100 to 250 give 150.
double TLibraryPanel::InsertionHeight() const {
  QRectF marked;
  for (const auto& g : fEngine.Objects)
    if (g->Marked) marked |= WorldExtent(*g);
  return marked.height() > 0 ? marked.height() : fLastHeight;
}

QPointF TLibraryPanel::ViewCentre(double zoom) const {
  const QSize size = ViewSize ? ViewSize() : QSize();
  // View offset and size are in screen pixels, and dividing by the zoom turns them into document
  // units. Offset 200, width 800 and zoom 2 give (200 + 400) / 2 = 300.
  return {(fEngine.ViewOffsetX + size.width() / 2.0) / zoom, (fEngine.ViewOffsetY + size.height() / 2.0) / zoom};
}

void TLibraryPanel::InsertSign(const QString& name) {
  // The library lookup fails before the document changes, so a stale name costs no undo step.
  if (fLibrary.IndexOf(name) < 0) return;
  // Without a callback the engine's own zoom is rounded to a whole percent, so both sources give
  // the same kind of value: 1.2345 becomes 123 and then 1.23.
  const double z = (ZoomPercent ? ZoomPercent() : RoundToInt(fEngine.GetZoom() * 100)) / 100.0;
  const bool upperLeft = InsertUpperLeft ? InsertUpperLeft() : true;
  const bool rightToLeft = RightToLeft && RightToLeft();
  const double vx = fEngine.ViewOffsetX / z, vy = fEngine.ViewOffsetY / z;
  // Has to be read before UnMarkAllObjects, as it measures the marked objects.
  const double height = InsertionHeight();
  fEngine.UpdateUndoList();
  fEngine.UnMarkAllObjects();
  const std::size_t before = fEngine.Objects.size();
  fLibrary.InsertInto(fEngine, name);
  // An insertion that added nothing leaves no last object to mark, so the method stops before it
  // would place some older object of the drawing.
  if (fEngine.Objects.size() == before) return;
  // The sign takes the height of the drawing around it, scaled about its own origin.
  QRectF stored;
  for (std::size_t g = before; g < fEngine.Objects.size(); ++g) stored |= WorldExtent(*fEngine.Objects[g]);
  // Both heights must be positive: a zero target would collapse the sign, and a flat sign would
  // divide by zero. One factor serves both directions, which keeps the proportions: a target of
  // 150 and a stored height of 600 scale by 0.25.
  if (height > 0 && stored.height() > 0)
    for (std::size_t g = before; g < fEngine.Objects.size(); ++g)
      fEngine.Objects[g]->ScaleAll(height / stored.height(), height / stored.height(), 0, 0);
  fEngine.UnMarkAllObjects();
  // The objects were appended, so the sign is the last one. Marking it alone keeps the older
  // objects out of the selection it leaves behind.
  fEngine.MarkLayer(fEngine.GetObjectCount() - 1);
  TGroup& sign = *fEngine.Objects.back();
  if (upperLeft) {
    // The sign's own origin lands on the view's upper left corner.
    fEngine.Move(rightToLeft ? -vx : vx, vy);
    if (rightToLeft) fEngine.MirrorVertical();
  } else {
    const QRectF r = WorldExtent(sign);
    const QPointF centre = ViewCentre(z);
    fEngine.Move(centre.x() - r.center().x(), centre.y() - r.center().y());
    if (rightToLeft) {
      // Mirrored where it stands, about its own middle.
      const QRectF placed = WorldExtent(sign);
      for (const auto& o : sign.Objects) o->MirrorV(placed.left() + placed.right());
    }
  }
  // Remembered so that the next sign gets the same height even after the user has unmarked this
  // one.
  fLastHeight = WorldExtent(sign).height();
  fEngine.SetPenWidth(PenWidth ? PenWidth() : 1.0);
  fEngine.SetZoom(z);
  fEngine.SetOffset(RoundToInt(-fEngine.ViewOffsetX / z), RoundToInt(-fEngine.ViewOffsetY / z));
  fEngine.Host().RepaintViewport();
  fEngine.CreateRegions();
}

void TLibraryPanel::UpdateSearchResults() {
  fResultGrid->setUpdatesEnabled(false);
  // Cells own their two labels, so deleting a cell removes these as well. The cells and the names
  // are cleared together because an index into one is used for the other.
  for (QWidget* cell : ResultCells) delete cell;
  ResultCells.clear();
  ResultNames.clear();
  if (!SearchEdit->text().trimmed().isEmpty()) {
    const TSignFinder finder(BuiltInSignValues(), fLibrary.Names().Items());
    for (const TFoundSign& found : finder.Find(SearchEdit->text(), MaxResults)) {
      auto* cell = new QWidget(fResultGrid);
      cell->setFixedSize(ThumbSize, ResultHeight);
      // Taken before the name is appended, so it is the index this name is about to get in
      // ResultNames.
      cell->setProperty(kResultProperty, static_cast<int>(ResultNames.size()));
      cell->setToolTip(found.Values.isEmpty() ? found.Name : found.Name + QStringLiteral(": ") + found.Values);
      cell->installEventFilter(this);
      auto* thumb = new QLabel(cell);
      thumb->setGeometry(0, 0, ThumbSize, ThumbSize);
      // The labels cover the cell. Letting the mouse pass through them brings the double click to
      // the cell, which carries the index and the event filter.
      thumb->setAttribute(Qt::WA_TransparentForMouseEvents);
      QImage bitmap;
      fLibrary.DrawThumbnail(bitmap, found.Name);
      thumb->setPixmap(QPixmap::fromImage(bitmap));
      auto* values = new QLabel(cell);
      values->setGeometry(2, ThumbSize, ThumbSize - 4, ResultHeight - ThumbSize);
      values->setAttribute(Qt::WA_TransparentForMouseEvents);
      values->setText(values->fontMetrics().elidedText(found.Values, Qt::ElideRight, ThumbSize - 4));
      cell->show();
      ResultCells.push_back(cell);
      ResultNames << found.Name;
    }
  }
  SearchResults->setVisible(!ResultCells.empty());
  PlaceResults();
  fResultGrid->setUpdatesEnabled(true);
}

void TLibraryPanel::PlaceResults() {
  // At least one column, so a viewport narrower than a thumbnail does not lead to a division by
  // zero below. The rows are rounded up: 7 results in 3 columns make (7 + 2) / 3 = 3 rows, and
  // result 5 stands in column 2 of row 1.
  const int columns = std::max(1, SearchResults->viewport()->width() / ThumbSize);
  const int count = static_cast<int>(ResultCells.size()), rows = (count + columns - 1) / columns;
  for (int i = 0; i < count; ++i)
    ResultCells[static_cast<std::size_t>(i)]->move((i % columns) * ThumbSize, (i / columns) * ResultHeight);
  fResultGrid->resize(std::max(SearchResults->viewport()->width(), ThumbSize), rows * ResultHeight);
  // Two rows when there is room, one at least; the rest scroll. The window need not grow for them.
  const int frame = 2 * SearchResults->frameWidth();
  SearchResults->setMinimumHeight(std::min(rows, 1) * ResultHeight + frame);
  SearchResults->setMaximumHeight(std::min(rows, 2) * ResultHeight + frame);
}

void TLibraryPanel::InsertFirstResult() {
  // A visible preview means that the text is the exact name of a sign, and this goes before the
  // first search result.
  if (PreviewFrame->isVisibleTo(this)) {
    InsertPreviewedSign();
    return;
  }
  if (ResultNames.isEmpty()) return;
  if (MoveActionExecute) MoveActionExecute();
  InsertSign(ResultNames.first());
}

void TLibraryPanel::MdcEditChange() {
  const QString text = MdcEdit->text();
  // Removes the red of an earlier fault first, so the paths below start from the plain colour.
  // NextSign also reads this style sheet to learn whether the text has a fault.
  MdcStatus->setStyleSheet(QString());
  if (text.trimmed().isEmpty()) {
    MdcStatus->clear();
    MdcPreview->setPixmap(QPixmap());
    return;
  }
  THieroglyphWriter writer(fLibrary);
  TTextLayout layout;
  TMdcError error;
  if (!writer.LayOut(text, {RightToLeft && RightToLeft(), false}, layout, error)) {
    MdcStatus->setStyleSheet(QStringLiteral("color: #b00000"));
    MdcStatus->setText(error.Message);
    MdcPreview->setPixmap(QPixmap());
    return;
  }
  MdcPreview->setPixmap(QPixmap::fromImage(DrawGroupsPreview(writer.Groups(layout), MdcPreview->size())));
  // Codes that name no sign are shown as placeholders and named here, in the plain colour: the
  // text can still be inserted. Red stays for a text that does not parse.
  const QStringList& warnings = writer.Warnings();
  if (!warnings.isEmpty()) {
    // The first unknown code is spelled out and the rest are counted: four warnings give the first
    // one and "3 more unknown codes". The tooltip lists them in full.
    MdcStatus->setText(warnings.size() == 1   ? warnings.first()
                       : warnings.size() == 2 ? QStringLiteral("%1; and one more unknown code").arg(warnings.first())
                                              : QStringLiteral("%1; and %2 more unknown codes")
                                                    .arg(warnings.first())
                                                    .arg(warnings.size() - 1));
    MdcStatus->setToolTip(warnings.join(QLatin1Char('\n')));
    return;
  }
  MdcStatus->setToolTip(QString());
  MdcStatus->setText(layout.Signs.empty() ? QStringLiteral("No sign yet")
                                          : QStringLiteral("%1 signs: Enter inserts them").arg(layout.Signs.size()));
}

// Returns true when signs were inserted. The groups are laid out, scaled and moved before the undo
// step is taken, so leaving early on a fault or an empty text costs nothing.
bool TLibraryPanel::InsertMdcText() {
  THieroglyphWriter writer(fLibrary);
  TTextLayout layout;
  TMdcError error;
  const bool rightToLeft = RightToLeft && RightToLeft();
  // A text with a fault changes nothing; the line already shows the fault.
  if (!writer.LayOut(MdcEdit->text(), {rightToLeft, false}, layout, error) || layout.Signs.empty()) return false;
  const double z = (ZoomPercent ? ZoomPercent() : RoundToInt(fEngine.GetZoom() * 100)) / 100.0;
  // The text takes the height of the drawing around it, and goes to the view's upper left corner
  // or to its centre.
  const double height = InsertionHeight();
  // A factor of 1 keeps the laid out size when either height is missing. With 300 around it and a
  // text 100 high, the factor is 3.
  const double scale = height > 0 && layout.Bounds.height() > 0 ? height / layout.Bounds.height() : 1;
  QPointF corner(fEngine.ViewOffsetX / z, fEngine.ViewOffsetY / z);
  if (!(InsertUpperLeft ? InsertUpperLeft() : true))
    corner = ViewCentre(z) - QPointF(layout.Bounds.width(), layout.Bounds.height()) * scale / 2;
  // Shifts the text so that its upper left corner is at 0,0. The scaling below is about that point
  // and leaves the corner there, so adding corner to each vertex puts it exactly in place.
  TGroupList groups = writer.Groups(layout, -layout.Bounds.left(), -layout.Bounds.top());
  for (auto& g : groups) {
    g->ScaleAll(scale, scale, 0, 0);
    for (const auto& o : g->Objects)
      for (TVertex& v : o->Vertices) {
        v.x += corner.x();
        v.y += corner.y();
      }
  }
  fLastHeight = layout.Bounds.height() * scale;
  fEngine.UpdateUndoList();
  fEngine.UnMarkAllObjects();
  for (auto& g : groups) {
    // The new groups end up as the whole selection, since everything else was unmarked just
    // before. After the move into the document the entries of groups are empty and must not be
    // used.
    g->Mark();
    fEngine.Objects.push_back(std::move(g));
  }
  fEngine.SetPenWidth(PenWidth ? PenWidth() : 1.0);
  fEngine.Host().RepaintViewport();
  fEngine.CreateRegions();
  // The remembered code position belongs to the text being cleared; kept, it could match a new
  // text by chance. The clear itself runs MdcEditChange, which empties the preview and the status.
  fSwitch = TSwitch{};
  MdcEdit->clear();
  return true;
}

void TLibraryPanel::NextSign() {
  const QString text = MdcEdit->text();
  // Widens from the cursor in both directions to the whole run of ASCII letters and digits. In
  // "i-mn:n" with the cursor after the m, start becomes 2, end becomes 4 and the code is "mn".
  qsizetype start = MdcEdit->cursorPosition(), end = start;
  while (start > 0 && IsAsciiAlnum(text[start - 1])) --start;
  while (end < text.size() && IsAsciiAlnum(text[end])) ++end;
  const QString token = text.mid(start, end - start);
  // Goes on with the current round only if the same place still holds what the last step wrote
  // there. Any edit of the code or move to another one starts a new round.
  const bool switching = fSwitch.Position == start && !fSwitch.Candidates.isEmpty() &&
                         token == (fSwitch.Index == 0 ? fSwitch.Code : fSwitch.Candidates[fSwitch.Index]);
  if (!switching) {
    const THieroglyphWriter writer(fLibrary);
    // A code with a digit in it is not looked up as a phonetic one. Fewer than two candidates
    // leave nothing to switch to, and the earlier round stays untouched.
    const bool code = !token.isEmpty() && std::none_of(token.begin(), token.end(), [](QChar c) { return c.isDigit(); });
    const QStringList candidates = code ? writer.Finder().Candidates(token) : QStringList();
    if (candidates.size() < 2) {
      MdcStatus->setText(token.isEmpty() ? QStringLiteral("Put the cursor on a phonetic code")
                                         : QStringLiteral("\"%1\" has no other sign").arg(token));
      return;
    }
    fSwitch = TSwitch{start, token, candidates, 0};
  }
  // Index 0 stands for the code as it was typed, not for the name of its first sign. With three
  // candidates the index runs 1, 2, 0, so the third press brings the typed code back.
  fSwitch.Index = (fSwitch.Index + 1) % static_cast<int>(fSwitch.Candidates.size());
  const QString replacement = fSwitch.Index == 0 ? fSwitch.Code : fSwitch.Candidates[fSwitch.Index];
  // setText runs MdcEditChange before it returns, so the preview and the fault colour already
  // belong to the new text below. It also moves the cursor to the end, which is why the next line
  // puts it behind the code.
  MdcEdit->setText(QString(text).replace(start, end - start, replacement));
  MdcEdit->setCursorPosition(static_cast<int>(start + replacement.size()));
  if (!MdcStatus->styleSheet().isEmpty()) return;  // the fault elsewhere stays in view
  MdcStatus->setText(QStringLiteral("%1: %2 (%3 of %4)")
                         .arg(fSwitch.Code, fSwitch.Candidates[fSwitch.Index])
                         .arg(fSwitch.Index + 1)
                         .arg(fSwitch.Candidates.size()));
}

void TLibraryPanel::NewLibraryActionExecute() {
  fLibrary.Clear();
  PreviewFrame->hide();
  // If there was text, this runs the search handlers, which drop the old results and disable the
  // delete action. The library is already empty by then, so nothing is found again.
  SearchEdit->clear();
  {
    const QSignalBlocker block(CategoryBox);
    CategoryBox->clear();
  }
  fGrid->setUpdatesEnabled(false);
  // With its signals blocked the combo box does not rebuild the grid, so the thumbnails of the old
  // library are removed here.
  FreeThumbnails();
  fGrid->setUpdatesEnabled(true);
}

void TLibraryPanel::LoadLibraryActionExecute() {
  QString fileName;
  if (!ExecOpenLibraryDialog(fileName)) return;
  if (!fileName.endsWith(QStringLiteral(".tsl"), Qt::CaseSensitive)) return;
  QString state;
  try {
    QString reason;
    state = LibraryStateText(fileName, fLibrary.LoadFromFile(fileName, TInputKinds::RegularFiles, &reason), reason);
  } catch (const std::exception& error) {
    ShowMessage(FailureText(error));
    return;
  }
  // Reached when loading did not throw. The new signs are shown first, and a message on the state
  // of the library comes after them, so the box does not hold up the display.
  FillCategories();
  if (!state.isEmpty()) ShowMessage(state);
}

void TLibraryPanel::SaveLibraryActionExecute() {
  QString fileName;
  if (!ExecSaveLibraryDialog(fileName)) return;
  // Signs that could not be read are not in memory: saving would drop them from the file.
  if (!fLibrary.LoadReport().IsWhole() &&
      AskSaveDamaged(QStringLiteral("The library was damaged when it was read; saving \"%1\" will write only the %2 "
                                    "signs that could be read. Save anyway?")
                         .arg(QFileInfo(fileName).fileName())
                         .arg(fLibrary.Names().Count())) != QMessageBox::Yes)
    return;
  try {
    // Declared inside the try so that it is gone before the catch runs. If it still held back
    // input there, the user could not close the message box.
    const TInputBlock block;
    fLibrary.SaveToFile(fileName, &fEngine.Host());
  } catch (const std::exception& error) {
    ShowMessage(FailureText(error));
  }
}

void TLibraryPanel::AddSignActionExecute() {
  // The dialog lives on this stack frame, and its callbacks capture the panel. That holds as long
  // as ExecAddSignDialog returns after the dialog has finished, as exec does.
  TAddSignDialog dialog(fEngine, fLibrary, CategoryBox, this);
  dialog.UpdateGrid = [this] { UpdateGrid(); };
  dialog.MoveActionExecute = MoveActionExecute;
  dialog.Notify = [this](const QString& text) { ShowMessage(text); };
  ExecAddSignDialog(dialog);
}

void TLibraryPanel::DeleteSignActionExecute() {
  // Keeps its own copy of the name, because the search field is cleared further down.
  const QString name = SearchEdit->text();
  const std::int32_t index = fLibrary.IndexOf(name);
  if (index < 0) return;
  // No, Cancel and closing the box all leave the library as it is.
  if (AskDelete(QStringLiteral("Do you really want to delete the item ") + name + QStringLiteral(" ?")) !=
      QMessageBox::Yes)
    return;
  fLibrary.Remove(index);
  ShowMessage(QStringLiteral("Item ") + name + QStringLiteral(" successfully deleted."));
  SearchEdit->clear();
  PreviewFrame->hide();
  if (MoveActionExecute) MoveActionExecute();
  // A removal can change the numbering behind the tags, so the grid is built anew; the box returns
  // to the first category.
  FillCategories();
}

bool TLibraryPanel::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::MouseButtonDblClick) {
    if (watched == SignPreview) {
      InsertPreviewedSign();
      return true;
    }
    const QVariant tag = watched->property(kTagProperty);
    // property gives an invalid value for a widget without that property, so a double click in one
    // of the edit fields passes both tests and reaches the field as usual.
    if (tag.isValid()) {
      InsertLibSign(tag.toInt());
      return true;
    }
    const QVariant result = watched->property(kResultProperty);
    if (result.isValid()) {
      InsertSign(ResultNames.value(result.toInt()));
      return true;
    }
  }
  if (watched == SearchEdit && event->type() == QEvent::KeyPress) {
    const int key = static_cast<QKeyEvent*>(event)->key();
    // Enter inserts the previewed sign, as a double click on the preview does, or else the best
    // of the signs found.
    if ((key == Qt::Key_Return || key == Qt::Key_Enter) &&
        (PreviewFrame->isVisibleTo(this) || !ResultNames.isEmpty())) {
      InsertFirstResult();
      return true;
    }
  }
  if (watched == MdcEdit && event->type() == QEvent::KeyPress &&
      static_cast<QKeyEvent*>(event)->key() == Qt::Key_Down) {
    // The event ends here, so the line edit does not also act on the arrow key.
    NextSign();
    return true;
  }
  return QWidget::eventFilter(watched, event);
}

bool TLibraryPanel::ExecOpenLibraryDialog(QString& fileName) {
  QFileDialog dialog(this, QStringLiteral("Open a Tessaro library"));
  dialog.setDefaultSuffix(QStringLiteral("tsl"));
  dialog.setNameFilter(QStringLiteral("Tessaro library (*.tsl)"));
  dialog.setFileMode(QFileDialog::ExistingFile);
  // A cancelled dialog leaves fileName untouched and returns false; callers must not use the name
  // then.
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return false;
  fileName = dialog.selectedFiles().constFirst();
  return true;
}

bool TLibraryPanel::ExecSaveLibraryDialog(QString& fileName) {
  QFileDialog dialog(this, QStringLiteral("Save a Tessaro library"));
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setDefaultSuffix(QStringLiteral("tsl"));
  dialog.setNameFilter(QStringLiteral("Tessaro library (*.tsl)"));
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return false;
  fileName = dialog.selectedFiles().constFirst();
  return true;
}

QMessageBox::StandardButton TLibraryPanel::AskDelete(const QString& text) {
  return QMessageBox::question(this, QStringLiteral("Delete"), text,
                               QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
}

QMessageBox::StandardButton TLibraryPanel::AskSaveDamaged(const QString& text) {
  return QMessageBox::question(this, QStringLiteral("Save library"), text, QMessageBox::Yes | QMessageBox::No);
}

void TLibraryPanel::ShowMessage(const QString& text) { QMessageBox::information(this, windowTitle(), text); }

void TLibraryPanel::ExecAddSignDialog(TAddSignDialog& dialog) { dialog.exec(); }
