// Makes the example plans the way a student would: the program's own windows,
// icons dragged from the palette onto the field, wires made with two presses,
// part fields typed in, and the plan written by the program at exit. Run it
// by hand after a change that touches what a plan holds:
//
//   build/tools/kinetra-make-examples examples
//
// Each plan is written as <folder>/<name>.pln, an existing one replaced, and
// what it shows on the oscilloscope in its first sweep as <folder>/<name>.png.
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <functional>
#include <iterator>
#include <stdexcept>
#include <string>

#include "runner.h"
#include "sim/circuit.h"
#include "sim/neuron_types.h"
#include "ui/common/dialogs.h"
#include "ui/parts/controls_widgets.h"
#include "ui/plan/example_plans.h"
#include "ui/plan/grid_view.h"
#include "ui/plan/main_window.h"
#include "ui/plan/part_window_registry.h"
#include "ui/plan/startup.h"
#include "ui/scope/oscilloscope.h"
#include "ui/setup/neuron_select.h"

using namespace kinetra::ui;

namespace {

[[noreturn]] void fail(const QString& text) {
  throw std::runtime_error(text.toStdString());
}

// What the windows would have shown in message boxes; any is a failure.
QStringList shownMessages;
void checkNoMessage() {
  if (!shownMessages.isEmpty()) fail(QStringLiteral("message box: %1").arg(shownMessages.takeFirst()));
}

// One plan being built on a fresh start of the program.
class PlanBuilder {
 public:
  explicit PlanBuilder(const QString& file)
      : windows_(StartupOptions{false, false, file, false}), main_(windows_.mainWindow()) {
    main_.show();
    main_.activateWindow();
    if (!QTest::qWaitForWindowExposed(&main_)) fail("the main window did not appear");
    for (int i = 0; i < 100 && main_.FirstTime(); ++i) QTest::qWait(10);
    if (main_.FirstTime()) main_.firstActivation();
  }

  // Drags a part's icon from its palette onto the field at `at`.
  void place(const char* name, QPoint at) {
    PartIcon* icon = main_.icon(name);
    if (!icon) fail(QStringLiteral("no icon %1").arg(name));
    const QPoint grab(icon->width() / 2, icon->height() / 2);
    QTest::mousePress(icon, Qt::LeftButton, {}, grab);
    QTest::mouseMove(icon, grab + QPoint(12, 12));
    const QPoint dest = icon->mapFromGlobal(main_.pnlField()->mapToGlobal(at));
    QTest::mouseMove(icon, dest);
    QTest::mouseRelease(icon, Qt::LeftButton, {}, dest);
    if (icon->parentWidget() != main_.pnlField())
      fail(QStringLiteral("%1 did not land on the field (%2 x %3)")
               .arg(name)
               .arg(main_.pnlField()->width())
               .arg(main_.pnlField()->height()));
  }

  // A press near the source icon's right edge, then one near the sink's left
  // edge: the connection rules add the row (and sort the table).
  void wire(const char* source, const char* sink) {
    PartIcon* from = main_.icon(source);
    PartIcon* to = main_.icon(sink);
    press(from, {from->width() - 5, from->height() / 2});
    press(to, {5, to->height() / 2});
    checkNoMessage();
    for (int row = 1; row <= kinetra::ConnectionTable::kMaxConnections; ++row) {
      const kinetra::TConnect c = main_.circuit().Grid.getConnection(row);
      if (c.Source == source && c.Sink == sink) return;
    }
    fail(QStringLiteral("the wire %1 -> %2 was refused: %3")
             .arg(source, sink, main_.statusText(TfrmBodyPlan::kMessagePanel)));
  }

  // Types a number into a spin field of a part's window and confirms it.
  void type(const char* part, const char* field, const QString& text) {
    typeInto(partWindow(part), QString::fromLatin1(part), field, text);
  }
  // The same in the "IPSP" window.
  void typeIpsp(const char* field, const QString& text) {
    windows_.ipsp()->show();
    typeInto(windows_.ipsp(), QStringLiteral("IPSP"), field, text);
  }

  // A neuron type chosen in the "Neuron Select" window's tree (1 RS .. 7 RTN).
  void neuronType(int typeNumber) {
    auto* select = qobject_cast<TfrmNeuronSelect*>(windows_.neuronSelect());
    if (!select) fail("no neuron type window");
    select->show();
    const auto& tree = kinetra::neuronTypeTree();
    for (std::size_t i = 0; i < tree.size(); ++i) {
      if (tree[i].level != 1 || tree[i].typeNumber != typeNumber) continue;
      QTreeWidgetItem* item = select->treeItem(static_cast<int>(i));
      if (!item) fail(QStringLiteral("no tree item for type %1").arg(typeNumber));
      QTreeWidget* view = select->tvTree();
      view->scrollToItem(item);
      QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualItemRect(item).center());
      if (main_.circuit().FSomaType != typeNumber)
        fail(QStringLiteral("the neuron type window did not choose type %1").arg(typeNumber));
      select->hide();
      return;
    }
    fail(QStringLiteral("no neuron type %1").arg(typeNumber));
  }

  // The oscilloscope's resolution box set to `text` ("0.5").
  void resolution(const char* text) {
    auto* box = windows_.oscilloscope()->findChild<QComboBox*>(QStringLiteral("cbResolution"));
    if (!box) fail("no resolution box");
    const int index = box->findText(QString::fromLatin1(text));
    if (index < 0) fail(QStringLiteral("no resolution %1").arg(text));
    // What picking the entry from the list does.
    box->setCurrentIndex(index);
    emit box->activated(index);
    if (main_.circuit().Ftau != QString::fromLatin1(text).toFloat())
      fail(QStringLiteral("the resolution did not become %1").arg(text));
  }

  // A click on the "ISPS" cell of the row source -> sink: the row turns inhibitory.
  void inhibitory(const char* source, const char* sink) {
    for (int row = 1; row <= kinetra::ConnectionTable::kMaxConnections; ++row) {
      const kinetra::TConnect c = main_.circuit().Grid.getConnection(row);
      if (c.Source != source || c.Sink != sink) continue;
      ConnectionGridView* grid = main_.Grid();
      const QModelIndex cell = grid->model()->index(row - 1, kinetra::ConnectionTable::ColIsps);
      grid->scrollTo(cell);
      QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(cell).topLeft() + QPoint(4, 4));
      if (main_.circuit().Grid.cell(kinetra::ConnectionTable::ColIsps, row) != "Yes")
        fail(QStringLiteral("the row %1 -> %2 did not turn inhibitory").arg(source, sink));
      return;
    }
    fail(QStringLiteral("no row %1 -> %2").arg(source, sink));
  }

  void click(const char* part, const char* button) {
    auto* b = partWindow(part)->findChild<QAbstractButton*>(button);
    if (!b) fail(QStringLiteral("%1 has no button %2").arg(part, button));
    QTest::mouseClick(b, Qt::LeftButton);
    if (b->isCheckable() && !b->isChecked()) fail(QStringLiteral("%1.%2 did not take the click").arg(part, button));
  }

  // A mark of the "Setup" menu, switched on.
  void checkMenu(const char* item) {
    QAction* a = main_.menuItem(item);
    if (!a) fail(QStringLiteral("no menu item %1").arg(item));
    if (!a->isChecked()) a->trigger();
  }

  // Where the windows stand when the plan is opened: the main window at the
  // screen's top left and the oscilloscope beside it, both clear of a usual
  // window manager's frame (a 30-pixel title bar, 4-pixel borders). The plan
  // keeps the windows' inner bounds; without this they would open on top of
  // each other, where the offscreen start put them.
  void arrangeSideBySide() {
    const QMargins frame(4, 30, 4, 4);
    QWidget* osc = windows_.oscilloscope();
    main_.setGeometry(QRect(QPoint(frame.left(), frame.top()), main_.size()));
    const int scopeLeft = main_.geometry().right() + 1 + frame.right() + frame.left();
    // At least as wide as its control strip needs.
    osc->setGeometry(QRect(QPoint(scopeLeft, frame.top()), osc->size().expandedTo(osc->minimumSizeHint())));
  }

  TfrmBodyPlan& main() { return main_; }

 private:
  static void typeInto(QWidget* window, const QString& owner, const char* field, const QString& text) {
    auto* spin = window->findChild<NumSpinWidget*>(field);
    if (!spin) fail(QStringLiteral("%1 has no field %2").arg(owner, field));
    QLineEdit* edit = spin->findChild<QLineEdit*>();
    spin->setFocus();
    if (edit) edit->selectAll();
    QTest::keyClicks(spin, text);
    QTest::keyClick(spin, Qt::Key_Return);
    if (spin->model().value() != text.toDouble())
      fail(QStringLiteral("%1.%2 shows %3 after typing %4").arg(owner, field, spin->valueText(), text));
  }
  QWidget* partWindow(const char* part) {
    PartIcon* icon = main_.icon(part);
    main_.partWindows().openOnField(*icon);
    QWidget* w = main_.partWindow(part);
    w->activateWindow();
    return w;
  }
  static void press(PartIcon* icon, QPoint at) {
    QTest::mousePress(icon, Qt::LeftButton, {}, at);
    QTest::mouseRelease(icon, Qt::LeftButton, {}, at);
  }

  ApplicationWindows windows_;
  TfrmBodyPlan& main_;
};

// Icons stand right of x = 120: a restored icon whose rectangle lies inside a
// palette group's goes back to the palette at start-up, and the offscreen
// screen keeps the field 460 pixels wide.

// A step's pulse, typed into its window as the user would: current (pA),
// start and width (ticks).
void pulse(PlanBuilder& b, const char* step, const char* current, const char* start, const char* width) {
  b.type(step, "nsCurrent", current);
  b.type(step, "nsStart", start);
  b.type(step, "nsWidth", width);
}

// The input stage every soma example shares: a long pulse into one synapse,
// its dendrite and Soma_1.
void stimulusToSoma(PlanBuilder& b, const char* current, const char* start, const char* width) {
  b.place("Step_1", {120, 30});
  b.place("Synapse_1", {200, 30});
  b.place("Dendrite_1", {290, 30});
  b.place("Soma_1", {385, 30});
  b.wire("Step_1", "Synapse_1");
  b.wire("Synapse_1", "Dendrite_1");
  b.wire("Dendrite_1", "Soma_1");
  pulse(b, "Step_1", current, start, width);
}

// One neuron type on its own: Step_1 straight into Soma_1, the soma sized so
// its membrane has the type's capacitance, resolution 0.5 (a sweep is 500
// ticks, 250 ms of soma time), as on the soma page. Step_1 drives it from
// tick 20 to the end of the sweep. `holdSteps` more steps on inhibitory rows
// hold the soma down at the inhibition level, 20 mV below rest (the plan
// keeps the level), from tick 180 to 309: the thalamic types fire tonically
// from rest before the hold and a burst at its release.
void neuronTypeExample(PlanBuilder& b, int typeNumber, const char* length, const char* diameter, const char* current,
                       int holdSteps = 0) {
  b.neuronType(typeNumber);
  b.resolution("0.5");
  b.place("Step_1", {120, 30});
  b.place("Soma_1", {290, 30});
  b.place("Scope_Red", {385, 30});
  b.wire("Step_1", "Soma_1");
  b.wire("Soma_1", "Scope_Red");
  b.type("Soma_1", "nsLength", length);
  b.type("Soma_1", "nsDiameter", diameter);
  pulse(b, "Step_1", current, "20", "480");
  if (holdSteps == 0) return;
  b.typeIpsp("SetIPSP", "-20");
  for (int i = 0; i < holdSteps; ++i) {
    const std::string step = "Step_" + std::to_string(2 + i);
    b.place(step.c_str(), {120, 110 + 60 * i});
    b.wire(step.c_str(), "Soma_1");
    b.inhibitory(step.c_str(), "Soma_1");
    pulse(b, step.c_str(), "1", "180", "130");
  }
}

// How each listed example is built, by its file stem (the list and its order
// are the menu's: examplePlans()).
struct Recipe {
  const char* stem;
  std::function<void(PlanBuilder&)> build;
};

const Recipe kRecipes[] = {
    // A passive compartment charging during a pulse and discharging after it.
    {"charging_and_decay",
     [](PlanBuilder& b) {
       b.place("Step_1", {120, 30});
       b.place("Synapse_1", {200, 30});
       b.place("Dendrite_1", {290, 30});
       b.place("Scope_Blue", {385, 10});
       b.place("Scope_Red", {385, 90});
       b.wire("Step_1", "Synapse_1");
       b.wire("Synapse_1", "Dendrite_1");
       b.wire("Synapse_1", "Scope_Blue");
       b.wire("Dendrite_1", "Scope_Red");
       pulse(b, "Step_1", "5", "100", "300");
     }},
    // A regular spiking soma driven through a synapse and a dendrite.
    {"rs_spike_train",
     [](PlanBuilder& b) {
       stimulusToSoma(b, "5", "100", "700");
       b.place("Scope_Red", {385, 150});
       b.wire("Soma_1", "Scope_Red");
       // The dendrite's potential beside the soma's, to see what drives it.
       b.place("Scope_Blue", {290, 150});
       b.wire("Dendrite_1", "Scope_Blue");
     }},
    // The soma's spikes running down three axon segments.
    {"axon_chain",
     [](PlanBuilder& b) {
       stimulusToSoma(b, "5", "100", "700");
       b.place("Axon_1", {120, 150});
       b.place("Axon_2", {200, 150});
       b.place("Axon_3", {290, 150});
       b.place("Scope_Black", {385, 150});
       b.place("Scope_Blue", {120, 270});
       b.place("Scope_Red", {200, 270});
       b.place("Scope_Green", {290, 270});
       b.wire("Soma_1", "Axon_1");
       b.wire("Axon_1", "Axon_2");
       b.wire("Axon_2", "Axon_3");
       b.wire("Soma_1", "Scope_Black");
       b.wire("Axon_1", "Scope_Blue");
       b.wire("Axon_2", "Scope_Red");
       b.wire("Axon_3", "Scope_Green");
       // Segments of 50 x 50 um: the soma's spike drives each past threshold.
       for (const char* axon : {"Axon_1", "Axon_2", "Axon_3"}) {
         b.type(axon, "nsLength", "50");
         b.type(axon, "nsDiameter", "50");
       }
     }},
    // Two identical neurons on a weak drive that alone makes a soma fire now
    // and then; the red one has an inhibitory synapse on its dendrite as
    // well, which holds it below threshold.
    {"inhibition",
     [](PlanBuilder& b) {
       stimulusToSoma(b, "2", "100", "800");
       b.place("Synapse_2", {200, 110});
       b.place("Step_2", {120, 190});
       b.place("Synapse_3", {200, 190});
       b.place("Dendrite_2", {290, 190});
       b.place("Soma_2", {385, 190});
       b.place("Scope_Red", {385, 110});
       b.place("Scope_Blue", {385, 270});
       b.wire("Synapse_2", "Dendrite_1");
       b.click("Synapse_2", "rbIPSP");
       b.wire("Soma_1", "Scope_Red");
       b.wire("Step_2", "Synapse_3");
       b.wire("Synapse_3", "Dendrite_2");
       b.wire("Dendrite_2", "Soma_2");
       b.wire("Soma_2", "Scope_Blue");
       pulse(b, "Step_2", "2", "100", "800");
     }},
    // With STDP on, every spike lowers the synapse's weight a little.
    {"stdp_weight",
     [](PlanBuilder& b) {
       stimulusToSoma(b, "5", "1", "998");
       b.place("Scope_Red", {385, 150});
       b.wire("Soma_1", "Scope_Red");
       b.checkMenu("STDP");
     }},
    // Two pulses on one dendrite through two synapses, overlapping in the
    // middle of the sweep, where the dendrite shows their sum.
    {"synapses_summing",
     [](PlanBuilder& b) {
       b.place("Step_1", {120, 30});
       b.place("Synapse_1", {200, 30});
       b.place("Step_2", {120, 150});
       b.place("Synapse_2", {200, 150});
       b.place("Dendrite_1", {290, 90});
       b.place("Scope_Blue", {385, 10});
       b.place("Scope_Red", {385, 90});
       b.place("Scope_Green", {385, 170});
       b.wire("Step_1", "Synapse_1");
       b.wire("Step_2", "Synapse_2");
       b.wire("Synapse_1", "Dendrite_1");
       b.wire("Synapse_2", "Dendrite_1");
       b.wire("Synapse_1", "Scope_Blue");
       b.wire("Dendrite_1", "Scope_Red");
       b.wire("Synapse_2", "Scope_Green");
       pulse(b, "Step_1", "5", "100", "400");
       pulse(b, "Step_2", "5", "300", "400");
     }},
    // A staircase of current: three steps through three synapses onto one
    // dendrite, each starting a third of the way later, all ending together.
    {"current_steps",
     [](PlanBuilder& b) {
       b.place("Step_1", {120, 10});
       b.place("Synapse_1", {200, 10});
       b.place("Step_2", {120, 90});
       b.place("Synapse_2", {200, 90});
       b.place("Step_3", {120, 170});
       b.place("Synapse_3", {200, 170});
       b.place("Dendrite_1", {290, 90});
       b.place("Soma_1", {385, 90});
       b.place("Scope_Blue", {290, 200});
       b.place("Scope_Red", {385, 200});
       for (const char* chain : {"1", "2", "3"}) {
         const std::string step = std::string("Step_") + chain;
         const std::string synapse = std::string("Synapse_") + chain;
         b.wire(step.c_str(), synapse.c_str());
         b.wire(synapse.c_str(), "Dendrite_1");
       }
       b.wire("Dendrite_1", "Soma_1");
       b.wire("Dendrite_1", "Scope_Blue");
       b.wire("Soma_1", "Scope_Red");
       const char* starts[] = {"100", "370", "640"};
       const char* widths[] = {"800", "530", "260"};
       for (int i = 0; i < 3; ++i) {
         const std::string step = "Step_" + std::to_string(i + 1);
         pulse(b, step.c_str(), "2.5", starts[i], widths[i]);
       }
     }},
    // The seven neuron types, each with the soma size of its capacitance and
    // a current that shows its firing pattern at resolution 0.5.
    {"neuron_rs", [](PlanBuilder& b) { neuronTypeExample(b, 1, "56", "57", "400"); }},
    {"neuron_ib", [](PlanBuilder& b) { neuronTypeExample(b, 2, "69", "69", "800"); }},
    {"neuron_ch", [](PlanBuilder& b) { neuronTypeExample(b, 3, "40", "40", "600"); }},
    {"neuron_lts", [](PlanBuilder& b) { neuronTypeExample(b, 4, "56", "57", "300"); }},
    {"neuron_fs", [](PlanBuilder& b) { neuronTypeExample(b, 5, "25", "25", "400"); }},
    {"neuron_tc", [](PlanBuilder& b) { neuronTypeExample(b, 6, "80", "80", "150", 3); }},
    {"neuron_rtn", [](PlanBuilder& b) { neuronTypeExample(b, 7, "35", "36", "100", 4); }},
};

// What the plan shows on the oscilloscope: one sweep run by the runner (the
// plan is only read), then the oscilloscope's own export of the chart.
void drawPicture(const QString& plan, const QString& picture) {
  QTemporaryDir scratch;
  if (!scratch.isValid()) fail("no scratch folder");
  kinetra::runner::Runner runner(plan, {});
  auto* osc = qobject_cast<TfrmOscilloscope*>(runner.windows().oscilloscope());
  if (!osc) fail("no oscilloscope");
  osc->resize(1000, 640);
  osc->show();
  if (!QTest::qWaitForWindowExposed(osc)) fail("the oscilloscope did not appear");
  runner.run(1000, nullptr);
  QStringList answers{scratch.filePath("sweep.csv"), picture};
  setFileHook([&answers](const FileRequest&) { return answers.isEmpty() ? QString() : answers.takeFirst(); });
  const bool done = osc->exportSweep();
  setFileHook({});
  if (!done) fail(QStringLiteral("the chart of %1 was not exported").arg(plan));
}

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  app.setAttribute(Qt::AA_Use96Dpi);
  const QStringList args = QApplication::arguments();
  const QString folder = args.size() > 1 ? args[1] : QStringLiteral("examples");
  if (!QDir(folder).exists()) {
    std::fprintf(stderr, "kinetra-make-examples: no folder \"%s\"\n", qPrintable(folder));
    return 2;
  }
  // Every plan the "Examples" menu lists is made here, and no other.
  QStringList listed, made;
  for (const ExamplePlan& e : examplePlans()) listed << QString::fromLatin1(e.stem);
  for (const Recipe& r : kRecipes) made << QString::fromLatin1(r.stem);
  listed.sort();
  made.sort();
  if (listed != made) {
    std::fprintf(stderr, "kinetra-make-examples: the menu lists %s, this makes %s\n", qPrintable(listed.join(',')),
                 qPrintable(made.join(',')));
    return 1;
  }
  auto recipeOf = [](const ExamplePlan& e) -> const Recipe& {
    return *std::find_if(std::begin(kRecipes), std::end(kRecipes),
                         [&e](const Recipe& r) { return std::strcmp(r.stem, e.stem) == 0; });
  };
  // A refusal that would open a message box ends the generator instead.
  setMessageHook([](const QString& text) { shownMessages << text; });
  for (const ExamplePlan& e : examplePlans()) {
    const QString file = examplePlanFile(folder, e);
    QFile::remove(file);
    try {
      PlanBuilder builder(file);
      recipeOf(e).build(builder);
      checkNoMessage();
      builder.arrangeSideBySide();
      // The program writes the plan when its windows close.
    } catch (const std::exception& ex) {
      std::fprintf(stderr, "kinetra-make-examples: %s: %s\n", e.stem, ex.what());
      return 1;
    }
    std::printf("%s\n", qPrintable(file));
  }
  for (const ExamplePlan& e : examplePlans()) {
    const QString plan = examplePlanFile(folder, e);
    const QString picture = QDir(folder).absoluteFilePath(QString::fromLatin1(e.stem) + QStringLiteral(".png"));
    try {
      drawPicture(plan, picture);
    } catch (const std::exception& ex) {
      std::fprintf(stderr, "kinetra-make-examples: %s: %s\n", e.stem, ex.what());
      return 1;
    }
    std::printf("%s\n", qPrintable(picture));
  }
  return 0;
}
