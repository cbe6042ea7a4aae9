#include "ui/persistence/last_plan.h"

#include <QSettings>

#include "ui/common/file_names.h"

namespace kinetra::ui {

namespace {

// ~/.config/Kinetra/Kinetra.conf (XDG_CONFIG_HOME when set).
QSettings userSettings() {
  return QSettings(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("Kinetra"), QStringLiteral("Kinetra"));
}

const QString kLastPlanKey = QStringLiteral("LastPlan/Path");

}  // namespace

QString rememberedPlan() {
  // Kept as the name's bytes, so a name that is not UTF-8 comes back as it was.
  return decodeFileName(userSettings().value(kLastPlanKey).toByteArray());
}

void rememberPlan(const QString& plan) {
  QSettings settings = userSettings();
  if (plan.isEmpty())
    settings.remove(kLastPlanKey);
  else
    settings.setValue(kLastPlanKey, encodeFileName(plan));
  settings.sync();
}

}  // namespace kinetra::ui
