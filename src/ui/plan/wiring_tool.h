#pragma once
// Wiring by two presses on the icons' edge strips: each press goes through the
// connection rules (which keep the pending end between the two), becomes a
// step of the undo history named after the wire it made or removed, and shows
// a refusal where the rules say.
#include <QString>

namespace kinetra::ui {

class PartIcon;
class TfrmBodyPlan;

class WiringTool {
 public:
  explicit WiringTool(TfrmBodyPlan& window);
  WiringTool(const WiringTool&) = delete;
  WiringTool& operator=(const WiringTool&) = delete;

  // One press at (X, Y) inside the icon. True: the icon may be dragged.
  bool ConnectByClick(PartIcon& icon, int X, int Y);
  // The mouse at `x` inside an icon on the field, no button held: the
  // up-arrow cursor over the edge strips a press would wire from.
  void showStripCursor(PartIcon& icon, int x) const;

 private:
  TfrmBodyPlan& window_;
};

}  // namespace kinetra::ui
