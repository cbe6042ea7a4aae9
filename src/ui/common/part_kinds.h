#pragma once
// What the windows know about each family of parts, in one table: the palette
// group its icons live in, the icons' look, size and places, the colours the
// On box gives them, the part window's colour, size and frame, and what the
// window stores in the plan file. A change to a family is a change to its row.
// The probes' own colours, layers and scales come from the simulation's probe
// styles (sim/scope_probe.h).
#include <QColor>
#include <QPoint>
#include <QSize>
#include <QString>
#include <optional>
#include <vector>

#include "sim/part_names.h"

namespace kinetra {
class Part;
}

namespace kinetra::ui {

class PartFrameWidget;

enum class IconGradient { LeftToRight, TopToBottom };

// How a family's icons look when they are made.
struct IconLook {
  QColor fill{};
  QColor gradientEnd{};
  QColor font{};
  IconGradient gradient = IconGradient::LeftToRight;
  const char* hint = "";  // "tooltip|status tip"
};

// The colours the On box gives an icon; an empty one stays as it is.
struct IconColours {
  std::optional<QColor> fill{};
  std::optional<QColor> gradientEnd{};
  std::optional<QColor> font{};
};

// The bounds a part window is held to. Without a minimum the window takes
// the size of its content, and never less than 200 x 200; a minimum equal to
// the maximum fixes the size.
struct WindowSize {
  QSize minimum{};
  QSize maximum{};
  QSize initial{};
};

// What a part window stores of its frame, space-separated names inside the
// frame. The names are part of the plan file format; the control strip
// around the frame is the same for every family (persistence/saver_keys.cpp).
struct PartFrameKeys {
  const char* frame = nullptr;  // the frame's object name; nullptr: nothing stored
  const char* positions = "";   // bounds
  const char* values = "";      // values of standard controls
};

struct PartKind {
  PartFamily family = PartFamily::None;

  // Palette.
  const char* paletteGroup = "";    // object name of the family's palette group
  const char* paletteCaption = "";  // its caption, before the count is added
  QPoint palettePlace{};            // where every icon of the family sits in its group
  QPoint dockPlace{};               // where Dock puts an icon back (probes: probePalettePlace)

  // Icon.
  IconLook icon{};
  QSize iconSize{};
  IconColours iconOn{};
  IconColours iconOff{};

  // Part window (none for probes, which have windows of their own).
  QColor windowColour{};
  std::optional<QColor> windowTextOn{};  // the window's own font, when it follows the On box
  std::optional<QColor> windowTextOff{};
  WindowSize windowSize{};
  bool hideWhenOff = false;        // switching the part off hides its window
  bool applyOnAtCreation = false;  // the On action runs once when the window is made
  PartFrameWidget* (*createFrame)(kinetra::Part& part) = nullptr;
  PartFrameKeys saverKeys{};
};

// The row of `family`; PartFamily::None has a plain grey row.
const PartKind& partKind(PartFamily family);
// The six families with a palette group, in palette order (steps first, scopes last).
const std::vector<PartKind>& paletteKinds();

// Where the probe named `name` sits in the scopes group (left, top); nullopt
// for any other name.
std::optional<QPoint> probePalettePlace(const QString& name);

}  // namespace kinetra::ui
