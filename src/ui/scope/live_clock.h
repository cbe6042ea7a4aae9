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
// catch-up), and the next event runs again. Each distinct error text is
// reported once through the error handler for as long as the clock runs; when
// the same text comes again the repeat handler hears how often it has come,
// so a fault that recurs every tick opens one box, not one a millisecond. The
// error handler usually opens a modal box; while it is open no further step
// runs.
#include <QObject>
#include <QString>
#include <QTimer>
#include <chrono>
#include <cstdint>
#include <functional>
#include <map>

namespace kinetra::ui {

class LiveClock : public QObject {
  Q_OBJECT
 public:
  // At most this many steps run in one timer event.
  static constexpr int kMaxCatchUp = 25;

  explicit LiveClock(QObject* parent = nullptr);

  void setStep(std::function<void()> step) { step_ = std::move(step); }
  // The first time a text comes.
  void setErrorHandler(std::function<void(const QString& text)> handler) { onError_ = std::move(handler); }
  // Every later time, with the number of times it has come so far.
  void setRepeatHandler(std::function<void(const QString& text, std::uint64_t times)> handler) {
    onRepeat_ = std::move(handler);
  }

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
  std::function<void(const QString&, std::uint64_t)> onRepeat_;
  std::map<QString, std::uint64_t> errorTimes_;  // since the clock started
  std::chrono::steady_clock::time_point started_;
  std::int64_t due_ = 0;  // milliseconds already accounted for since the start
  std::uint64_t completed_ = 0;
  std::uint64_t errors_ = 0;
  bool inStep_ = false;
};

}  // namespace kinetra::ui
