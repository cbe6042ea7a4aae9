#pragma once
// Whether a debugger watches the program: the main window says so in its
// caption, and SaveAs then leaves the restart to the user.

namespace kinetra::ui {

// True when a debugger is attached to this process.
bool debuggerAttached();

}  // namespace kinetra::ui
