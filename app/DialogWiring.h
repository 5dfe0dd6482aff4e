// Puts the library panel, the tracing dialog and the print preview into the main window.
#pragma once

class TMainWindow;
class TLibraryPanel;
class TPrintPreview;
class TTracingDialog;

struct TDialogs {
  TLibraryPanel* LibraryPanel;
  TTracingDialog* TracingDialog;
  TPrintPreview* PrintPreview;
};

// The dialogs live as long as the window; the panel takes the place of the "Libraries" tab.
TDialogs InstallDialogs(TMainWindow& Window);
