#pragma once
// Every GUI test file registers its Qt Test class here; tests/ui/ui_main.cpp
// runs them all in one QApplication on the offscreen platform.
//
//   class TestThing : public QObject { Q_OBJECT private slots: void works(); };
//   KINETRA_UI_TEST(TestThing)
//   #include "test_thing.moc"
//
// Run one class with `ui_tests TestThing` and one function with
// `ui_tests TestThing works`; further arguments go to QTest unchanged.
#include <QObject>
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

}  // namespace kinetra::ui::test

#define KINETRA_UI_TEST(Class)                                          \
  [[maybe_unused]] static const int kinetraUiTestRegistration_##Class = \
      ::kinetra::ui::test::registerTest(#Class, [] { return std::unique_ptr<QObject>(new Class); });
