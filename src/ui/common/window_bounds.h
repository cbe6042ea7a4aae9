#pragma once
// Where windows go. Bounds restored from a plan may come from a larger
// screen, have a zero size, or hold numbers at the limits of an int; a window
// opened for a part may not fit below its icon. Each must open wholly on the
// screen that holds the main window, its title bar reachable: the window
// manager's frame is counted, since a window whose client area starts at the
// screen's top has its title bar above it.
#include <QMargins>
#include <QRect>
#include <QSize>
#include <optional>

class QWidget;

namespace kinetra::ui {

// The smallest size a restored window is given, whatever its bounds say.
inline constexpr QSize kSmallestRestoredWindow(120, 80);
// What a window manager is taken to add round a window while the real frame
// is not known yet (before any window is mapped): a title bar, thin borders.
inline constexpr QMargins kExpectedFrame(4, 30, 4, 4);
// A window carrying this dynamic property (true) came back with bounds of
// its own (from a plan); it opens there rather than cascaded.
inline constexpr const char* kRestoredBoundsProperty = "kinetraRestoredBounds";
// How far each window opened from a menu stands from the one before.
inline constexpr int kCascadeStep = 30;

// `bounds` with a size of at least `minimum` and at most the `available`
// area (the minimum wins when the area is smaller), moved by as little as
// needed to lie wholly inside it. Computed without int overflow for any
// bounds.
QRect fittedWindowBounds(const QRect& bounds, const QRect& available, QSize minimum);

// The client bounds of a window moved (and shrunk, not below `minimum`) by
// as little as needed for its frame (`client` grown by `frame`) to lie
// wholly inside `available`; where it cannot, the title bar's corner stays
// inside.
QRect fittedClientBounds(const QRect& client, const QMargins& frame, const QRect& available, QSize minimum);

// Client bounds for a window of size `client` opened for the icon at
// `anchor`: just below the icon, or just above it when there is no room
// below, or beside it (right, then left) when it is too tall for either;
// inside `preferred` (the plan field, below the main window's menus) as far
// as it fits there, and wholly inside `available` in any case.
QRect boundsBesideAnchor(const QRect& anchor, QSize client, const QMargins& frame, const QRect& preferred,
                         const QRect& available);

// Client bounds for the `slot`th window opened from a menu: frames stand
// kCascadeStep apart down and right from `origin` (the top-left of the plan
// field), round again after a few, wholly inside `available`.
QRect cascadedBounds(int slot, QSize client, const QMargins& frame, const QPoint& origin, const QRect& available);

// A window's `frame` moved right off `occupied` (another window's frame) as
// far as `available` allows, and never past its right edge: where the two do
// not fit side by side the window overlaps as little as the screen lets it
// while it stays wholly on the screen. Unmoved when they do not overlap.
QRect movedRightOff(const QRect& frame, const QRect& occupied, const QRect& available);

// --- on the screen ---------------------------------------------------------

// The available area of the screen that holds `window` (the primary screen
// when it has none); empty without a screen.
QRect availableAreaOf(const QWidget* window);
// The frame the window manager puts round `window`: its own once it has
// been shown, else that of `reference` (a shown window of the same program),
// else kExpectedFrame. Without a window manager, none.
QMargins frameMarginsOf(const QWidget& window, const QWidget* reference = nullptr);

// The window's restored geometry fitted into `area`, or without one into the
// available area of its screen (the primary one when it has none yet), with
// the larger of its own minimum size and kSmallestRestoredWindow. Nothing
// happens without a screen.
void fitRestoredWindow(QWidget& window, std::optional<QRect> area = std::nullopt);

// Before `window` is shown from a menu: a window that has bounds of its own
// (restored: kRestoredBoundsProperty, or where it stood when last shown)
// keeps them, brought wholly onto the screen that holds `main`; one that has
// none is cascaded over the plan field at `origin` (global). A shown window
// is left where it is.
void placeOnScreenOf(QWidget& window, const QWidget& main, const QPoint& origin);

// Centres `window` on the screen that holds `owner` (the primary one
// without), wholly on it.
void centreOnScreenOf(QWidget& window, const QWidget* owner);

}  // namespace kinetra::ui
