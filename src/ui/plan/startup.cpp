#include "ui/plan/startup.h"

#include <QAction>
#include <QApplication>
#include <QFileInfo>
#include <QGuiApplication>
#include <QScreen>
#include <QTimer>
#include <QWindow>
#include <algorithm>
#include <utility>

#include "sim/part_names.h"
#include "sim/scope_probe.h"
#include "store/file_io.h"
#include "ui/common/dialogs.h"
#include "ui/common/file_names.h"
#include "ui/parts/part_window.h"
#include "ui/persistence/last_plan.h"
#include "ui/persistence/plan_commands.h"
#include "ui/persistence/prop_savers.h"
#include "ui/persistence/saver_keys.h"
#include "ui/persistence/working_store.h"
#include "ui/plan/main_window.h"
#include "ui/plan/part_window_registry.h"
#include "ui/plan/plan_history.h"
#include "ui/report/report_dialog.h"
#include "ui/scope/fi_curve_window.h"
#include "ui/scope/oscilloscope.h"
#include "ui/scope/phase_plane_window.h"
#include "ui/scope/scope_chart.h"
#include "ui/scope/scope_probe_window.h"
#include "ui/setup/group_set.h"
#include "ui/setup/ipsp_window.h"
#include "ui/setup/neuron_select.h"

namespace kinetra::ui {

QWidget* createPlaceholderWindow(const QString& objectName, const QString& caption, QWidget* parent) {
  auto* w = new QWidget(parent, Qt::Tool);
  w->setObjectName(objectName);
  w->setWindowTitle(caption);
  w->resize(220, 160);
  return w;
}

namespace {
struct DefaultWorkingFile {
  QString path;
  bool readOnly = false;
};
DefaultWorkingFile& defaultWorkingFile() {
  static DefaultWorkingFile file;
  return file;
}
}  // namespace

void setDefaultWorkingFile(const QString& path, bool readOnly) {
  defaultWorkingFile() = {path, readOnly};
}

StartupOptions resolvedStartupOptions(StartupOptions options) {
  if (!options.workingFile.isEmpty()) return options;
  const DefaultWorkingFile& d = defaultWorkingFile();
  options.workingFile = d.path.isEmpty() ? workingFilePath() : d.path;
  options.readOnly = options.readOnly || d.readOnly;
  return options;
}

FirstStartPlacement placeSideBySide(const QRect& available, QSize mainSize, QSize mainMinimum, QSize scopeSize,
                                    QSize scopeMinimum, const QMargins& frame) {
  const QSize extra(frame.left() + frame.right(), frame.top() + frame.bottom());
  const QSize mainMin = mainMinimum.expandedTo(QSize(0, 0)) + extra;
  const QSize scopeMin = scopeMinimum.expandedTo(QSize(0, 0)) + extra;
  QSize mainOuter = (mainSize + extra).expandedTo(mainMin);
  QSize scopeOuter = (scopeSize + extra).expandedTo(scopeMin);

  // Widths: shrink towards the minimums, each in proportion to its room.
  const int excess = mainOuter.width() + scopeOuter.width() - available.width();
  if (excess > 0) {
    const int mainRoom = mainOuter.width() - mainMin.width();
    const int scopeRoom = scopeOuter.width() - scopeMin.width();
    const int room = mainRoom + scopeRoom;
    if (room > 0) {
      const int taken = std::min(excess, room);
      const int fromMain = static_cast<int>(static_cast<long long>(taken) * mainRoom / room);
      mainOuter.setWidth(mainOuter.width() - fromMain);
      scopeOuter.setWidth(scopeOuter.width() - (taken - fromMain));
    }
  }
  // Heights: each within the screen's height, never below its minimum.
  mainOuter.setHeight(std::max(mainMin.height(), std::min(mainOuter.height(), available.height())));
  scopeOuter.setHeight(std::max(scopeMin.height(), std::min(scopeOuter.height(), available.height())));

  // The pair centred across the screen, at its top; when it cannot fit, the
  // main window keeps the left edge and the oscilloscope the right one.
  const int total = mainOuter.width() + scopeOuter.width();
  int mainLeft = available.left() + std::max(0, (available.width() - total) / 2);
  int scopeLeft = mainLeft + mainOuter.width();
  if (total > available.width()) {
    mainLeft = available.left();
    scopeLeft = std::max(available.left(), available.left() + available.width() - scopeOuter.width());
  }
  return {QRect(QPoint(mainLeft, available.top()), mainOuter), QRect(QPoint(scopeLeft, available.top()), scopeOuter)};
}

namespace {

// What a window manager adds round a window, before the windows are mapped
// and the real frame is known: a title bar and thin borders. Without a
// window manager the windows just stand a little apart.
QMargins expectedFrame(const QWidget& window) {
  if (QWindow* handle = window.windowHandle()) {
    const QMargins m = handle->frameMargins();
    if (!m.isNull()) return m;
  }
  return QMargins(4, 30, 4, 4);
}

// Both windows side by side on the screen the main window is on.
void placeForFirstStart(QWidget& main, QWidget& oscilloscope) {
  QMargins frame;
  const FirstStartPlacement at = firstStartPlacement(main, oscilloscope, &frame);
  if (at.main.isEmpty()) return;
  for (auto [window, outer] : {std::pair{&main, at.main}, std::pair{&oscilloscope, at.oscilloscope}}) {
    window->resize(outer.size().shrunkBy(frame));
    window->move(outer.topLeft());
  }
}

}  // namespace

FirstStartPlacement firstStartPlacement(const QWidget& main, const QWidget& oscilloscope, QMargins* frameOut) {
  QScreen* screen = main.screen() ? main.screen() : QGuiApplication::primaryScreen();
  if (!screen) return {};
  // The controls' own minimums count where they exceed the windows' set ones.
  auto minimum = [](const QWidget& w) { return w.minimumSize().expandedTo(w.minimumSizeHint()); };
  const QMargins frame = expectedFrame(main);
  if (frameOut) *frameOut = frame;
  return placeSideBySide(screen->availableGeometry(), main.size(), minimum(main), oscilloscope.size(),
                         minimum(oscilloscope), frame);
}

ApplicationWindows::ApplicationWindows(const StartupOptions& startOptions) : hold_(std::make_unique<MessageHold>()) {
  StartupOptions options = resolvedStartupOptions(startOptions);
  options.rememberPlan = options.rememberPlan && !options.readOnly;
  // What a save cut short by a kill left behind; the runner writes nothing.
  if (!options.readOnly) {
    kinetra::store::removeStaleTemporaries(fileNameBytes(options.workingFile));
    if (!options.plan.isEmpty()) kinetra::store::removeStaleTemporaries(fileNameBytes(options.plan));
  }
  if (!options.plan.isEmpty()) planMessage_ = openPlan(options.plan, options.workingFile);
  if (options.rememberPlan) {
    // A plan on the command line is the working circuit now, and the file in use.
    if (!options.plan.isEmpty() && planMessage_.isEmpty())
      rememberPlan({});
    else
      reopenLastPlan(options);
  }
  firstStart_ = !kinetra::store::fileExists(fileNameBytes(options.workingFile));

  // 1: the main window; it registers the part classes while it is made.
  // Its store is loaded from the working file before any window restores.
  main_ = std::make_unique<TfrmBodyPlan>(options);
  TfrmBodyPlan& main = *main_;
  created("TfrmBodyPlan", main_.get());
  if (const std::string inUse = main.PropSaveFile1().GetFileName(); !options.readOnly && !inUse.empty())
    kinetra::store::removeStaleTemporaries(inUse);

  // 2: the oscilloscope, which owns the clock.
  auto* osc = new TfrmOscilloscope(
      main.circuit(), [&main](bool x, bool y) { main.Dispatcher(x, y); }, &main);
  oscilloscope_ = osc;
  created("TfrmOscilloscope", osc);
  if (TPropSaveMain* saver = main.attachSaver(osc)) {
    const OscilloscopeView view = readOscilloscopeView(main.PropSaveFile1());
    osc->setKeepLastSweep(view.keepLastSweep);
    osc->setProbePalette(view.colourBlindSafe ? kinetra::ProbePalette::ColourBlindSafe
                                              : kinetra::ProbePalette::Classic);
    if (const std::optional<int> slowdown = readScopeSlowdown(main.PropSaveFile1())) osc->setSlowdown(*slowdown);
    saver->OnSaveProperties = [osc, &main](kinetra::store::TPropSaveFile& file, const std::string&) {
      writeOscilloscopeView(file,
                            {osc->keepLastSweep(), osc->probePalette() == kinetra::ProbePalette::ColourBlindSafe});
      writeScopeSlowdown(file, osc->slowdown());
      for (const kinetra::ScopeProbeStyle& style : kinetra::scopeProbeStyles()) {
        const std::string name(style.partName);
        const auto* probe = dynamic_cast<const kinetra::ScopeProbePart*>(main.circuit().directory.existing(name));
        writeScaleZoom(file, name, probe ? probe->zoom() : 1);
      }
    };
  }
  osc->FormCreate();
  if (!options.startClock) osc->liveClock().stop();

  // 3, 4: the IPSP level and the neuron type windows.
  auto* ipsp = new TfrmIPSP(main.circuit(), &main);
  ipsp_ = ipsp;
  created("TfrmIPSP", ipsp);
  // The level is the window's only stored state: no bounds, no controls.
  if (const std::optional<std::string> level = readIpspLevel(main.PropSaveFile1()))
    ipsp->model().SetIPSP.setText(*level);
  {
    WindowSaverKeys ipspKeys;
    ipspKeys.formKey = QStringLiteral("frmIPSP");
    ipspKeys.formSavePos = false;
    auto* saver = new TPropSaveMain(ipsp, &main.PropSaveFile1(), ipspKeys);
    saver->OnSaveProperties = [ipsp](kinetra::store::TPropSaveFile& file, const std::string&) {
      writeIpspLevel(file, ipsp->model().SetIPSP.text());
    };
  }
  // The neuron type window puts a type in force while it is made, so the
  // constants and the probe scales are set before any probe window exists.
  auto* neuronSelect = new TfrmNeuronSelect(
      main.circuit(), &ipsp->model(), [&main](int panel, const QString& text) { main.setStatusText(panel, text); },
      readSelectedNodeIndexAbs(main.PropSaveFile1()), &main);
  neuronSelect_ = neuronSelect;
  created("TfrmNeuronSelect", neuronSelect);
  if (TPropSaveMain* saver = main.attachSaver(neuronSelect))
    saver->OnSaveProperties = [neuronSelect](kinetra::store::TPropSaveFile& file, const std::string&) {
      writeSelectedNodeIndexAbs(file, neuronSelect->getSelectedNodeIndexAbs());
    };

  // Part windows come from the lookup, which also recreates a window that
  // was destroyed.
  main.partWindows().setFactory([osc, &main](const QString& name) -> QWidget* {
    if (familyOf(name.toStdString()) == PartFamily::Scope)
      return createScopeProbeWindow(name, main.circuit(), main, *osc, &main);
    return createPartWindow(name, main.circuit(), main, &main);
  });

  // 5 to 169: probes and parts in their fixed order, the group set window
  // after Axon_2.
  const std::vector<std::string>& order = startupPartOrder();
  for (int i = 0; i < static_cast<int>(order.size()); ++i) {
    if (i == kCloneAfterIndex) {
      auto* groupSet = new TfrmClone(main.circuit(), &main);
      groupSet->setHistory(&main.history());
      groupSet->setRefusal([&main](const QString& name, const QString& what) { return main.refuseLocked(name, what); });
      groupSet_ = groupSet;
      created("TfrmClone", groupSet_);
    }
    const QString name = QString::fromStdString(order[i]);
    created(QString::fromStdString(className(order[i])), main.partWindow(name));
  }

  // The probes' zooms, once the probes and the neuron type's scales exist.
  for (const kinetra::ScopeProbeStyle& style : kinetra::scopeProbeStyles()) {
    const std::string name(style.partName);
    if (const std::optional<int> zoom = readScaleZoom(main.PropSaveFile1(), name))
      if (auto* probe = dynamic_cast<kinetra::ScopeProbePart*>(main.circuit().directory.existing(name)))
        probe->setZoom(*zoom);
  }

  TfrmBodyPlan::Links links;
  links.oscilloscope = oscilloscope_;
  links.ipsp = ipsp_;
  links.neuronSelect = neuronSelect_;
  links.groupSet = groupSet_;
  links.showScopeScale = [osc](int scale, bool visible) { osc->Scope().SetScaleVisible(scale, visible); };
  links.openPhasePlane = [this](const QString& soma) { openPhasePlane(soma); };
  links.openFiCurve = [this] { openFiCurve(); };
  main.setLinks(std::move(links));
  // A fault in every tick opened its box once; how often it came since shows
  // in the message panel.
  QObject::connect(osc, &TfrmOscilloscope::tickErrorRepeated, &main, [&main](const QString& text, quint64 times) {
    main.setStatusText(TfrmBodyPlan::kMessagePanel, QString(text).replace(QLatin1Char('\n'), QLatin1Char(' ')) +
                                                        QStringLiteral(" (%1 times)").arg(times));
  });

  // The close box minimised the oscilloscope: where it is now.
  QObject::connect(osc, &TfrmOscilloscope::minimisedByClose, &main, [&main] {
    const QAction* item = main.menuItem(QStringLiteral("mnuOscilloscope"));
    main.setStatusText(TfrmBodyPlan::kMessagePanel,
                       QStringLiteral("The oscilloscope is minimised: Window \u25B8 Oscilloscope (%1) brings it back.")
                           .arg(item->shortcut().toString(QKeySequence::NativeText)));
  });

  // "Lab report..." from the menu and from the oscilloscope.
  auto openReport = [this] { openLabReport(main_.get(), labReportSources()); };
  QObject::connect(main.menuItem(QStringLiteral("mnuLabReport")), &QAction::triggered, &main, openReport);
  QObject::connect(osc, &TfrmOscilloscope::labReportRequested, &main, openReport);

  // Said over the window it concerns, once start-up is over.
  if (!planMessage_.isEmpty()) showMessage(&main, planMessage_);
  if (!reopenMessage_.isEmpty()) main.setStatusText(TfrmBodyPlan::kMessagePanel, reopenMessage_);
  if (options.show) {
    if (firstStart_) placeForFirstStart(main, *oscilloscope_);
    oscilloscope_->show();
    main.show();
    bringToFront(&main);
    // Start-up ends with the main window's first activation; only then may a
    // box open (a box first would keep the window from being activated, and
    // the plan's icons from the field).
    QTimer::singleShot(0, &main, [this] {
      main_->firstActivation();
      hold_.reset();
    });
  } else {
    hold_.reset();
  }
}

ApplicationWindows::~ApplicationWindows() {
  hold_.reset();
  // Every window stores its state while all of them still exist.
  if (main_) main_->saveStateAtExit();
  // The clock stops with its window; the rest go before the main window that
  // owns the circuit they refer to.
  for (auto it = windows_.rbegin(); it != windows_.rend(); ++it)
    if (*it && it->data() != main_.get()) delete it->data();
  main_.reset();
}

void ApplicationWindows::reopenLastPlan(StartupOptions& options) {
  const QString last = rememberedPlan();
  if (last.isEmpty() || sameFile(last, options.workingFile)) return;
  // Read and checked before the working file is touched, as a plan named on
  // the command line is; the plan's own content wins over the copy in the
  // working file, which is kept as its backup where the two differ.
  kinetra::store::removeStaleTemporaries(fileNameBytes(last));
  const QString problem = openPlan(last, options.workingFile);
  if (problem.isEmpty()) {
    options.planInUse = last;
    return;
  }
  rememberPlan({});
  reopenMessage_ = QStringLiteral("The plan last in use was not reopened (%1); the working file %2 is in use.")
                       .arg(QString(problem).replace(QLatin1Char('\n'), QLatin1Char(' ')),
                            QFileInfo(options.workingFile).fileName());
}

void ApplicationWindows::takeHandedOverPlan(const QString& plan) {
  TfrmBodyPlan& main = *main_;
  if (main.isMinimized())
    main.showNormal();
  else
    main.show();
  bringToFront(&main);
  if (plan.isEmpty()) return;
  handedOver_ << plan;
  openHandedOverPlans();
}

void ApplicationWindows::openHandedOverPlans() {
  if (handedOver_.isEmpty()) return;
  // A box or a dialog the user has open (or start-up) comes first; the plan
  // waits for it rather than pulling the circuit away under it.
  if (hold_ || QApplication::activeModalWidget() || waitingMessages() > 0) {
    QTimer::singleShot(200, main_.get(), [this] { openHandedOverPlans(); });
    return;
  }
  const QString plan = handedOver_.takeFirst();
  // A plan opened restarts the program; any others handed over meanwhile go
  // with it, as the user can open them again.
  if (main_->planCommands().LoadFromOutside(plan) && !main_->isVisible()) {
    handedOver_.clear();
    return;
  }
  if (!handedOver_.isEmpty()) QTimer::singleShot(0, main_.get(), [this] { openHandedOverPlans(); });
}

void ApplicationWindows::openPhasePlane(const QString& name) {
  auto* window = qobject_cast<PhasePlaneWindow*>(phasePlane_.data());
  if (window == nullptr) {
    // Not one of the windows a plan stores: made on first use, gone at exit.
    window = new PhasePlaneWindow(main_->circuit(), main_.get());
    phasePlane_ = window;
    if (auto* osc = qobject_cast<TfrmOscilloscope*>(oscilloscope_.data())) {
      window->setProbePalette(osc->probePalette());
      QObject::connect(osc, &TfrmOscilloscope::probePaletteChanged, window,
                       [window](kinetra::ProbePalette palette) { window->setProbePalette(palette); });
    }
  }
  window->refreshSomaList();
  if (!name.isEmpty()) window->chooseSoma(name);
  // Placed as the setup windows are: cascaded over the field on first
  // opening, wholly on the main window's screen (the window manager would put
  // it where it likes, and a 560-pixel window can hang below a short screen).
  main_->showWindowBeside(window);
}

void ApplicationWindows::openFiCurve() {
  auto* window = qobject_cast<FiCurveWindow*>(fiCurve_.data());
  if (window == nullptr) {
    // Not one of the windows a plan stores: made on first use, gone at exit.
    window = new FiCurveWindow(main_->circuit(), main_.get());
    fiCurve_ = window;
    window->setPlanWriter(
        [main = main_.get()](const QString& path) { return main->planCommands().writeSnapshot(path); });
    if (auto* osc = qobject_cast<TfrmOscilloscope*>(oscilloscope_.data())) {
      window->setProbePalette(osc->probePalette());
      QObject::connect(osc, &TfrmOscilloscope::probePaletteChanged, window,
                       [window](kinetra::ProbePalette palette) { window->setProbePalette(palette); });
    }
  }
  window->refreshLists();
  // Placed as the phase plane is: over the plan field, wholly on the screen.
  main_->showWindowBeside(window);
}

LabReportSources ApplicationWindows::labReportSources() {
  LabReportSources sources;
  sources.circuit = &main_->circuit();
  sources.store = &main_->PropSaveFile1();
  sources.planField = main_->pnlField();
  sources.oscilloscope = qobject_cast<TfrmOscilloscope*>(oscilloscope_.data());
  sources.neuronSelect = qobject_cast<TfrmNeuronSelect*>(neuronSelect_.data());
  sources.partWindow = [main = main_.get()](const QString& name) { return main->partWindow(name); };
  sources.figures = [this] {
    std::vector<ReportFigure> figures;
    const auto* window = qobject_cast<FiCurveWindow*>(fiCurve_.data());
    if (window == nullptr || !window->reportEntry()) return figures;
    const FiCurveWindow::ReportEntry& entry = *window->reportEntry();
    ReportFigure figure;
    figure.heading = QStringLiteral("The f\u2013I curve");
    figure.picture = entry.picture;
    figure.caption = entry.caption;
    figure.table.caption = QStringLiteral("Firing rates by current");
    figure.table.header = entry.header;
    for (const QStringList& row : entry.rows) {
      std::vector<ReportTable::Cell> cells;
      for (const QString& text : row) cells.push_back({text, false});
      figure.table.rows.push_back(std::move(cells));
    }
    figures.push_back(std::move(figure));
    return figures;
  };
  return sources;
}

void ApplicationWindows::created(const QString& className, QWidget* window) {
  classes_ << className;
  windows_.emplace_back(window);
}

QWidget* ApplicationWindows::windowOfClass(const QString& className) const {
  const int i = static_cast<int>(classes_.indexOf(className));
  return i < 0 ? nullptr : windows_[i].data();
}

}  // namespace kinetra::ui
