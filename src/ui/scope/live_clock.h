#pragma once
// Drives the simulation clock in real time: one clock step per elapsed
// millisecond. A plain 1 ms timer delivers noticeably fewer than 1000 events a
// second (each event is late by a fraction of a millisecond and the lateness
// accumulates), so each event runs as many steps as whole milliseconds have
// passed on a steady clock since the start. The catch-up is capped: after a
// stall (a dragged window, a dialog) the lost time is dropped rather than
// replayed as a burst.
//
// An error thrown by a step ends that step (and the rest of this event's
// catch-up), is reported once through the error handler, and the next event
// runs again. The handler usually opens a modal box; while it is open no
// further step runs, so boxes never pile up.
#include <QObject>
#include <QString>
#include <QTimer>
#include <chrono>
#include <cstdint>
#include <functional>

namespace kinetra::ui {

class LiveClock : public QObject {
  Q_OBJECT
 public:
  // At most this many steps run in one timer event.
  static constexpr int kMaxCatchUp = 25;

  explicit LiveClock(QObject* parent = nullptr);

  void setStep(std::function<void()> step) { step_ = std::move(step); }
  void setErrorHandler(std::function<void(const QString& text)> handler) { onError_ = std::move(handler); }

  void start();
  void stop();
  bool isActive() const { return timer_.isActive(); }
  QTimer& timer() { return timer_; }

  // Runs one step under the guard, catching and reporting an error. False when
  // the step did not complete (an error, or a step is already running).
  bool runStep();

  std::uint64_t stepsRun() const { return completed_; }
  std::uint64_t errors() const { return errors_; }

 private:
  void onTimer();

  QTimer timer_;
  std::function<void()> step_;
  std::function<void(const QString&)> onError_;
  std::chrono::steady_clock::time_point started_;
  std::int64_t due_ = 0;  // milliseconds already accounted for since the start
  std::uint64_t completed_ = 0;
  std::uint64_t errors_ = 0;
  bool inStep_ = false;
};

}  // namespace kinetra::ui
