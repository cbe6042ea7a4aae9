/*
 * Holds the family table as rows built once into a function-local static by paletteKinds, in the
 * order the palette lays its groups out. partKind scans those rows for a family and falls back to
 * a separate grey row, made once, for any family without one, such as PartFamily::None.
 * probePalettePlace stands apart from the table: it maps each of four probe names to a fixed place
 * in the scopes group.
 */
#include "ui/common/part_kinds.h"

#include "ui/parts/axon_frame.h"
#include "ui/parts/dendrite_frame.h"
#include "ui/parts/soma_frame.h"
#include "ui/parts/step_frame.h"
#include "ui/parts/synapse_frame.h"

namespace kinetra::ui {

namespace {

const QColor kWhite(Qt::white);
const QColor kBlack(Qt::black);
const QColor kGrey(128, 128, 128);    // a switched-off icon
const QColor kSilver(192, 192, 192);  // window colour where a family has none of its own
// The steps icon's gradient end, where most other families fade to white.
const QColor kButtonFace(240, 240, 240);

// Rows in palette order: the palette builds its groups top down from here.
std::vector<PartKind> makeKinds() {
  // Designated initializers must follow PartKind's member order, and a field left out keeps its
  // default: no windowSize means no bounds are set, no createFrame means nullptr, and the scopes
  // row keeps a dockPlace of (0, 0). In iconOn and iconOff a std::nullopt leaves that colour as it
  // is, so the step's gradient end stays kButtonFace while its fill swaps between purple and
  // kGrey. Each saverKeys gives the frame's object name, then its positions, then its values,
  // every value name also listed among the positions.
  return {
      {.family = PartFamily::Step,
       .paletteGroup = "pnlSteps",
       .paletteCaption = "Steps",
       .palettePlace = {20, 45},
       .dockPlace = {15, 40},
       .icon = {QColor(128, 0, 128), kButtonFace, kWhite, IconGradient::LeftToRight,
                "Step Input|Generate a voltage or Constant Current"},
       .iconSize = {66, 21},
       .iconOn = {QColor(128, 0, 128), std::nullopt, kWhite},
       .iconOff = {kGrey, std::nullopt, kWhite},
       .windowColour = QColor(128, 0, 128),
       .windowSize = {{226, 270}, {226, 313}, {226, 280}},
       .hideWhenOff = true,
       .createFrame = createStepFrame,
       .saverKeys = {"TStepFrame1",
                     "btnResetCurrent gbPulse gbVoltCurrent Label1 Label2 Label3 lblAboveVr lblWidth neVOut nlOutput "
                     "nsCurrent nsStart nsWidth pnlFrame",
                     "neVOut nsCurrent nsStart nsWidth"}},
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
       .createFrame = createSynapseFrame,
       .saverKeys = {"TSynapseFrame1",
                     "btnResetDimensions gbDimensions gbInOut gbSTDP Label2 Label3 Label4 lblDiameter lblLength neCm "
                     "neRa neRm nlInput nlMaxInput nlOutput nlWeight nsDiameter nsLength rbEPSP rbIPSP slideWeight",
                     "neCm neRa neRm nsDiameter nsLength rbEPSP rbIPSP"}},
      {.family = PartFamily::Dendrite,
       .paletteGroup = "pnlDendrites",
       .paletteCaption = "Dendrites",
       .palettePlace = {11, 32},
       .dockPlace = {15, 40},
       .icon = {QColor(0, 128, 128), kWhite, kWhite, IconGradient::LeftToRight, "Dendrite|Dendrite Compartment"},
       .iconSize = {86, 25},
       .iconOn = {QColor(0, 128, 128), std::nullopt, kWhite},
       .iconOff = {QColor(166, 202, 240), std::nullopt, kWhite},
       .windowColour = kSilver,
       .createFrame = createDendriteFrame,
       .saverKeys = {"TDendriteFrame1",
                     "btnResetDimensions gbDimensions gbInOut Label2 Label3 Label4 lblDiameter lblLength neCm neRa "
                     "neRm nlInput nlMaxInput nlOutput nsDiameter nsLength pnlFrame",
                     "neCm neRa neRm nsDiameter nsLength"}},
      {.family = PartFamily::Soma,
       .paletteGroup = "pnlSomas",
       .paletteCaption = "Somas",
       .palettePlace = {19, 40},
       .dockPlace = {15, 30},
       .icon = {kWhite, QColor(0, 0, 128), kWhite, IconGradient::TopToBottom,
                "Soma |izhikevich Soma & initial segment"},
       .iconSize = {70, 25},
       .iconOn = {kWhite, QColor(0, 0, 128), std::nullopt},
       .iconOff = {kWhite, kSilver, std::nullopt},
       .windowColour = QColor(240, 251, 255),
       .windowTextOn = kWhite,
       .windowTextOff = kBlack,
       .windowSize = {{231, 375}, {231, 375}, {231, 375}},
       .createFrame = createSomaFrame,
       .saverKeys = {"TSomaFrame1",
                     "btnResetDimensions gbDendriteConstants gbDimensions Label2 Label3 Label4 Label5 lblDiameter "
                     "lblLength neCm neRa neRm nlInput nlMaxInput nlOutput nsDiameter nsLength pnlFrame",
                     "neCm neRa neRm nsDiameter nsLength"}},
      {.family = PartFamily::Axon,
       .paletteGroup = "pnlAxons",
       .paletteCaption = "Axons",
       .palettePlace = {20, 25},
       .dockPlace = {15, 40},
       .icon = {QColor(192, 220, 192), kWhite, kBlack, IconGradient::LeftToRight, "Axon|Axon Compartment"},
       .iconSize = {69, 25},
       // Switched on, the axon's icon turns its colours round: white fill,
       // green gradient end.
       .iconOn = {kWhite, QColor(192, 220, 192), std::nullopt},
       .iconOff = {kWhite, kWhite, std::nullopt},
       .windowColour = QColor(192, 220, 192),
       .windowSize = {{215, 370}, {216, 370}, {216, 370}},
       .createFrame = createAxonFrame,
       .saverKeys = {"TAxonFrame1",
                     "btnResetDimensions gbDendriteConstants gbDimensions Label2 Label3 Label4 lblDiameter lblLength "
                     "neCm neRa neRm nlInput nlMaxInput nlOutput nsDiameter nsLength pnlAxonFrame",
                     "neCm neRa neRm nsDiameter nsLength"}},
      {.family = PartFamily::Scope,
       .paletteGroup = "pnlScopes",
       .paletteCaption = "Scopes",
       .palettePlace = {7, 20},
       // The fill is each probe's own colour (ScopeProbeStyle).
       .icon = {QColor(Qt::blue), kWhite, kBlack, IconGradient::LeftToRight, "'Scope|Oscilloscope Trace"},
       .iconSize = {50, 25},
       .windowColour = kSilver},
  };
}

// The fallback row: family None, no palette group, caption, frame or saver keys, only a light grey
// 60 x 25 icon at (7, 20) and a silver window.
PartKind noneKind() {
  return {.palettePlace = {7, 20},
          .icon = {QColor(Qt::lightGray), kWhite, kBlack, IconGradient::LeftToRight, ""},
          .iconSize = {60, 25},
          .windowColour = kSilver};
}

}  // namespace

// Built on the first call, once even with concurrent callers, and kept to the end of the program,
// so the references handed out here and by partKind stay valid.
const std::vector<PartKind>& paletteKinds() {
  static const std::vector<PartKind> kinds = makeKinds();
  return kinds;
}

// A linear search over six rows; the first match wins, and the fallback row is made on the first
// miss only. For example, PartFamily::Axon gives the fifth row and PartFamily::None the grey one.
const PartKind& partKind(PartFamily family) {
  for (const PartKind& kind : paletteKinds())
    if (kind.family == family) return kind;
  static const PartKind none = noneKind();
  return none;
}

std::optional<QPoint> probePalettePlace(const QString& name) {
  struct ProbePlace {
    const char* name;
    QPoint place;
  };
  // Two columns of two: the probes' icons do not stack like the others.
  static const ProbePlace places[] = {
      {"Scope_Blue", {2, 20}},
      {"Scope_Black", {54, 20}},
      {"Scope_Red", {2, 47}},
      {"Scope_Green", {54, 47}},
  };
  // The match is exact and case-sensitive on the whole name: "Scope_Red" gives (2, 47), while
  // "scope_red" or "Scope_Red2" falls through to nullopt.
  for (const ProbePlace& p : places)
    if (name == QLatin1String(p.name)) return p.place;
  return std::nullopt;
}

}  // namespace kinetra::ui
