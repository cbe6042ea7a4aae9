#pragma once
// The plan last in use, kept in the user's settings (never in a plan, which
// travels to other people and other machines), so the next start reopens it
// as a desktop program reopens its last document. Only the program reads and
// writes it; the headless runner never does.
#include <QString>

namespace kinetra::ui {

// The plan's full path, or "" when the working file itself was in use.
QString rememberedPlan();
// Remembers `plan`; "" (or the working file) forgets it.
void rememberPlan(const QString& plan);

}  // namespace kinetra::ui
