#pragma once
// The example plans that come with the program, in the order the "Examples"
// menu lists them: the file's stem in the examples folder, the menu caption
// and the one line shown as the item's hint. They are listed once, in
// example_plans.def, which the build reads to install the same files; the
// example maker builds one plan for each entry, and the tests check the
// folder holds exactly these.
#include <QString>
#include <vector>

namespace kinetra::ui {

struct ExamplePlan {
  const char* stem;     // "charging_and_decay" -> charging_and_decay.pln
  const char* caption;  // menu text
  const char* hint;     // one line on what the plan shows
  bool neuronType;      // one of the seven neuron types (listed apart)
};

const std::vector<ExamplePlan>& examplePlans();

// The example's file in `folder` ("" when the folder is "").
QString examplePlanFile(const QString& folder, const ExamplePlan& example);

}  // namespace kinetra::ui
