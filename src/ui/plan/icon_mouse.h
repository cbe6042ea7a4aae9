#pragma once
// The mouse on the part icons, as the icons report it: a press drags an icon
// off the palette, opens its window (right button) or wires (left on the
// field, or middle), and may go on to drag it; moves and releases drive the
// drag; over an icon on the field the cursor shows the wire strips.
#include "ui/plan/icon_drag.h"
#include "ui/plan/part_icon.h"

namespace kinetra::ui {

class TfrmBodyPlan;

class IconMouse : public IconMouseHandler {
 public:
  explicit IconMouse(TfrmBodyPlan& window);

  void iconPressed(PartIcon& icon, QMouseEvent& event) override;
  void iconMoved(PartIcon& icon, QMouseEvent& event) override;
  void iconReleased(PartIcon& icon, QMouseEvent& event) override;
  void iconLeft(PartIcon& icon) override;

 private:
  TfrmBodyPlan& window_;
  IconDrag drag_;
};

}  // namespace kinetra::ui
