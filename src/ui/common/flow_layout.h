#pragma once
// A layout that sets its items side by side in their preferred sizes and
// starts a new row where the next one would not fit, so a strip of controls
// stays whole at any width: narrower, it grows taller instead of cutting or
// overlapping anything. Items keep their size hints; each stands at the top of
// its row and takes the row's height.
#include <QLayout>
#include <QList>

namespace kinetra::ui {

class FlowLayout : public QLayout {
 public:
  explicit FlowLayout(QWidget* parent = nullptr, int horizontalSpacing = 6, int verticalSpacing = 4);
  ~FlowLayout() override;

  void addItem(QLayoutItem* item) override;
  int count() const override { return static_cast<int>(items_.size()); }
  QLayoutItem* itemAt(int index) const override { return items_.value(index); }
  QLayoutItem* takeAt(int index) override;
  Qt::Orientations expandingDirections() const override { return {}; }
  bool hasHeightForWidth() const override { return true; }
  int heightForWidth(int width) const override { return arrange(QRect(0, 0, width, 0), false); }
  // The widest item: below that nothing fits.
  QSize minimumSize() const override;
  // Every item in one row.
  QSize sizeHint() const override;
  void setGeometry(const QRect& rect) override;

 private:
  // Lays the items out in `rect` (placing them when `place`); returns the
  // height used, margins included.
  int arrange(const QRect& rect, bool place) const;

  QList<QLayoutItem*> items_;
  int horizontal_;
  int vertical_;
};

}  // namespace kinetra::ui
