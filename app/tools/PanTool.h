// The pan tool: a drag with the left button moves the view, not the drawing.
#pragma once

#include "Tool.h"

class TPanTool : public TTool {
 public:
  using TTool::TTool;
  void Drag(std::int32_t dx, std::int32_t dy) override;
  // Hit testing uses the regions, which must follow the panned view.
  void Release() override;
};
