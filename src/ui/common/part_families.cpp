/*
 * Keeps the fixed look and control names of each part family in one table: palette group, caption
 * and place, icon colours and size, window colours and sizes, frame, saver key lists and group-set
 * control names. The table is built once on first use and handed out by reference. familyFacts
 * looks a family up in it and falls back to a shared neutral row when there is none.
 * probePalettePlace places the four scope probes' icons separately.
 */
#include "ui/common/part_families.h"

#include "ui/common/colours.h"

namespace kinetra::ui {

namespace {

const QColor kWhite(Qt::white);
const QColor kBlack(Qt::black);
const QColor kGrey(128, 128, 128);  // a switched-off icon
// The second icon colour of the Step row, where most other rows use white.
const QColor kButtonFace(240, 240, 240);
// The families' own colours, each shared by its icon, window and frame.
const QColor kStepPurple(128, 0, 128);
const QColor kDendriteTeal(0, 128, 128);
// Replaces teal as the dendrite icon's first colour when switched off, where Step and Synapse use
// grey.
const QColor kDendriteOff(166, 202, 240);
const QColor kSomaNavy(0, 0, 128);
// Both the soma window's colour and the first colour of the soma frame.
const QColor kSomaWindow(240, 251, 255);
const QColor kAxonGreen(192, 220, 192);

// The group set's spin fields for every compartment: the two dimensions.
constexpr const char* kDimensions = "nsLength nsDiameter";

// Rows in palette order: the palette builds its groups top down from here.
std::vector<FamilyFacts> makeFamilies() {
  // Designated initializers leave every field a row does not name at its default, so rows differ
  // in what they set: only Synapse sets applyOnAtCreation and looksUpWeight, only Step
  // hideWhenOff, only Soma the window text colours, only Axon and Scope a reportCaption, and only
  // Dendrite and Soma the noOn, noDisconnect and noDock texts. Scope sets no dock place, on or off
  // icon, window size, frame, saver keys or group set. In each row with saver keys, the second
  // list names only controls found in the first, and the group-set values only controls from that
  // second list.
  return {
      {.family = PartFamily::Step,
       .paletteGroup = "pnlSteps",
       .paletteCaption = "Steps",
       .palettePlace = {20, 45},
       .dockPlace = {15, 40},
       .icon = {kStepPurple, kButtonFace, kWhite, IconGradient::LeftToRight,
                "Step Input|Generate a voltage or Constant Current"},
       .iconSize = {66, 21},
       .iconOn = {kStepPurple, std::nullopt, kWhite},
       .iconOff = {kGrey, std::nullopt, kWhite},
       .windowColour = kStepPurple,
       .windowSize = {{226, 270}, {226, 313}, {226, 280}},
       .hideWhenOff = true,
       .frame = {"TStepFrame1", kStepPurple, kWhite},
       .saverKeys = {"btnResetCurrent gbPulse gbVoltCurrent Label1 Label2 Label3 lblAboveVr lblWidth neVOut nlOutput "
                     "nsCurrent nsStart nsWidth pnlFrame",
                     "neVOut nsCurrent nsStart nsWidth"},
       .groupSet = {.panel = "pnlCloneSteps",
                    .on = "cbOnSteps",
                    .disconnect = "btnDisconnectSteps",
                    .dock = "btnDockSteps",
                    .set = "btnSetSteps",
                    .values = "nsCurrent nsStart nsWidth",
                    .noFrame = "%1 Not Found"}},
      {.family = PartFamily::Synapse,
       .paletteGroup = "pnlSynapses",
       .paletteCaption = "Synapses",
       .palettePlace = {13, 24},
       .dockPlace = {15, 40},
       .icon = {kSilver, kWhite, QColor(0x40, 0x00, 0x40), IconGradient::LeftToRight,
                "Synapse|Synapse and Single Dendrite Compartment"},
       .iconSize = {84, 25},
       .iconOn = {kSilver, kWhite, std::nullopt},
       .iconOff = {kGrey, kWhite, std::nullopt},
       .windowColour = kSilver,
       // The icon shows the synapse's state from the start.
       .applyOnAtCreation = true,
       .frame = {"TSynapseFrame1", kExcitatorySynapse, kBlack},
       .saverKeys = {"btnResetDimensions gbDimensions gbInOut gbSTDP Label2 Label3 Label4 lblDiameter lblLength neCm "
                     "neRa neRm nlInput nlMaxInput nlOutput nlWeight nsDiameter nsLength rbEPSP rbIPSP slideWeight",
                     "neCm neRa neRm nsDiameter nsLength rbEPSP rbIPSP"},
       .groupSet = {.panel = "pnlCloneSynapse",
                    .on = "cbOnSynapse",
                    .disconnect = "btnDisconnectSynapses",
                    .dock = "btnDockSynapses",
                    .set = "btnSetSynapse",
                    .values = kDimensions,
                    .looksUpWeight = true,
                    .noFrame = "Error about line 350"}},
      {.family = PartFamily::Dendrite,
       .paletteGroup = "pnlDendrites",
       .paletteCaption = "Dendrites",
       .palettePlace = {11, 32},
       .dockPlace = {15, 40},
       .icon = {kDendriteTeal, kWhite, kWhite, IconGradient::LeftToRight, "Dendrite|Dendrite Compartment"},
       .iconSize = {86, 25},
       .iconOn = {kDendriteTeal, std::nullopt, kWhite},
       .iconOff = {kDendriteOff, std::nullopt, kWhite},
       .windowColour = kSilver,
       .frame = {"TDendriteFrame1", kDendriteTeal, kWhite},
       .saverKeys = {"btnResetDimensions gbDimensions gbInOut Label2 Label3 Label4 lblDiameter lblLength neCm neRa "
                     "neRm nlInput nlMaxInput nlOutput nsDiameter nsLength pnlFrame",
                     "neCm neRa neRm nsDiameter nsLength"},
       .groupSet = {.panel = "pnlCloneDendrites",
                    .on = "cbOnDendrite",
                    .disconnect = "btnDisconnectDendrites",
                    .dock = "btnDockDendrites",
                    .set = "btnSetDendrites",
                    .values = kDimensions,
                    .noOn = "Dendriet cbOn Not Found",
                    .noDisconnect = "Dendrite btnDisconnect not found",
                    .noDock = "Dendrite btnDockClick not found",
                    .noFrame = "DendriteFrame Not Found"}},
      {.family = PartFamily::Soma,
       .paletteGroup = "pnlSomas",
       .paletteCaption = "Somas",
       .palettePlace = {19, 40},
       .dockPlace = {15, 30},
       .icon = {kWhite, kSomaNavy, kWhite, IconGradient::TopToBottom, "Soma |izhikevich Soma & initial segment"},
       .iconSize = {70, 25},
       .iconOn = {kWhite, kSomaNavy, std::nullopt},
       .iconOff = {kWhite, kSilver, std::nullopt},
       .windowColour = kSomaWindow,
       .windowTextOn = kWhite,
       .windowTextOff = kBlack,
       .windowSize = {{231, 375}, {231, 375}, {231, 375}},
       .frame = {"TSomaFrame1", kSomaWindow, kBlack},
       .saverKeys = {"btnResetDimensions gbDendriteConstants gbDimensions Label2 Label3 Label4 Label5 lblDiameter "
                     "lblLength neCm neRa neRm nlInput nlMaxInput nlOutput nsDiameter nsLength pnlFrame",
                     "neCm neRa neRm nsDiameter nsLength"},
       .groupSet = {.panel = "pnlCloneSomas",
                    .on = "cbOnSoma",
                    .disconnect = "btnDisconnectSomas",
                    .dock = "btnDockSomas",
                    .set = "btnSetSoma",
                    .values = kDimensions,
                    .noOn = "SOMA cbOn Not Found",
                    .noDisconnect = "SOMA btnDisconnect Not Found",
                    .noDock = "SOMA btnDock Not Found",
                    .noFrame = "SomaFrame Not Found"}},
      {.family = PartFamily::Axon,
       .paletteGroup = "pnlAxons",
       .paletteCaption = "Axons",
       .reportCaption = "Axon segments",
       .palettePlace = {20, 25},
       .dockPlace = {15, 40},
       .icon = {kAxonGreen, kWhite, kBlack, IconGradient::LeftToRight, "Axon|Axon Compartment"},
       .iconSize = {69, 25},
       // Switched on, the axon's icon turns its colours round: white fill,
       // green gradient end.
       .iconOn = {kWhite, kAxonGreen, std::nullopt},
       .iconOff = {kWhite, kWhite, std::nullopt},
       .windowColour = kAxonGreen,
       .windowSize = {{215, 370}, {216, 370}, {216, 370}},
       .frame = {"TAxonFrame1", kAxonGreen, kBlack},
       .saverKeys = {"btnResetDimensions gbDendriteConstants gbDimensions Label2 Label3 Label4 lblDiameter lblLength "
                     "neCm neRa neRm nlInput nlMaxInput nlOutput nsDiameter nsLength pnlAxonFrame",
                     "neCm neRa neRm nsDiameter nsLength"},
       .groupSet = {.panel = "pnlCloneAxons",
                    .on = "cbOnAxon",
                    .disconnect = "btnDisconnectAxons",
                    .dock = "btnDockAxons",
                    .set = "btnSetAxons",
                    .values = kDimensions}},
      {.family = PartFamily::Scope,
       .paletteGroup = "pnlScopes",
       .paletteCaption = "Scopes",
       .reportCaption = "Scope probes",
       .palettePlace = {7, 20},
       // The fill is each probe's own colour (ScopeProbeStyle).
       .icon = {QColor(Qt::blue), kWhite, kBlack, IconGradient::LeftToRight, "'Scope|Oscilloscope Trace"},
       .iconSize = {50, 25},
       .windowColour = kSilver},
  };
}

// The row for a family the table lacks: family, captions, frame, keys and group set stay at their
// defaults, with a light-grey icon 60 by 25 at palette place 7, 20, the same place as Scope's row.
FamilyFacts noneFamily() {
  return {.palettePlace = {7, 20},
          .icon = {QColor(Qt::lightGray), kWhite, kBlack, IconGradient::LeftToRight, ""},
          .iconSize = {60, 25},
          .windowColour = kSilver};
}

}  // namespace

const std::vector<FamilyFacts>& paletteFamilies() {
  // A function-local static is initialised exactly once, even on concurrent first calls, and lives
  // until exit, so the references familyFacts returns stay valid.
  static const std::vector<FamilyFacts> families = makeFamilies();
  return families;
}

const FamilyFacts& familyFacts(PartFamily family) {
  // Linear search over the six rows; the first row with a matching family wins, so a duplicate row
  // would never be reached.
  for (const FamilyFacts& facts : paletteFamilies())
    if (facts.family == family) return facts;
  // Built on first need and shared; the function always returns a valid reference, never a missing
  // result.
  static const FamilyFacts none = noneFamily();
  return none;
}

// Only the four names below have places; the comparison is exact and case-sensitive, and any other
// name gives nullopt.
std::optional<QPoint> probePalettePlace(const QString& name) {
  struct ProbePlace {
    const char* name;
    // The places leave a 2-pixel gap around the 50 by 25 Scope icon: columns at x 2 and 54 (2 + 50
    // = 52, then 2 more), rows at y 20 and 47 (20 + 25 = 45, then 2 more).
    QPoint place;
  };
  // Two columns of two: the probes' icons do not stack like the others.
  static const ProbePlace places[] = {
      {"Scope_Blue", {2, 20}},
      {"Scope_Black", {54, 20}},
      {"Scope_Red", {2, 47}},
      {"Scope_Green", {54, 47}},
  };
  // QLatin1String compares against each entry without building a QString.
  for (const ProbePlace& p : places)
    if (name == QLatin1String(p.name)) return p.place;
  return std::nullopt;
}

}  // namespace kinetra::ui
