#pragma once
// A part's icon: a rounded gradient shape with the part's name in bold. It
// lives either in its family's palette group or on the plan field; the main
// window's tools decide what presses, moves and drops mean, the icon only reports them.
#include <QColor>
#include <QPoint>
#include <QSize>
#include <QWidget>
#include <optional>

#include "sim/part_names.h"
#include "ui/common/part_families.h"

namespace kinetra::ui {

class PartIcon;

// Whoever handles the mouse on icons (the main window's IconMouse).
class IconMouseHandler {
 public:
  virtual ~IconMouseHandler() = default;
  virtual void iconPressed(PartIcon& icon, QMouseEvent& event) = 0;
  virtual void iconMoved(PartIcon& icon, QMouseEvent& event) = 0;
  virtual void iconReleased(PartIcon& icon, QMouseEvent& event) = 0;
  virtual void iconLeft(PartIcon& icon) = 0;
};

class PartIcon : public QWidget {
  Q_OBJECT
 public:
  PartIcon(const QString& partName, QWidget* parent = nullptr);

  QString name() const { return objectName(); }
  PartFamily family() const { return family_; }

  QColor fillColor() const { return fill_; }
  QColor gradientEnd() const { return gradientEnd_; }
  QColor fontColor() const { return font_; }
  void setFillColor(const QColor& c);
  void setGradientEnd(const QColor& c);
  void setFontColor(const QColor& c);
  // The outline drawn round the label, when its colour alone would not
  // stand out from every shade of the gradient.
  std::optional<QColor> labelHalo() const;

  void setMouseHandler(IconMouseHandler* handler) { handler_ = handler; }

  // The icon's look drawn into a pixmap (the drag image).
  QPixmap snapshot() const;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void leaveEvent(QEvent* event) override;

 private:
  PartFamily family_;
  QString label_;
  IconGradient gradient_ = IconGradient::LeftToRight;
  QColor fill_;
  QColor gradientEnd_;
  QColor font_;
  IconMouseHandler* handler_ = nullptr;
};

}  // namespace kinetra::ui
