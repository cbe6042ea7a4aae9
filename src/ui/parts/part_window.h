#pragma once
// The window of a step, synapse, dendrite, soma or axon: a control strip with
// "On", "Disconnect" and "Dock" above the part's frame. The window is a view of
// the part model that lives in the circuit's directory; it never takes part in
// a tick. Closing it only hides it, so the model and its state live on.
#include <QCheckBox>
#include <QFrame>
#include <QPushButton>
#include <QString>
#include <QTimer>
#include <QWidget>
#include <initializer_list>
#include <vector>

#include "sim/circuit.h"
#include "sim/part.h"
#include "sim/part_names.h"
#include "ui/parts/part_window_host.h"

class QGroupBox;
class QLabel;
class QVBoxLayout;

namespace kinetra {
class NumSpin;
class CableCompartment;
class NumEdit;
class NumLab;
class SliderModel;
}  // namespace kinetra

namespace kinetra::ui {

class ControlView;
class PartWindow;
class NumSpinWidget;
class NumEditWidget;
class NumLabWidget;
class WeightSliderWidget;

// Base of the five frames: knows its control views, so the window can bring
// them all up to date in one call.
class PartFrameWidget : public QFrame {
  Q_OBJECT
 public:
  // Named and coloured as the family's row says (common/part_families.h).
  PartFrameWidget(kinetra::PartFamily family, QWidget* parent);

  void refreshViews();
  // The On check box changed: hand the state to the model.
  virtual void setPartOn(bool on) = 0;
  virtual bool partOn() const = 0;
  // Called once the window holds the frame (the synapse needs the window's
  // On state and its host for the EPSP/IPSP actions).
  virtual void attachWindow(PartWindow& window) { (void)window; }
  void setFrameColour(const QColor& colour);
  QColor frameColour() const;

 signals:
  // The user changed a value; other views may now show stale numbers.
  void edited();

 protected:
  // Builders that create the view, name it after its component, and register it.
  NumSpinWidget* spin(kinetra::NumSpin& model, const char* name, QWidget* parent);
  NumEditWidget* display(kinetra::NumEdit& model, const char* name, QWidget* parent);
  NumLabWidget* readOut(const kinetra::NumLab& model, const char* name, QWidget* parent);
  WeightSliderWidget* slider(kinetra::SliderModel& model, const char* name, QWidget* parent);
  QLabel* label(const QString& text, QWidget* parent);
  QGroupBox* group(const QString& name, const QString& title);
  // The "Dimensions" group every compartment shows; `capacitanceName` is the
  // capacitance display's component name (neCM, or neCm on the dendrite).
  QGroupBox* dimensionsGroup(kinetra::CableCompartment& cable, const char* capacitanceName);
  // The column of read-outs inside a group such as "In/Out"; `top` is its top
  // margin (less under a heading label of its own).
  QVBoxLayout* groupColumn(QGroupBox* group, int top = 4);
  // Lays the frame out as one column of `parts`, top down, spare room below.
  void stackParts(std::initializer_list<QWidget*> parts);
  void addView(ControlView* view);
  // Views of state that is not a control model (radio buttons, frame colour).
  virtual void refreshExtra() {}

 private:
  std::vector<ControlView*> views_;
};

class PartWindow : public QWidget {
  Q_OBJECT
 public:
  // The frame is created by the caller (createPartWindow) for the part's family.
  PartWindow(const QString& partName, kinetra::PartFamily family, kinetra::Part& part, kinetra::Circuit& circuit,
             PartWindowHost& host, QWidget* parent = nullptr);

  const QString& partName() const { return partName_; }
  kinetra::PartFamily family() const { return family_; }
  kinetra::Part& part() { return part_; }
  PartFrameWidget* frame() const { return frame_; }
  void setFrame(PartFrameWidget* frame);

  QWidget* pnlControl() const { return pnlControl_; }
  QCheckBox* cbOn() const { return cbOn_; }
  QPushButton* btnDisconnect() const { return btnDisconnect_; }
  QPushButton* btnDock() const { return btnDock_; }

  // Brings every read-out up to date now (also done at display rate while shown).
  void refreshControls();
  bool displayTimerActive() const { return displayTimer_.isActive(); }

  // The On action: model state, icon colours, and for a step switched off,
  // hiding the window. Runs when the check box changes, by the user or by a
  // restore from the plan file.
  void cbOnClick();
  void btnDisconnectClick();
  void btnDockClick();
  // The part's settings were put back by undo or redo: the window shows
  // them (the "On" box too) without running any of its actions, except that
  // a step put back off is hidden, as switching it off does.
  void settingsRestored();

  PartWindowHost& host() { return host_; }
  kinetra::Circuit& circuit() { return circuit_; }

 protected:
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;

 private:
  void applySizeLimits();
  // The window's own font colour follows the "On" state (somas).
  void showOnState(bool on);
  QString partName_;
  kinetra::PartFamily family_;
  kinetra::Part& part_;
  kinetra::Circuit& circuit_;
  PartWindowHost& host_;
  QFrame* pnlControl_;
  QCheckBox* cbOn_;
  QPushButton* btnDisconnect_;
  QPushButton* btnDock_;
  PartFrameWidget* frame_ = nullptr;
  // Read-outs follow the models at display rate, and only while the window
  // is visible: a hidden window costs nothing per tick.
  QTimer displayTimer_;
};

// Builds the window of a step, synapse, dendrite, soma or axon, hidden, with
// its model taken from (or created in) the circuit's directory. Returns
// nullptr for a name of another family (the scope probes have their own window);
// a name the directory does not know raises kinetra::ClassNotFound.
PartWindow* createPartWindow(const QString& partName, kinetra::Circuit& circuit, PartWindowHost& host,
                             QWidget* parent = nullptr);

}  // namespace kinetra::ui
