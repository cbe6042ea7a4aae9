#pragma once
// The group set window: one panel per family of parts found in the last rubber
// band on the plan field. A panel's Set applies its "On" state, optionally a
// disconnect and a dock, and the values of its embedded frame to every
// selected part of that family, through the part windows' own handlers, so each
// part reacts exactly as it does to the user's hand.
#include <QCheckBox>
#include <QFrame>
#include <QPushButton>
#include <QStringList>
#include <QWidget>
#include <array>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "sim/part_names.h"
#include "ui/common/edit_history.h"
#include "ui/setup/stretch_handle.h"

namespace kinetra {
class Circuit;
class Part;
}  // namespace kinetra

namespace kinetra::ui {

class PartFrameWidget;

class TfrmClone : public QWidget {
  Q_OBJECT
 public:
  // The five families with a panel, left to right.
  static constexpr std::array<kinetra::PartFamily, 5> kFamilies = {
      kinetra::PartFamily::Step, kinetra::PartFamily::Synapse, kinetra::PartFamily::Dendrite, kinetra::PartFamily::Soma,
      kinetra::PartFamily::Axon};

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
  void setHistory(EditHistory* history) { history_ = history; }
  // Asked for each part before a Set reaches it: true refuses the part (one
  // an assignment locks), and the refusal says why itself.
  using Refusal = std::function<bool(const QString& name, const QString& what)>;
  void setRefusal(Refusal refusal) { refuse_ = std::move(refusal); }

  // The plan field hands over each control inside a completed rubber band
  // (and attaches the handle to the icons among them itself).
  void Attach(QWidget* item);
  void Detach();
  // Hides the five panels and empties their lists: a new selection starts.
  void hidePanels();

  TStretchHandle* SH() const { return SH_; }

  // Per family (nullptr / empty for a family without a panel).
  QFrame* panel(kinetra::PartFamily family) const;
  QStringList list(kinetra::PartFamily family) const;
  QCheckBox* cbOn(kinetra::PartFamily family) const;
  QPushButton* btnDisconnect(kinetra::PartFamily family) const;
  QPushButton* btnDock(kinetra::PartFamily family) const;
  QPushButton* btnSet(kinetra::PartFamily family) const;
  PartFrameWidget* frame(kinetra::PartFamily family) const;

  QStringList slSteps() const { return list(kinetra::PartFamily::Step); }
  QStringList slSynapses() const { return list(kinetra::PartFamily::Synapse); }
  QStringList slDendrites() const { return list(kinetra::PartFamily::Dendrite); }
  QStringList slSomas() const { return list(kinetra::PartFamily::Soma); }

  void btnDisconnectClick(QPushButton* sender);
  void btnDockClick(QPushButton* sender);

 private:
  struct Panel;
  Panel* panelOf(kinetra::PartFamily family) const;
  void buildPanel(Panel& p, kinetra::Circuit& circuit);
  void setFamily(kinetra::PartFamily family);
  void setOne(const Panel& p, const QString& name);

  void handleDragStarted();
  void handleDragFinished(TStretchHandle::Corner corner);

  std::vector<std::unique_ptr<Panel>> panels_;
  TStretchHandle* SH_;
  WindowFinder findWindow_;
  EditHistory* history_ = nullptr;
  Refusal refuse_;
  // A move or resize through the handle, from press to release.
  std::unique_ptr<EditHistory::OpenEdit> handleEdit_;
};

}  // namespace kinetra::ui
