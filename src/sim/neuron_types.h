#pragma once
// Neuron type selection: seven types of the Izhikevich simple model, their
// constants on nine sliders, and ApplyConstants, which copies the sliders into
// the circuit's shared constants that every soma and axon reads each step.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "sim/circuit.h"

namespace kinetra {

class IpspLevel;

// One row of the type table (type numbers 1..7; row 0 is all zeros).
struct NeuronTypeRow {
  const char* code;  // "RS" ... "RTN": also the reference picture's name; "" for row 0
  float Cap;         // suggested capacitance [pF]
  float vr;          // resting potential [mV]
  float vt;          // instantaneous threshold [mV]
  float k;           // [pA/mV^2]
  float a;           // recovery rate [1/ms]
  float b;           // recovery sensitivity [pA/mV]
  float c;           // reset potential [mV]
  float d;           // recovery jump [pA]; FS: knee potential [mV]
  float vpeak;       // spike cut-off [mV]
};
constexpr int kNeuronTypeCount = 7;
// Row t of the table; t outside 0..7 gives row 0.
const NeuronTypeRow& neuronTypeRow(int typeNumber);

// The type tree, depth first: groups on level 0 (type number 0), types on level 1.
struct NeuronTreeItem {
  int level;
  std::string text;
  int typeNumber;
};
const std::vector<NeuronTreeItem>& neuronTypeTree();

// A slider whose position is always a whole multiple of its step inside its
// range. Positions are kept as a whole number of steps so that comparing and
// snapping are exact.
class ConstantSlider {
 public:
  ConstantSlider(double minimum, double maximum, double step);

  double position() const { return fromIndex(index_); }
  // Snaps to the step and clamps to the range; reports a change only when the
  // position actually moves.
  void setPosition(double value);
  // The same in whole steps (what a track widget moves in).
  int index() const { return index_; }
  int minimumIndex() const { return minIndex_; }
  int maximumIndex() const { return maxIndex_; }
  void setIndex(int index);

  double minimum() const { return fromIndex(minIndex_); }
  double maximum() const { return fromIndex(maxIndex_); }
  double step() const { return step_; }

  std::function<void()> onChange;

 private:
  double fromIndex(int i) const;
  int toIndex(double v) const;
  double step_;
  // Steps below 1 are kept as their reciprocal so 70 steps of 0.01 read 0.7
  // exactly rather than 0.7000000000000001.
  double perUnit_;
  int minIndex_;
  int maxIndex_;
  int index_;
};

// The neuron type window's model.
class NeuronSelect {
 public:
  // `ipsp`, when given, follows every change of the resting potential.
  explicit NeuronSelect(Circuit& circuit, IpspLevel* ipsp = nullptr);
  NeuronSelect(const NeuronSelect&) = delete;
  NeuronSelect& operator=(const NeuronSelect&) = delete;

  ConstantSlider sbCAP{1, 200, 1};
  ConstantSlider sbK{0.01, 2, 0.01};
  ConstantSlider sbVr{-120, 100, 1};
  ConstantSlider sbVt{-60, 10, 1};
  ConstantSlider sbA{-0.5, 0.4, 0.001};
  ConstantSlider sbB{-10, 10, 0.1};
  ConstantSlider sbVpeak{-10, 60, 1};
  ConstantSlider sbC{-100, 1, 1};
  ConstantSlider sbD{-100, 200, 1};

  // Label texts written by ShowConstants.
  std::string lblCAP, lblK, lblVr, lblVt, lblA, lblB, lblVpeak, lblC, lblD;
  std::string constantsCaption;  // "Constants for Type 1 Soma"

  int FSelectedNodeIndex = 0;     // type number of the chosen type
  int FSelectedNodeIndexAbs = 0;  // absolute tree index of the chosen type
  int getSelectedNodeIndexAbs() const { return FSelectedNodeIndexAbs; }
  void setSelectedNodeIndexAbs(int index) { FSelectedNodeIndexAbs = index; }

  // The tree item that is selected now (a group may be selected; it changes
  // nothing else). -1 before the first choice.
  int selectedItem() const { return selectedItem_; }
  // The reference picture shown ("RS" ... ), "" before a type was chosen.
  const std::string& picture() const { return picture_; }

  // Main window status bar panels 1 (vr) and 5 (the type's tree text).
  std::function<void(int panel, const std::string& text)> setStatusText;
  // Anything shown changed (labels, picture, selection); views refresh.
  std::function<void()> onChanged;

  // The tree's change handler: choose item `absIndex`.
  void tvTreeChange(int absIndex);
  void ApplyConstants();
  void ShowConstants();
  // "Reset Selected Neuron Type": reload the table values of the chosen type.
  void btnResetClick();
  // Restore from a plan: the saved absolute index, or RS when none (or when
  // it names no tree item).
  void restoreSelection(std::optional<int> savedAbsIndex);

 private:
  Circuit& circuit_;
  IpspLevel* ipsp_;
  int selectedItem_ = -1;
  std::string picture_;
};

// The shortest decimal text of a value ("-60", "0.7", "0.03").
std::string shortestDecimal(double value);

}  // namespace kinetra
