// The help pages' experiments, run through the program's own models: every
// number a page marks must be what the experiment it describes gives. One test
// per page; each builds the circuits the page tells the student to build,
// measures, and compares with the page's marked numbers (to the page's own
// rounding). A page number that no experiment here measures fails too, so a
// page can never promise what nobody checks.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "circuit_bench.h"
#include "help_page_values.h"
#include "sim/part_names.h"

using namespace kinetra;
using namespace kinetra::bench;

namespace {

using Measured = std::map<std::string, double>;

const std::map<std::string, help_pages::PageValue>& pageValues() {
  static const auto values = help_pages::markedValues(KINETRA_HELP_DIR);
  return values;
}

// The page's marked numbers with this key prefix are exactly `measured`, each
// to the page's rounding.
void expectPage(const std::string& prefix, const Measured& measured) {
  std::set<std::string> onPage;
  for (const auto& [key, v] : pageValues())
    if (key.rfind(prefix, 0) == 0) onPage.insert(key);
  for (const auto& [key, value] : measured) {
    const auto it = pageValues().find(key);
    if (it == pageValues().end()) {
      ADD_FAILURE() << key << " was measured but no page marks it";
      continue;
    }
    const help_pages::PageValue& page = it->second;
    EXPECT_NEAR(value, page.value, page.tolerance())
        << page.page << " says " << key << " = " << page.text << "; the experiment gives " << value;
    onPage.erase(key);
  }
  for (const std::string& key : onPage)
    ADD_FAILURE() << pageValues().at(key).page << " marks " << key << " but no experiment measures it";
}

// Spike ticks of a soma during a run (the tick its back-propagating spike
// carries is the tick it fired).
struct HelpSpikeLog {
  TSomaFrame& soma;
  std::vector<int> ticks;
  explicit HelpSpikeLog(TSomaFrame& s) : soma(s) { soma.bAPMessage.Tick = -1; }
  void after(int tick) {
    if (soma.bAPMessage.Tick == tick) ticks.push_back(tick);
  }
  void newSweep() {
    ticks.clear();
    soma.bAPMessage.Tick = -1;
  }
};

// The worked circuit of "The complete neuron" up to the first soma, every part
// new: Step_1 -> Synapse_1 -> Dendrite_1 ... -> Soma_1, with `dendrites`
// dendrites (0: the synapse feeds the soma), Soma_1 on the red probe.
void workedCircuit(Bench& b, double pa, int dendrites = 1) {
  std::vector<std::string> chain{"Step_1", "Synapse_1"};
  for (int i = 1; i <= dendrites; ++i) chain.push_back("Dendrite_" + std::to_string(i));
  chain.insert(chain.end(), {"Soma_1", "Scope_Red"});
  b.chain(chain);
  b.pulse("Step_1", pa, 100, 300);
}

// One panel of a reference picture (the soma page, and the pictures drawn by
// kinetra-pictures): Step_1 straight into a soma of the given size at
// resolution 0.5, a pulse of `pa` from `start` for `width` ticks, and
// `holdRows` further steps into the soma, their rows inhibitory, from tick 20
// to 219 at the IPSP level of -20 mV. 500 ticks, one sweep.
struct PictureRun {
  std::vector<int> spikes;
  double lowestMv = 0;  // lowest membrane potential [mV, absolute]
  double holdPa = 0;    // current the inhibitory rows deliver together
};
PictureRun picture(int type, int length, int diameter, double pa, int start = 20, int width = 480, int holdRows = 0,
                   double d = std::nan("")) {
  Bench b(type, 0.5f);
  b.ipsp.SetIPSP.setValue(-20);
  if (!std::isnan(d)) b.select.sbD.setPosition(d);
  if (pa > 0) {
    b.wire("Step_1", "Soma_1");
    b.pulse("Step_1", pa, start, width);
  }
  for (int i = 0; i < holdRows; ++i) {
    const std::string step = "Step_" + std::to_string(2 + i);
    b.wire(step, "Soma_1");
    b.circuit.Grid.toggleIsps(b.circuit.Grid.FirstFreeRow() - 1);
    b.pulse(step, 1, 20, 200);
  }
  b.wire("Soma_1", "Scope_Red");
  TSomaFrame& soma = b.soma("Soma_1");
  soma.nsLength.setValue(length);
  soma.nsDiameter.setValue(diameter);
  PictureRun r;
  r.holdPa = holdRows * -20.0 / (static_cast<double>(soma.Rm) + soma.Ra) * 1e6;
  r.lowestMv = soma.Vout;
  HelpSpikeLog log(soma);
  b.run(500, [&](int t) {
    log.after(t);
    r.lowestMv = std::min(r.lowestMv, static_cast<double>(soma.Vout));
  });
  r.spikes = log.ticks;
  return r;
}

std::vector<int> intervals(const std::vector<int>& ticks) {
  std::vector<int> out;
  for (std::size_t i = 1; i < ticks.size(); ++i) out.push_back(ticks[i] - ticks[i - 1]);
  return out;
}

double count(const std::vector<int>& v) {
  return static_cast<double>(v.size());
}

}  // namespace

TEST(HelpPages, NumbersAreMarkedOnceAndReadable) {
  // Reading the pages throws on a key marked twice or a mark that is no number.
  ASSERT_FALSE(pageValues().empty());
  const auto v = help_pages::parseNumber("&minus;6,366,198.50");
  EXPECT_EQ(v.value, -6366198.5);
  EXPECT_EQ(v.decimals, 2);
  EXPECT_THROW(help_pages::parseNumber("about 5"), std::invalid_argument);
}

// Every link between the pages leads to a page and an anchor that exist, every
// picture is there, and nothing points outside the folder: the pages are read
// offline, in the program's own window as in a browser.
TEST(HelpPages, LinksAndPicturesResolveOffline) {
  namespace fs = std::filesystem;
  std::map<std::string, std::string> html;
  for (const auto& entry : fs::directory_iterator(KINETRA_HELP_DIR))
    if (entry.path().extension() == ".html") {
      std::ifstream in(entry.path());
      std::stringstream text;
      text << in.rdbuf();
      html[entry.path().filename().string()] = text.str();
    }
  ASSERT_TRUE(html.count("index.html"));
  const std::regex link("(href|src)=\"([^\"]*)\"");
  for (const auto& [page, text] : html) {
    for (std::sregex_iterator it(text.begin(), text.end(), link), end; it != end; ++it) {
      const std::string target = (*it)[2];
      ASSERT_EQ(target.find(':'), std::string::npos) << page << " points outside: " << target;
      const auto hash = target.find('#');
      const std::string file = hash == std::string::npos ? target : target.substr(0, hash);
      const std::string anchor = hash == std::string::npos ? "" : target.substr(hash + 1);
      const std::string inPage = file.empty() ? page : file;
      EXPECT_TRUE(fs::is_regular_file(fs::path(KINETRA_HELP_DIR) / inPage)) << page << " -> " << target;
      if (!anchor.empty() && html.count(inPage)) {
        EXPECT_NE(html.at(inPage).find("id=\"" + anchor + "\""), std::string::npos) << page << " -> " << target;
      }
    }
  }
}

// "2. Ionic current": 10 pA into a new synapse gives 63.66 mV, a 58.6 mV
// plateau reaching 63 % on the 10th tick of the pulse; after "Rst" a third.
TEST(HelpPages, IonicCurrentSynapseChargesAndDecays) {
  Measured m;
  for (bool resized : {false, true}) {
    Bench b;
    b.chain({"Step_1", "Synapse_1", "Scope_Blue"});
    b.pulse("Step_1", 10, 100, 300);
    TSynapseFrame& syn = b.synapse("Synapse_1");
    if (resized) syn.btnResetDimensionsClick();
    std::vector<double> out;
    b.run(420, [&](int) { out.push_back(b.published("Synapse_1")); });
    const double plateau = out[399];
    const std::string p = resized ? "ic.rst-" : "ic.syn-";
    m[p + "rm"] = syn.Rm;
    m[p + "cm"] = syn.neCm.value();
    if (resized) {
      m["ic.rst-step-mv"] = b.step("Step_1").neVOut.value();
      m["ic.rst-plateau"] = plateau;
      continue;
    }
    m["ic.syn-ra"] = syn.Ra;
    m["ic.syn-tc"] = syn.TM;
    m["ic.step-mv"] = b.step("Step_1").neVOut.value();
    m["ic.keep"] = (1.0 - static_cast<double>(syn.Ra) / syn.Rm) * 100.0;
    m["ic.plateau"] = plateau;
    int n = 1;
    while (out[static_cast<std::size_t>(99 + n)] < (1.0 - std::exp(-1.0)) * plateau) ++n;
    m["ic.rise-ticks"] = n;
    m["ic.decay-percent"] = out[409] / plateau * 100.0;
  }
  expectPage("ic.", m);
}

// "1. Cells and ions": the Nernst and Goldman arithmetic, the IPSP window's
// absolute level, and the inhibition example with the level changed.
TEST(HelpPages, CellsAndIonsEquationsAndInhibition) {
  Measured m;
  auto nernst = [](double z, double out, double in) { return 61.5 / z * std::log10(out / in); };
  m["ci.ek"] = nernst(1, 5, 140);
  m["ci.ena"] = nernst(1, 145, 12);
  m["ci.ecl"] = nernst(-1, 110, 10);
  m["ci.eca"] = nernst(2, 2, 0.0001);
  auto goldman = [](double pNa, double* top = nullptr, double* bottom = nullptr) {
    const double t = 1 * 5 + pNa * 145 + 0.45 * 10;
    const double u = 1 * 140 + pNa * 12 + 0.45 * 110;
    if (top) *top = t;
    if (bottom) *bottom = u;
    return 61.5 * std::log10(t / u);
  };
  double top = 0, bottom = 0;
  m["ci.goldman"] = goldman(0.05, &top, &bottom);
  m["ci.goldman-top"] = top;
  m["ci.goldman-bottom"] = bottom;
  m["ci.goldman-na"] = goldman(0.5);

  {
    Bench rtn(7);
    rtn.ipsp.SetIPSP.setValue(-20);
    m["ci.ipsp-abs"] = rtn.circuit.IPSP;
  }
  // inhibition.pln: two neurons on 2 pA from tick 100 for 800 ticks; the red
  // one's dendrite also gets Synapse_2, IPSP, which nothing feeds.
  for (double level : {0.0, -20.0}) {
    Bench b;
    b.wire("Step_1", "Synapse_1");
    b.wire("Synapse_1", "Dendrite_1");
    b.wire("Synapse_2", "Dendrite_1");
    b.wire("Dendrite_1", "Soma_1");
    b.wire("Soma_1", "Scope_Red");
    b.part<SynapsePart>("Synapse_2").rbIPSPClick();
    b.ipsp.SetIPSP.setValue(level);
    b.pulse("Step_1", 2, 100, 800);
    HelpSpikeLog held(b.soma("Soma_1"));
    double dendrite = 0;
    b.run(1000, [&](int t) {
      held.after(t);
      if (t == 99) dendrite = b.published("Dendrite_1");
    });
    if (level == 0.0)
      m["ci.inh-level0-spikes"] = count(held.ticks);
    else
      m["ci.inh-level20-dendrite"] = dendrite;
  }
  expectPage("ci.", m);
}

// "3. The Kinetra simulator": the stock of parts.
TEST(HelpPages, SimulatorStockOfParts) {
  expectPage("sim.", {{"sim.steps", kStepCount},
                      {"sim.synapses", kSynapseCount},
                      {"sim.dendrites", kDendriteCount},
                      {"sim.somas", kSomaCount},
                      {"sim.axons", kAxonCount},
                      {"sim.scopes", kScopeCount}});
}

// "4. Reading the oscilloscope": the probes' scales, the dotted line, and the
// recovery output drawn as u + vr.
TEST(HelpPages, OscilloscopeScalesDottedLineAndRecovery) {
  Measured m;
  {
    Bench b;  // the type is chosen before the probes exist, as at start-up
    b.part<ScopeProbePart>("Scope_Blue");
    m["osc.start-low"] = b.chart.scale(1).rangeLow;
    m["osc.start-high"] = b.chart.scale(1).rangeHigh;
    b.select.tvTreeChange(treeIndexOf(1));
    m["osc.type-low"] = b.chart.scale(1).rangeLow;
    m["osc.type-high"] = b.chart.scale(1).rangeHigh;
  }
  {
    Bench b;
    b.chain({"Step_1", "Scope_Blue"});
    b.pulse("Step_1", 10, 100, 300);
    b.run(500);
    const auto trace = b.trace("Scope_Blue", 500);
    EXPECT_FALSE(trace[99].has_value());  // dotted before the pulse
    EXPECT_FALSE(trace[401].has_value());
    ASSERT_TRUE(trace[150].has_value());
    m["osc.step-probe"] = *trace[150] - b.circuit.FVr;
  }
  for (double pa : {2.0, 10.0}) {
    Bench b;
    workedCircuit(b, pa);
    b.wire("Soma_1", "Scope_Green", "1");
    HelpSpikeLog log(b.soma("Soma_1"));
    b.run(1000, [&](int t) { log.after(t); });
    const auto green = b.trace("Scope_Green", 1000);
    ASSERT_TRUE(green[50].has_value());
    EXPECT_EQ(*green[50], -60.0);  // u = 0 drawn at rest
    if (pa == 2.0) {
      ASSERT_FALSE(log.ticks.empty());
      const auto first = static_cast<std::size_t>(log.ticks.front());
      m["osc.u-before"] = *green[first - 1];
      m["osc.u-after"] = *green[first];
    } else {
      double top = -1e9;
      for (const auto& v : green)
        if (v) top = std::max(top, *v);
      m["osc.u-max"] = top;
    }
  }
  expectPage("osc.", m);
}

// "5. Synapses and dendrites": Lamda, the cable of dendrites, summation, and
// the weight that STDP lowers.
TEST(HelpPages, SynapsesAndDendritesCableSummationStdp) {
  Measured m;
  // The cable: 10 pA from tick 1 for 300 ticks, a probe at the end.
  const char* names[] = {"Synapse_1", "Dendrite_1", "Dendrite_2", "Dendrite_3"};
  const char* keys[] = {"syn", "d1", "d2", "d3"};
  for (int n = 0; n < 4; ++n) {
    Bench b;
    std::vector<std::string> chain{"Step_1"};
    for (int i = 0; i <= n; ++i) chain.push_back(names[i]);
    chain.push_back("Scope_Red");
    b.chain(chain);
    b.pulse("Step_1", 10, 1, 300);
    std::vector<double> out;
    b.run(301, [&](int) { out.push_back(b.published(names[n])); });
    const double plateau = out[300];
    int tick = 1;
    while (out[static_cast<std::size_t>(tick)] < plateau / 2) ++tick;
    m[std::string("sd.plateau-") + keys[n]] = plateau;
    m[std::string("sd.half-") + keys[n]] = tick;
    if (n == 0) m["sd.lamda-new"] = b.synapse("Synapse_1").neLamda.value();
    if (n == 1) {
      const TDendriteFrame& d = b.dendrite("Dendrite_1");
      m["sd.lamda-dendrite"] = d.neLamda.value();
      m["sd.lambda-um"] = d.Lamda * d.nsLength.value();
      m["sd.keep-dendrite"] = (1.0 - static_cast<double>(d.Ra) / d.Rm) * 100.0;
    }
  }
  // Two 5-tick pulses into two synapses on one dendrite.
  const std::pair<const char*, int> gaps[] = {{"alone", -1}, {"0", 0}, {"5", 5}, {"20", 20}, {"50", 50}};
  for (const auto& [key, gap] : gaps) {
    Bench b;
    b.wire("Step_1", "Synapse_1");
    b.wire("Step_2", "Synapse_2");
    b.wire("Synapse_1", "Dendrite_1");
    b.wire("Synapse_2", "Dendrite_1");
    b.wire("Dendrite_1", "Scope_Blue");
    b.pulse("Step_1", 10, 100, 5);
    if (gap >= 0)
      b.pulse("Step_2", 10, 100 + gap, 5);
    else
      b.part<StepPart>("Step_2").setOn(false);
    double peak = 0;
    b.run(400, [&](int) { peak = std::max(peak, b.published("Dendrite_1")); });
    m[std::string("sd.sum-") + key] = peak;
  }
  // stdp_weight.pln: 5 pA for the whole sweep, STDP on; the weight after the
  // first and the sixth sweep. The plan holds the sizes its windows were
  // created with; restored, they leave every part as new.
  {
    Bench b;
    b.circuit.STDP = true;
    b.chain({"Step_1", "Synapse_1", "Dendrite_1", "Soma_1", "Scope_Red"});
    b.pulse("Step_1", 5, 1, 998);
    for (CableCompartment* c : {static_cast<CableCompartment*>(&b.synapse("Synapse_1")),
                                static_cast<CableCompartment*>(&b.dendrite("Dendrite_1")),
                                static_cast<CableCompartment*>(&b.soma("Soma_1"))}) {
      c->nsLength.restoreText(c->nsLength.text());
      c->nsDiameter.restoreText(c->nsDiameter.text());
    }
    b.run(1000);
    m["sd.stdp-weight1"] = b.synapse("Synapse_1").nlWeight.value();
    for (int sweep = 2; sweep <= 6; ++sweep) b.nextSweep(1000);
    m["sd.stdp-weight6"] = b.synapse("Synapse_1").nlWeight.value();
  }
  expectPage("sd.", m);
}

// "6. The soma": capacitance from size, rheobase, the reference pictures'
// panels, spike heights on the scope, the f-I experiment and its trap.
TEST(HelpPages, SomaCapacitancePicturesAndFiringRates) {
  Measured m;
  {
    Bench b;
    b.chain({"Step_1", "Soma_1", "Scope_Red"});
    b.run(2);  // a new soma takes its default size on its first input
    m["so.default-cm"] = b.soma("Soma_1").neCm.value();
  }
  const std::pair<int, int> sizes[] = {{56, 57}, {69, 69}, {40, 40}, {25, 25}, {80, 80}, {35, 36}};
  for (const auto& [length, diameter] : sizes) {
    Bench b;
    TSomaFrame& soma = b.soma("Soma_1");
    soma.nsLength.setValue(length);
    soma.nsDiameter.setValue(diameter);
    m["so.cm-" + std::to_string(length) + "x" + std::to_string(diameter)] = soma.neCm.value();
  }
  {
    // The smallest whole current that fires a default RS soma in 800 ticks.
    int pa = 40;
    for (;; ++pa) {
      Bench b;
      b.chain({"Step_1", "Soma_1", "Scope_Red"});
      b.pulse("Step_1", pa, 100, 800);
      HelpSpikeLog log(b.soma("Soma_1"));
      b.run(1000, [&](int t) { log.after(t); });
      if (!log.ticks.empty()) break;
    }
    m["so.rheo-above"] = pa;
    m["so.rheo-below"] = pa - 1;
  }

  // The pictures, panel by panel, as kinetra-pictures draws them.
  m["so.pic-rs-70"] = count(picture(1, 56, 57, 70).spikes);
  const PictureRun rs400 = picture(1, 56, 57, 400);
  m["so.pic-rs-400"] = count(rs400.spikes);
  m["so.rs-first-isi"] = intervals(rs400.spikes).front();
  m["so.rs-last-isi"] = intervals(rs400.spikes).back();
  m["so.pic-ib-400"] = count(picture(2, 69, 69, 400).spikes);
  {
    // IB at 700 pA opens with a group: spikes until the first long pause.
    const auto isi = intervals(picture(2, 69, 69, 700).spikes);
    const auto pause = std::find_if(isi.begin(), isi.end(), [](int i) { return i > 60; });
    m["so.ib-group"] = static_cast<double>(pause - isi.begin()) + 1;
  }
  m["so.pic-ch-200"] = count(picture(3, 40, 40, 200).spikes);
  m["so.pic-ch-600"] = count(picture(3, 40, 40, 600).spikes);
  m["so.pic-lts-100"] = count(picture(4, 56, 57, 100).spikes);
  m["so.pic-lts-300"] = count(picture(4, 56, 57, 300).spikes);
  m["so.pic-fs-75"] = count(picture(5, 25, 25, 75).spikes);
  m["so.pic-fs-200"] = count(picture(5, 25, 25, 200).spikes);
  m["so.pic-tc-100"] = count(picture(6, 80, 80, 100).spikes);
  {
    const PictureRun tc = picture(6, 80, 80, 0, 20, 480, 3);
    m["so.tc-hold-pa"] = tc.holdPa;
    m["so.tc-hold-mv"] = tc.lowestMv;
    ASSERT_FALSE(tc.spikes.empty());
    EXPECT_GE(tc.spikes.front(), 220);  // nothing fires while it is held
    m["so.pic-tc-rebound"] = count(tc.spikes);
  }
  {
    const PictureRun rtn = picture(7, 35, 36, 60);
    m["so.pic-rtn-60"] = count(rtn.spikes);
    ASSERT_EQ(rtn.spikes.size(), 2u);
    m["so.pic-rtn-60-isi"] = intervals(rtn.spikes).front();
  }
  {
    const PictureRun rtn = picture(7, 35, 36, 60, 220, 280, 4);
    m["so.rtn-hold-pa"] = rtn.holdPa;
    m["so.pic-rtn-burst"] = count(rtn.spikes);
    EXPECT_LE(rtn.spikes.back() - rtn.spikes.front(), 60);
  }

  // What the red probe shows of each spike in the worked circuit at 10 pA:
  // the highest value drawn before each reset.
  {
    Bench b;
    workedCircuit(b, 10);
    HelpSpikeLog log(b.soma("Soma_1"));
    b.run(1000, [&](int t) { log.after(t); });
    const auto red = b.trace("Scope_Red", 1000);
    double low = 1e9, high = -1e9;
    int from = 0;
    for (int spike : log.ticks) {
      double top = -1e9;
      for (int t = from; t < spike; ++t) top = std::max(top, *red[static_cast<std::size_t>(t)]);
      EXPECT_EQ(*red[static_cast<std::size_t>(spike)], -50.0);  // drawn at the reset c
      low = std::min(low, top);
      high = std::max(high, top);
      from = spike + 1;
    }
    m["so.top-low"] = low;
    m["so.top-high"] = high;
  }

  // The f-I trap: the default soma at resolution 1.0.
  for (int type : {1, 5}) {
    Bench b(type);
    b.chain({"Step_1", "Soma_1", "Scope_Red"});
    b.pulse("Step_1", 400, 1, 999);
    HelpSpikeLog log(b.soma("Soma_1"));
    b.run(1000, [&](int t) { log.after(t); });
    m[type == 1 ? "so.trap-rs" : "so.trap-fs"] = count(log.ticks);
  }
  // ... and properly: the type's size at resolution 0.5.
  for (int pa : {100, 200, 400}) {
    m["so.fi-rs-" + std::to_string(pa)] = count(picture(1, 56, 57, pa).spikes);
    m["so.fi-fs-" + std::to_string(pa)] = count(picture(5, 25, 25, pa).spikes);
  }
  {
    const PictureRun d20 = picture(1, 56, 57, 400, 20, 480, 0, 20);
    const auto isi = intervals(d20.spikes);
    m["so.rs-d20-isi"] = *std::min_element(isi.begin(), isi.end());
    EXPECT_LE(*std::max_element(isi.begin(), isi.end()), 20);
    m["so.rs-d20-spikes"] = count(d20.spikes);
    // No jump at all: the intervals shorten instead of lengthening.
    const PictureRun d0 = picture(1, 56, 57, 400, 20, 480, 0, 0);
    m["so.rs-d0-spikes"] = count(d0.spikes);
    m["so.rs-d0-first-isi"] = intervals(d0.spikes).front();
    m["so.rs-d0-last-isi"] = intervals(d0.spikes).back();
  }
  expectPage("so.", m);
}

// "8. The complete neuron": from 1 pA, the gain, the second neuron and its
// weight, inhibition set after wiring, STDP, and dendrites in between.
TEST(HelpPages, CompleteNeuronWorkedCircuit) {
  Measured m;
  for (double pa : {1.0, 2.0, 10.0}) {
    Bench b;
    workedCircuit(b, pa);
    TSomaFrame& soma = b.soma("Soma_1");
    HelpSpikeLog log(soma);
    b.run(1000, [&](int t) { log.after(t); });
    const std::string n = std::to_string(static_cast<int>(pa));
    m["cn.input-" + n] = soma.nlMaxInput.value();
    if (pa == 1.0) {
      EXPECT_TRUE(log.ticks.empty());
      m["cn.gain"] = soma.nlMaxInput.value() / pa;
      continue;
    }
    m["cn.spikes-" + n] = count(log.ticks);
    if (pa == 10.0) {
      m["cn.isi-first"] = intervals(log.ticks).front();
      m["cn.isi-last"] = intervals(log.ticks).back();
    }
  }

  // The whole circuit with the second neuron; Synapse_2's weight slider at a
  // position (1: untouched).
  auto second = [&](int position, const char* spikesKey, const char* peakKey = nullptr,
                    const char* medianIsiKey = nullptr) {
    Bench b;
    b.chain({"Step_1", "Synapse_1", "Dendrite_1", "Soma_1", "Axon_1", "Synapse_2", "Soma_2"});
    b.wire("Dendrite_1", "Scope_Blue");
    b.wire("Soma_1", "Scope_Red");
    b.wire("Soma_2", "Scope_Green");
    b.pulse("Step_1", 10, 100, 300);
    b.synapse("Synapse_2").slideWeight.setPosition(position);
    HelpSpikeLog soma2(b.soma("Soma_2"));
    TAxonFrame& axon = b.axon("Axon_1");
    int axonSpikes = 0;
    float u = 0;
    double peak = 0;
    b.run(1000, [&](int t) {
      soma2.after(t);
      if (axon.Uout - u > 50.0f) ++axonSpikes;  // u jumps by d = 100 pA at a spike
      u = axon.Uout;
      peak = std::max(peak, b.published("Synapse_2"));
    });
    m[spikesKey] = count(soma2.ticks);
    if (peakKey) m[peakKey] = peak;
    if (medianIsiKey) {
      std::vector<int> isi = intervals(soma2.ticks);
      std::nth_element(isi.begin(), isi.begin() + static_cast<std::ptrdiff_t>(isi.size() / 2), isi.end());
      m[medianIsiKey] = isi[isi.size() / 2];
    }
    if (position == 1) m["cn.axon-spikes"] = axonSpikes;
  };
  second(1, "cn.soma2-spikes", "cn.syn2-peak");
  second(-10, "cn.soma2-w-10");
  second(2, "cn.soma2-w2", "cn.syn2-peak-w2");
  // Where the runaway sets in: the median interval between Soma_2's spikes.
  second(5, "cn.soma2-w5", nullptr, "cn.soma2-w5-isi");
  second(10, "cn.soma2-w10", nullptr, "cn.soma2-w10-isi");

  // Step_2 -> Synapse_3 -> Dendrite_1, IPSP chosen after (or before) wiring.
  auto inhibited = [&](double level, bool ipspFirst) {
    Bench b;
    if (ipspFirst) b.part<SynapsePart>("Synapse_3").rbIPSPClick();
    b.wire("Step_1", "Synapse_1");
    b.wire("Step_2", "Synapse_3");
    b.wire("Synapse_1", "Dendrite_1");
    b.wire("Synapse_3", "Dendrite_1");
    b.wire("Dendrite_1", "Soma_1");
    b.wire("Soma_1", "Scope_Red");
    if (!ipspFirst) b.part<SynapsePart>("Synapse_3").rbIPSPClick();
    b.ipsp.SetIPSP.setValue(level);
    b.pulse("Step_1", 10, 100, 300);
    b.pulse("Step_2", 10, 200, 100);
    HelpSpikeLog log(b.soma("Soma_1"));
    b.run(1000, [&](int t) { log.after(t); });
    return log.ticks;
  };
  m["cn.ipsp-too-early"] = count(inhibited(-10, true));
  const auto at10 = inhibited(-10, false);
  m["cn.ipsp-10"] = count(at10);
  m["cn.ipsp-first"] = at10.front();
  m["cn.ipsp-20"] = count(inhibited(-20, false));
  m["cn.ipsp-0"] = count(inhibited(0, false));

  {
    Bench b;
    b.circuit.STDP = true;
    b.chain({"Step_1", "Synapse_1", "Dendrite_1", "Soma_1", "Axon_1", "Synapse_2", "Soma_2"});
    b.wire("Dendrite_1", "Scope_Blue");
    b.wire("Soma_1", "Scope_Red");
    b.wire("Soma_2", "Scope_Green");
    b.pulse("Step_1", 10, 100, 300);
    HelpSpikeLog log(b.soma("Soma_1"));
    for (int sweep = 1; sweep <= 4; ++sweep) {
      log.newSweep();
      if (sweep == 1)
        b.run(1000, [&](int t) { log.after(t); });
      else
        b.nextSweep(1000, [&](int t) { log.after(t); });
      m["cn.stdp-sweep" + std::to_string(sweep)] = count(log.ticks);
    }
    m["cn.stdp-weight4"] = b.synapse("Synapse_1").nlWeight.value();
  }

  for (int dendrites = 0; dendrites <= 3; ++dendrites) {
    Bench b;
    workedCircuit(b, 10, dendrites);
    TSomaFrame& soma = b.soma("Soma_1");
    HelpSpikeLog log(soma);
    b.run(1000, [&](int t) { log.after(t); });
    const std::string k = "cn.cable" + std::to_string(dendrites);
    m[k + "-input"] = soma.nlMaxInput.value();
    m[k + "-first"] = log.ticks.front();
    m[k + "-spikes"] = count(log.ticks);
  }
  expectPage("cn.", m);
}

// Every marked number belongs to a page's experiment here or to the example
// plans' experiments run through kinetra-run.
TEST(HelpPages, EveryMarkedNumberHasItsExperiment) {
  const std::set<std::string> prefixes{"ic.", "ci.", "sim.", "osc.", "sd.", "so.", "cn.", "run."};
  for (const auto& [key, v] : pageValues()) {
    const std::string prefix = key.substr(0, key.find('.') + 1);
    EXPECT_TRUE(prefixes.count(prefix)) << v.page << " marks " << key << ", which no test knows";
  }
}
