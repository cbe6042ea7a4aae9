#pragma once
// Which windows keep state in the plan file and which of their components
// each one stores. Every name here is a section or key of the file format
// (built from the Qt object names of the windows and their controls), so a
// change of one character makes existing plans lose that state.
#include <QString>
#include <QStringList>
#include <optional>

#include "store/prop_save_file.h"
#include "ui/persistence/prop_savers.h"

namespace kinetra::ui {

// The saver layout of a window by its key ("frmBodyPlan", "frmStep_3", "frmOscilloscope",
// "frmNeuronSelect", ...), case as given; nullopt for windows that keep no
// state (scope probes, IPSP, group set, About) and for unknown keys.
std::optional<SaverSpec> saverSpecFor(const QString& windowKey);
// Every window key that has a saver: main window, oscilloscope, neuron types,
// then the part windows in part-name order.
QStringList windowKeysWithSavers();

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

// The oscilloscope's slow motion, in its window section: milliseconds of real
// time per tick (1 real time, 2, 4, 10). A plan without it runs in real time.
std::optional<int> readScopeSlowdown(kinetra::store::TPropSaveFile& store);
void writeScopeSlowdown(kinetra::store::TPropSaveFile& store, int milliseconds);

}  // namespace kinetra::ui
