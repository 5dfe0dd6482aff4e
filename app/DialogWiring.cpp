// Puts the library panel, the tracing dialog and the print preview into the main window.
#include "DialogWiring.h"

#include <QAction>
#include <QBoxLayout>
#include <QCheckBox>
#include <QComboBox>
#include <QRadioButton>
#include <QTabWidget>

#include "LibraryPanel.h"
#include "MainWindow.h"
#include "OptionsDialog.h"
#include "PrintPreview.h"
#include "TracingDialog.h"
#include "Viewport.h"

// Creates the three widgets, gives them callbacks into the window, and points the window's actions
// and picture hooks back at them. The callbacks hold the window by reference and ask it at each
// call, so they follow its current zoom, pen and options, and must not be called once it is gone.
TDialogs InstallDialogs(TMainWindow& Window) {
  TDocument& engine = Window.Engine();
  // Checking an action from code does not trigger it, so the command is run explicitly as well.
  auto moveTool = [&Window] {
    Window.MoveAction->setChecked(true);
    Window.MoveActionExecute();
  };

  // Created without a parent; it gets one when it is inserted into the tab's layout below.
  auto* panel = new TLibraryPanel(engine, Window.Library());
  panel->ZoomPercent = [&Window] { return Window.ZoomPercent(); };
  panel->PenWidth = [&Window] { return Window.PenWidth(); };
  panel->InsertUpperLeft = [&Window] { return Window.OptionsDialog->Options().InsertInCorner; };
  panel->RightToLeft = [&Window] { return Window.OptionsDialog->Options().RightToLeft; };
  panel->MoveActionExecute = moveTool;
  panel->ViewSize = [&Window] { return Window.Viewport->size(); };
  panel->UseActions(Window.NewLibraryAction, Window.LoadLibraryAction, Window.SaveLibraryAction, Window.AddSignAction,
                    Window.DeleteSignAction, &Window);
  Window.SetCommand(Window.NewLibraryAction, [panel] { panel->NewLibraryActionExecute(); });
  Window.SetCommand(Window.LoadLibraryAction, [panel] { panel->LoadLibraryActionExecute(); });
  Window.SetCommand(Window.SaveLibraryAction, [panel] { panel->SaveLibraryActionExecute(); });
  Window.SetCommand(Window.AddSignAction, [panel] { panel->AddSignActionExecute(); });
  Window.SetCommand(Window.DeleteSignAction, [panel] { panel->DeleteSignActionExecute(); });
  // The window's own category box gives way to the panel, which keeps the same categories.
  for (int i = 0; i < Window.SideTabs->count(); ++i) {
    // The tab is found by its title, so this text must stay equal to the one the window gives it.
    if (Window.SideTabs->tabText(i) != QStringLiteral("Libraries")) continue;
    QWidget* tab = Window.SideTabs->widget(i);
    Window.CategoryBox->hide();
    // The cast gives null for any other kind of layout, and the panel is then not inserted.
    if (auto* box = qobject_cast<QBoxLayout*>(tab->layout())) {
      box->setContentsMargins(0, 0, 0, 0);
      // Index 0 puts the panel ahead of what the tab already holds, and stretch 1 lets it take the
      // spare room.
      box->insertWidget(0, panel, 1);
    }
  }

  auto* tracing = new TTracingDialog(engine, &Window);
  tracing->SetZoomPercent = [&Window](int percent) { Window.SetZoomPercent(percent); };
  tracing->MoveActionExecute = moveTool;
  tracing->BrushColor = [&Window] { return Window.BrushColor(); };
  // A line half drawn is finished first: the dialog's insert goes through the same new object.
  Window.OpenPicture = [&Window, tracing](const QString& fileName) {
    Window.FinishDrawing();
    // One dialog serves every picture, so the file name has to be set before exec, which returns
    // only when the dialog is closed.
    tracing->FileName = fileName;
    tracing->exec();
  };
  Window.TracePicture = [&Window, tracing](const QImage& picture, QPointF origin, double worldPerPixel) {
    Window.FinishDrawing();
    tracing->TraceBackground(picture, origin, worldPerPixel);
  };

  auto* preview = new TPrintPreview(engine, &Window);
  Window.SetCommand(Window.PrintAction, [preview] { preview->exec(); });
  // The pointers are for access only: the window owns the tracing dialog and the preview as their
  // parent, so the caller must not delete them.
  return {panel, tracing, preview};
}
