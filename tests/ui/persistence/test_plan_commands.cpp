// The "Body Plan" menu commands on real files in a temporary folder: what
// reaches the disk, what the user is told when the file system refuses or a
// file is no plan, and that the program keeps running after a refusal.
#include <unistd.h>

#include <QCloseEvent>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QWidget>
#include <cerrno>
#include <cstring>
#include <memory>

#include "gui_helpers.h"
#include "store/file_io.h"
#include "store/prop_save_file.h"
#include "store/zlib_stream.h"
#include "ui/common/dialogs.h"
#include "ui/persistence/plan_commands.h"
#include "ui/persistence/prop_savers.h"
#include "ui/plan/main_window.h"
#include "ui/plan/startup.h"
#include "ui_test_registry.h"

using namespace kinetra::ui;
using namespace kinetra::ui::test;
using kinetra::store::TPropSaveFile;

namespace {

class ClosableWindow : public QWidget {
 public:
  int closes = 0;

 protected:
  void closeEvent(QCloseEvent* event) override {
    ++closes;
    event->accept();
  }
};

// A plan as small as the store takes one: the main window's bounds section,
// and a mark to tell plans apart.
QByteArray planBytes(const char* mark) {
  const std::string text = std::string("[frmBodyPlan_XY]\r\nLeft=1\r\n\r\n[Mark]\r\nText=") + mark + "\r\n";
  const std::string bytes = kinetra::store::deflateStream(text);
  return QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size()));
}

QString refusal(int error, const QString& file) {
  return QString::fromLocal8Bit(std::strerror(error)) + QStringLiteral("\n[") + file + QStringLiteral("]");
}

// A main window stand-in with the program's store and its saver.
struct Bench {
  QTemporaryDir dir;
  ClosableWindow window;
  TPropSaveFile store;
  std::unique_ptr<TPropSaveMain> saver;
  std::unique_ptr<PlanCommands> commands;
  QStringList calls;
  QStringList started;
  bool debugger = false;

  explicit Bench(const QString& workingFile = {}) {
    window.setObjectName(QStringLiteral("frmBodyPlan"));
    window.setGeometry(10, 20, 400, 300);
    const QString working = workingFile.isEmpty() ? path("default.ini") : workingFile;
    configureWorkingStore(store, working);
    store.LoadFile();
    saver =
        std::make_unique<TPropSaveMain>(&window, &store, WindowSaverKeys{QStringLiteral("frmBodyPlan"), {}, {}, {}});
    saver->setParent(nullptr);
    PlanCommands::Host host;
    host.window = &window;
    host.store = &store;
    host.returnPartsToPalette = [this] { calls << QStringLiteral("returnPartsToPalette"); };
    host.restackPalettes = [this] { calls << QStringLiteral("restackPalettes"); };
    host.setStatusText = [this](int panel, const QString& text) {
      calls << QStringLiteral("status %1 %2").arg(panel).arg(text);
    };
    host.showPlanInUse = [this] {
      calls << QStringLiteral("plan in use ") + QString::fromStdString(store.GetFileName());
    };
    commands = std::make_unique<PlanCommands>(host, working);
    commands->saveAsPauseMs = 0;
    commands->underDebugger = [this] { return debugger; };
    commands->startInstance = [this](const QString& exe) {
      started << exe;
      return true;
    };
  }
  ~Bench() { store.SetDisableAll(true); }  // the exit save is not what these tests look at

  QString path(const char* name) const { return dir.filePath(QString::fromLatin1(name)); }
};

}  // namespace

class TestPlanCommands : public QObject {
  Q_OBJECT
 private slots:
  void loadCopiesThePlanAndStartsAgain();
  void loadUnderDebuggerNamesThePlanInstead();
  void loadKeepsTheReplacedCircuitAsBackup();
  void saveAsWritesTheStoreUnderTheChosenName();
  void exitAfterSaveAsWritesThePlanItsBackupAndTheWorkingFile();
  void aPlanThatCannotBeReplacedKeepsItsBackupAndLosesNoWork();
  void clearDeletesTheWorkingFile();
  void refusalsAreReportedAndTheProgramKeepsRunning();
  void aFailedLoadLosesNoWork();
  void loadRefusesAFileThatIsNoPlan_data();
  void loadRefusesAFileThatIsNoPlan();
  void cancelledDialogsChangeNothing();
  void workingFileFallsBackToTheDataFolder();
  void plansAreListedWhateverTheCaseOfTheirExtension();
};

void TestPlanCommands::loadCopiesThePlanAndStartsAgain() {
  Bench b;
  writeFile(b.path("default.ini"), "old");
  writeFile(b.path("plan.pln"), planBytes("plan"));
  DialogAnswers answers;
  answers.fileAnswers << b.path("plan.pln");
  b.commands->Load();

  QCOMPARE(answers.fileRequests.size(), 1);
  QCOMPARE(answers.fileRequests[0].kind, FileDialogKind::Open);
  QCOMPARE(answers.fileRequests[0].defaultSuffix, QStringLiteral("pln"));
  QCOMPARE(readFile(b.path("default.ini")), planBytes("plan"));
  QVERIFY(b.store.DisableAll());
  QCOMPARE(b.started, QStringList{QCoreApplication::applicationFilePath()});
  QCOMPARE(b.window.closes, 1);
  QVERIFY(answers.messages.isEmpty());
}

void TestPlanCommands::loadUnderDebuggerNamesThePlanInstead() {
  Bench b;
  b.debugger = true;
  writeFile(b.path("my plan.pln"), planBytes("x"));
  DialogAnswers answers;
  answers.fileAnswers << b.path("my plan.pln");
  b.commands->Load();

  QVERIFY(b.started.isEmpty());
  QCOMPARE(b.calls, QStringList{QStringLiteral("status 3 my plan.pln")});
  QCOMPARE(answers.messages, QStringList{QString::fromLatin1(kRestartMessage)});
  QCOMPARE(readFile(b.path("default.ini")), planBytes("x"));
  QCOMPARE(b.window.closes, 1);
}

void TestPlanCommands::loadKeepsTheReplacedCircuitAsBackup() {
  Bench b;
  writeFile(b.path("default.ini"), planBytes("circuit A"));
  writeFile(b.path("default.ini.bak"), "older circuit");
  writeFile(b.path("plan.pln"), planBytes("plan B"));
  DialogAnswers answers;
  answers.fileAnswers << b.path("plan.pln");
  b.commands->Load();
  QCOMPARE(readFile(b.path("default.ini")), planBytes("plan B"));
  QCOMPARE(readFile(b.path("default.ini.bak")), planBytes("circuit A"));
  // The dialog offers the folder where the backup lies.
  QVERIFY(answers.fileRequests[0].places.contains(b.dir.path()));

  // Loading the backup brings the circuit back and keeps the plan as the
  // backup, so the step can be undone the same way.
  answers.fileAnswers << b.path("default.ini.bak");
  b.commands->Load();
  QCOMPARE(readFile(b.path("default.ini")), planBytes("circuit A"));
  QCOMPARE(readFile(b.path("default.ini.bak")), planBytes("plan B"));

  // A plan that cannot be read leaves both files as they are.
  answers.fileAnswers << b.path("missing.pln");
  b.commands->Load();
  QCOMPARE(answers.messages, QStringList{refusal(ENOENT, b.path("missing.pln"))});
  QCOMPARE(readFile(b.path("default.ini")), planBytes("circuit A"));
  QCOMPARE(readFile(b.path("default.ini.bak")), planBytes("plan B"));

  // Loading the working file itself starts again on it as it lies on the
  // disk; its backup stays the circuit it replaced.
  answers.fileAnswers << b.path("default.ini");
  b.commands->Load();
  QCOMPARE(readFile(b.path("default.ini")), planBytes("circuit A"));
  QCOMPARE(readFile(b.path("default.ini.bak")), planBytes("plan B"));
  QCOMPARE(b.started.size(), 3);
}

void TestPlanCommands::saveAsWritesTheStoreUnderTheChosenName() {
  Bench b;
  b.store.WriteString("frmStep_1.cbOn", "State", "0");
  DialogAnswers answers;
  answers.fileAnswers << b.path("saved.pln");
  b.commands->SaveAs();

  QCOMPARE(answers.fileRequests[0].kind, FileDialogKind::Save);
  QCOMPARE(answers.fileRequests[0].title, QString::fromLatin1(kSaveAsTitle));
  const QByteArray bytes = readFile(b.path("saved.pln"));
  QVERIFY(bytes.startsWith("\x78\x9c"));
  QCOMPARE(b.store.GetFileName(), b.path("saved.pln").toStdString());

  // The plan holds the whole store plus the main window stored just before.
  TPropSaveFile reread;
  reread.SetCompressFile(true);
  reread.LoadFile(b.path("saved.pln").toStdString());
  QCOMPARE(reread.ReadString("frmStep_1.cbOn", "State", ""), std::string("0"));
  QCOMPARE(reread.ReadInteger("frmBodyPlan_XY", "Left", -1), 10);
  QVERIFY(!QFile::exists(b.path("default.ini")));
  QVERIFY(answers.messages.isEmpty());
}

namespace {
std::string stateIn(const QString& file) {
  TPropSaveFile reread;
  reread.SetCompressFile(true);
  reread.LoadFile(file.toStdString());
  return reread.ReadString("frmStep_1.cbOn", "State", "none");
}
}  // namespace

// The student's story: SaveAs over an older plan, further edits, quit. The
// plan holds the last state, its backup what it held before the exit save,
// and the working file the last state too, for the next start.
void TestPlanCommands::exitAfterSaveAsWritesThePlanItsBackupAndTheWorkingFile() {
  Bench b;
  writeFile(b.path("saved.pln"), "older plan");
  writeFile(b.path("saved.pln.bak"), "oldest plan");
  b.store.WriteString("frmStep_1.cbOn", "State", "saved");
  DialogAnswers answers;
  answers.fileAnswers << b.path("saved.pln");
  b.commands->SaveAs();
  QCOMPARE(readFile(b.path("saved.pln.bak")), QByteArray("older plan"));
  QCOMPARE(stateIn(b.path("saved.pln")), std::string("saved"));
  QCOMPARE(b.calls, QStringList{QStringLiteral("plan in use ") + b.path("saved.pln")});

  b.store.WriteString("frmStep_1.cbOn", "State", "edited");
  b.store.Close();
  QCOMPARE(stateIn(b.path("saved.pln")), std::string("edited"));
  QCOMPARE(stateIn(b.path("saved.pln.bak")), std::string("saved"));
  QCOMPARE(stateIn(b.path("default.ini")), std::string("edited"));
  // The working file is no plan: it keeps no backup of its own (default.ini.bak
  // is the circuit a Load replaced).
  QVERIFY(!QFile::exists(b.path("default.ini.bak")));
  QVERIFY(answers.messages.isEmpty());

  // Without SaveAs the exit save writes the working file alone.
  Bench plain;
  plain.store.WriteString("frmStep_1.cbOn", "State", "plain");
  plain.store.Close();
  QCOMPARE(stateIn(plain.path("default.ini")), std::string("plain"));
  QCOMPARE(QDir(plain.dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("default.ini")});
}

// A plan made read-only while the program ran: the exit save says so and
// leaves the plan and its older backup; the run's work reaches the working
// file all the same. SaveAs over such a plan is refused without a backup.
void TestPlanCommands::aPlanThatCannotBeReplacedKeepsItsBackupAndLosesNoWork() {
  Bench b;
  DialogAnswers answers;
  answers.fileAnswers << b.path("saved.pln");
  b.store.WriteString("frmStep_1.cbOn", "State", "saved");
  b.commands->SaveAs();
  const QByteArray saved = readFile(b.path("saved.pln"));
  writeFile(b.path("saved.pln.bak"), "older backup");
  QFile::setPermissions(b.path("saved.pln"), QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther);

  answers.fileAnswers << b.path("saved.pln");
  b.commands->SaveAs();
  QCOMPARE(answers.messages, QStringList{refusal(EACCES, b.path("saved.pln"))});
  QCOMPARE(readFile(b.path("saved.pln.bak")), QByteArray("older backup"));

  b.store.WriteString("frmStep_1.cbOn", "State", "edited");
  b.store.Close();
  QCOMPARE(answers.messages, (QStringList{refusal(EACCES, b.path("saved.pln")), refusal(EACCES, b.path("saved.pln"))}));
  QCOMPARE(readFile(b.path("saved.pln")), saved);
  QCOMPARE(readFile(b.path("saved.pln.bak")), QByteArray("older backup"));
  QCOMPARE(stateIn(b.path("default.ini")), std::string("edited"));
}

void TestPlanCommands::clearDeletesTheWorkingFile() {
  Bench b;
  writeFile(b.path("default.ini"), "state");
  DialogAnswers answers;
  b.commands->Clear();
  QCOMPARE(b.calls, (QStringList{"returnPartsToPalette", "restackPalettes"}));
  QVERIFY(!QFile::exists(b.path("default.ini")));
  QVERIFY(answers.messages.isEmpty());

  // A second Clear empties the field again; the working file is gone
  // already, which is what Clear asks, so nothing is said.
  b.commands->Clear();
  QCOMPARE(b.calls.size(), 4);
  QVERIFY(answers.messages.isEmpty());

  // A working file the system will not delete is still reported.
  QDir(b.dir.path()).mkdir(QStringLiteral("default.ini"));
  b.commands->Clear();
  QCOMPARE(answers.messages, QStringList{refusal(EISDIR, b.path("default.ini"))});
}

void TestPlanCommands::refusalsAreReportedAndTheProgramKeepsRunning() {
  // A regular file standing where a folder should be refuses every write
  // below it, whoever runs the test.
  QTemporaryDir dir;
  const QString blocker = dir.filePath(QStringLiteral("not-a-folder"));
  writeFile(blocker, "x");
  const QString unwritable = blocker + QStringLiteral("/default.ini");

  {  // Load whose copy is refused: nothing restarts, nothing closes, and the
     // store still saves (nothing was replaced).
    Bench b(unwritable);
    writeFile(b.path("plan.pln"), planBytes("plan"));
    DialogAnswers answers;
    answers.fileAnswers << b.path("plan.pln");
    b.commands->Load();
    QCOMPARE(answers.messages,
             QStringList{QStringLiteral("The plan \"%1\" was not opened: the working circuit cannot be kept.\n")
                             .arg(b.path("plan.pln")) +
                         refusal(ENOTDIR, unwritable)});
    QVERIFY(b.started.isEmpty());
    QCOMPARE(b.window.closes, 0);
    QVERIFY(!b.store.DisableAll());
  }
  {  // SaveAs over a read-only plan: refused with the system's text, the plan
     // as it was, the store on its file.
    Bench b;
    writeFile(b.path("locked.pln"), "locked");
    QFile::setPermissions(b.path("locked.pln"), QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther);
    const std::string before = b.store.GetFileName();
    DialogAnswers answers;
    answers.fileAnswers << b.path("locked.pln");
    b.commands->SaveAs();
    QCOMPARE(answers.messages, QStringList{refusal(EACCES, b.path("locked.pln"))});
    QCOMPARE(readFile(b.path("locked.pln")), QByteArray("locked"));
    QCOMPARE(b.store.GetFileName(), before);
  }
  {  // SaveAs to a place that cannot be written: the store keeps its file.
    Bench b;
    const std::string before = b.store.GetFileName();
    DialogAnswers answers;
    const QString target = blocker + QStringLiteral("/plan.pln");
    answers.fileAnswers << target;
    b.commands->SaveAs();
    QCOMPARE(answers.messages, QStringList{refusal(ENOTDIR, target)});
    QCOMPARE(b.store.GetFileName(), before);
  }
  {  // Delete of something the system will not unlink.
    Bench b;
    QDir(b.dir.path()).mkdir(QStringLiteral("folder.pln"));
    DialogAnswers answers;
    answers.fileAnswers << b.path("folder.pln");
    b.commands->Delete();
    QCOMPARE(answers.messages, QStringList{refusal(EISDIR, b.path("folder.pln"))});
  }
}

// A plan that cannot be read: the working file stays, and everything the
// session does from then on still reaches the disk.
void TestPlanCommands::aFailedLoadLosesNoWork() {
  Bench b;
  writeFile(b.path("default.ini"), "working");
  QDir(b.dir.path()).mkdir(QStringLiteral("broken.pln"));
  DialogAnswers answers;
  answers.fileAnswers << b.path("broken.pln") << b.path("saved.pln");
  b.commands->Load();
  QCOMPARE(answers.messages, QStringList{refusal(EISDIR, b.path("broken.pln"))});
  QCOMPARE(readFile(b.path("default.ini")), QByteArray("working"));
  QVERIFY(!b.store.DisableAll());

  b.store.WriteString("frmStep_1.cbOn", "State", "0");
  b.commands->SaveAs();
  QVERIFY(readFile(b.path("saved.pln")).startsWith("\x78\x9c"));
  b.store.WriteString("frmStep_1.cbOn", "State", "1");
  b.store.Close();  // the exit save
  TPropSaveFile reread;
  reread.SetCompressFile(true);
  reread.LoadFile(b.path("saved.pln").toStdString());
  QCOMPARE(reread.ReadString("frmStep_1.cbOn", "State", ""), std::string("1"));
  QCOMPARE(answers.messages.size(), 1);
}

namespace {
QString examplePath(const char* name) {
  return QStringLiteral(KINETRA_EXAMPLES_DIR "/") + QLatin1String(name);
}
}  // namespace

void TestPlanCommands::loadRefusesAFileThatIsNoPlan_data() {
  QTest::addColumn<QString>("name");
  QTest::addColumn<QByteArray>("bytes");  // what the file holds (unless it is made otherwise below)
  QTest::addColumn<QString>("message");   // %1: the file's full name
  const QString cannotOpen = QStringLiteral("Cannot open file \"%1\".");
  const QString system = QStringLiteral("%2\n[%1]");
  const QByteArray example = readFile(examplePath("rs_spike_train.pln"));
  QByteArray noise(4096, '\0');
  unsigned seed = 2024;
  for (char& c : noise) c = static_cast<char>((seed = seed * 1103515245u + 12345u) >> 16);
  const std::string notAPlan = kinetra::store::deflateStream("[Settings]\r\nColour=blue\r\n");

  QTest::newRow("a picture named .pln") << "picture.pln" << readFile(examplePath("rs_spike_train.png")) << cannotOpen;
  QTest::newRow("random bytes") << "noise.pln" << noise << cannotOpen;
  QTest::newRow("a compressed file with no plan in it")
      << "settings.pln" << QByteArray(notAPlan.data(), static_cast<qsizetype>(notAPlan.size()))
      << QStringLiteral("The file \"%1\" is not a plan.");
  QTest::newRow("a plan cut short") << "cut.pln" << example.left(example.size() / 2) << cannotOpen;
  QTest::newRow("an empty file") << "empty.pln" << QByteArray() << cannotOpen;
  QTest::newRow("a folder") << "folder.pln" << QByteArray()
                            << system.arg("%1", QString::fromLocal8Bit(std::strerror(EISDIR)));
  QTest::newRow("a missing file") << "gone.pln" << QByteArray()
                                  << system.arg("%1", QString::fromLocal8Bit(std::strerror(ENOENT)));
  QTest::newRow("a file too large to be a plan")
      << "huge.pln" << QByteArray() << system.arg("%1", QString::fromLocal8Bit(std::strerror(EFBIG)));
  // The superuser reads any file, so the case needs an ordinary user.
  if (::geteuid() != 0)
    QTest::newRow("an unreadable plan") << "locked.pln" << example
                                        << system.arg("%1", QString::fromLocal8Bit(std::strerror(EACCES)));
}

// Body Plan > Load through the menu of the real main window: the file is
// refused with a message naming it, and the working file, its backup, the
// circuit and the run are as they were.
void TestPlanCommands::loadRefusesAFileThatIsNoPlan() {
  QFETCH(QString, name);
  QFETCH(QByteArray, bytes);
  QFETCH(QString, message);
  QTemporaryDir dir;
  const QString working = dir.filePath(QStringLiteral("default.ini"));
  const QString plan = dir.filePath(name);
  const QByteArray circuit = readFile(examplePath("inhibition.pln"));
  writeFile(working, circuit);
  writeFile(working + QStringLiteral(".bak"), "the circuit before");
  if (name == QLatin1String("folder.pln")) {
    QVERIFY(QDir(dir.path()).mkdir(name));
  } else if (name == QLatin1String("huge.pln")) {
    QFile huge(plan);
    QVERIFY(huge.open(QIODevice::WriteOnly) && huge.resize(qint64(kinetra::store::kMaxFileSize) + 1));
  } else if (name != QLatin1String("gone.pln")) {
    writeFile(plan, bytes);
    if (name == QLatin1String("locked.pln")) QVERIFY(QFile::setPermissions(plan, QFileDevice::WriteOwner));
  }

  DialogAnswers answers;
  ApplicationWindows windows(hiddenStart(working));
  TfrmBodyPlan& main = windows.mainWindow();
  showAndActivate(main);
  const QStringList table = connections(main.circuit().Grid);
  QVERIFY(!table.isEmpty());
  QStringList started;
  main.planCommands().startInstance = [&started](const QString& exe) {
    started << exe;
    return true;
  };
  QSignalSpy closed(&main, &TfrmBodyPlan::closed);

  answers.fileAnswers << plan;
  main.menuItem("mnuLoadPlan")->trigger();
  QCOMPARE(answers.messages, QStringList{message.arg(plan)});
  QCOMPARE(readFile(working), circuit);
  QCOMPARE(readFile(working + QStringLiteral(".bak")), QByteArray("the circuit before"));
  QCOMPARE(connections(main.circuit().Grid), table);
  QVERIFY(started.isEmpty());
  QCOMPARE(closed.count(), 0);
  QVERIFY(main.isVisible());
  // The run goes on as before: its work still reaches the working file.
  QVERIFY(!main.PropSaveFile1().DisableAll());
}

void TestPlanCommands::cancelledDialogsChangeNothing() {
  Bench b;
  writeFile(b.path("default.ini"), "state");
  DialogAnswers answers;  // no answers queued: every dialog is cancelled
  b.commands->Load();
  b.commands->SaveAs();
  b.commands->Delete();
  QCOMPARE(answers.fileRequests.size(), 3);
  QCOMPARE(answers.fileRequests[2].title, QString::fromLatin1(kDeleteTitle));
  QVERIFY(answers.messages.isEmpty());
  QVERIFY(!b.store.DisableAll());
  QCOMPARE(readFile(b.path("default.ini")), QByteArray("state"));
  QCOMPARE(b.store.GetFileName(), b.path("default.ini").toStdString());
  QCOMPARE(b.window.closes, 0);
  QVERIFY(!b.store.SectionExists("frmBodyPlan_XY"));  // SaveAs did not even store the window
}

void TestPlanCommands::workingFileFallsBackToTheDataFolder() {
  QTemporaryDir dir;
  QCOMPARE(workingFileIn(dir.path(), QStringLiteral("/data")), dir.filePath(QStringLiteral("default.ini")));
  QCOMPARE(workingFileIn(dir.filePath(QStringLiteral("gone")), QStringLiteral("/data")),
           QStringLiteral("/data/default.ini"));
  // An installed program keeps it in the data folder even where it could write.
  QCOMPARE(workingFileIn(dir.path(), QStringLiteral("/data"), true), QStringLiteral("/data/default.ini"));
}

// The first filter of each plan dialog, matched as a desktop's own dialog may
// match it: case-sensitively.
void TestPlanCommands::plansAreListedWhateverTheCaseOfTheirExtension() {
  Bench b;
  DialogAnswers answers;
  b.commands->Load();
  b.commands->SaveAs();
  b.commands->Delete();
  QCOMPARE(answers.fileRequests.size(), 3);
  for (const FileRequest& request : answers.fileRequests) {
    const QString first = request.filter.section(QStringLiteral(";;"), 0, 0);
    const QString inside = first.section(QLatin1Char('('), 1).section(QLatin1Char(')'), 0, 0);
    auto listed = [&](const QString& name) {
      for (const QString& pattern : inside.split(QLatin1Char(' '), Qt::SkipEmptyParts))
        if (QRegularExpression(QRegularExpression::wildcardToRegularExpression(pattern)).match(name).hasMatch())
          return true;
      return false;
    };
    for (const char* plan : {"a.pln", "B.PLN", "c.Pln", "my plan.pLN"}) QVERIFY2(listed(plan), plan);
    for (const char* other : {"a.txt", "a.pln.bak", "pln"}) QVERIFY2(!listed(other), other);
  }
}

KINETRA_UI_TEST(TestPlanCommands)
#include "test_plan_commands.moc"
