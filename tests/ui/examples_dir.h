#pragma once
// The shipped example plans and help pages and the tests' own data files, for
// the test programs told where they lie (KINETRA_EXAMPLES_DIR, KINETRA_HELP_DIR,
// KINETRA_TEST_DATA_DIR).
#include <QString>

namespace kinetra::ui::test {

inline QString example(const char* name) {
  return QStringLiteral(KINETRA_EXAMPLES_DIR "/") + QLatin1String(name);
}

#ifdef KINETRA_TEST_DATA_DIR
// A plan or settings file kept for the persistence tests.
inline QString fixturePath(const char* name) {
  return QStringLiteral(KINETRA_TEST_DATA_DIR "/") + QLatin1String(name);
}
#endif

#ifdef KINETRA_HELP_DIR
inline QString sourceHelpDir() {
  return QStringLiteral(KINETRA_HELP_DIR);
}
#endif

}  // namespace kinetra::ui::test
