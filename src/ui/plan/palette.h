#pragma once
// The roll-out parts palette: a header strip that folds the palette to a
// narrow bar, and below it six group boxes, one per family, each holding that
// family's icons stacked on one spot.
#include <QGroupBox>
#include <QWidget>
#include <array>

#include "sim/part_names.h"

namespace kinetra::ui {

// A palette group box (pnlSteps, ...). Its caption is its title.
class PaletteGroup : public QGroupBox {
  Q_OBJECT
 public:
  PaletteGroup(const QString& objectName, const QString& caption, PartFamily family, QWidget* parent);
  PartFamily family() const { return family_; }

 private:
  PartFamily family_;
};

class RollOutPalette : public QWidget {
  Q_OBJECT
 public:
  static constexpr int kExpandedWidth = 150;
  static constexpr int kCollapsedWidth = 22;
  static constexpr int kGroupWidth = 114;
  static constexpr int kGroupHeight = 80;

  explicit RollOutPalette(QWidget* parent = nullptr);

  bool isExpanded() const { return expanded_; }
  void expand();
  void collapse();
  void toggle();

  // The groups in palette order: Steps, Synapses, Dendrites, Somas, Axons, Scopes.
  const std::array<PaletteGroup*, 6>& groups() const { return groups_; }
  PaletteGroup* group(PartFamily family) const;

 signals:
  void expandedChanged(bool expanded);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  QRect headerRect() const;
  bool expanded_ = true;
  QString caption_;
  QWidget* pnlStatusRollout_ = nullptr;
  std::array<PaletteGroup*, 6> groups_{};
};

}  // namespace kinetra::ui
