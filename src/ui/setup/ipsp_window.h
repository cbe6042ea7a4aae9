#pragma once
// The IPSP window: the level of inhibition, entered relative to rest, shown
// as the absolute potential that inhibitory connections deliver.
#include <QWidget>
#include <memory>

#include "sim/ipsp_level.h"

class QPushButton;
class QTimer;

namespace kinetra::ui {

class NumEditWidget;
class NumSpinWidget;

class TfrmIPSP : public QWidget {
  Q_OBJECT
 public:
  explicit TfrmIPSP(kinetra::Circuit& circuit, QWidget* parent = nullptr);
  ~TfrmIPSP() override;

  // The model the neuron type window tells about changes of rest.
  kinetra::IpspLevel& model() { return *model_; }
  NumSpinWidget* SetIPSP() const { return setIpsp_; }
  NumEditWidget* neIPSP() const { return neIpsp_; }
  QPushButton* btnEPSPIPSPHelp() const { return btnHelp_; }

  // Brings the fields up to date with the model.
  void refresh();

 protected:
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;

 private:
  std::unique_ptr<kinetra::IpspLevel> model_;
  NumSpinWidget* setIpsp_;
  NumEditWidget* neIpsp_;
  QPushButton* btnHelp_;
  // The absolute level also moves when the neuron type changes rest; the
  // read-out follows at display rate while the window is visible.
  QTimer* refreshTimer_;
};

}  // namespace kinetra::ui
