// The engine's in-memory clipboard of copy, cut and paste.
#pragma once

#include "Document.h"

// Replaces the clipboard with copies of the marked groups (group mode) or of the marked objects
// of the editable group (edit mode).
void CopyToClipboard(TDocument& engine);
// Copies, then deletes the selection and repaints the viewport.
void CutToClipboard(TDocument& engine);
// Adds marked copies of the clipboard's groups at the top of the document, shifted by
// PasteOffset or, with InsertPoint, placed 25 world units inside the view's upper left corner.
void PasteFromClipboard(TDocument& engine);
bool CanPaste(const TDocument& engine);
