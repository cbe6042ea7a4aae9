#pragma once
// Restored window bounds made usable: a plan may hold bounds from a larger
// screen, a zero size, or numbers at the limits of an int, and a window put
// there cannot be seen or reached.
#include <QRect>
#include <QSize>
#include <optional>

class QWidget;

namespace kinetra::ui {

// The smallest size a restored window is given, whatever its bounds say.
inline constexpr QSize kSmallestRestoredWindow(120, 80);

// `bounds` with a size of at least `minimum` and at most the `available`
// area (the minimum wins when the area is smaller), moved by as little as
// needed to lie wholly inside it. Computed without int overflow for any
// bounds.
QRect fittedWindowBounds(const QRect& bounds, const QRect& available, QSize minimum);

// The window's restored geometry fitted into `area`, or without one into the
// available area of its screen (the primary one when it has none yet), with
// the larger of its own minimum size and kSmallestRestoredWindow. Nothing
// happens without a screen.
void fitRestoredWindow(QWidget& window, std::optional<QRect> area = std::nullopt);

}  // namespace kinetra::ui
