// Hostile plans through the real kinetra-run process: each one runs or is
// refused with one line, within bounded memory, with no sanitizer report, and
// the plan file is left as it was.
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <memory>
#include <string>
#include <vector>

#include "../hostile_plans.h"
#include "gui_helpers.h"
#include "ui_test_registry.h"

using kinetra::ui::test::readFile;

namespace {

struct Exit {
  int status = -1;  // the exit code, -1 for a signal
  long peakKb = 0;  // the largest resident size the process reached
  QByteArray err;
};

// Runs kinetra-run to its end with standard output thrown away; the kernel
// reports the child's peak memory on its exit.
Exit runMeasured(const QStringList& arguments, const QString& errFile) {
  std::vector<std::string> args{KINETRA_RUN_PATH};
  for (const QString& a : arguments) args.push_back(a.toStdString());
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  const std::string err = errFile.toStdString();
  const pid_t pid = ::fork();
  if (pid == 0) {
    const int devNull = ::open("/dev/null", O_WRONLY);
    const int errFd = ::open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (devNull < 0 || errFd < 0) ::_exit(126);
    ::dup2(devNull, STDOUT_FILENO);
    ::dup2(errFd, STDERR_FILENO);
    ::execv(argv[0], argv.data());
    ::_exit(127);
  }
  Exit e;
  int status = 0;
  rusage usage{};
  if (pid < 0 || ::wait4(pid, &status, 0, &usage) != pid) return e;
  e.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  e.peakKb = usage.ru_maxrss;
  QFile f(errFile);
  if (f.open(QIODevice::ReadOnly)) e.err = f.readAll();
  return e;
}

const char* const kExample = KINETRA_EXAMPLES_DIR "/rs_spike_train.pln";

class TestHostilePlans : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() {
    QVERIFY(dir_.isValid());
    // What an ordinary plan takes, as the measure for the hostile ones.
    const Exit e = runMeasured({"--steps", "20", QString::fromLatin1(kExample)}, dir_.filePath("err.txt"));
    QCOMPARE(e.status, 0);
    ordinaryKb_ = e.peakKb;
  }

  void eachRunsOrIsRefused() {
    for (const kinetra::test::HostilePlan& h : kinetra::test::hostilePlans(kExample)) {
      const QString plan = dir_.filePath(QStringLiteral("hostile.pln"));
      QFile f(plan);
      QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
      f.write(h.bytes.data(), static_cast<qint64>(h.bytes.size()));
      f.close();
      const Exit e = runMeasured({"--steps", "20", plan}, dir_.filePath("err.txt"));
      QVERIFY2(!e.err.contains("Sanitizer") && !e.err.contains("runtime error"), h.what);
      QVERIFY2(e.status == (h.usable ? 0 : 2),
               qPrintable(QStringLiteral("%1: exit %2, %3").arg(h.what).arg(e.status).arg(QString::fromUtf8(e.err))));
      if (!h.usable) QVERIFY2(e.err.contains("kinetra-run: ") && e.err.contains("not a plan file"), h.what);
      // The file read, its text and the document of an ordinary plan, and
      // little more: a few copies of the largest text the store inflates.
      QVERIFY2(e.peakKb < ordinaryKb_ + 300 * 1024,
               qPrintable(QStringLiteral("%1: %2 MB").arg(h.what).arg(e.peakKb / 1024)));
      QVERIFY2(readFile(plan) == QByteArray::fromStdString(h.bytes), h.what);
      qInfo("%s: exit %d, peak %ld MB (an ordinary plan: %ld MB)", h.what, e.status, e.peakKb / 1024,
            ordinaryKb_ / 1024);
    }
  }

 private:
  QTemporaryDir dir_;
  long ordinaryKb_ = 0;
};

}  // namespace

KINETRA_UI_TEST(TestHostilePlans)

#include "test_hostile_plans.moc"
