#pragma once
// One program per working file. Two programs on the same working file would
// each write it at exit, and the last to quit would silently undo the other's
// work; so a second start hands the plan it was given (or nothing) to the
// program already running on that file and ends.
//
// The running program holds a lock file beside the working file (a lock left
// by a program that was killed is taken over: its process is gone) and
// listens on a local socket that only its user can reach: the socket lies in
// the user's private runtime folder, its name made from the working file's
// path, and a peer of another user is turned away.
#include <QObject>
#include <QString>
#include <memory>

class QLocalServer;
class QLocalSocket;
class QLockFile;

namespace kinetra::ui {

class SingleInstance : public QObject {
  Q_OBJECT
 public:
  enum class Start {
    Running,     // this program is the one for the working file now
    HandedOver,  // another runs on it and has the plan: end with success
    Failed,      // another runs on it and could not be reached; error() says why
  };

  explicit SingleInstance(const QString& workingFile, QObject* parent = nullptr);
  ~SingleInstance() override;

  // Takes the working file, or hands `plan` (an absolute path; "" for none)
  // to the program that has it.
  Start start(const QString& plan);
  const QString& error() const { return error_; }

  // Gives the working file up (before the program starts itself again on a
  // loaded plan, so the new one takes it over at once).
  void release();

  // How long a second start keeps trying to reach a program that holds the
  // lock but does not listen yet (it is starting, or ending).
  int reachTimeoutMs = 5000;

  // The lock file and the local socket for a working file.
  static QString lockFileFor(const QString& workingFile);
  static QString serverNameFor(const QString& workingFile);

 signals:
  // Another start on this working file handed over `plan` ("" when it had none).
  void planHandedOver(const QString& plan);

 private:
  bool listen();
  bool handOver(const QString& plan);
  void receive(QLocalSocket* socket);

  QString workingFile_;
  QString error_;
  std::unique_ptr<QLockFile> lock_;
  QLocalServer* server_ = nullptr;
};

}  // namespace kinetra::ui
