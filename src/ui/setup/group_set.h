#pragma once
// The group set window: one panel per kind of part found in the last rubber
// band on the plan field. A panel's Set applies its "On" state, optionally a
// disconnect and a dock, and the values of its embedded frame to every
// selected part of that kind, through the part windows' own handlers, so each
// part reacts exactly as it does to the user's hand.
#include <QCheckBox>
#include <QFrame>
#include <QPushButton>
#include <QStringList>
#include <QWidget>
#include <array>
#include <functional>
#include <memory>
#include <vector>

#include "sim/part_names.h"
#include "ui/plan/field_selection.h"
#include "ui/plan/plan_history.h"

namespace kinetra {
class Circuit;
class Part;
}  // namespace kinetra

namespace kinetra::ui {

class PartFrameWidget;

class TfrmClone : public QWidget {
  Q_OBJECT
 public:
  // The five kinds with a panel, left to right.
  static constexpr std::array<kinetra::PartFamily, 5> kKinds = {kinetra::PartFamily::Step, kinetra::PartFamily::Synapse,
                                                                kinetra::PartFamily::Dendrite,
                                                                kinetra::PartFamily::Soma, kinetra::PartFamily::Axon};

  // The embedded frames are views of template parts of their own, bound to
  // the circuit's shared constants; the template parts are never in the
  // directory or the table, so nothing the user does in a panel reaches a
  // part until Set.
  explicit TfrmClone(kinetra::Circuit& circuit, QWidget* parent = nullptr);
  ~TfrmClone() override;

  // Where a part window "frm" + name is found; by default among the
  // application's windows by object name.
  using WindowFinder = std::function<QWidget*(const QString& objectName)>;
  void setWindowFinder(WindowFinder finder) { findWindow_ = std::move(finder); }
  // Where a Set and a move or resize through the handle become steps of the
  // plan's undo history (none: they are not recorded).
  void setHistory(PlanHistory* history) { history_ = history; }

  // The plan field hands over each control inside a completed rubber band.
  void Attach(QWidget* item);
  void Detach();
  // Hides the five panels and empties their lists: a new selection starts.
  void hidePanels();

  TStretchHandle* SH() const { return SH_; }

  // Per kind (nullptr / empty for a family without a panel).
  QFrame* panel(kinetra::PartFamily kind) const;
  QStringList list(kinetra::PartFamily kind) const;
  QCheckBox* cbOn(kinetra::PartFamily kind) const;
  QPushButton* btnDisconnect(kinetra::PartFamily kind) const;
  QPushButton* btnDock(kinetra::PartFamily kind) const;
  QPushButton* btnSet(kinetra::PartFamily kind) const;
  PartFrameWidget* frame(kinetra::PartFamily kind) const;

  QStringList slSteps() const { return list(kinetra::PartFamily::Step); }
  QStringList slSynapses() const { return list(kinetra::PartFamily::Synapse); }
  QStringList slDendrites() const { return list(kinetra::PartFamily::Dendrite); }
  QStringList slSomas() const { return list(kinetra::PartFamily::Soma); }
  QStringList slAxons() const { return list(kinetra::PartFamily::Axon); }

  void btnDisconnectClick(QPushButton* sender);
  void btnDockClick(QPushButton* sender);
  void btnSetStepsClick() { setKind(kinetra::PartFamily::Step); }
  void btnSetSynapseClick() { setKind(kinetra::PartFamily::Synapse); }
  void btnSetDendritesClick() { setKind(kinetra::PartFamily::Dendrite); }
  void btnSetSomaClick() { setKind(kinetra::PartFamily::Soma); }
  void btnSetAxonsClick() { setKind(kinetra::PartFamily::Axon); }

 private:
  struct Panel;
  Panel* panelOf(kinetra::PartFamily kind) const;
  void buildPanel(Panel& p, kinetra::Circuit& circuit);
  void setKind(kinetra::PartFamily kind);
  void setOne(const Panel& p, const QString& name);

  void handleDragStarted();
  void handleDragFinished(TStretchHandle::Corner corner);

  std::vector<std::unique_ptr<Panel>> panels_;
  TStretchHandle* SH_;
  WindowFinder findWindow_;
  PlanHistory* history_ = nullptr;
  // A move or resize through the handle, from press to release.
  std::unique_ptr<PlanHistory::Edit> handleEdit_;
};

}  // namespace kinetra::ui
