#pragma once
// What the windows know about each family of parts, in one table: the palette
// group its icons live in, the icons' look, size and places, the colours the
// On box gives them, the part window's colour and size, its frame's name and
// colours (the frames themselves are made in parts/, createPartFrame), what
// the window stores in the plan file, and the family's panel in the group set
// window. A change to a family is a change to its row.
// The probes' own colours, layers and scales come from the simulation's probe
// styles (sim/scope_probe.h).
#include <QColor>
#include <QPoint>
#include <QSize>
#include <QString>
#include <optional>
#include <vector>

#include "sim/part_names.h"

namespace kinetra::ui {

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

// The frame a part window shows below its control strip, and the group set
// window's panel embeds.
struct PartFrameLook {
  const char* name = nullptr;  // object name, part of the plan file format; nullptr: no frame
  QColor colour{};             // background (a synapse's turns red while inhibitory)
  QColor text{};               // the frame's own labels
};

// What a part window stores of its frame, space-separated names inside the
// frame. The names are part of the plan file format; the control strip
// around the frame is the same for every family (persistence/saver_keys.cpp).
struct PartFrameKeys {
  const char* positions = "";  // bounds
  const char* values = "";     // values of standard controls
};

// The family's panel in the group set window; its heading is the palette
// caption. A message is shown when a part window lacks that control (an
// empty one skips it quietly; "%1" in noFrame is the frame's name). The
// messages are kept word for word, spelling included: they are what the
// window has always said.
struct GroupSetPanel {
  const char* panel = nullptr;  // nullptr: the family has no panel
  const char* on = "";
  const char* disconnect = "";
  const char* dock = "";
  const char* set = "";
  const char* values = "";     // the frame's spin fields a Set copies, space-separated, in this order
  bool looksUpWeight = false;  // a Set looks the weight slider up and leaves it as it is
  const char* noOn = "";
  const char* noDisconnect = "";
  const char* noDock = "";
  const char* noFrame = "";
};

struct FamilyFacts {
  PartFamily family = PartFamily::None;

  // Palette.
  const char* paletteGroup = "";        // object name of the family's palette group
  const char* paletteCaption = "";      // its caption, before the count is added
  const char* reportCaption = nullptr;  // a lab report's table heading; nullptr: the palette caption
  QPoint palettePlace{};                // where every icon of the family sits in its group
  QPoint dockPlace{};                   // where Dock puts an icon back (probes: probePalettePlace)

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
  PartFrameLook frame{};
  PartFrameKeys saverKeys{};

  GroupSetPanel groupSet{};
};

// The row of `family`; PartFamily::None has a plain grey row.
const FamilyFacts& familyFacts(PartFamily family);
// The six families with a palette group, in palette order (steps first, scopes last).
const std::vector<FamilyFacts>& paletteFamilies();

// Where the probe named `name` sits in the scopes group (left, top); nullopt
// for any other name.
std::optional<QPoint> probePalettePlace(const QString& name);

}  // namespace kinetra::ui
