// Plans written by a small generator here, run by the headless runner in this
// process (the same start-up, restore and clock as kinetra-run), with the
// parts looked at between two dispatcher calls.
#include <QFile>
#include <QString>
#include <QTemporaryDir>
#include <QTest>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "runner.h"
#include "sim/circuit.h"
#include "sim/scope_probe.h"
#include "sim/soma.h"
#include "sim/step.h"
#include "sim/synapse.h"
#include "store/text_codec.h"
#include "store/zlib_stream.h"
#include "ui/plan/main_window.h"
#include "ui/plan/startup.h"
#include "ui_test_registry.h"

namespace {

using Rows = std::vector<std::pair<std::string, std::string>>;

// A plan as the program stores it, reduced to what the run needs: the rows of
// the connection table, "Text" values of part fields and ticked menu items.
struct PlanDescription {
  Rows rows;
  std::map<std::string, std::string> fields;  // section -> Text
  std::vector<std::string> checkedMenuItems;
  std::string ipspLevel;         // the IPSP window's "Level"; empty: none stored
  std::string oscilloscopeKeys;  // lines of the oscilloscope's own section ("ScaleZoomRed=5")

  std::string iniText() const {
    std::string text;
    auto section = [&text](const std::string& name) { text += "[" + name + "]\r\n"; };
    for (const std::string& item : checkedMenuItems) {
      section("frmBodyPlan." + item);
      text += "Checked=1\r\n\r\n";
    }
    if (!ipspLevel.empty()) {
      section("frmIPSP");
      text += "Level=" + ipspLevel + "\r\n\r\n";
    }
    if (!oscilloscopeKeys.empty()) {
      section("frmOscilloscope");
      text += oscilloscopeKeys + "\r\n\r\n";
    }
    for (const auto& [name, value] : fields) {
      section(name);
      text += "Text=" + value + "\r\n\r\n";
    }
    // Columns 1 and 2 name the parts, 4 and 7 are the ports; row 0 is the header.
    const std::pair<int, const char*> columns[] = {{1, "Source"}, {2, "Sink"}, {4, "SourcePort"}, {7, "SinkPort"}};
    for (const auto& [column, header] : columns) {
      section("frmBodyPlan.Grid.Column" + std::to_string(column));
      text += "ItemsCount=" + std::to_string(rows.size() + 1) + "\r\nItem0=" + header + "\r\n";
      for (std::size_t r = 0; r < rows.size(); ++r) {
        const std::string cell = column == 1 ? rows[r].first : column == 2 ? rows[r].second : "0";
        text += "Item" + std::to_string(r + 1) + "=" + cell + "\r\n";
      }
      text += "\r\n";
    }
    return text;
  }

  bool writeTo(const QString& file) const {
    QFile out(file);
    if (!out.open(QIODevice::WriteOnly)) return false;
    const std::string bytes = kinetra::store::deflateStream(kinetra::store::utf8ToCp1252(iniText()));
    return out.write(bytes.data(), static_cast<qint64>(bytes.size())) == static_cast<qint64>(bytes.size());
  }
};

}  // namespace

class TestGeneratedPlans : public QObject {
  Q_OBJECT

 private slots:
  // Three diamonds, each behind its own step, synapse and soma, with STDP on:
  // two dendrites of one soma fed by one dendrite; one dendrite fed by two
  // dendrites fed by one; two dendrites of one soma fed by one synapse. Every
  // spike of a soma lowers its synapse's weight by exactly one step, however
  // many paths lead back to it.
  void oneWeightStepPerSpikeInEveryDiamond() {
    PlanDescription plan;
    plan.checkedMenuItems = {"STDP"};
    plan.rows = {
        {"Step_1", "Synapse_1"},      {"Synapse_1", "Dendrite_1"},  {"Dendrite_1", "Dendrite_2"},
        {"Dendrite_1", "Dendrite_3"}, {"Dendrite_2", "Soma_1"},     {"Dendrite_3", "Soma_1"},
        {"Soma_1", "Scope_Blue"},

        {"Step_2", "Synapse_2"},      {"Synapse_2", "Dendrite_4"},  {"Dendrite_4", "Dendrite_5"},
        {"Dendrite_4", "Dendrite_6"}, {"Dendrite_5", "Dendrite_7"}, {"Dendrite_6", "Dendrite_7"},
        {"Dendrite_7", "Soma_2"},     {"Soma_2", "Scope_Red"},

        {"Step_3", "Synapse_3"},      {"Synapse_3", "Dendrite_8"},  {"Synapse_3", "Dendrite_9"},
        {"Dendrite_8", "Soma_3"},     {"Dendrite_9", "Soma_3"},     {"Soma_3", "Scope_Green"},
    };
    for (const char* step : {"frmStep_1", "frmStep_2", "frmStep_3"}) {
      const std::string frame = std::string(step) + ".TStepFrame1.";
      plan.fields[frame + "nsCurrent"] = "5.00";
      plan.fields[frame + "nsStart"] = "1";
      plan.fields[frame + "nsWidth"] = "200";
    }
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString file = dir.filePath(QStringLiteral("diamonds.pln"));
    QVERIFY(plan.writeTo(file));

    kinetra::runner::Runner runner(file, {});
    kinetra::Circuit& circuit = runner.windows().mainWindow().circuit();
    QVERIFY(circuit.STDP);
    QCOMPARE(circuit.Grid.FirstFreeRow(), static_cast<int>(plan.rows.size()) + 1);

    struct Diamond {
      kinetra::TSomaFrame& soma;
      kinetra::SliderModel& weight;
      int spikes = 0;
      int lastPosition = 0;
    };
    std::vector<Diamond> diamonds;
    for (const char* n : {"1", "2", "3"}) {
      auto& soma = static_cast<kinetra::SomaPart&>(circuit.directory.find(std::string("Soma_") + n));
      auto& synapse = static_cast<kinetra::SynapsePart&>(circuit.directory.find(std::string("Synapse_") + n));
      diamonds.push_back({soma.TSomaFrame1, synapse.TSynapseFrame1.slideWeight});
      diamonds.back().lastPosition = diamonds.back().weight.position();
    }
    QStringList mismatches;
    int call = 0;
    runner.afterCall = [&](bool, bool) {
      ++call;
      for (std::size_t d = 0; d < diamonds.size(); ++d) {
        Diamond& diamond = diamonds[d];
        const bool fired = !diamond.soma.bAPMessage.Source.empty();
        const int decrement = diamond.lastPosition - diamond.weight.position();
        if (decrement != (fired ? 1 : 0))
          mismatches << QStringLiteral("diamond %1, call %2: %3 steps for %4 spikes")
                            .arg(d + 1)
                            .arg(call)
                            .arg(decrement)
                            .arg(fired ? 1 : 0);
        diamond.spikes += fired ? 1 : 0;
        diamond.lastPosition = diamond.weight.position();
        diamond.soma.bAPMessage.Source.clear();
      }
    };
    runner.run(250, nullptr);
    QVERIFY2(mismatches.isEmpty(), qPrintable(mismatches.mid(0, 5).join(QLatin1Char('\n'))));
    QCOMPARE(runner.failedSteps(), 0);
    for (const Diamond& diamond : diamonds) {
      QVERIFY2(diamond.spikes >= 5, qPrintable(QString::number(diamond.spikes)));
      QCOMPARE(diamond.weight.position(), 1 - diamond.spikes);
    }
  }

  // The level of inhibition comes back from the plan, relative to rest, and
  // an inhibitory row delivers it from the first tick; a plan without it
  // keeps the window's own -10 mV. The program's save writes what the window
  // holds, so the next start has it again.
  void ipspLevelKeptInThePlan() {
    struct Case {
      std::string stored;
      double level;  // relative to rest [mV]
    };
    for (const Case& c : {Case{"-20", -20}, Case{"-15", -15}, Case{"", -10}, Case{"junk", -10}, Case{"-40", -20}}) {
      PlanDescription plan;
      plan.rows = {{"Step_1", "Soma_1"}, {"Soma_1", "Scope_Red"}};
      plan.ipspLevel = c.stored;
      QTemporaryDir dir;
      QVERIFY(dir.isValid());
      const QString file = dir.filePath(QStringLiteral("ipsp.pln"));
      QVERIFY(plan.writeTo(file));
      {
        kinetra::runner::Runner runner(file, {}, true);
        const kinetra::Circuit& circuit = runner.windows().mainWindow().circuit();
        QCOMPARE(static_cast<double>(circuit.IPSP), static_cast<double>(circuit.FVr) + c.level);
      }
      kinetra::runner::Runner again(file, {});
      const kinetra::Circuit& circuit = again.windows().mainWindow().circuit();
      QCOMPARE(static_cast<double>(circuit.IPSP), static_cast<double>(circuit.FVr) + c.level);
    }
  }

  // A current in tenths of a pA comes back from the plan as stored and drives
  // its share of the voltage a whole pA gives; the program's save writes the
  // same text again. Plans from before (whole pA, "10.00") read as always.
  void tenthsOfAPicoampereRoundTrip() {
    auto voltageFor = [](const std::string& stored, QString* textAfterSave) {
      PlanDescription plan;
      plan.rows = {{"Step_1", "Soma_1"}, {"Soma_1", "Scope_Red"}};
      plan.fields["frmStep_1.TStepFrame1.nsCurrent"] = stored;
      plan.fields["frmStep_1.TStepFrame1.nsStart"] = "1";
      plan.fields["frmStep_1.TStepFrame1.nsWidth"] = "100";
      QTemporaryDir dir;
      const QString file = dir.filePath(QStringLiteral("small.pln"));
      if (!plan.writeTo(file)) return -1.0;
      double mv = 0;
      {
        kinetra::runner::Runner runner(file, {}, true);
        auto& step = static_cast<kinetra::StepPart&>(runner.windows().mainWindow().circuit().directory.find("Step_1"));
        runner.run(5, nullptr);
        mv = step.TStepFrame1.neVOut.value();
      }
      kinetra::runner::Runner again(file, {});
      auto& step = static_cast<kinetra::StepPart&>(again.windows().mainWindow().circuit().directory.find("Step_1"));
      *textAfterSave = QString::fromStdString(step.TStepFrame1.nsCurrent.text());
      return mv;
    };
    QString one, tenths, old;
    const double mvOne = voltageFor("1.00", &one);
    const double mvTenths = voltageFor("0.30", &tenths);
    QVERIFY(mvOne > 0);
    QCOMPARE(one, QStringLiteral("1.00"));
    QCOMPARE(tenths, QStringLiteral("0.30"));
    QVERIFY(qAbs(mvTenths / mvOne - 0.3) < 1e-6);
    QVERIFY(voltageFor("10.00", &old) > 0);
    QCOMPARE(old, QStringLiteral("10.00"));
  }

  // A probe's zoom comes back from the plan and is written again; a plan
  // without the key, or with a value that is no zoom, shows the full scale.
  void scaleZoomKeptInThePlan() {
    struct Case {
      std::string stored;
      int zoom;
    };
    for (const Case& c : {Case{"ScaleZoomRed=5", 5}, Case{"", 1}, Case{"ScaleZoomRed=3", 1}}) {
      PlanDescription plan;
      plan.rows = {{"Step_1", "Soma_1"}, {"Soma_1", "Scope_Red"}};
      plan.oscilloscopeKeys = c.stored;
      QTemporaryDir dir;
      const QString file = dir.filePath(QStringLiteral("zoom.pln"));
      QVERIFY(plan.writeTo(file));
      {
        kinetra::runner::Runner runner(file, {}, true);
        kinetra::Circuit& circuit = runner.windows().mainWindow().circuit();
        auto& red = static_cast<kinetra::ScopeProbePart&>(circuit.directory.find("Scope_Red"));
        QCOMPARE(red.zoom(), c.zoom);
        const int scale = red.style().scale();
        const double span = circuit.chart->ScaleRangeHigh(scale) - circuit.chart->ScaleRangeLow(scale);
        // A probe's scale starts from 15 mV below rest to 100 above; zoomed,
        // rest keeps its place.
        QVERIFY2(qAbs(span - 115.0 / c.zoom) < 1e-9, qPrintable(QString::number(span)));
        QVERIFY(qAbs(circuit.chart->ScaleRangeLow(scale) - (circuit.FVr - 15.0 / c.zoom)) < 1e-9);
      }
      kinetra::runner::Runner again(file, {});
      auto& red =
          static_cast<kinetra::ScopeProbePart&>(again.windows().mainWindow().circuit().directory.find("Scope_Red"));
      QCOMPARE(red.zoom(), c.zoom);
    }
  }
};

KINETRA_UI_TEST(TestGeneratedPlans)

#include "test_generated_plans.moc"
