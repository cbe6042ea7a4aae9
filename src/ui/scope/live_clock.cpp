#include "ui/scope/live_clock.h"

#include <algorithm>
#include <exception>

namespace kinetra::ui {

LiveClock::LiveClock(QObject* parent) : QObject(parent) {
  timer_.setObjectName(QStringLiteral("tmrCycle"));
  timer_.setTimerType(Qt::PreciseTimer);
  timer_.setInterval(1);
  connect(&timer_, &QTimer::timeout, this, &LiveClock::onTimer);
}

void LiveClock::start() {
  errorTimes_.clear();
  started_ = std::chrono::steady_clock::now();
  due_ = 0;
  timer_.start();
}

void LiveClock::stop() {
  timer_.stop();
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

void LiveClock::onTimer() {
  if (inStep_) return;
  using namespace std::chrono;
  const std::int64_t elapsed = duration_cast<milliseconds>(steady_clock::now() - started_).count();
  std::int64_t behind = elapsed - due_;
  if (behind <= 0) return;
  if (behind > kMaxCatchUp) {
    due_ = elapsed - kMaxCatchUp;
    behind = kMaxCatchUp;
  }
  for (std::int64_t i = 0; i < behind; ++i) {
    ++due_;
    if (!runStep()) {
      // The report may have taken a long time (a box the user read): start
      // counting afresh instead of catching up on it.
      due_ = duration_cast<milliseconds>(steady_clock::now() - started_).count();
      return;
    }
    if (!timer_.isActive()) return;  // a step stopped the clock
  }
}

}  // namespace kinetra::ui
