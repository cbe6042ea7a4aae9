#include "ui/scope/live_clock.h"

#include <algorithm>
#include <chrono>
#include <exception>

namespace kinetra::ui {

namespace {
std::int64_t steadyMs() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}
}  // namespace

LiveClock::LiveClock(QObject* parent) : QObject(parent), now_(steadyMs) {
  timer_.setObjectName(QStringLiteral("tmrCycle"));
  timer_.setTimerType(Qt::PreciseTimer);
  timer_.setInterval(kWakeIntervalMs);
  connect(&timer_, &QTimer::timeout, this, &LiveClock::timerFired);
}

void LiveClock::setTimeSource(std::function<std::int64_t()> nowMs) {
  now_ = nowMs ? std::move(nowMs) : steadyMs;
  started_ = now_();
  due_ = 0;
}

void LiveClock::start() {
  errorTimes_.clear();
  started_ = now_();
  due_ = 0;
  timer_.start();
}

void LiveClock::stop() {
  timer_.stop();
}

void LiveClock::setSlowdown(int milliseconds) {
  milliseconds = std::max(1, milliseconds);
  if (milliseconds == slowdown_) return;
  slowdown_ = milliseconds;
  started_ = now_();
  due_ = 0;
  // One event per step's share of real time, or per wake interval when steps
  // come faster than that: never an event that finds nothing due.
  timer_.setInterval(std::max(kWakeIntervalMs, slowdown_));
}

bool LiveClock::runStep() {
  if (inStep_ || !step_) return false;
  inStep_ = true;
  QString failure;
  try {
    step_();
    ++completed_;
  } catch (const std::exception& e) {
    failure = QString::fromLocal8Bit(e.what());
    if (failure.isEmpty()) failure = QStringLiteral("Error in a simulation tick.");
  } catch (...) {
    failure = QStringLiteral("Error in a simulation tick.");
  }
  if (!failure.isNull()) {
    ++errors_;
    const std::uint64_t times = ++errorTimes_[failure];
    // Still guarded while the handler's box is open: timer events that arrive
    // in its event loop run no step and open no second box.
    if (times == 1) {
      if (onError_) onError_(failure);
    } else if (onRepeat_) {
      onRepeat_(failure, times);
    }
  }
  inStep_ = false;
  return failure.isNull();
}

void LiveClock::timerFired() {
  if (inStep_) return;
  const std::int64_t target = elapsedMs() / slowdown_;
  std::int64_t behind = target - due_;
  if (behind <= 0) return;
  const std::int64_t cap = std::max(1, kMaxCatchUpMs / slowdown_);
  if (behind > cap) {
    due_ = target - cap;
    behind = cap;
  }
  for (std::int64_t i = 0; i < behind; ++i) {
    ++due_;
    if (!runStep()) {
      // The report may have taken a long time (a box the user read): start
      // counting afresh instead of catching up on it.
      due_ = elapsedMs() / slowdown_;
      return;
    }
    if (!timer_.isActive()) return;  // a step stopped the clock
  }
}

}  // namespace kinetra::ui
