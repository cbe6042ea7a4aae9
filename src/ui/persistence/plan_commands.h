#pragma once
// The commands of the "Body Plan" menu: Load, SaveAs, Clear and Delete. The
// program always works on one working file; a plan file is a copy of it.
// Loading checks a plan, copies it over the working file and starts the
// program again on it; saving stores every window as it is on screen and
// writes the whole store under a new name, which the store then keeps for the
// rest of the run.
#include <QString>
#include <QWidget>
#include <functional>

#include "ui/common/debugger.h"
#include "ui/persistence/working_store.h"

namespace kinetra::store {
class TPropSaveFile;
}

namespace kinetra::ui {

class PlanCommands {
 public:
  // What the commands need of the main window.
  struct Host {
    QWidget* window = nullptr;                       // parent of the dialogs; closed by Load
    kinetra::store::TPropSaveFile* store = nullptr;  // every window's saver bound to it is stored by SaveAs
    // Every icon on the field back to its palette group, its rows removed, wires redrawn.
    std::function<void()> returnPartsToPalette;
    // Smallest icon in front in the axon, dendrite, soma, step and synapse groups.
    std::function<void()> restackPalettes;
    std::function<void(int panel, const QString& text)> setStatusText;
    // Runs an edit of the plan as one step of the undo history ("Clear").
    std::function<void(const QString& text, const std::function<void()>& edit)> recordEdit;
    // Empties the undo history: a loaded plan starts a history of its own.
    std::function<void()> clearHistory;
    // The store's file changed: the window names the plan now in use.
    std::function<void()> showPlanInUse;
    // A plan replaced the working file: it is the file in use from now on.
    std::function<void()> workingFileReplaced;
    // Whether the field shows a circuit (parts on it or rows in the table).
    std::function<bool()> holdsCircuit;
  };

  // `workingFile` is the file Load copies over and Clear deletes. The dialogs
  // open in the process's current folder at this moment.
  PlanCommands(Host host, QString workingFile);

  void Load();
  // Load's work once a plan is chosen: `plan` becomes the working file and
  // the program starts again on it (the examples menu comes in here too). A
  // file that is no plan is refused with a message, and nothing changes.
  void LoadFile(const QString& plan);
  // A plan opened from outside (another start of the program was given it):
  // as LoadFile, after asking when a circuit on the field would give way.
  // Returns false when the user said no.
  bool LoadFromOutside(const QString& plan);
  void SaveAs();
  // The circuit as SaveAs would write it — every window as it is on screen
  // now — written to `path` as a plan, while the store stays on its own file:
  // a copy for other programs to read. Returns why it could not be written
  // ("" when it was).
  QString writeSnapshot(const QString& path);
  void Clear();
  void Delete();

  const QString& workingFile() const { return workingFile_; }
  const QString& initialFolder() const { return initialFolder_; }

  // The pause before a plan is written (the program does not respond meanwhile).
  int saveAsPauseMs = 1000;
  // Starts the program's own executable again, detached, without a shell.
  // Returns false when it could not be started. Tests replace it.
  std::function<bool(const QString& executable)> startInstance;
  // Whether to restart at all (under a debugger the user restarts by hand).
  std::function<bool()> underDebugger = debuggerAttached;

  // The status panel that shows the plan's name ("BodyPlan:" is panel 2).
  static constexpr int kPlanPanel = 3;

 private:
  void reportFailure(const QString& text);
  Host host_;
  QString workingFile_;
  QString initialFolder_;
};

// The dialog filters and titles. Plans are listed whatever the case of their
// extension: a desktop's own file dialog may match patterns case-sensitively.
inline constexpr const char* kPlanFilter = "BodyPlan files (*.[pP][lL][nN]);;Any file (*.*)";
inline constexpr const char* kDeleteFilter = "Plan (*.[pP][lL][nN])";
inline constexpr const char* kSaveAsTitle = "S A V E   A  S   B O D Y   P L A N";
inline constexpr const char* kDeleteTitle = "D E L E T E   B O D Y   P L A N  ";
// Shown instead of restarting when the program cannot start itself again.
inline constexpr const char* kRestartMessage = "The plan is loaded. Start the program again to use it.";

}  // namespace kinetra::ui
