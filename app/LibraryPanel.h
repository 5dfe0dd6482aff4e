// The "Libraries" tab: categories, sign search with preview and results, thumbnail grid, library
// commands, and the hieroglyphic text line.
#pragma once

#include <QMessageBox>
#include <QPoint>
#include <QWidget>
#include <functional>
#include <vector>

class QAction;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QScrollArea;
class QToolButton;
class THieroglyphWriter;
class TAddSignDialog;
class TDocument;
class TSignLibrary;

class TLibraryPanel : public QWidget {
 public:
  static constexpr int ThumbSize = 90;
  static constexpr int BarsHeight = 121;  // the button bar and the search bar
  static constexpr int PreviewHeight = 97;

  // Shows and changes the library; inserts its signs into the engine's document.
  TLibraryPanel(TDocument& engine, TSignLibrary& library, QWidget* parent = nullptr);
  ~TLibraryPanel() override;

  QAction *NewLibraryAction, *LoadLibraryAction, *SaveLibraryAction, *AddSignAction, *DeleteSignAction;
  QWidget *CommandBar, *SearchBar;  // the library's buttons; the categories and the search field
  QToolButton *NewLibraryButton, *LoadLibraryButton, *SaveLibraryButton, *AddSignButton, *DeleteSignButton;
  QComboBox* CategoryBox;
  QLabel* SearchLabel;
  QLineEdit* SearchEdit;
  QFrame* PreviewFrame;             // shown while the search text names a sign
  QLabel* SignPreview;              // that sign; a double click inserts it
  QScrollArea* ThumbnailArea;       // the category's signs
  std::vector<QLabel*> Thumbnails;  // in the box's order; each one's Tag is its position

  // Signs found by name, sound or meaning, best first, shown while the search text finds any.
  static constexpr int MaxResults = 24;
  static constexpr int ResultHeight = 108;  // a thumbnail and a line of values
  QScrollArea* SearchResults;
  QStringList ResultNames;
  std::vector<QWidget*> ResultCells;

  // The "Hieroglyphic text" line: MdC or Unicode hieroglyphs, previewed and checked as typed.
  QLineEdit* MdcEdit;
  QToolButton* NextSignButton;
  QLabel* MdcStatus;
  QLabel* MdcPreview;

  // The main window's settings that insertion reads, and its move tool.
  std::function<int()> ZoomPercent;         // the zoom in percent
  std::function<double()> PenWidth;         // the width control's pen width
  std::function<bool()> InsertUpperLeft;    // the options' "Insert in upper left corner"
  std::function<bool()> RightToLeft;        // the options' "Right-to-left"
  std::function<void()> MoveActionExecute;  // returns the viewport to the move tool
  std::function<QSize()> ViewSize;          // the viewport's size in pixels

  // Puts the window's own library actions on the buttons in place of the panel's; the caller
  // binds them to the commands below. hints, when given, watches the buttons to show the
  // actions' hints while the pointer is on them.
  void UseActions(QAction* newLibrary, QAction* loadLibrary, QAction* saveLibrary, QAction* add, QAction* del,
                  QObject* hints = nullptr);

  // The places of count thumbnails in a box of the given width whose corner lies at (boxX,
  // boxY) of the tab.
  static std::vector<QPoint> GridPlacement(int count, int boxWidth, int boxX, int boxY);

  // Fills the category box from the catalogue, selects the first category and rebuilds the grid.
  void FillCategories();
  void CategoryChanged();
  void UpdateGrid();
  void ReAlignGrid();
  void PreviewSearchedSign();
  void InsertLibSign(int tag);
  void InsertPreviewedSign();
  // Inserts the named sign as the options place it, as one undo step: at the view's upper left
  // corner or centred in the view, at the height InsertionHeight gives.
  void InsertSign(const QString& name);
  // The height that inserted signs take: the selected groups', or else the last inserted sign's
  // (or text's), or else 0 for the size the library stores.
  double InsertionHeight() const;

  void UpdateSearchResults();
  // Enter in the search field: the previewed sign, else the best result.
  void InsertFirstResult();
  // Shows the laid-out text of the line, or its fault.
  void MdcEditChange();
  // Inserts the line's text as laid-out signs, one group each, as one undo step; a text with a
  // fault inserts nothing. Returns whether something was inserted.
  bool InsertMdcText();
  // Switches the phonetic code at the cursor to the next sign of that value, and back to the
  // code after the last.
  void NextSign();

  void NewLibraryActionExecute();
  void LoadLibraryActionExecute();
  void SaveLibraryActionExecute();
  void AddSignActionExecute();
  void DeleteSignActionExecute();

  // Dialogs and messages; tests answer them themselves.
  virtual bool ExecOpenLibraryDialog(QString& fileName);
  virtual bool ExecSaveLibraryDialog(QString& fileName);
  virtual QMessageBox::StandardButton AskDelete(const QString& text);
  // Asked before a library that was damaged when it was read is saved.
  virtual QMessageBox::StandardButton AskSaveDamaged(const QString& text);
  virtual void ShowMessage(const QString& text);
  virtual void ExecAddSignDialog(TAddSignDialog& dialog);

 protected:
  void resizeEvent(QResizeEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void FreeThumbnails();
  void PlaceThumbnails();
  void PlaceResults();
  int BoxTop() const;

  // The world point at the centre of the view.
  QPointF ViewCentre(double zoom) const;

  TDocument& fEngine;
  TSignLibrary& fLibrary;
  double fLastHeight = 0;  // of the sign or text inserted last
  QWidget* fGrid;          // the scrolled content holding the thumbnails
  QWidget* fResultGrid;
  // The code being switched through its signs: where it stands, as typed, its signs, which one.
  struct TSwitch {
    qsizetype Position = -1;
    QString Code;
    QStringList Candidates;
    int Index = 0;
  } fSwitch;
};
