/*
 * Turns the window names a saver asks for into their component lists, and reads and writes single
 * values kept in fixed sections of the store. saverKeysFor first looks for the name in a constant
 * table of space-separated lists. Failing that, a name starting with "frm" is taken as a part
 * window, whose list is the shared control strip plus its family's frame and the controls inside
 * it. Placeholder words in any list expand to generated names before a saver sees them. The read
 * and write pairs further down share section and key names, and each read returns nullopt or empty
 * when its key is absent.
 */
#include "ui/persistence/saver_keys.h"

#include <cstdint>

#include "sim/part_names.h"
#include "sim/scope_probe.h"
#include "store/text_codec.h"
#include "ui/common/part_families.h"

namespace kinetra::ui {

using kinetra::store::TPropSaveFile;

namespace {

// A window's stored components, space-separated, in the order they are
// written (which is the order of the sections in the file). "{parts}" stands
// for the 164 part icons, "{scaleLabels}" for the chart's 32 axis labels.
// Some names match no widget of ours (nsRow, btnTest, ledTest, lblCount,
// GroupBox1, Image1, ...): kept: plans store these keys.
struct WindowKeys {
  const char* formKey;
  const char* positions;  // bounds, in "_XY" sections
  const char* values;     // values of standard controls
  // An empty string here gives an empty grid list, because components() skips empty words.
  const char* grids;      // the connection table
  bool savesSelectedNode;
};

// saverKeysFor returns the first row whose formKey matches, so a second row with the same key
// would never be reached.
constexpr WindowKeys kWindows[] = {
    {"frmBodyPlan",
     "{parts} Grid pnlField pnlSteps pnlSynapses pnlDendrites pnlSomas pnlAxons pnlScopes rollBodyParts "
     "pnlStatusRollout sbBodyPlan nsRow btnTest ledTest",
     "File1 mnuLoadPlan mnuSavePlanAs mnuClearScreen DeletePlan mnuNetSetup STDP mnuNeuronSelect mnuIPSP mnuGrid "
     "mnuDCE mnuHelp eMailMe1 mnuSound mnuHints mnuCellsIons mnuIonicCurrent mnuNeuronSimulator mnuDendrites "
     "mnuSoma mnuAxon mnuNeuron mnuAbout mnuSee popDrag popChange mnuDisableEnablethruSetup1 N1 N2 nsRow",
     "Grid", false},
    {"frmOscilloscope",
     "btnPauseAt btnStep cbResolution gbMarkerSelect gbResolution gbStartStop GroupBox1 Label1 lblCount "
     "lblCrossHair lblReset lblTau neAboveVRest neCrossHairX neLeft nePauseOn neright neV pnlControls "
     "pnlMarkSelectDivider pnlSlider Scope {scaleLabels} shLayerBlack shLayerBlue shLayerGreen shLayerNone "
     "shLayerRed sliderRange",
     "cbResolution neAboveVRest neCrossHairX neLeft nePauseOn neright neV", "", false},
    {"frmNeuronSelect",
     "btnReset btnResetSpecificUnits gbSomaConstants gbSomaSelect gbSpecificUnits Image1 lblA lblB lblC lblCA "
     "lblCAP lblD lblK lblRA lblRM lblVpeak lblVr lblVt neCM neRA neRM Panel1 pnlSelect sbA sbB sbC sbCAP sbCM "
     "sbD sbK sbRA sbRM sbVpeak sbVr sbVt ScrollBox1 tvTree",
     "neCM neRA neRM", "", true},
};

// Every part window stores its control strip around the frame; what it
// stores inside the frame is in its family's row (ui/common/part_families.cpp).
constexpr const char* kStripPositions = "btnDisconnect btnDock cbOn pnlControl";
constexpr const char* kStripValues = "cbOn";

// Gives 32 entries, "Scope.RC_FScale_X_1" to "Scope.RC_FScale_X_16" and then the same for Y; the
// dot makes Scope the owning frame in which each label is looked up.
QStringList scaleLabels() {
  QStringList labels;
  for (const char* axis : {"X", "Y"})
    for (int i = 1; i <= 16; ++i) labels << QStringLiteral("Scope.RC_FScale_%1_%2").arg(axis).arg(i);
  return labels;
}

QStringList partIcons() {
  QStringList names;
  for (const std::string& n : kinetra::allPartNames()) names << QString::fromStdString(n);
  return names;
}

// The list a table entry stands for, placeholders expanded.
QStringList components(const char* text) {
  // Words are split on single spaces with empty words dropped, so a double space is harmless; a
  // placeholder expands only when it is a whole word.
  QStringList out;
  for (const QString& word : QString::fromLatin1(text).split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
    if (word == QLatin1String("{parts}"))
      out << partIcons();
    else if (word == QLatin1String("{scaleLabels}"))
      out << scaleLabels();
    else
      out << word;
  }
  return out;
}

// Placeholders are expanded before the prefix is added, so every generated name also lands inside
// `frame`.
QStringList insideFrame(const QString& frame, const char* text) {
  QStringList out;
  for (const QString& c : components(text)) out << frame + QLatin1Char('.') + c;
  return out;
}

// formSavePos and formLimitToScreen are not set from the table, so these windows keep the struct's
// defaults of true.
WindowSaverKeys windowSaverKeys(const WindowKeys& keys) {
  WindowSaverKeys saved;
  saved.formKey = QString::fromLatin1(keys.formKey);
  saved.positionComponents = components(keys.positions);
  saved.stdComponents = components(keys.values);
  saved.gridComponents = components(keys.grids);
  saved.savesSelectedNode = keys.savesSelectedNode;
  return saved;
}

std::optional<WindowSaverKeys> partWindowSaverKeys(const QString& windowKey) {
  // Drops the first three characters; saverKeysFor only calls this after checking for the "frm"
  // prefix, so the rest is the part name.
  const std::string name = windowKey.mid(3).toStdString();
  if (!kinetra::isPartName(name)) return std::nullopt;
  const FamilyFacts& facts = familyFacts(kinetra::familyOf(name));
  if (!facts.frame.name) return std::nullopt;  // scope probes keep no state
  const QString frame = QString::fromLatin1(facts.frame.name);
  WindowSaverKeys saved;
  saved.formKey = QStringLiteral("frm") + QString::fromStdString(name);
  // Positions go in this order: the strip, then the frame itself, then the controls inside the
  // frame. No grid list is set, so part windows get no TGridsPropSave.
  saved.positionComponents = components(kStripPositions) << frame << insideFrame(frame, facts.saverKeys.positions);
  saved.stdComponents = components(kStripValues) << insideFrame(frame, facts.saverKeys.values);
  return saved;
}

}  // namespace

// The fixed table is searched first. All of its keys begin with "frm", so they never reach the
// part path. Any other name gives nullopt, and that window gets no saver keys.
std::optional<WindowSaverKeys> saverKeysFor(const QString& windowKey) {
  for (const WindowKeys& keys : kWindows)
    if (windowKey == QLatin1String(keys.formKey)) return windowSaverKeys(keys);
  if (windowKey.startsWith(QLatin1String("frm"))) return partWindowSaverKeys(windowKey);
  return std::nullopt;
}

// Lists the same names that saverKeysFor answers: every fixed row, plus each part whose family has
// a frame.
QStringList windowKeysWithSavers() {
  QStringList keys;
  for (const WindowKeys& w : kWindows) keys << QString::fromLatin1(w.formKey);
  for (const std::string& n : kinetra::allPartNames())
    if (familyFacts(kinetra::familyOf(n)).frame.name) keys << QStringLiteral("frm") + QString::fromStdString(n);
  return keys;
}

// A document counts as a plan if it holds the main window's bounds section or any section keyed
// under one of its components.
bool isPlanDocument(const kinetra::store::TMemIniFileEx& document) {
  return document.SectionExists("frmBodyPlan_XY") || document.HasSectionStartingWith("frmBodyPlan.");
}

std::optional<int> readSelectedNodeIndexAbs(TPropSaveFile& store) {
  if (!store.ValueExists("frmNeuronSelect", "SelectedNodeIndexAbs")) return std::nullopt;
  // A stored value equal to INT32_MIN cannot be told apart from the fallback, so it also reads as
  // absent.
  const std::int32_t missing = INT32_MIN;
  const std::int32_t v = store.ReadInteger("frmNeuronSelect", "SelectedNodeIndexAbs", missing);
  if (v == missing) return std::nullopt;
  return v;
}

void writeSelectedNodeIndexAbs(TPropSaveFile& store, int absIndex) {
  store.WriteInteger("frmNeuronSelect", "SelectedNodeIndexAbs", absIndex);
}

namespace {
constexpr const char* kOscilloscopeSection = "frmOscilloscope";
}  // namespace

OscilloscopeView readOscilloscopeView(TPropSaveFile& store) {
  OscilloscopeView view;
  // Only exactly 1 turns a flag on; a missing key or any other number reads as false.
  view.keepLastSweep = store.ReadInteger(kOscilloscopeSection, "KeepLastSweep", 0) == 1;
  view.colourBlindSafe = store.ReadInteger(kOscilloscopeSection, "ColourBlindSafe", 0) == 1;
  return view;
}

void writeOscilloscopeView(TPropSaveFile& store, const OscilloscopeView& view) {
  store.WriteInteger(kOscilloscopeSection, "KeepLastSweep", view.keepLastSweep ? 1 : 0);
  store.WriteInteger(kOscilloscopeSection, "ColourBlindSafe", view.colourBlindSafe ? 1 : 0);
}

namespace {
// With no '_', find returns npos and npos + 1 wraps to 0, so the whole name is kept: "Blue" gives
// "ScaleZoomBlue".
std::string scaleZoomKey(const std::string& probeName) {
  // "Scope_Blue" -> "ScaleZoomBlue".
  return "ScaleZoom" + probeName.substr(probeName.find('_') + 1);
}
}  // namespace

std::optional<int> readScaleZoom(TPropSaveFile& store, const std::string& probeName) {
  const std::string key = scaleZoomKey(probeName);
  if (!store.ValueExists(kOscilloscopeSection, key)) return std::nullopt;
  const std::int32_t v = store.ReadInteger(kOscilloscopeSection, key, 1);
  // A stored number that isScaleZoom rejects reads as absent rather than being clamped.
  if (!kinetra::isScaleZoom(v)) return std::nullopt;
  return v;
}

void writeScaleZoom(TPropSaveFile& store, const std::string& probeName, int zoom) {
  const std::string key = scaleZoomKey(probeName);
  // A zoom of 1 is stored as no key at all, so readScaleZoom gives nullopt for it.
  if (zoom == 1)
    store.DeleteKey(kOscilloscopeSection, key);
  else
    store.WriteInteger(kOscilloscopeSection, key, zoom);
}

std::optional<int> readScopeSlowdown(TPropSaveFile& store) {
  if (!store.ValueExists(kOscilloscopeSection, "Slowdown")) return std::nullopt;
  // The same sentinel check as readSelectedNodeIndexAbs: INT32_MIN reads as absent.
  const std::int32_t missing = INT32_MIN;
  const std::int32_t v = store.ReadInteger(kOscilloscopeSection, "Slowdown", missing);
  if (v == missing) return std::nullopt;
  return v;
}

void writeScopeSlowdown(TPropSaveFile& store, int milliseconds) {
  store.WriteInteger(kOscilloscopeSection, "Slowdown", milliseconds);
}

namespace {
constexpr const char* kIpspSection = "frmIPSP";
}  // namespace

std::optional<std::string> readIpspLevel(TPropSaveFile& store) {
  if (!store.ValueExists(kIpspSection, "Level")) return std::nullopt;
  // A key that is present but empty gives "", not nullopt, so an empty level stays distinct from
  // one never written.
  return store.ReadString(kIpspSection, "Level", "");
}

void writeIpspLevel(TPropSaveFile& store, const std::string& text) {
  store.WriteString(kIpspSection, "Level", text);
}

namespace {
constexpr const char* kMainSection = "frmBodyPlan";
constexpr const char* kLabNotesKey = "LabNotes";
}  // namespace

QString readLabNotes(TPropSaveFile& store) {
  // A missing key and an empty stored note both come back as an empty QString.
  if (!store.ValueExists(kMainSection, kLabNotesKey)) return {};
  return QString::fromStdString(kinetra::store::unescapeTextValue(store.ReadString(kMainSection, kLabNotesKey, "")));
}

// The value is escaped here and unescaped in readLabNotes, so a read returns the text exactly as
// it was written.
void writeLabNotes(TPropSaveFile& store, const QString& notes) {
  // Kept once written, also when emptied: the key says the notes were looked at.
  store.WriteString(kMainSection, kLabNotesKey, kinetra::store::escapeTextValue(notes.toStdString()));
}

}  // namespace kinetra::ui
