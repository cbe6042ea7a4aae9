/*
 * Puts four small square widgets around each attached control, as siblings in the control's
 * parent, and turns mouse drags on them into moves or resizes of all attached controls at once.
 * Each square forwards press, move and release to beginDrag, dragTo and endDrag. beginDrag records
 * every control's geometry, and each later dragTo applies the offset from the press to that
 * recorded geometry. An event filter on each control re-places its squares when the control moves,
 * resizes, shows, hides or changes stacking, and drops the control when its parent changes. dragTo
 * does nothing until beginDrag has run.
 */
#include "ui/setup/stretch_handle.h"

#include <QEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QWidget>
#include <algorithm>

namespace kinetra::ui {

namespace {

// One grab square; it hands its mouse to the handle and keeps the press from
// reaching the field below (a press on the field would detach the handle).
class GrabSquare : public QWidget {
 public:
  // The square is a child of the control's parent, not of the control, so it can sit outside the
  // control's bounds; only the bottom-right square gets the resize cursor.
  GrabSquare(TStretchHandle& handle, TStretchHandle::Corner corner, QWidget* parent)
      : QWidget(parent), handle_(handle), corner_(corner) {
    setObjectName(QStringLiteral("SH"));
    resize(TStretchHandle::kGrabSize, TStretchHandle::kGrabSize);
    const bool resizes = corner == TStretchHandle::Corner::BottomRight;
    setCursor(resizes ? Qt::SizeFDiagCursor : Qt::SizeAllCursor);
    setToolTip(resizes ? QStringLiteral("Resize the selected parts") : QStringLiteral("Move the selected parts"));
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.fillRect(rect(), Qt::black);
    // A one-pixel black border around a white inside marks the resize square; the three move
    // squares paint black throughout, e.g. a 6x6 square fills its inner 4x4 white or black.
    p.fillRect(rect().adjusted(1, 1, -1, -1), corner_ == TStretchHandle::Corner::BottomRight ? Qt::white : Qt::black);
  }
  void mousePressEvent(QMouseEvent* e) override {
    // Only a left press starts a drag, but a press of any button is accepted, so none reaches the
    // widget below.
    if (e->button() == Qt::LeftButton) handle_.beginDrag(corner_, e->globalPosition().toPoint());
    e->accept();
  }
  void mouseMoveEvent(QMouseEvent* e) override {
    // Moves are forwarded whatever button is held; dragTo ignores them unless a drag began.
    handle_.dragTo(e->globalPosition().toPoint());
    e->accept();
  }
  void mouseReleaseEvent(QMouseEvent* e) override {
    if (e->button() == Qt::LeftButton) handle_.endDrag();
    e->accept();
  }
  // Double clicks are swallowed as well, so they never reach the widget below.
  void mouseDoubleClickEvent(QMouseEvent* e) override { e->accept(); }

 private:
  // A plain reference: the handle's destructor runs Detach, which deletes every square still
  // alive, so no square outlives it.
  TStretchHandle& handle_;
  TStretchHandle::Corner corner_;
};

}  // namespace

TStretchHandle::TStretchHandle(QObject* parent) : QObject(parent) {
  setObjectName(QStringLiteral("SH"));
}

// The squares belong to the controls' parents, so without this they would stay on screen and keep
// a reference to a dead handle.
TStretchHandle::~TStretchHandle() {
  Detach();
}

void TStretchHandle::Attach(QWidget* control) {
  // A control with no parent is ignored because the squares need a parent to live in; a control
  // already attached is not marked twice.
  if (!control || !control->parentWidget()) return;
  for (const Mark& m : marks_)
    if (m.control == control) return;
  Mark mark;
  mark.control = control;
  // Corner values 0 to 3 (TopLeft, TopRight, BottomLeft, BottomRight) index both grabs and the
  // positions in place.
  for (int c = 0; c < 4; ++c) mark.grabs[c] = new GrabSquare(*this, static_cast<Corner>(c), control->parentWidget());
  control->installEventFilter(this);
  marks_.push_back(mark);
  place(marks_.back());
}

void TStretchHandle::Detach() {
  // Finishing the drag first means dragFinished fires before the marks go.
  endDrag();
  while (!marks_.empty()) drop(marks_.size() - 1);
}

// The control or a square may already be destroyed; QPointer then reads null, so no filter is
// removed and delete on null does nothing.
void TStretchHandle::drop(std::size_t index) {
  Mark& m = marks_[index];
  if (m.control) m.control->removeEventFilter(this);
  for (QPointer<QWidget>& g : m.grabs) delete g.data();
  marks_.erase(marks_.begin() + static_cast<std::ptrdiff_t>(index));
}

// Controls destroyed since Attach read as null and are left out.
std::vector<QWidget*> TStretchHandle::attached() const {
  std::vector<QWidget*> out;
  for (const Mark& m : marks_)
    if (m.control) out.push_back(m.control);
  return out;
}

QWidget* TStretchHandle::grab(const QWidget* control, Corner corner) const {
  for (const Mark& m : marks_)
    if (m.control == control) return m.grabs[static_cast<int>(corner)];
  return nullptr;
}

void TStretchHandle::place(Mark& m) {
  if (!m.control) return;
  const QRect r = m.control->geometry();
  const int s = kGrabSize;
  // QRect::right() and bottom() are the last pixels inside, so +1 is the first pixel outside. A
  // control at (50,40) sized 30x20 gets its top-left square at (44,34) and its bottom-right square
  // at (80,60).
  const QPoint at[4] = {{r.left() - s, r.top() - s},
                        {r.right() + 1, r.top() - s},
                        {r.left() - s, r.bottom() + 1},
                        {r.right() + 1, r.bottom() + 1}};
  for (int c = 0; c < 4; ++c) {
    QWidget* g = m.grabs[c];
    if (!g) continue;
    g->move(at[c]);
    // Squares follow the control's visibility; raise keeps them above their siblings, the control
    // included.
    g->setVisible(m.control->isVisible());
    g->raise();
  }
}

void TStretchHandle::beginDrag(Corner corner, const QPoint& globalPos) {
  // A drag still running is finished first, so each dragStarted is paired with one dragFinished.
  endDrag();
  dragging_ = true;
  dragCorner_ = corner;
  dragStart_ = globalPos;
  for (Mark& m : marks_)
    if (m.control) m.start = m.control->geometry();
  emit dragStarted(corner);
}

void TStretchHandle::dragTo(const QPoint& globalPos) {
  if (!dragging_) return;
  // Offsets are measured from the press, not the last move, and applied to the geometry recorded
  // at the press, so repeated moves do not add up errors.
  int dx = globalPos.x() - dragStart_.x();
  int dy = globalPos.y() - dragStart_.y();
  std::vector<Mark*> live;
  for (Mark& m : marks_)
    if (m.control) live.push_back(&m);
  if (live.empty()) return;

  // Every control grows by the same dx, dy from its recorded size, each side held at kMinimumSize
  // or more; a 30-wide control dragged 25 left becomes 10 wide, not 5.
  if (dragCorner_ == Corner::BottomRight) {
    for (Mark* m : live)
      m->control->resize(std::max(kMinimumSize, m->start.width() + dx), std::max(kMinimumSize, m->start.height() + dy));
  } else {
    // The group moves as one and stays inside the field: the whole band of
    // controls is clamped, so their spacing never changes.
    QRect band;
    for (const Mark* m : live) band = band.united(m->start);
    if (QWidget* parent = live.front()->control->parentWidget()) {
      // The bounds keep the union of all recorded rectangles inside the first live control's
      // parent: a band from x=20 to x=79 in a 200-wide parent lets dx run from -20 to 120.
      const int loX = -band.left(), hiX = parent->width() - 1 - band.right();
      const int loY = -band.top(), hiY = parent->height() - 1 - band.bottom();
      // When the band is wider than the parent, lo exceeds hi and that axis is left unclamped, as
      // std::clamp needs lo <= hi.
      if (loX <= hiX) dx = std::clamp(dx, loX, hiX);
      if (loY <= hiY) dy = std::clamp(dy, loY, hiY);
    }
    for (Mark* m : live) m->control->move(m->start.topLeft() + QPoint(dx, dy));
  }
  // The parent draws the wires from the controls' bounds: repaint it whole.
  for (Mark* m : live)
    if (QWidget* parent = m->control->parentWidget()) parent->update();
  emit changed();
}

void TStretchHandle::endDrag() {
  // With no drag running nothing is emitted, so Detach and beginDrag can call this freely.
  if (!dragging_) return;
  dragging_ = false;
  emit dragFinished(dragCorner_);
}

bool TStretchHandle::eventFilter(QObject* watched, QEvent* event) {
  for (std::size_t i = 0; i < marks_.size(); ++i) {
    // Only the first mark for the watched control is handled, then the loop breaks; after drop the
    // index would point past the erased mark.
    if (marks_[i].control != watched) continue;
    switch (event->type()) {
      case QEvent::Move:
      case QEvent::Resize:
      case QEvent::Show:
      case QEvent::Hide:
      case QEvent::ZOrderChange:
        place(marks_[i]);
        break;
      // A control that leaves its container (docked to the palette) is no
      // longer part of the group on the field.
      case QEvent::ParentChange:
        drop(i);
        break;
      default:
        break;
    }
    break;
  }
  // The event is never stopped, so the control still receives it.
  return QObject::eventFilter(watched, event);
}

}  // namespace kinetra::ui
