#pragma once
// The sky-blue plan field. It paints its caption and the wires between icons
// itself, on every paint, so wires never go missing after another window has
// covered the field; DrawWires only asks for a repaint.
#include <QColor>
#include <QLine>
#include <QWidget>
#include <functional>
#include <optional>
#include <vector>

#include "sim/connection_table.h"

namespace kinetra::ui {

struct Wire {
  QLine line;
  bool inhibitory = false;  // drawn red
};

// The wires of a table: for every row 1..119 naming both ends (rows below a
// gap included), a line from the middle of the source icon's right edge to
// the middle of the sink icon's left edge. Coordinates are each icon's own,
// relative to its parent. A row naming something that is not an icon is
// skipped.
std::vector<Wire> computeWires(const ConnectionTable& table, const std::function<QWidget*(const QString&)>& findIcon);

class PlanField : public QWidget {
  Q_OBJECT
 public:
  static const QColor kSkyBlue;

  explicit PlanField(QWidget* parent = nullptr);

  QString caption() const { return caption_; }
  void setCaption(const QString& caption);
  void setColor(const QColor& color);
  QColor color() const { return color_; }

  // Where the wires come from; called on every paint.
  void setWireSource(std::function<std::vector<Wire>()> source) { wireSource_ = std::move(source); }
  // The wires as last painted (what a user saw).
  const std::vector<Wire>& paintedWires() const { return painted_; }
  int paintCount() const { return paintCount_; }
  // The selection rectangle being drawn with the right button, painted over
  // the wires (solid pen, sky-blue fill); nullopt: none.
  void setSelectionRect(std::optional<QRect> rect);
  std::optional<QRect> selectionRect() const { return selection_; }

  // A few lines on how to start, shown while no part stands on the field;
  // the first part placed takes it away, and it comes back when the field is
  // empty again.
  void setEmptyHint(const QString& text);
  QString emptyHint() const { return emptyHint_; }
  bool emptyHintShown() const;
  // Whether any part's icon stands on the field.
  bool holdsParts() const;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void childEvent(QChildEvent* event) override;

 private:
  QString caption_;
  QColor color_;
  std::function<std::vector<Wire>()> wireSource_;
  std::vector<Wire> painted_;
  int paintCount_ = 0;
  std::optional<QRect> selection_;
  QString emptyHint_;
};

}  // namespace kinetra::ui
