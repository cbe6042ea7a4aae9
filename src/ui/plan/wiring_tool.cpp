#include "ui/plan/wiring_tool.h"

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "sim/connection_rules.h"
#include "ui/common/dialogs.h"
#include "ui/plan/grid_view.h"
#include "ui/plan/main_window.h"
#include "ui/plan/part_icon.h"
#include "ui/plan/plan_history.h"

namespace kinetra::ui {

namespace {

// What a press on an icon did to the table, as a step names it: the wire it
// made, or the wires it removed (the input of a scope, rows without ports).
QString wiringText(const kinetra::ConnectionTable::Snapshot& before, const kinetra::ConnectionTable::Snapshot& after) {
  using Col = kinetra::ConnectionTable::Column;
  auto pairs = [](const kinetra::ConnectionTable::Snapshot& t) {
    std::vector<std::pair<std::string, std::string>> out;
    for (const auto& row : t.rows)
      if (!row[Col::ColSource].empty() && !row[Col::ColSink].empty())
        out.emplace_back(row[Col::ColSource], row[Col::ColSink]);
    return out;
  };
  const auto was = pairs(before);
  const auto now = pairs(after);
  auto missingFrom = [](const auto& list, const auto& from) {
    std::vector<std::pair<std::string, std::string>> out;
    for (const auto& p : list)
      if (std::find(from.begin(), from.end(), p) == from.end()) out.push_back(p);
    return out;
  };
  const auto added = missingFrom(now, was);
  if (!added.empty()) return QStringLiteral("Wire ") + connectionText(added.front().first, added.front().second);
  const auto removed = missingFrom(was, now);
  if (removed.size() == 1)
    return QStringLiteral("Remove wire ") + connectionText(removed.front().first, removed.front().second);
  if (!removed.empty()) return QStringLiteral("Remove %1 wires").arg(removed.size());
  return QStringLiteral("Wire");
}

}  // namespace

WiringTool::WiringTool(TfrmBodyPlan& window) : window_(window) {}

bool WiringTool::ConnectByClick(PartIcon& icon, int X, int Y) {
  // Only a press that completes a wire, or clears a scope's input, changes
  // the table; the refusal's message box comes after the step is taken.
  PlanHistory::Edit edit(window_.history());
  ConnectionGridView* grid = window_.Grid();
  const int current = grid->currentTableRow();
  const kinetra::ConnectionTable::Snapshot table = window_.circuit().Grid.snapshot();
  const kinetra::ConnectResult r =
      window_.rules().ConnectByClick(icon.name().toStdString(), icon.width(), icon.height(), X, Y, current);
  // Put back before the step is taken, so a refused wire leaves no step.
  if (window_.refuseLockedWiring(table, QStringLiteral("Wiring"))) return false;
  if (const kinetra::ConnectionTable::Snapshot* before = edit.tableBefore())
    edit.finish(wiringText(*before, window_.circuit().Grid.snapshot()));
  // The grid owns its current row; only the steps that move it change it.
  if (r.currentRow != current) grid->setCurrentTableRow(r.currentRow);
  const QString text = QString::fromStdString(r.text);
  if (r.where == kinetra::MessageTarget::StatusBar)
    window_.setStatusText(TfrmBodyPlan::kMessagePanel, text);
  else if (r.where == kinetra::MessageTarget::MessageBox)
    showMessage(&window_, text);
  return r.result;
}

void WiringTool::showStripCursor(PartIcon& icon, int x) const {
  if (x > icon.width() - kinetra::ConnectionRules::kStripWidth || x < kinetra::ConnectionRules::kStripWidth)
    icon.setCursor(Qt::UpArrowCursor);
  else
    icon.unsetCursor();
}

}  // namespace kinetra::ui
