#pragma once
// Qt views over the control models of sim/controls.h. The models hold every
// number and every shown text; these widgets only paint them and hand user
// input back to the model. A tick changes the models, never a widget: views
// catch up when refresh() is called (the part window does so at display rate
// while it is visible, and at once after a user action).
#include <QAbstractSpinBox>
#include <QColor>
#include <QFrame>
#include <QLineEdit>
#include <QString>
#include <QWidget>
#include <functional>

#include "sim/controls.h"

class QLabel;

namespace kinetra::ui {

// Splits a "short|long" hint and sets tooltip (short) and status tip (long).
void setHint(QWidget* widget, const QString& hint);
// A typed entry into a field that reads `model`'s numbers: true when the
// model took it; otherwise the refusal goes to the status bar from `field`.
bool enterInto(QWidget* field, kinetra::NumSpin& model, const QString& typed);

class ControlView {
 public:
  virtual ~ControlView() = default;
  // Brings the widget up to date with its model; cheap when nothing changed.
  virtual void refresh() = 0;
};

// A spin field whose text is the model's text. Stepping and typing go through
// the model, so its limits, format and "changed only when the shown text
// changes" rule hold whatever the user does. Any text may be typed; when it is
// confirmed (Enter, or leaving the field) a number the model cannot use is
// refused in the status bar and the field shows its last value again. Clicking
// the field focuses it and selects the whole text, so a click and a number
// replace the value.
class NumSpinWidget : public QAbstractSpinBox, public ControlView {
  Q_OBJECT
  // The shown text, as the property savers store and restore it; a restored
  // text goes through the model like a typed one.
  Q_PROPERTY(QString valueText READ valueText WRITE restoreText USER true)
 public:
  explicit NumSpinWidget(kinetra::NumSpin& model, QWidget* parent = nullptr);

  kinetra::NumSpin& model() { return model_; }
  QString valueText() const;
  void restoreText(const QString& text);
  void refresh() override;
  void stepBy(int steps) override;
  // The field's hint ("short|long", as setHint) with its limits added to
  // both parts; without a call the hint states the limits alone.
  void setFieldHint(const QString& hint);
  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

 public slots:
  // Hands a typed text to the model now, as confirming it or leaving the
  // field does (a save calls it on the field that has the focus).
  void commitEdit();

 signals:
  // The user stepped or typed; the model has already taken the change.
  void edited();

 protected:
  StepEnabled stepEnabled() const override;
  QValidator::State validate(QString& input, int& pos) const override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  kinetra::NumSpin& model_;
  std::string shown_;
  bool selectOnRelease_ = false;
};

// A numeric display written by the model (constants, the step's last voltage).
class NumEditWidget : public QLineEdit, public ControlView {
  Q_OBJECT
  // The shown text; a restored text is shown exactly as stored.
  Q_PROPERTY(QString valueText READ valueText WRITE restoreText USER true)
 public:
  explicit NumEditWidget(kinetra::NumEdit& model, QWidget* parent = nullptr);
  void refresh() override;
  QSize sizeHint() const override;
  QString valueText() const;
  void restoreText(const QString& text);

 private:
  kinetra::NumEdit& model_;
  std::string shown_;
};

// A read-out: left text, the number in a sunken box, right text
// ("Output  63.66  mV").
class NumLabWidget : public QFrame, public ControlView {
  Q_OBJECT
 public:
  explicit NumLabWidget(const kinetra::NumLab& model, QWidget* parent = nullptr);
  void refresh() override;
  QString valueText() const;
  QString leftText() const;
  QString rightText() const;

 private:
  const kinetra::NumLab& model_;
  QLabel* left_;
  QLabel* value_;
  QLabel* right_;
  std::string shown_;
};

// The synapse's weight slider: a horizontal track whose bar runs from the left
// end to the thumb, green for a position of 0 or more and red below 0.
// Dragging, clicking, the arrow keys and the wheel move the model's position;
// a double click puts it back to 0.
class WeightSliderWidget : public QWidget, public ControlView {
  Q_OBJECT
 public:
  explicit WeightSliderWidget(kinetra::SliderModel& model, QWidget* parent = nullptr);
  void refresh() override;
  QColor barColour() const;
  // The model that owns the slider may decide the bar colour; without a
  // source the bar is green at 0 or more and red below.
  void setBarColourSource(std::function<QColor()> source) { barColourSource_ = std::move(source); }
  int position() const { return model_.position(); }
  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

 signals:
  void edited();
  // A double click; when nobody listens the slider goes back to 0 itself.
  void doubleClicked();

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;

 private:
  QRect trackRect() const;
  int positionAt(int x) const;
  void moveTo(int position);
  kinetra::SliderModel& model_;
  std::function<QColor()> barColourSource_;
  int shown_;
  QColor shownColour_;
};

}  // namespace kinetra::ui
