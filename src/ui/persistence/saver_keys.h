#pragma once
// Which windows keep state in the plan file and which of their components
// each one stores. Every name here is a section or key of the file format
// (built from the Qt object names of the windows and their controls), so a
// change of one character makes existing plans lose that state.
#include <QString>
#include <QStringList>
#include <optional>
#include <string>

#include "store/prop_save_file.h"
#include "ui/persistence/prop_savers.h"

namespace kinetra::ui {

// The saver layout of a window by its key ("frmBodyPlan", "frmStep_3", "frmOscilloscope",
// "frmNeuronSelect", ...), case as given; nullopt for windows that keep no
// state (scope probes, IPSP, group set, About) and for unknown keys; the
// IPSP window's one key is below.
std::optional<WindowSaverKeys> saverKeysFor(const QString& windowKey);
// Every window key that has a saver: main window, oscilloscope, neuron types,
// then the part windows in part-name order.
QStringList windowKeysWithSavers();

// Whether a document is a plan: every plan holds the main window's sections
// (its bounds, its icons, the connection table), whatever else it lacks.
bool isPlanDocument(const kinetra::store::TMemIniFileEx& document);

// The neuron type window's own key, in its window section.
std::optional<int> readSelectedNodeIndexAbs(kinetra::store::TPropSaveFile& store);
void writeSelectedNodeIndexAbs(kinetra::store::TPropSaveFile& store, int absIndex);

// The oscilloscope's own keys, in its window section "frmOscilloscope":
// "KeepLastSweep" and "ColourBlindSafe" (1 or 0). A plan without them shows
// neither, as before they existed.
struct OscilloscopeView {
  bool keepLastSweep = false;
  bool colourBlindSafe = false;
};
OscilloscopeView readOscilloscopeView(kinetra::store::TPropSaveFile& store);
void writeOscilloscopeView(kinetra::store::TPropSaveFile& store, const OscilloscopeView& view);

// The vertical zoom of each probe's scale, in the oscilloscope's section:
// "ScaleZoomBlue", "ScaleZoomRed", ... (2, 5, 10 or 20), written only while a
// probe is zoomed. A plan without them (or a value that is no zoom) shows the
// full scales, zoom 1; a reader that predates them ignores them.
std::optional<int> readScaleZoom(kinetra::store::TPropSaveFile& store, const std::string& probeName);
void writeScaleZoom(kinetra::store::TPropSaveFile& store, const std::string& probeName, int zoom);

// The oscilloscope's slow motion, in its window section: milliseconds of real
// time per tick (1 real time, 2, 4, 10). A plan without it runs in real time.
std::optional<int> readScopeSlowdown(kinetra::store::TPropSaveFile& store);
void writeScopeSlowdown(kinetra::store::TPropSaveFile& store, int milliseconds);

// The level of inhibition, in the IPSP window's section "frmIPSP": key
// "Level", the text of its field (mV relative to rest, -20 to 0). The window
// stores nothing else. A plan without it keeps the level the window was
// created with.
std::optional<std::string> readIpspLevel(kinetra::store::TPropSaveFile& store);
void writeIpspLevel(kinetra::store::TPropSaveFile& store, const std::string& text);
// The lab report's notes, the main window's own key "LabNotes" in its window
// section "frmBodyPlan": plain text, its line breaks and every character kept
// (store/text_codec.h). A plan without the key has no notes.
QString readLabNotes(kinetra::store::TPropSaveFile& store);
void writeLabNotes(kinetra::store::TPropSaveFile& store, const QString& notes);

}  // namespace kinetra::ui
