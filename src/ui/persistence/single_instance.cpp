#include "ui/persistence/single_instance.h"

#include <sys/socket.h>
#include <unistd.h>

#include <QCryptographicHash>
#include <QDataStream>
#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QStandardPaths>
#include <QThread>

#include "ui/common/file_names.h"

namespace kinetra::ui {

namespace {

// The working file as the system names it, whichever way it was reached
// (links, "..", a relative name): two starts on one file must agree.
QString canonicalWorkingFile(const QString& workingFile) {
  const QFileInfo info(workingFile);
  const QString folder = QFileInfo(info.absolutePath()).canonicalFilePath();
  return QDir(folder.isEmpty() ? info.absolutePath() : folder).filePath(info.fileName());
}

// Whether the process at the other end of a connected local socket runs as
// this user. The runtime folder is private already; this also holds where
// there is none and the socket lies in the shared temporary folder.
bool peerIsThisUser(const QLocalSocket& socket) {
  ucred peer{};
  socklen_t size = sizeof peer;
  const auto fd = static_cast<int>(socket.socketDescriptor());
  return fd >= 0 && ::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &size) == 0 && peer.uid == ::geteuid();
}

}  // namespace

SingleInstance::SingleInstance(const QString& workingFile, QObject* parent)
    : QObject(parent), workingFile_(workingFile) {}

SingleInstance::~SingleInstance() {
  release();
}

QString SingleInstance::lockFileFor(const QString& workingFile) {
  return canonicalWorkingFile(workingFile) + QStringLiteral(".lock");
}

QString SingleInstance::serverNameFor(const QString& workingFile) {
  const QByteArray key = encodeFileName(canonicalWorkingFile(workingFile));
  const QString name = QStringLiteral("kinetra-") +
                       QString::fromLatin1(QCryptographicHash::hash(key, QCryptographicHash::Sha256).toHex().left(32));
  // A full path puts the socket in the user's own runtime folder; without
  // one, Qt's default folder and the user check below keep others out.
  const QString runtime = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
  return runtime.isEmpty() ? name : QDir(runtime).filePath(name);
}

SingleInstance::Start SingleInstance::start(const QString& plan) {
  error_.clear();
  lock_ = std::make_unique<QLockFile>(lockFileFor(workingFile_));
  // Only a dead owner makes a lock stale: a program may run for days.
  lock_->setStaleLockTime(0);
  const QDeadlineTimer deadline(reachTimeoutMs);
  for (;;) {
    // A lock whose process is gone (killed) is removed and taken here.
    if (lock_->tryLock(0)) {
      if (!listen())
        qWarning("kinetra: a second start on this working file cannot reach this one: %s", qPrintable(error_));
      error_.clear();
      return Start::Running;
    }
    if (lock_->error() != QLockFile::LockFailedError) {
      // The folder refuses the lock file: no way to know of another
      // program, and this one must not be kept from its work.
      qWarning("kinetra: the working file cannot be locked (%s)", qPrintable(lockFileFor(workingFile_)));
      lock_.reset();
      return Start::Running;
    }
    if (handOver(plan)) {
      lock_.reset();
      return Start::HandedOver;
    }
    if (deadline.hasExpired()) break;
    QThread::msleep(100);
  }
  lock_.reset();
  error_ = QStringLiteral(
               "Kinetra already runs on the working file \"%1\" but does not answer.\n"
               "Close it (or end it) and start again.")
               .arg(QDir::toNativeSeparators(displayFileName(workingFile_)));
  return Start::Failed;
}

bool SingleInstance::listen() {
  const QString name = serverNameFor(workingFile_);
  // This program holds the lock: a socket file still there was left by one
  // that was killed.
  QLocalServer::removeServer(name);
  server_ = new QLocalServer(this);
  server_->setSocketOptions(QLocalServer::UserAccessOption);
  if (!server_->listen(name)) {
    error_ = server_->errorString();
    delete server_;
    server_ = nullptr;
    return false;
  }
  connect(server_, &QLocalServer::newConnection, this, [this] {
    while (QLocalSocket* socket = server_->nextPendingConnection()) {
      connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
      if (!peerIsThisUser(*socket)) {
        socket->abort();
        continue;
      }
      connect(socket, &QLocalSocket::readyRead, this, [this, socket] { receive(socket); });
      receive(socket);
    }
  });
  return true;
}

void SingleInstance::receive(QLocalSocket* socket) {
  // The plan's name as its bytes, so any name the system allows arrives whole.
  QDataStream in(socket);
  in.startTransaction();
  QByteArray plan;
  in >> plan;
  if (!in.commitTransaction()) return;  // more to come
  socket->disconnect(this);
  socket->disconnectFromServer();
  emit planHandedOver(decodeFileName(plan));
}

bool SingleInstance::handOver(const QString& plan) {
  QLocalSocket socket;
  socket.connectToServer(serverNameFor(workingFile_));
  if (!socket.waitForConnected(1000) || !peerIsThisUser(socket)) return false;
  QByteArray message;
  {
    QDataStream out(&message, QIODevice::WriteOnly);
    out << encodeFileName(plan);
  }
  socket.write(message);
  if (!socket.waitForBytesWritten(1000) && socket.bytesToWrite() > 0) return false;
  socket.disconnectFromServer();
  return true;
}

void SingleInstance::release() {
  delete server_;
  server_ = nullptr;
  if (lock_) lock_->unlock();
  lock_.reset();
}

}  // namespace kinetra::ui
