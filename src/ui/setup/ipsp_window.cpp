#include "ui/setup/ipsp_window.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include "ui/parts/controls_widgets.h"
#include "ui/setup/help.h"

namespace kinetra::ui {

TfrmIPSP::TfrmIPSP(kinetra::Circuit& circuit, QWidget* parent)
    // A tool window of the main window: it stays above it when that is clicked.
    : QWidget(parent, Qt::Tool | Qt::WindowStaysOnTopHint), model_(std::make_unique<kinetra::IpspLevel>(circuit)) {
  setObjectName(QStringLiteral("frmIPSP"));
  setWindowTitle(QStringLiteral("Set IPSP"));

  auto* group = new QGroupBox(QStringLiteral("IPSP"), this);
  group->setObjectName(QStringLiteral("gbIPSP"));
  auto* row = new QHBoxLayout(group);
  row->addWidget(new QLabel(QStringLiteral("Set IPSP "), group));
  setIpsp_ = new NumSpinWidget(model_->SetIPSP, group);
  setIpsp_->setObjectName(QStringLiteral("SetIPSP"));
  setIpsp_->setFieldHint(QStringLiteral("IPSP|Inhibitory Post Synaptic Potential (IPSP)"));
  row->addWidget(setIpsp_);
  row->addWidget(new QLabel(QStringLiteral("="), group));
  neIpsp_ = new NumEditWidget(model_->neIPSP, group);
  neIpsp_->setObjectName(QStringLiteral("neIPSP"));
  row->addWidget(neIpsp_);
  row->addWidget(new QLabel(QStringLiteral("mV"), group));
  btnHelp_ = new QPushButton(QStringLiteral("EPSP IPSP Help"), group);
  btnHelp_->setObjectName(QStringLiteral("btnEPSPIPSPHelp"));
  row->addWidget(btnHelp_);

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(group);

  // The spin's model recomputes the level itself; the read-out shows it at once.
  connect(setIpsp_, &NumSpinWidget::edited, this, &TfrmIPSP::refresh);
  connect(btnHelp_, &QPushButton::clicked, this,
          [this] { openHelpPage(this, HelpTopic::CellsIons, QStringLiteral("ipsp")); });

  refreshTimer_ = new QTimer(this);
  refreshTimer_->setInterval(33);
  connect(refreshTimer_, &QTimer::timeout, this, &TfrmIPSP::refresh);
  refresh();
}

TfrmIPSP::~TfrmIPSP() {
  // The spin field reads its model until it goes (the focus it loses as the
  // window goes makes it check its text), so the fields go before the model.
  qDeleteAll(findChildren<QWidget*>(Qt::FindDirectChildrenOnly));
}

void TfrmIPSP::refresh() {
  setIpsp_->refresh();
  neIpsp_->refresh();
}

void TfrmIPSP::showEvent(QShowEvent* event) {
  refresh();
  refreshTimer_->start();
  QWidget::showEvent(event);
}

void TfrmIPSP::hideEvent(QHideEvent* event) {
  refreshTimer_->stop();
  QWidget::hideEvent(event);
}

}  // namespace kinetra::ui
