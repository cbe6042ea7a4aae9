// One program per working file: a second start on the same working file
// hands its plan to the first and ends; the first raises its window and opens
// the plan as Load does, asking before a circuit on the field gives way. A
// lock left by a program that was killed does not keep a new one from
// starting.
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLockFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <cstring>

#include "examples_dir.h"
#include "gui_helpers.h"
#include "sim/connection_table.h"
#include "ui/common/dialogs.h"
#include "ui/common/file_names.h"
#include "ui/persistence/plan_commands.h"
#include "ui/persistence/single_instance.h"
#include "ui/plan/main_window.h"
#include "ui/plan/startup.h"
#include "ui_test_registry.h"

using namespace kinetra::ui;
using Start = SingleInstance::Start;

using kinetra::ui::test::readFile;
using kinetra::ui::test::writeFile;

using kinetra::ui::test::example;

namespace {

// What a program killed with SIGKILL leaves: its lock file, naming a process
// that is gone, and its socket file.
void leaveWhatAKilledProgramLeaves(const QString& workingFile) {
  const pid_t child = ::fork();
  if (child == 0) {
    QLockFile lock(SingleInstance::lockFileFor(workingFile));
    ::_exit(lock.tryLock(0) ? 0 : 1);  // no unlock: as if killed
  }
  int status = 0;
  QCOMPARE(::waitpid(child, &status, 0), child);
  QVERIFY(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  QVERIFY(QFile::exists(SingleInstance::lockFileFor(workingFile)));

  const QByteArray socketPath = QFile::encodeName(SingleInstance::serverNameFor(workingFile));
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  QVERIFY(static_cast<std::size_t>(socketPath.size()) < sizeof address.sun_path);
  std::memcpy(address.sun_path, socketPath.constData(), static_cast<std::size_t>(socketPath.size()));
  const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
  QVERIFY(fd >= 0);
  QCOMPARE(::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  ::close(fd);
  QVERIFY(QFile::exists(QFile::decodeName(socketPath)));
}

}  // namespace

class TestSingleInstance : public QObject {
  Q_OBJECT
 private slots:
  void aSecondStartHandsItsPlanOver_data();
  void aSecondStartHandsItsPlanOver();
  void eachWorkingFileHasItsOwnProgram();
  void aKilledProgramDoesNotBlockTheNextStart();
  void aProgramThatDoesNotAnswerIsReported();
  void theRunningProgramAsksBeforeThePlanReplacesTheCircuit();
  void aHandedOverPlanThatCannotBeReadIsReportedByTheRunningProgram_data();
  void aHandedOverPlanThatCannotBeReadIsReportedByTheRunningProgram();
};

void TestSingleInstance::aSecondStartHandsItsPlanOver_data() {
  QTest::addColumn<QString>("plan");
  QTest::newRow("a plan") << QStringLiteral("/home/student/lab 1/lab.pln");
  QTest::newRow("nothing: just come forward") << QString();
  // Bytes that are not UTF-8 arrive as they were.
  QTest::newRow("a name that is not UTF-8") << decodeFileName(QByteArray("/tmp/caf\xe9.pln"));
}

void TestSingleInstance::aSecondStartHandsItsPlanOver() {
  QFETCH(QString, plan);
  QTemporaryDir dir;
  const QString working = dir.filePath(QStringLiteral("default.ini"));
  SingleInstance first(working);
  QCOMPARE(first.start({}), Start::Running);
  QSignalSpy handed(&first, &SingleInstance::planHandedOver);

  {
    SingleInstance second(working);
    QCOMPARE(second.start(plan), Start::HandedOver);
    QVERIFY(second.error().isEmpty());
  }
  QVERIFY(handed.wait(5000));
  QCOMPARE(handed.size(), 1);
  QCOMPARE(handed[0][0].toString(), plan);
  QCOMPARE(encodeFileName(handed[0][0].toString()), encodeFileName(plan));

  // Given up (before a restart on a loaded plan): the next start runs.
  first.release();
  SingleInstance next(working);
  QCOMPARE(next.start({}), Start::Running);
}

void TestSingleInstance::eachWorkingFileHasItsOwnProgram() {
  QTemporaryDir dir;
  const QString a = dir.filePath(QStringLiteral("a/default.ini"));
  const QString b = dir.filePath(QStringLiteral("b/default.ini"));
  QVERIFY(QDir().mkpath(dir.filePath(QStringLiteral("a"))) && QDir().mkpath(dir.filePath(QStringLiteral("b"))));
  QVERIFY(SingleInstance::serverNameFor(a) != SingleInstance::serverNameFor(b));
  // One file reached by another name is the same file.
  QCOMPARE(SingleInstance::serverNameFor(dir.filePath(QStringLiteral("b/../a/default.ini"))),
           SingleInstance::serverNameFor(a));
  SingleInstance onA(a);
  SingleInstance onB(b);
  QCOMPARE(onA.start({}), Start::Running);
  QCOMPARE(onB.start({}), Start::Running);
}

void TestSingleInstance::aKilledProgramDoesNotBlockTheNextStart() {
  QTemporaryDir dir;
  const QString working = dir.filePath(QStringLiteral("default.ini"));
  leaveWhatAKilledProgramLeaves(working);
  if (QTest::currentTestFailed()) return;

  SingleInstance next(working);
  next.reachTimeoutMs = 0;
  QCOMPARE(next.start({}), Start::Running);
  // It listens where the dead one did: a later start reaches it.
  QSignalSpy handed(&next, &SingleInstance::planHandedOver);
  SingleInstance later(working);
  QCOMPARE(later.start(QStringLiteral("/tmp/x.pln")), Start::HandedOver);
  QVERIFY(handed.wait(5000));
}

void TestSingleInstance::aProgramThatDoesNotAnswerIsReported() {
  // A live holder of the lock that does not listen (hung at start, say):
  // the second start does not run beside it, and says why.
  QTemporaryDir dir;
  const QString working = dir.filePath(QStringLiteral("default.ini"));
  QLockFile held(SingleInstance::lockFileFor(working));
  QVERIFY(held.tryLock(0));
  SingleInstance second(working);
  second.reachTimeoutMs = 300;
  QCOMPARE(second.start(QStringLiteral("/tmp/x.pln")), Start::Failed);
  QVERIFY2(second.error().contains(working) && second.error().contains(QStringLiteral("does not answer")),
           qPrintable(second.error()));
}

void TestSingleInstance::theRunningProgramAsksBeforeThePlanReplacesTheCircuit() {
  QTemporaryDir dir;
  const QString working = dir.filePath(QStringLiteral("default.ini"));
  const QByteArray circuit = readFile(example("rs_spike_train.pln"));
  writeFile(working, circuit);
  const QString plan = example("axon_chain.pln");

  ApplicationWindows windows(StartupOptions{.show = false, .startClock = false, .workingFile = working});
  TfrmBodyPlan& main = windows.mainWindow();
  QStringList started;
  main.planCommands().startInstance = [&started](const QString& exe) {
    started << exe;
    return true;
  };
  main.show();
  main.showMinimized();

  DialogAnswers answers;
  // No: the circuit stays, the window has come forward all the same.
  answers.questionAnswers << false;
  windows.takeHandedOverPlan(plan);
  QTRY_COMPARE(answers.questions.size(), 1);
  QVERIFY2(answers.questions[0].contains(QStringLiteral("axon_chain.pln")), qPrintable(answers.questions[0]));
  QVERIFY(!main.isMinimized());
  QVERIFY(main.isVisible());
  QCOMPARE(readFile(working), circuit);
  QVERIFY(started.isEmpty());

  // Nothing handed over: only the window comes forward.
  windows.takeHandedOverPlan({});
  QTest::qWait(0);
  QCOMPARE(answers.questions.size(), 1);

  // Yes: Load's own path, the working file kept as its backup and the
  // program started again on the plan.
  answers.questionAnswers << true;
  windows.takeHandedOverPlan(plan);
  QTRY_COMPARE(started.size(), 1);
  QCOMPARE(answers.questions.size(), 2);
  QCOMPARE(readFile(working), readFile(plan));
  QCOMPARE(readFile(working + QStringLiteral(".bak")), circuit);
  QVERIFY(answers.messages.isEmpty());
}

void TestSingleInstance::aHandedOverPlanThatCannotBeReadIsReportedByTheRunningProgram_data() {
  QTest::addColumn<bool>("circuitOnField");
  QTest::addColumn<QByteArray>("content");  // empty: no such file
  // An empty field has nothing to ask about; a circuit on it would be asked
  // about, but a file that is no plan must be refused before any question.
  QTest::newRow("missing, empty field") << false << QByteArray();
  QTest::newRow("missing, circuit on the field") << true << QByteArray();
  QByteArray picture;
  QBuffer buffer(&picture);
  buffer.open(QIODevice::WriteOnly);
  QImage(16, 16, QImage::Format_RGB32).save(&buffer, "PNG");
  QTest::newRow("a picture, circuit on the field") << true << picture;
  QTest::newRow("text, circuit on the field") << true << QByteArray("[Kinetra]\nnot a plan\n");
}

void TestSingleInstance::aHandedOverPlanThatCannotBeReadIsReportedByTheRunningProgram() {
  QFETCH(bool, circuitOnField);
  QFETCH(QByteArray, content);
  QTemporaryDir dir;
  const QString working = dir.filePath(QStringLiteral("default.ini"));
  if (circuitOnField) writeFile(working, readFile(example("rs_spike_train.pln")));
  const QByteArray before = circuitOnField ? readFile(working) : QByteArray();
  ApplicationWindows windows(StartupOptions{.show = false, .startClock = false, .workingFile = working});
  QStringList started;
  windows.mainWindow().planCommands().startInstance = [&started](const QString& exe) {
    started << exe;
    return true;
  };
  DialogAnswers answers;
  const QString plan = dir.filePath(QStringLiteral("handed.pln"));
  if (!content.isEmpty()) writeFile(plan, content);
  windows.takeHandedOverPlan(plan);
  QTRY_COMPARE(answers.messages.size(), 1);
  QVERIFY2(answers.messages[0].contains(plan), qPrintable(answers.messages[0]));
  QVERIFY(answers.questions.isEmpty());
  QVERIFY(started.isEmpty());
  QVERIFY(windows.mainWindow().isVisible());
  if (circuitOnField) QCOMPARE(readFile(working), before);
}

KINETRA_UI_TEST(TestSingleInstance)
#include "test_single_instance.moc"
