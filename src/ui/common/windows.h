#pragma once
// What every folder does to its top-level windows.
class QWidget;

namespace kinetra::ui {

// Raises and activates a top-level window (the offscreen platform cannot
// raise; activating is enough there).
void bringToFront(QWidget* window);

}  // namespace kinetra::ui
