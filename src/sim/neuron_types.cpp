/*
 * Holds the table of neuron type constants and the tree that lists the types, and moves those
 * constants into the Circuit when a type is chosen. Choosing a tree item in tvTreeChange sets the
 * nine ConstantSliders to that type's row; ApplyConstants then copies every slider position into
 * the Circuit, recomputes the inhibitory level, calls setVrVPeak and ShowConstants rebuilds the
 * labels. Each slider's onChange also calls ApplyConstants, so a slider moved by hand or by a
 * selection applies the whole set at once.
 */
#include "sim/neuron_types.h"

#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "sim/ipsp_level.h"
#include "sim/scope_probe.h"

namespace kinetra {

namespace {
// Row 0 is empty and serves numbers out of range; rows 1 to 7 are the typeNumbers of the tree's
// level-1 items.
constexpr std::array<NeuronTypeRow, kNeuronTypeCount + 1> kTypeTable{{
    //  code   Cap    vr    vt    k      a      b     c     d     vpeak
    {"", 0, 0, 0, 0, 0, 0, 0, 0, 0},
    {"RS", 100, -60, -40, 0.7f, 0.03f, -2, -50, 100, 35},
    {"IB", 150, -75, -45, 1.2f, 0.01f, 5, -56, 130, 50},
    {"CH", 50, -60, -40, 1.5f, 0.03f, 1, -40, 150, 25},
    {"LTS", 100, -56, -42, 1, 0.03f, 8, -53, 20, 40},
    {"FS", 20, -55, -40, 1, 0.2f, -2, -45, -55, 25},
    {"TC", 200, -60, -50, 1.6f, 0.01f, 15, -60, 10, 35},
    {"RTN", 40, -65, -45, 0.25f, 0.015f, 10, -55, 50, 0},
}};
}  // namespace

const NeuronTypeRow& neuronTypeRow(int typeNumber) {
  if (typeNumber < 0 || typeNumber > kNeuronTypeCount) typeNumber = 0;
  return kTypeTable[static_cast<std::size_t>(typeNumber)];
}

const std::vector<NeuronTreeItem>& neuronTypeTree() {
  // Level-0 items are headings with typeNumber 0; only level-1 items choose a type.
  static const std::vector<NeuronTreeItem> tree{
      {0, "Cortex", 0},
      {1, "[RS]]Regular Spiking (fig 8.12)", 1},
      {1, "[IB] Intrinsically Bursting (fig 8.19)", 2},
      {1, "[CH] Cat primary visual cortex chattering (fig 8.23)", 3},
      {1, "[LTS] Low Threshold Spiking (fig 8.25)", 4},
      {1, "[FS] Layer 5 rat visual cortex fast-spiking interneuron (fig 8.27) ", 5},
      {0, " Thalamocortical Relay", 0},
      {1, "[TC] Cat dorsal LGN thalamocortical cell (fig 8.31)", 6},
      {0, " Reticular Thalamic Nucleus", 0},
      {1, "[RTN] Rat reticular thalamic nucleus (fig 8.32)", 7},
      {0, "", 0},
  };
  return tree;
}

std::string shortestDecimal(double value) {
  char buf[40];
  // Picks the fewest digits that read back exactly and show no exponent: -60 at one digit prints
  // "-6e+01", so two digits give "-60"; after 17 failures the 17-digit text stays.
  for (int precision = 1; precision <= 17; ++precision) {
    std::snprintf(buf, sizeof buf, "%.*g", precision, value);
    if (std::strtod(buf, nullptr) == value && std::string_view(buf).find('e') == std::string_view::npos) break;
  }
  return buf;
}

// ---------------------------------------------------------------------------

ConstantSlider::ConstantSlider(double minimum, double maximum, double step)
    : step_(step), perUnit_(step < 1.0 ? std::round(1.0 / step) : 0.0) {
  minIndex_ = toIndex(minimum);
  maxIndex_ = toIndex(maximum);
  // Starts at the in-range index nearest zero: the minimum if it is positive, the maximum if
  // negative, otherwise 0.
  index_ = minIndex_ > 0 ? minIndex_ : (maxIndex_ < 0 ? maxIndex_ : 0);
}

double ConstantSlider::fromIndex(int i) const {
  return perUnit_ > 0.0 ? i / perUnit_ : i * step_;
}

int ConstantSlider::toIndex(double v) const {
  return static_cast<int>(std::lround(perUnit_ > 0.0 ? v * perUnit_ : v / step_));
}

void ConstantSlider::setPosition(double value) {
  if (!std::isfinite(value)) return;
  setIndex(toIndex(value));
}

void ConstantSlider::setIndex(int index) {
  if (index < minIndex_) index = minIndex_;
  if (index > maxIndex_) index = maxIndex_;
  // An unchanged index fires no onChange, so reloading equal values does not reapply the
  // constants.
  if (index == index_) return;
  index_ = index;
  if (onChange) onChange();
}

// ---------------------------------------------------------------------------

NeuronSelect::NeuronSelect(Circuit& circuit, IpspLevel* ipsp) : circuit_(circuit), ipsp_(ipsp) {
  // Any slider change reapplies all nine constants, not just its own.
  for (ConstantSlider* s : {&sbCAP, &sbK, &sbVr, &sbVt, &sbA, &sbB, &sbVpeak, &sbC, &sbD})
    s->onChange = [this] { ApplyConstants(); };
}

void NeuronSelect::tvTreeChange(int absIndex) {
  const auto& tree = neuronTypeTree();
  if (absIndex < 0 || absIndex >= static_cast<int>(tree.size())) return;
  selectedItem_ = absIndex;
  const NeuronTreeItem& item = tree[static_cast<std::size_t>(absIndex)];
  // Only a type item loads constants; a heading keeps the sliders and the previous type number.
  if (item.level == 1) {
    FSelectedNodeIndexAbs = absIndex;
    FSelectedNodeIndex = item.typeNumber;
    const NeuronTypeRow& row = neuronTypeRow(item.typeNumber);
    sbCAP.setPosition(row.Cap);
    sbK.setPosition(row.k);
    sbVr.setPosition(row.vr);
    sbVt.setPosition(row.vt);
    sbA.setPosition(row.a);
    sbB.setPosition(row.b);
    sbVpeak.setPosition(row.vpeak);
    sbC.setPosition(row.c);
    sbD.setPosition(row.d);
    ApplyConstants();
  }
  // For a heading the picture and status text stay as they were; listeners are still told.
  if (item.typeNumber == 0) {
    if (onChanged) onChanged();
    return;
  }
  picture_ = neuronTypeRow(item.typeNumber).code;
  if (setStatusText) setStatusText(5, tree[static_cast<std::size_t>(FSelectedNodeIndexAbs)].text);
  if (onChanged) onChanged();
}

void NeuronSelect::ApplyConstants() {
  circuit_.FCap = static_cast<float>(sbCAP.position());
  circuit_.Fk = static_cast<float>(sbK.position());
  circuit_.FVr = static_cast<float>(sbVr.position());
  if (setStatusText) setStatusText(1, shortestDecimal(sbVr.position()));
  circuit_.FVt = static_cast<float>(sbVt.position());
  circuit_.Fa = static_cast<float>(sbA.position());
  circuit_.Fb = static_cast<float>(sbB.position());
  circuit_.FVpeak = static_cast<float>(sbVpeak.position());
  circuit_.Fc = static_cast<float>(sbC.position());
  circuit_.Fd = static_cast<float>(sbD.position());
  circuit_.FSomaType = FSelectedNodeIndex;
  // The absolute inhibitory level is rest + the chosen level, so it moves with rest.
  if (ipsp_ != nullptr) ipsp_->recompute();
  setVrVPeak(circuit_);
  ShowConstants();
}

void NeuronSelect::ShowConstants() {
  lblCAP = "Cap:" + shortestDecimal(sbCAP.position()) + " [pF] (suggested)";
  lblK = "k: " + shortestDecimal(sbK.position());
  lblVr = "vr: " + shortestDecimal(sbVr.position()) + " [mV]";
  lblVt = "Vt: " + shortestDecimal(sbVt.position()) + " [mV]";
  lblA = "a: " + shortestDecimal(sbA.position());
  lblB = "b: " + shortestDecimal(sbB.position());
  lblVpeak = "Vpeak: " + shortestDecimal(sbVpeak.position()) + " [mV]";
  lblC = "c: " + shortestDecimal(sbC.position());
  lblD = "d: " + shortestDecimal(sbD.position());
  constantsCaption = "Constants for Type " + std::to_string(FSelectedNodeIndex) + " Soma";
  if (onChanged) onChanged();
}

void NeuronSelect::btnResetClick() {
  const auto& tree = neuronTypeTree();
  if (selectedItem_ < 0 || tree[static_cast<std::size_t>(selectedItem_)].level != 1) return;
  const int previous = selectedItem_;
  // Selecting item 0 and then the previous item again reloads that type's table row into the
  // sliders, dropping any slider edits.
  tvTreeChange(0);
  tvTreeChange(previous);
}

void NeuronSelect::restoreSelection(std::optional<int> savedAbsIndex) {
  const int count = static_cast<int>(neuronTypeTree().size());
  // A missing or out-of-range saved index falls back to item 1, the first type.
  if (savedAbsIndex && *savedAbsIndex >= 0 && *savedAbsIndex < count)
    tvTreeChange(*savedAbsIndex);
  else
    tvTreeChange(1);
}

}  // namespace kinetra
