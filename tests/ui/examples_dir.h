#pragma once
// The shipped example plans, for the test programs told where they lie
// (KINETRA_EXAMPLES_DIR).
#include <QString>

namespace kinetra::ui::test {

inline QString example(const char* name) {
  return QStringLiteral(KINETRA_EXAMPLES_DIR "/") + QLatin1String(name);
}

}  // namespace kinetra::ui::test
