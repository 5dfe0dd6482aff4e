// Puts the library panel, the tracing dialog and the print preview into the main window.
#pragma once

class TMainform;
class TLibraryPanel;
class TPrintPreview;
class TTracingForm;

struct TDialogs {
  TLibraryPanel* LibraryPanel;
  TTracingForm* TracingForm;
  TPrintPreview* PrintPreview;
};

// The dialogs live as long as the window; the panel takes the place of the "Libraries" tab.
TDialogs InstallDialogs(TMainform& Window);
