#pragma once
// The ways the system asks the program to end other than the user closing the
// main window: SIGTERM, SIGINT and SIGHUP (a logout, `kill`, Ctrl+C in the
// terminal, the terminal closed) and the desktop session's quit request. Each
// becomes one Qt signal on the user-interface thread, so the program can close
// its main window as the user would and the exit save runs.
#include <QObject>
#include <array>
#include <csignal>

class QSocketNotifier;
class QWidget;

namespace kinetra::ui {

class QuitRequests : public QObject {
  Q_OBJECT
 public:
  static constexpr std::array<int, 3> kSignals = {SIGTERM, SIGINT, SIGHUP};

  // Catches the three signals while it lives; one instance at a time.
  explicit QuitRequests(QObject* parent = nullptr);
  // Puts back the handlers that were there before.
  ~QuitRequests() override;
  QuitRequests(const QuitRequests&) = delete;
  QuitRequests& operator=(const QuitRequests&) = delete;

 signals:
  void requested();

 private:
  void drain();

  QSocketNotifier* notifier_ = nullptr;
  std::array<struct sigaction, kSignals.size()> previous_{};
};

// Closes `mainWindow` whenever the system or the desktop session asks the
// program to end, and when the event loop is about to end with the window
// still open.
void closeOnQuitRequests(QWidget& mainWindow, QuitRequests& requests);

}  // namespace kinetra::ui
