#include "ui/common/quit_requests.h"

#include <fcntl.h>
#include <unistd.h>

#include <QGuiApplication>
#include <QPointer>
#include <QSessionManager>
#include <QSocketNotifier>
#include <QWidget>
#include <cerrno>
#include <stdexcept>

namespace kinetra::ui {

namespace {

// The self-pipe: a signal handler may do next to nothing, so it only writes a
// byte; the event loop hears it through the read end.
int pipeEnds[2] = {-1, -1};

extern "C" void onQuitSignal(int) {
  const int saved = errno;
  const char byte = 1;
  [[maybe_unused]] const ssize_t n = ::write(pipeEnds[1], &byte, 1);
  errno = saved;
}

}  // namespace

QuitRequests::QuitRequests(QObject* parent) : QObject(parent) {
  if (pipeEnds[0] >= 0) throw std::logic_error("only one QuitRequests at a time");
  if (::pipe2(pipeEnds, O_CLOEXEC | O_NONBLOCK) != 0) throw std::runtime_error("no pipe for the quit signals");
  notifier_ = new QSocketNotifier(pipeEnds[0], QSocketNotifier::Read, this);
  connect(notifier_, &QSocketNotifier::activated, this, &QuitRequests::drain);

  struct sigaction action {};
  action.sa_handler = onQuitSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  for (std::size_t i = 0; i < kSignals.size(); ++i) ::sigaction(kSignals[i], &action, &previous_[i]);

#ifndef QT_NO_SESSIONMANAGER
  // Logging out or shutting down: the session asks every program to save.
  if (auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
    connect(app, &QGuiApplication::commitDataRequest, this, [this](QSessionManager&) { emit requested(); });
#endif
}

QuitRequests::~QuitRequests() {
  for (std::size_t i = 0; i < kSignals.size(); ++i) ::sigaction(kSignals[i], &previous_[i], nullptr);
  delete notifier_;
  for (int& end : pipeEnds) {
    ::close(end);
    end = -1;
  }
}

void QuitRequests::drain() {
  char bytes[64];
  while (::read(pipeEnds[0], bytes, sizeof bytes) > 0) {
  }
  emit requested();
}

void closeOnQuitRequests(QWidget& mainWindow, QuitRequests& requests) {
  QPointer<QWidget> window(&mainWindow);
  QObject::connect(&requests, &QuitRequests::requested, &mainWindow, [window] {
    if (window) window->close();
  });
  // Anything else that ends the event loop still ends the session the way
  // the user's close does.
  QObject::connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, &mainWindow, [window] {
    if (window && window->isVisible()) window->close();
  });
}

}  // namespace kinetra::ui
