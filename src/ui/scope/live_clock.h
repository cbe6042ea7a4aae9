#pragma once
// Drives the simulation clock in real time: one clock step per elapsed
// millisecond, or in slow motion one step per 2, 4 or 10 milliseconds. A
// plain timer delivers noticeably fewer events than asked for (each event is
// late by a fraction of a millisecond and the lateness accumulates), so each
// event runs as many steps as are due by a steady clock since the start. The
// catch-up is capped by real time: after a stall (a dragged window, a dialog)
// the lost time is dropped rather than replayed as a burst. The cap is well
// above a wake interval plus what a busy machine's scheduler may keep the
// program waiting, so a late wake on a loaded machine loses no step.
//
// The clock does not wake once a millisecond: it sleeps on a precise timer
// until steps are due, at most every kWakeIntervalMs, and runs every step due
// by then, one after another, each exactly as it would have run alone. The
// chart repaints far less often than that, so nothing a user sees changes,
// and the count of steps follows the steady clock, so it never drifts.
//
// Slow motion changes only how often steps run, never what a step does: the
// timer fires once per step's share of real time (or every kWakeIntervalMs,
// whichever is longer), so a slowed clock does not wake the program to find
// nothing due.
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
#include <cstdint>
#include <functional>
#include <map>

namespace kinetra::ui {

class LiveClock : public QObject {
  Q_OBJECT
 public:
  // At most this much real time [ms] is made up in one timer event (at
  // least one step, in the slowest motion).
  static constexpr int kMaxCatchUpMs = 250;
  // The shortest sleep between two wakes [ms]: several frames' worth of wakes
  // per chart frame, few enough that the timer and the event loop cost little.
  static constexpr int kWakeIntervalMs = 4;

  explicit LiveClock(QObject* parent = nullptr);

  void setStep(std::function<void()> step) { step_ = std::move(step); }
  // The first time a text comes.
  void setErrorHandler(std::function<void(const QString& text)> handler) { onError_ = std::move(handler); }
  // Every later time, with the number of times it has come so far.
  void setRepeatHandler(std::function<void(const QString& text, std::uint64_t times)> handler) {
    onRepeat_ = std::move(handler);
  }
  // Where the clock reads the time, in milliseconds from any fixed origin
  // (a steady clock unless a test gives its own).
  void setTimeSource(std::function<std::int64_t()> nowMs);

  void start();
  void stop();
  bool isActive() const { return timer_.isActive(); }
  QTimer& timer() { return timer_; }

  // Milliseconds of real time per step: 1 is real time, 4 a quarter of it.
  // A change counts from the moment it is made, so it never makes up for
  // time that passed at the old pace. Values below 1 are taken as 1.
  void setSlowdown(int milliseconds);
  int slowdown() const { return slowdown_; }

  // Runs one step under the guard, catching and reporting an error. False when
  // the step did not complete (an error, or a step is already running).
  bool runStep();
  // What a timer event does: the steps that are due by now.
  void timerFired();

  std::uint64_t stepsRun() const { return completed_; }
  std::uint64_t errors() const { return errors_; }

 private:
  std::int64_t elapsedMs() const { return now_() - started_; }

  QTimer timer_;
  std::function<void()> step_;
  std::function<void(const QString&)> onError_;
  std::function<void(const QString&, std::uint64_t)> onRepeat_;
  std::map<QString, std::uint64_t> errorTimes_;  // since the clock started
  std::function<std::int64_t()> now_;
  std::int64_t started_ = 0;  // ms, on now_'s scale
  std::int64_t due_ = 0;      // steps already accounted for since the start
  int slowdown_ = 1;
  std::uint64_t completed_ = 0;
  std::uint64_t errors_ = 0;
  bool inStep_ = false;
};

}  // namespace kinetra::ui
