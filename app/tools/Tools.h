// The viewport's tools, one object each, the one chosen, and the pointer and press they share.
#pragma once

#include "InsertTools.h"
#include "PanTool.h"
#include "Pointer.h"
#include "SelectTools.h"

class TTools {
 public:
  explicit TTools(TMainWindow& window)
      : Move(window, *this),
        Rotate(window, *this),
        Scale(window, *this),
        Pan(window, *this),
        Draw(window, *this),
        Text(window, *this) {}

  // The pointer as the last move left it.
  TPointer Pointer;
  // What the last press started.
  TPressState Press;

  TMoveTool Move;
  TRotateTool Rotate;
  TScaleTool Scale;
  TPanTool Pan;
  TDrawTool Draw;
  TTextTool Text;

  TTool& Active() const { return *fActive; }
  bool IsActive(const TTool& tool) const { return fActive == &tool; }
  void Activate(TTool& tool) { fActive = &tool; }

 private:
  TTool* fActive = &Move;
};
