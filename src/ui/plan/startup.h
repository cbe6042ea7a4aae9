#pragma once
// Start-up: the program's 169 windows, each created once, in a fixed order.
// The main window comes first (every other window refers to it while it is
// made), the oscilloscope before the scope probes (each probe sets up its
// layer and scale on the chart), then the part windows with the group set
// window among them.
#include <QMargins>
#include <QPointer>
#include <QRect>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <memory>
#include <vector>

#include "ui/common/windows.h"
#include "ui/report/lab_report.h"

namespace kinetra::ui {

class MessageHold;
class TfrmBodyPlan;

// A bare window with the right object name and caption, for windows whose
// real class is not built in yet.
QWidget* createPlaceholderWindow(const QString& objectName, const QString& caption, QWidget* parent);

struct StartupOptions {
  // Show the main window and the oscilloscope (the program does; tests may not).
  bool show = true;
  // Start the simulation clock at the end of the oscilloscope's creation.
  bool startClock = true;
  // The working file the windows restore from; empty: the program's default
  // ("default.ini" beside the program, or in the user's data folder). The
  // initializer lets StartupOptions{.show = false} leave it out without a warning.
  QString workingFile = {};
  // Restore only: nothing is written at exit (the headless runner).
  bool readOnly = false;
  // A plan named on the command line: it replaces the working file before the
  // windows read it (the replaced one kept as a backup), its name shows in the
  // plan panel; a plan that cannot be read leaves the working file alone and
  // is reported once the main window is up.
  QString plan = {};
  // The plan in use is kept in the user's settings and reopened at the next
  // start (the program does; tests may, the runner never does). A plan on
  // the command line wins over it; one that has gone since, or is no longer a
  // plan, leaves the working file in use, and the status bar says so.
  bool rememberPlan = false;
  // Set by the start-up: the plan reopened, already copied to the working
  // file; the store saves to it from the start.
  QString planInUse = {};
};

// What a start that names no working file uses: workingFilePath(), written at
// exit. A test program points it at a scratch file and makes such starts
// read-only, so every test starts from a fresh state and nothing is written
// beside the test binary.
void setDefaultWorkingFile(const QString& path, bool readOnly);
// The options with an empty working file replaced by that default.
StartupOptions resolvedStartupOptions(StartupOptions options);

// Where the main window and the oscilloscope go on a first start (no working
// file yet): side by side within the available screen area, the main window
// on the left, neither covering the other. Sizes are client sizes; `frame`
// is what the window manager adds round each window. Both keep their design
// sizes when they fit; otherwise each gives up width in proportion to what it
// has above its minimum. Only a screen narrower than the two minimums side by
// side makes them overlap, and then as little as it must. The rectangles
// returned are the windows' frames (what move() places).
struct FirstStartPlacement {
  QRect main;
  QRect oscilloscope;
};
FirstStartPlacement placeSideBySide(const QRect& available, QSize mainSize, QSize mainMinimum, QSize scopeSize,
                                    QSize scopeMinimum, const QMargins& frame);
// The same for the two windows as they are, on the main window's screen,
// with the frame the window manager gives them (or the usual one before they
// are shown). The frame margins used come back in `frame`.
FirstStartPlacement firstStartPlacement(const QWidget& main, const QWidget& oscilloscope, QMargins* frame = nullptr);

class ApplicationWindows {
 public:
  static constexpr int kWindowCount = 169;

  explicit ApplicationWindows(const StartupOptions& options = {});
  ~ApplicationWindows();
  ApplicationWindows(const ApplicationWindows&) = delete;
  ApplicationWindows& operator=(const ApplicationWindows&) = delete;

  TfrmBodyPlan& mainWindow() const { return *main_; }
  // Why the plan given at start was not opened ("" when it was, or none was given).
  const QString& planMessage() const { return planMessage_; }
  // Why the plan last in use was not reopened ("" when it was, or there was none).
  const QString& reopenMessage() const { return reopenMessage_; }
  // Another start on the working file handed `plan` over ("" for none): the
  // main window comes forward, and the plan opens as Load opens one, after
  // asking when a circuit on the field would give way.
  void takeHandedOverPlan(const QString& plan);
  // True when the start found no working file: the program's very first start
  // (or one after the file was deleted).
  bool firstStart() const { return firstStart_; }
  QWidget* oscilloscope() const { return oscilloscope_; }
  QWidget* ipsp() const { return ipsp_; }
  QWidget* neuronSelect() const { return neuronSelect_; }
  QWidget* groupSet() const { return groupSet_; }
  // The phase plane window, made when first asked for (nullptr before).
  QWidget* phasePlane() const { return phasePlane_; }
  // Shows it on soma `name` ("" keeps the one chosen).
  void openPhasePlane(const QString& name);
  // The f-I curve window, made when first asked for (nullptr before).
  QWidget* fiCurve() const { return fiCurve_; }
  void openFiCurve();

  // What the lab report reads: the circuit, the store, the plan field and the
  // windows.
  LabReportSources labReportSources();

  // Window class names in creation order ("TfrmBodyPlan", "TfrmOscilloscope", ...).
  const QStringList& creationOrder() const { return classes_; }
  // The window created for a class name, or nullptr.
  QWidget* windowOfClass(const QString& className) const;

 private:
  void created(const QString& className, QWidget* window);
  void reopenLastPlan(StartupOptions& options);
  void openHandedOverPlans();

  // Messages wait until start-up is over: the windows are built and, when
  // shown, the main window has put the plan's icons on the field.
  std::unique_ptr<MessageHold> hold_;
  std::unique_ptr<TfrmBodyPlan> main_;
  QPointer<QWidget> oscilloscope_;
  QPointer<QWidget> ipsp_;
  QPointer<QWidget> neuronSelect_;
  QPointer<QWidget> groupSet_;
  QPointer<QWidget> phasePlane_;
  QPointer<QWidget> fiCurve_;
  QStringList classes_;
  QString planMessage_;
  QString reopenMessage_;
  QStringList handedOver_;  // plans waiting until no dialog is open
  bool firstStart_ = false;
  std::vector<QPointer<QWidget>> windows_;
};

}  // namespace kinetra::ui
