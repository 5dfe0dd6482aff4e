// The main window's module values that the viewport tools, the dialogs and the library panel share.
#pragma once

#include <cstdint>

#include "Records.h"

enum : std::uint8_t { MoveTool = 0, ScaleTool = 1, RotateTool = 2, PanTool = 3, InsertTool = 4 };

extern std::uint8_t ToolMode;
extern std::int32_t MouseX, MouseY;
extern std::int32_t LastMouseX, LastMouseY;
extern std::int32_t MarkStartX, MarkStartY;
extern bool Marking;
extern TVertex RotationCentre;
extern std::int32_t PopupWorldID, PopupGroupID, PopupObjectID, PopupVertexID;
extern bool ContextClick;

// Puts every value back to its start; the window does this when it is created.
void ResetAppState();

// The grid snapping of one pointer coordinate for a grid of 5 or 10 pixels.
std::int32_t SnapCoordinate(std::int32_t v, int grid);
