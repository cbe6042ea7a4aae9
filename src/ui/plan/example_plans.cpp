/*
 * Builds the example list once, with one ExamplePlan per EXAMPLE_PLAN entry of example_plans.def
 * in file order, and gives an example's .pln path in a folder.
 */
#include "ui/plan/example_plans.h"

#include <QDir>

namespace kinetra::ui {

const std::vector<ExamplePlan>& examplePlans() {
  static const std::vector<ExamplePlan> plans{
#define EXAMPLE_PLAN(stem, caption, hint, neuronType) {#stem, caption, hint, neuronType},
#include "ui/plan/example_plans.def"
#undef EXAMPLE_PLAN
  };
  return plans;
}

QString examplePlanFile(const QString& folder, const ExamplePlan& example) {
  if (folder.isEmpty()) return {};
  return QDir(folder).absoluteFilePath(QString::fromLatin1(example.stem) + QStringLiteral(".pln"));
}

}  // namespace kinetra::ui
