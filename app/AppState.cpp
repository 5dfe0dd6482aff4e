// The shared module values and the grid snapping of the pointer.
#include "AppState.h"

std::uint8_t ToolMode = MoveTool;
std::int32_t MouseX = 0, MouseY = 0;
std::int32_t LastMouseX = 0, LastMouseY = 0;
std::int32_t MarkStartX = 0, MarkStartY = 0;
bool Marking = false;
TVertex RotationCentre{};
std::int32_t PopupWorldID = 0, PopupGroupID = 0, PopupObjectID = 0, PopupVertexID = 0;
bool ContextClick = false;

void ResetAppState() {
  ToolMode = MoveTool;
  MouseX = MouseY = LastMouseX = LastMouseY = 0;
  MarkStartX = MarkStartY = 0;
  Marking = false;
  RotationCentre = TVertex{};
  PopupWorldID = PopupGroupID = PopupObjectID = PopupVertexID = 0;
  ContextClick = false;
}

// Not always the nearest grid line: the halved coordinate is compared with the half cell, which
// is how documents drawn with snapping were placed, so the same clicks land on the same points.
std::int32_t SnapCoordinate(std::int32_t v, int grid) {
  if (grid == 5) {
    const double r = (v / 10) * 5;
    return (v / 2) > r + 2.5 ? (v / 5) * 5 + 5 : (v / 5) * 5;
  }
  const double r = (v / 20) * 10;
  return (v / 2) > r + 5 ? (v / 10) * 10 + 10 : (v / 10) * 10;
}
