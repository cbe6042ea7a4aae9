#pragma once
// The window of a scope probe (Scope_Blue, Scope_Red, Scope_Green,
// Scope_Black): the control strip with "On", "Disconnect" and "Dock", and the
// probe's own controls that shift, zoom or reset its Y scale on the oscilloscope.
// The window is a view of the probe model in the circuit's directory; the probe
// draws on the oscilloscope's chart, never through this window.
#include <QCheckBox>
#include <QPushButton>
#include <QString>
#include <QWidget>

#include "sim/circuit.h"
#include "sim/scope_probe.h"
#include "ui/parts/part_window_host.h"

class QComboBox;
class QToolButton;

namespace kinetra::ui {

class TfrmOscilloscope;

class ScopeProbeWindow : public QWidget {
  Q_OBJECT
 public:
  ScopeProbeWindow(const QString& name, kinetra::Circuit& circuit, PartWindowHost& host, QWidget* parent = nullptr);

  const QString& partName() const { return name_; }
  kinetra::ScopeProbePart& part() const { return part_; }
  QCheckBox* cbOn() const { return cbOn_; }

  void cbOnClick();
  void btnDisconnectClick();
  void btnDockClick();
  // The up arrow moves the trace up by 1 mV, the down arrow down.
  void UpDown1Click(bool up);
  void btnResetClick();
  // The zoom list's choice (1, 2, 5, 10, 20).
  void setZoom(int zoom);
  QComboBox* cbZoom() const { return cbZoom_; }
  // The icon takes the probe's colour of `palette` where it wears it: its
  // fill while on, its text while off.
  void setProbePalette(kinetra::ProbePalette palette);

 private:
  QColor colour() const;
  void showZoom();
  void showEvent(QShowEvent* event) override;

  QString name_;
  kinetra::ScopeProbePart& part_;
  PartWindowHost& host_;
  QCheckBox* cbOn_ = nullptr;
  QComboBox* cbZoom_ = nullptr;
  kinetra::ProbePalette palette_ = kinetra::ProbePalette::Classic;
};

// Creates a probe's window (hidden). The oscilloscope window must exist first:
// the probe sets up its layer and Y scale on its chart while it is created,
// and its icon follows the oscilloscope's probe colours.
ScopeProbeWindow* createScopeProbeWindow(const QString& name, kinetra::Circuit& circuit, PartWindowHost& host,
                                         TfrmOscilloscope& oscilloscope, QWidget* parent = nullptr);

}  // namespace kinetra::ui
