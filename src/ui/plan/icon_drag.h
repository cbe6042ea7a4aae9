#pragma once
// Dragging a part icon between the palette and the plan field. The drag is
// driven by the icon's own mouse events, which IconMouse hands over: a
// press arms it, moving past the threshold starts it (a see-through copy of
// the icon follows the mouse, the cursor tells whether the spot below takes
// the icon), and the release drops the icon there.
#include <QPoint>
#include <QPointer>

class QLabel;
class QMouseEvent;

namespace kinetra::ui {

class PaletteGroup;
class PartIcon;
class TfrmBodyPlan;

class IconDrag {
 public:
  explicit IconDrag(TfrmBodyPlan& window);
  // A drag cut short by the window going still holds the override cursor.
  ~IconDrag();
  IconDrag(const IconDrag&) = delete;
  IconDrag& operator=(const IconDrag&) = delete;

  // A press on the icon that becomes a drag once the mouse has moved
  // `threshold` pixels (0: any move) with the pressed button held.
  void arm(PartIcon& icon, const QMouseEvent& press, int threshold);
  // The mouse moved on an icon; true when the drag took the event.
  bool mouseMoved(PartIcon& icon, const QMouseEvent& event);
  void mouseReleased(PartIcon& icon, const QMouseEvent& event);
  // The drag image is showing.
  bool active() const { return active_; }

 private:
  enum class DropKind { None, Field, Group, Grid };
  struct DropSpot {
    DropKind kind = DropKind::None;
    PaletteGroup* group = nullptr;
    QPoint pos;  // in the target's coordinates
  };
  DropSpot dropSpotAt(const QPoint& globalPos) const;
  bool accepts(const DropSpot& spot, const PartIcon& icon) const;
  void start();
  void moveTo(const QPoint& globalPos);
  void end(const QPoint& globalPos, bool drop);
  void reset();

  TfrmBodyPlan& window_;
  QPointer<PartIcon> icon_;
  Qt::MouseButton button_ = Qt::NoButton;
  QPoint pressGlobal_;
  int threshold_ = 0;
  bool armed_ = false;
  bool active_ = false;
  QLabel* image_ = nullptr;
};

}  // namespace kinetra::ui
