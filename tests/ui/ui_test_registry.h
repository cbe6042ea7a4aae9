#pragma once
// Every GUI test file registers its Qt Test class here; the test program's
// main (tests/ui/ui_main.cpp, and the end-to-end and runner mains) makes its
// application and hands the command line to runRegisteredTests.
//
//   class TestThing : public QObject { Q_OBJECT private slots: void works(); };
//   KINETRA_UI_TEST(TestThing)
//   #include "test_thing.moc"
//
// `ui_tests` runs every class, `ui_tests TestThing` one class and
// `ui_tests TestThing works` one function; further arguments go to QTest
// unchanged. `ui_tests --classes` prints the class names, one a line: CTest
// makes its entries from that list, one per class (tests/CMakeLists.txt).
#include <QObject>
#include <QString>
#include <QStringList>
#include <QTest>
#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace kinetra::ui::test {

struct RegisteredTest {
  std::string name;
  std::function<std::unique_ptr<QObject>()> create;
};

inline std::vector<RegisteredTest>& registeredTests() {
  static std::vector<RegisteredTest> tests;
  return tests;
}

inline int registerTest(const char* name, std::function<std::unique_ptr<QObject>()> create) {
  registeredTests().push_back({name, std::move(create)});
  return static_cast<int>(registeredTests().size());
}

// True when the command line asks for the class list, which it has then
// printed. Needs no application, so call it before making one.
inline bool listRegisteredTests(int argc, char** argv) {
  if (argc < 2 || std::strcmp(argv[1], "--classes") != 0) return false;
  for (const RegisteredTest& test : registeredTests()) std::printf("%s\n", test.name.c_str());
  return true;
}

// Runs the class the first argument names, or every class when the first
// argument is an option or missing: 0 when all passed, 1 when any failed, 2
// when no class has that name.
inline int runRegisteredTests(int argc, char** argv) {
  QString only;
  QStringList qtestArgs{QString::fromLocal8Bit(argv[0])};
  for (int i = 1; i < argc; ++i) {
    const QString arg = QString::fromLocal8Bit(argv[i]);
    if (i == 1 && !arg.startsWith('-'))
      only = arg;
    else
      qtestArgs << arg;
  }

  int failures = 0;
  int ran = 0;
  for (const RegisteredTest& test : registeredTests()) {
    if (!only.isEmpty() && only != QString::fromStdString(test.name)) continue;
    auto object = test.create();
    failures += QTest::qExec(object.get(), qtestArgs);
    ++ran;
  }
  if (!only.isEmpty() && ran == 0) {
    std::fprintf(stderr, "no registered test class named %s\n", qPrintable(only));
    return 2;
  }
  return failures == 0 ? 0 : 1;
}

}  // namespace kinetra::ui::test

#define KINETRA_UI_TEST(Class)                                          \
  [[maybe_unused]] static const int kinetraUiTestRegistration_##Class = \
      ::kinetra::ui::test::registerTest(#Class, [] { return std::unique_ptr<QObject>(new Class); });
