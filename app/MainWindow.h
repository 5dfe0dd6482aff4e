// The main window: toolbars, viewport, format and library tabs, status bar and its commands.
#pragma once

#include <QMainWindow>
#include <QMessageBox>
#include <functional>
#include <memory>

#include "Document.h"
#include "EngineHost.h"
#include "RecentFiles.h"
#include "SignLibrary.h"
#include "Tool.h"

class QAction;
class QActionGroup;
class QComboBox;
class QLabel;
class QLineEdit;
class QMenu;
class QSlider;
class QSplitter;
class QTabWidget;
class QToolButton;
class TViewport;
class TAboutDialog;
class TOptionsDialog;
class TProgressDialog;
class TLineWizard;
class TTextDialog;
class TScaleDialog;
class TAutosave;
class TTools;
struct TRecoveryCopy;

class TMainWindow : public QMainWindow, public TEngineHost {
 public:
  // The default library is looked for in libraryFolder (the executable's folder).
  explicit TMainWindow(const QString& libraryFolder);
  ~TMainWindow() override;

  TDocument& Engine() { return *fEngine; }
  // The sign library the panel, the sign dialog and the text dialog work with.
  TSignLibrary& Library() { return fLibrary; }

  // Commands of the action list.
  QAction *NewAction, *OpenAction, *SaveAction, *PrintAction, *OptionsAction, *AboutAction, *CloseAction;
  QAction *UndoAction, *RedoAction, *SelectAction, *UnselectAction, *InverseAction, *MirrorAction, *MirrorVAction,
      *DeleteAction, *CopyToClipboardAction, *CutToClipboardAction, *PasteFromClipboardAction, *RaiseToTopAction,
      *LowerToBottomAction, *OneUpAction, *OneDownAction;
  QAction *MoveAction, *RotateAction, *ScaleAction, *PanAction, *PolylineAction, *PolygonAction, *TextAction,
      *HatchAction;
  QAction *EditModeAction, *CreateGroupAction, *LineWizardAction, *LoadBackgroundAction, *ClearBackgroundAction,
      *SetBoldAction, *SetItalicAction, *SetUnderlineAction, *CopyAsPictureAction, *CopySelectionAsPictureAction;
  QAction *LoadLibraryAction, *SaveLibraryAction, *NewLibraryAction, *AddSignAction, *DeleteSignAction;
  QAction *ZoomInAction, *ZoomOutAction;   // Ctrl+plus and Ctrl+minus, one step about the view's centre
  QAction *ZoomFitAction, *Zoom100Action;  // Ctrl+0 and Ctrl+1, beside the zoom bar
  QAction* ExportAction;                   // writes the drawing to a picture file, leaving the document as it is
  QAction* ToolBoxAction;                  // Ctrl+A: shows or hides the tool box
  QAction* ClearOffsetAction;              // moves the view back to the drawing's origin
  // The background photo: shown or hidden (a check action), and traced into the drawing.
  QAction *ShowBackgroundAction, *TraceBackgroundAction;
  QActionGroup* ToolGroup;
  QList<QAction*> AllActions;

  // Controls that carry settings.
  // The zoom in percent, hidden in the zoom bar: the program and the dialogs read and set it.
  QSlider* ZoomPercentModel;
  QSlider* ZoomSlider;      // what the user moves: the zoom by ratio, kept in step with ZoomPercentModel
  QSlider* PenWidthSlider;  // pen width in tenths
  QLabel* PenWidthLabel;    // the pen width the drawing tools use, in world units
  QComboBox* PenColorBox;
  QComboBox* BrushColorBox;  // "Brush and font"
  QComboBox* FontFamilyBox;
  QComboBox* FontSizeBox;
  QToolButton *ZoomOutButton, *ZoomInButton;  // "-" and "+" beside the zoom bar
  QList<QWidget*> FontControls;
  // The "Libraries" tab's categories, until the library panel takes its place.
  QComboBox* CategoryBox;
  // The text tool's typing field, over the viewport where it was clicked.
  QLineEdit* InPlaceTextEdit;
  QLabel *StatusX, *StatusY, *StatusText;  // the status bar: pointer position and hints
  QLabel* LibraryState;                      // says when the default library is missing or damaged
  QSplitter* MainSplitter;                 // the viewport beside the side panel
  QWidget* SidePanel;                      // the tool box: the "Format" and "Libraries" tabs
  QTabWidget* SideTabs;
  TViewport* Viewport;
  // The viewport's popup menus: on a group, on the empty drawing, and on a vertex in edit mode.
  QMenu *GroupMenu, *CanvasMenu, *VertexMenu, *ExportPopupMenu, *ScaleMenu;
  QMenu* RecentMenu;  // the drop-down of the Open button, filled as it opens
  // The group menu's items that act on the selection, enabled only while there is one.
  QList<QAction*> GroupMenuSelectionItems;

  TAboutDialog* AboutDialog;
  TOptionsDialog* OptionsDialog;
  TProgressDialog* ProgressDialog;
  TLineWizard* LineWizardDialog;
  TTextDialog* TextDialog;
  TScaleDialog* ScaleDialog;

  // Opens a picture for tracing; empty until the tracing dialog exists.
  std::function<void(const QString&)> OpenPicture;

  // The background photo. Its opacity in percent, in the Format tab.
  QSlider* BackgroundOpacitySlider;
  // Traces the background photo, placing pixel (px, py) at world origin + (px, py) * worldPerPixel;
  // empty until the tracing dialog exists.
  std::function<void(const QImage&, QPointF, double)> TracePicture;
  // Asks for a picture and puts it under the drawing; a picture that cannot be read is reported.
  void LoadBackgroundExecute();
  void ClearBackgroundExecute();
  void TraceBackgroundExecute();
  // Brings the photo of the document at path back, from the record beside it, and reports a
  // photo gone missing or a damaged record. Without a record the background is cleared.
  void RestoreDocumentBackground(const QString& path);
  // Keeps the photo's record beside the document just saved at path.
  void SaveDocumentBackground(const QString& path);
  // The controls follow the background after it was loaded, cleared or restored.
  void BackgroundReplaced();

  static QString RestingStatusText();
  // Puts text in the status bar, with details (or none) in its tooltip.
  void ShowStatus(const QString& text, const QString& details = QString());

  // Engine host.
  void RepaintViewport() override;
  TCanvas* ViewportCanvas() override;
  void ShowProgress(int position, int maximum) override;
  void HideProgress() override;
  void ShowProgressText(const QString& text) override;
  void ProcessEvents() override;

  // Command handlers.
  void NewActionExecute();
  void OpenActionExecute();
  bool SaveActionExecute();  // false when the user cancelled the save dialog
  // Writes the drawing as a picture; the type comes from the typed extension, else from the
  // chosen file type. The document keeps its name, title, saved state and history.
  void ExportActionExecute();
  void MoveActionExecute();
  void HatchActionExecute();
  void TextActionExecute();
  // Binds an action to its command, replacing what it did before (later panels rebind theirs).
  void SetCommand(QAction* action, std::function<void()> command);
  void UpdateActions();
  void ToggleToolBox();
  // Snaps a widened tool box to whole columns of thumbnails (105 pixels each), and a narrowed
  // one back to its standard 222 pixels.
  void SnapSidePanelWidth();
  // Opens a document, or traces a picture into the open one. A file that is not a document
  // leaves everything as it was; a damaged one opens what could be read, and says so.
  void OpenDocument(const QString& fileName);
  // Lays the hieroglyphic text of a .gly file out as a new drawing with the library's signs, in
  // the file's direction and orientation. The drawing has no file yet: Save proposes the .gly's
  // name with .tsd, so the text file itself is never written over.
  void OpenGlyText(const QString& fileName);
  // Replaces the document by a new, clean one holding groups, at the starting zoom and offset.
  void StartDocument(TGroupList groups);
  static QString DamageReport(const QString& name, const TLoadReport& report);
  // Saves to fileName in the format of the save dialog's filter index 1 to 11; a document save
  // sets the clean mark.
  void SaveDocument(const QString& fileName, int filterIndex);
  void ZoomPercentChanged();
  void PenWidthChanged();
  void SetZoomPercent(int value);
  // Sets the tools' pixel offset from the engine's offset at the current zoom.
  void FollowEngineOffset();
  // The pen width the drawing tools use: PenWidthLabel's text read in the user's locale, else 1.
  double PenWidthFromLabel() const;
  double PenWidth() const;  // PenWidthSlider's value
  int ZoomPercent() const;
  double ViewZoom() const { return ZoomPercent() / 100.0; }
  TAlphaColor BrushColor() const;
  int SnapGrid() const;

  // The viewport's tools and the one chosen (app/tools/).
  TTools& Tools() { return *fTools; }
  // What the right-button press that opened the viewport's popup menu hit; its commands act on it.
  THit PopupHit;

  // Viewport handlers.
  void ViewportMouseDown(Qt::MouseButton button, float x, float y, const QPoint& globalPos,
                         Qt::KeyboardModifiers modifiers = Qt::NoModifier);
  // A double-click of the left button; false when the tool takes it for a press.
  bool ViewportDoubleClick();
  // Commits the polyline or polygon being drawn, if any.
  void FinishDrawing();
  void ViewportMouseMove(Qt::MouseButtons buttons, float x, float y);
  void ViewportMouseUp(Qt::MouseButton button, float x, float y);
  void ViewportPaint(TCanvas& canvas);
  // The document as the viewport shows it, through its kept frame, with the hover and marquee.
  void PaintDocument(TCanvas& canvas);
  void RescaleByValue(float v);
  void ScaleToPoints(double points);
  void CreateGroupActionExecute();
  void ClearOffset();

  // For the tools. The drawing changed: repaint, regions and hover follow.
  // The view, or what is selected, changed: the hit regions and the viewport follow.
  void ViewChanged();
  void DocumentChanged() override { ViewChanged(); }
  // Opens the undo step of a press on the drawing, closed at the release.
  void BeginPressStep();
  // Shows a selected group's pen width in the width control without giving it to the group:
  // the control holds tenths, and a width between them would change by being looked at.
  void ShowPenWidthOf(std::int32_t groupID);

  // Recovery copies of the document: the program turns them on, tests do so in a folder of their own.
  void EnableAutosave();
  TAutosave* Autosave() const { return fAutosave.get(); }
  // Offers each copy left by an editor that is no longer running; after one is recovered the
  // rest wait for the next start, since the window holds one document.
  void OfferRecovery();
  enum class TRecoveryAnswer { Recover, Discard, Later };
  // The question for a single copy.
  virtual TRecoveryAnswer AskRecover(const TRecoveryCopy& copy);
  // The one question for several copies: recover the one chosen (Index counts in copies),
  // discard them all, or decide later.
  struct TRecoveryChoice {
    TRecoveryAnswer Answer = TRecoveryAnswer::Later;
    int Index = -1;
  };
  virtual TRecoveryChoice AskRecoverOne(const std::vector<TRecoveryCopy>& copies);
  // Opens a recovery copy as a changed document that keeps its original path for Save.
  void RecoverDocument(const TRecoveryCopy& copy);
  // The documents opened or saved last. The program keeps them in the user's settings, tests in
  // a file of their own or in memory.
  void EnableRecentFiles(const QString& settingsFile = QString());
  TRecentFiles& RecentFiles() { return fRecentFiles; }
  // Opens a document of the list as Open does; one that is gone is taken off the list.
  void OpenRecentFile(const QString& fileName);
  void FillRecentMenu();
  // The path the document was opened from or saved to last; empty for a new drawing.
  const QString& DocumentPath() const { return fDocumentPath; }
  // The name the save dialog proposes: the document's own, or for a drawing laid out from a .gly
  // text, the text's name with .tsd beside it.
  QString SaveProposal() const { return fDocumentPath.isEmpty() ? fSaveProposal : fDocumentPath; }

  // Asked before the document is replaced or the window closes; tests answer it themselves.
  virtual QMessageBox::StandardButton AskSaveChanges();
  virtual bool ExecOpenDialog(QString& fileName);
  virtual bool ExecSaveDialog(QString& fileName, int& filterIndex);
  // filterIndex counts from 0 in ExportFilters() (FileDialogs.h).
  virtual bool ExecExportDialog(QString& fileName, int& filterIndex);
  virtual QString ExecBackgroundDialog();
  virtual void ShowMessage(const QString& text);
  // Shows a popup menu at a screen position; tests record it instead.
  virtual void ShowPopup(QMenu* menu, const QPoint& globalPos);

 protected:
  void closeEvent(QCloseEvent* event) override;
  // A file dropped on the window opens as File > Open opens it.
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dropEvent(QDropEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void CreateActions();
  void CreateToolBars();
  void CreateNavigation();
  void CreateZoomSlider();
  QWidget* CreateFormatTab();
  void CreateMenus();
  void CreateMenuBar();
  // Writes an export of save-dialog filter index 2 to 11; the document itself is not touched.
  void WriteExport(const QString& fileName, int filterIndex);
  void StartIdleUpdates();
  void ConnectDialogs();
  void LoadDefaultLibrary(const QString& folder);
  // Shows what went wrong with the default library in the status bar; hidden when text is empty.
  void ShowLibraryState(const QString& text);
  void FillFontList();
  // The unsaved-changes question: Go when nothing needed saving or the user said No, Saved
  // after Yes (the save ran), Stop after Cancel.
  enum class TAnswer { Go, Saved, Stop };
  TAnswer QuerySave();
  void SetCaption(const QString& fileName);
  // The open document was replaced (by New, Open or a recovery) or saved: its recovery copy
  // has no more use, and Save proposes the new path.
  void DocumentReplaced(const QString& path);
  void SelectTool(QAction* action, TTool& tool);
  // Opens the popup menu for what PopupHit holds.
  void ShowContextMenu(const QPoint& globalPos);
  void WatchHint(QWidget* widget, QAction* action);
  void WatchZoomHint(QWidget* widget);

  std::unique_ptr<TDocument> fEngine;
  TSignLibrary fLibrary;
  std::unique_ptr<TAutosave> fAutosave;
  TRecentFiles fRecentFiles;
  QString fDocumentPath;
  // Where Save proposes to write a drawing that has no file of its own yet (one laid out from a
  // .gly file); empty otherwise.
  QString fSaveProposal;
  TCanvas* fCanvas = nullptr;
  bool fClosing = false;
  std::unique_ptr<TTools> fTools;
  // The undo step of a press on the drawing, open until the release: the press and its drag are
  // one step, and a click that changes nothing leaves none.
  bool fPressStep = false;
  void EndPressStep();
  friend class TViewport;
};
