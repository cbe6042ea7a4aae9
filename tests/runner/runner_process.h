#pragma once
// The real kinetra-run as a child process, for the tests that go through its
// command line.
#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QStringList>

namespace kinetra::test {

struct RunnerRun {
  int exitCode = -1;  // -1 when it crashed or ran past two minutes
  QByteArray out;
  QByteArray err;
};

inline RunnerRun runRunner(const QStringList& arguments, const QString& workingDir = {}) {
  QProcess p;
  if (!workingDir.isEmpty()) p.setWorkingDirectory(workingDir);
  p.start(QStringLiteral(KINETRA_RUN_PATH), arguments);
  RunnerRun r;
  if (!p.waitForFinished(120000)) {
    p.kill();
    p.waitForFinished();
    return r;
  }
  r.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
  r.out = p.readAllStandardOutput();
  r.err = p.readAllStandardError();
  return r;
}

}  // namespace kinetra::test
