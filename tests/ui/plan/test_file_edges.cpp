// Files at the edges, through the program's own start-up: file names that
// are not UTF-8, texts from a plan of any length, a kill's leftovers beside
// the working file, restored bounds that would hide a window, and no home.
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QLineEdit>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <climits>
#include <string>

#include "examples_dir.h"
#include "gui_helpers.h"
#include "store/text_codec.h"
#include "store/zlib_stream.h"
#include "ui/common/data_paths.h"
#include "ui/common/dialogs.h"
#include "ui/common/file_names.h"
#include "ui/common/text.h"
#include "ui/common/window_bounds.h"
#include "ui/persistence/plan_commands.h"
#include "ui/plan/main_window.h"
#include "ui/plan/startup.h"
#include "ui_test_registry.h"

using namespace kinetra::ui;

using kinetra::ui::test::example;

namespace {

// A plan file as the program stores one, from the text of its sections.
void writePlan(const QString& path, const std::string& iniText) {
  QFile f(path);
  QVERIFY(f.open(QIODevice::WriteOnly));
  const std::string bytes = kinetra::store::deflateStream(kinetra::store::utf8ToCp1252(iniText));
  f.write(bytes.data(), static_cast<qint64>(bytes.size()));
}

void writeCutShort(const QString& path) {
  QFile f(path);
  QVERIFY(f.open(QIODevice::WriteOnly));
  f.write("cut short");
}

// A process id no process can have (above the kernel's largest).
const QString kGone = QStringLiteral("4194999");

}  // namespace

class TestFileEdges : public QObject {
  Q_OBJECT
 private slots:
  void fileNamesKeepTheirBytes_data();
  void fileNamesKeepTheirBytes();
  void longTextsAreCut();
  void fittedBounds_data();
  void fittedBounds();
  void workingFileWithoutAHome_data();
  void workingFileWithoutAHome();
  void privateTemporaryFolderIsOnlyOurs();

  void aPlanOfHugeNamesGivesAShortMessage();
  void staleTemporariesGoAtStart();
  void restoredBoundsKeepEveryWindowOnScreen_data();
  void restoredBoundsKeepEveryWindowOnScreen();
  void aPlanThatCannotBeOpenedIsNamed();
};

void TestFileEdges::fileNamesKeepTheirBytes_data() {
  QTest::addColumn<QByteArray>("bytes");
  QTest::addColumn<QString>("shown");
  QTest::newRow("ascii") << QByteArray("/tmp/plan.pln") << QStringLiteral("/tmp/plan.pln");
  QTest::newRow("utf-8") << QByteArray("/tmp/\xc3\xa9t\xc3\xa9 \xf0\x9f\xa7\xa0.pln")
                         << QStringLiteral("/tmp/\u00e9t\u00e9 \U0001F9E0.pln");
  QTest::newRow("latin-1 bytes") << QByteArray("bad\xff\xfe.pln") << QStringLiteral("bad\ufffd\ufffd.pln");
  QTest::newRow("cut sequence") << QByteArray("a\xc3") << QStringLiteral("a\ufffd");
  QTest::newRow("overlong slash") << QByteArray("a\xc0\xaf") << QStringLiteral("a\ufffd\ufffd");
  QTest::newRow("encoded surrogate") << QByteArray("\xed\xb2\x80") << QStringLiteral("\ufffd\ufffd\ufffd");
}

// Every byte string comes back as it went in; what a person sees marks the
// bytes that are not UTF-8.
void TestFileEdges::fileNamesKeepTheirBytes() {
  QFETCH(QByteArray, bytes);
  QFETCH(QString, shown);
  const QString name = decodeFileName(bytes);
  QCOMPARE(encodeFileName(name), bytes);
  QCOMPARE(displayFileName(name), shown);
}

void TestFileEdges::longTextsAreCut() {
  QCOMPARE(shortened(QStringLiteral("Soma_1")), QStringLiteral("Soma_1"));
  const QString cut = shortened(QString(1'000'000, QLatin1Char('x')));
  QCOMPARE(cut.size(), kMaxShownText);
  QVERIFY(cut.endsWith(QChar(0x2026)));
  // A character pair is never split.
  const QString pairs = QStringLiteral("\U0001F9E0").repeated(5);
  QCOMPARE(shortened(pairs, 4), QStringLiteral("\U0001F9E0\u2026"));

  QStringList lines;
  for (int i = 0; i < 100; ++i) lines << QString(500, QLatin1Char('a' + i % 26));
  const QStringList shown = boundedMessage(lines.join('\n')).split('\n');
  QCOMPARE(shown.size(), kMaxMessageLines + 1);
  QCOMPARE(shown.last(), QStringLiteral("and 60 more"));
  for (const QString& line : shown) QVERIFY(line.size() <= kMaxShownText);
  QCOMPARE(boundedMessage(QStringLiteral("short\ntext")), QStringLiteral("short\ntext"));
}

void TestFileEdges::fittedBounds_data() {
  QTest::addColumn<QRect>("bounds");
  QTest::addColumn<QRect>("fitted");
  // On a 1600 x 1000 area below a 30-pixel panel, a 200 x 100 minimum.
  QTest::newRow("inside stays") << QRect(100, 100, 400, 300) << QRect(100, 100, 400, 300);
  QTest::newRow("far corner, no size") << QRect(100000, 100000, 0, 0) << QRect(1400, 930, 200, 100);
  QTest::newRow("int limits") << QRect(QPoint(INT_MAX - 1, INT_MAX - 1), QPoint(INT_MAX, INT_MAX))
                              << QRect(1400, 930, 200, 100);
  QTest::newRow("negative limits") << QRect(QPoint(INT_MIN, INT_MIN), QPoint(INT_MIN + 10, INT_MIN + 10))
                                   << QRect(0, 30, 200, 100);
  QTest::newRow("hangs off the left") << QRect(-300, 200, 400, 300) << QRect(0, 200, 400, 300);
  QTest::newRow("above the panel") << QRect(500, 0, 400, 300) << QRect(500, 30, 400, 300);
  QTest::newRow("larger than the screen") << QRect(-50, -50, 5000, 5000) << QRect(0, 30, 1600, 1000);
  QTest::newRow("edges at both limits") << QRect(QPoint(-10, 100), QPoint(INT_MAX, 299)) << QRect(0, 100, 1600, 200);
}

void TestFileEdges::fittedBounds() {
  QFETCH(QRect, bounds);
  QFETCH(QRect, fitted);
  QCOMPARE(fittedWindowBounds(bounds, QRect(0, 30, 1600, 1000), QSize(200, 100)), fitted);
  // A screen smaller than the minimum: the minimum, at its top-left corner.
  QCOMPARE(fittedWindowBounds(bounds, QRect(0, 0, 100, 50), QSize(200, 100)), QRect(0, 0, 200, 100));
}

void TestFileEdges::workingFileWithoutAHome_data() {
  QTest::addColumn<QString>("xdgDataHome");
  QTest::addColumn<QString>("home");
  QTest::addColumn<QString>("dataFolder");
  QTest::newRow("home") << QString() << "/home/ann"
                        << "/home/ann/.local/share/Kinetra";
  QTest::newRow("xdg first") << "/data/ann"
                             << "/home/ann"
                             << "/data/ann/Kinetra";
  QTest::newRow("relative xdg is ignored") << "data"
                                           << "/home/ann"
                                           << "/home/ann/.local/share/Kinetra";
  QTest::newRow("no home") << QString() << QString() << QString();
  QTest::newRow("relative home") << QString() << "ann" << QString();
  QTest::newRow("home at the root") << QString() << "/" << QString();
  QTest::newRow("home at the root, twice") << QString() << "//" << QString();
  QTest::newRow("xdg without home") << "/data/ann" << QString() << "/data/ann/Kinetra";
}

// The data folder from the environment, and where the working file goes when
// there is none: beside the program when it may write there, else in a
// private temporary folder, and a notice for the user either way.
void TestFileEdges::workingFileWithoutAHome() {
  QFETCH(QString, xdgDataHome);
  QFETCH(QString, home);
  QFETCH(QString, dataFolder);
  QCOMPARE(userDataFolderFrom(xdgDataHome, home, QStringLiteral("Kinetra")), dataFolder);

  QTemporaryDir program, temp;
  const QString installedProgram = QStringLiteral("/nonexistent-kinetra/bin");
  const WorkingFileChoice installed = chooseWorkingFile(installedProgram, true, dataFolder, temp.path());
  if (dataFolder.isEmpty()) {
    const QString privateFolder = temp.filePath(QStringLiteral("kinetra-%1").arg(::getuid()));
    QCOMPARE(installed.path, privateFolder + QStringLiteral("/default.ini"));
    QVERIFY(installed.notice.contains(QStringLiteral("no home folder")));
    QVERIFY(installed.notice.contains(privateFolder));
    // An installed program whose folder happens to be writable keeps it there.
    const WorkingFileChoice beside = chooseWorkingFile(program.path(), true, dataFolder, temp.path());
    QCOMPARE(beside.path, program.filePath(QStringLiteral("default.ini")));
    QVERIFY(beside.notice.contains(program.path()));
  } else {
    QCOMPARE(installed.path, dataFolder + QStringLiteral("/default.ini"));
    QVERIFY(installed.notice.isEmpty());
  }
  QVERIFY(!installed.path.startsWith(QStringLiteral("/.local")));
  QVERIFY(!installed.path.startsWith(QStringLiteral("//")));
}

void TestFileEdges::privateTemporaryFolderIsOnlyOurs() {
  QTemporaryDir temp;
  const QString folder = temp.filePath(QStringLiteral("kinetra-%1").arg(::getuid()));
  QCOMPARE(privateTemporaryFolderIn(temp.path()), folder);
  QCOMPARE(QFile::permissions(folder) & 0x0077, QFileDevice::Permissions());  // no group, no others
  QCOMPARE(privateTemporaryFolderIn(temp.path()), folder);                    // found again
  // Someone may have put a folder others can enter, or a link, there first.
  QVERIFY(QFile::setPermissions(folder, QFile::permissions(folder) | QFileDevice::ReadOther | QFileDevice::ExeOther));
  QCOMPARE(privateTemporaryFolderIn(temp.path()), QString());
  QVERIFY(QDir(folder).removeRecursively());
  QVERIFY(QFile::link(temp.path(), folder));
  QCOMPARE(privateTemporaryFolderIn(temp.path()), QString());
  QCOMPARE(privateTemporaryFolderIn(QStringLiteral("relative")), QString());
}

// 40 part names of 100 kB each in the table: one message of a few lines, the
// names cut, the rows past the thirtieth counted; a field's 100 kB text is
// cut before the window shows it.
void TestFileEdges::aPlanOfHugeNamesGivesAShortMessage() {
  QTemporaryDir dir;
  const QString working = dir.filePath(QStringLiteral("default.ini"));
  std::string ini = "[frmStep_1.TStepFrame1.nsCurrent]\r\nText=" + std::string(100'000, '7') + "\r\n\r\n";
  for (const auto& [column, header] : {std::pair{1, "Source"}, std::pair{2, "Sink"}}) {
    ini += "[frmBodyPlan.Grid.Column" + std::to_string(column) + "]\r\nItemsCount=41\r\nItem0=" + header + "\r\n";
    for (int r = 1; r <= 40; ++r)
      ini += "Item" + std::to_string(r) + "=" + (column == 1 ? std::string(100'000, char('A' + r % 26)) : "Soma_1") +
             "\r\n";
    ini += "\r\n";
  }
  writePlan(working, ini);
  DialogAnswers answers;
  ApplicationWindows windows(test::hiddenStart(working, true));
  QTRY_COMPARE(answers.messages.size(), 1);
  const QString message = answers.messages[0];
  QVERIFY2(message.size() < 3000, qPrintable(QString::number(message.size())));
  QVERIFY(message.contains(QStringLiteral("Row 30: ")));
  QVERIFY(!message.contains(QStringLiteral("Row 31: ")));
  QVERIFY(message.endsWith(QStringLiteral("\nand 10 more")));
  QVERIFY(message.contains(QChar(0x2026)));
  for (QLineEdit* edit : windows.mainWindow().partWindow(QStringLiteral("Step_1"))->findChildren<QLineEdit*>())
    QVERIFY2(edit->text().size() <= kMaxShownText, qPrintable(edit->objectName()));
}

// A kill during a save leaves `NAME.~PID.N`; the next start removes those of
// the working file, its backup and the plan it opens, when their process is
// gone, and nothing else. A read-only start (the runner) removes nothing.
void TestFileEdges::staleTemporariesGoAtStart() {
  QTemporaryDir dir;
  const QString working = dir.filePath(QStringLiteral("default.ini"));
  const QString plan = dir.filePath(QStringLiteral("lab.pln"));
  QVERIFY(QFile::copy(example("rs_spike_train.pln"), working));
  QVERIFY(QFile::copy(example("rs_spike_train.pln"), plan));
  const QStringList stale = {"default.ini.~" + kGone + ".0", "default.ini.bak.~" + kGone + ".1",
                             "lab.pln.~" + kGone + ".2", "lab.pln.bak.~" + kGone + ".3"};
  const QStringList kept = {"default.ini.~" + QString::number(QCoreApplication::applicationPid()) + ".4",
                            "default.ini.~" + kGone, "other.pln.~" + kGone + ".5"};
  for (const QString& name : stale + kept) writeCutShort(dir.filePath(name));
  {
    // As the runner starts: the plan is its working file, opened read-only.
    StartupOptions readOnly = test::hiddenStart(plan, true);
    DialogAnswers answers;
    ApplicationWindows windows(readOnly);
  }
  for (const QString& name : stale) QVERIFY2(QFile::exists(dir.filePath(name)), qPrintable(name));
  {
    StartupOptions options = test::hiddenStart(working);
    options.plan = plan;
    DialogAnswers answers;
    ApplicationWindows windows(options);
    for (const QString& name : stale) QVERIFY2(!QFile::exists(dir.filePath(name)), qPrintable(name));
  }
  for (const QString& name : kept) QVERIFY2(QFile::exists(dir.filePath(name)), qPrintable(name));
}

void TestFileEdges::restoredBoundsKeepEveryWindowOnScreen_data() {
  QTest::addColumn<QList<qint64>>("ltrb");
  QTest::newRow("far corner, zero width") << QList<qint64>{100000, 100000, 100000, 100000};
  QTest::newRow("int limits") << QList<qint64>{INT_MAX, INT_MAX, INT_MAX, INT_MAX};
  QTest::newRow("negative int limits") << QList<qint64>{INT_MIN, INT_MIN, INT_MIN, INT_MIN};
  QTest::newRow("right of left") << QList<qint64>{400, 300, 100, 100};
  QTest::newRow("from a larger screen") << QList<qint64>{2500, 1500, 3900, 2600};
  QTest::newRow("larger than the screen") << QList<qint64>{-100, -100, 9000, 9000};
}

// The main window, the oscilloscope and a part window restored from bounds
// that would hide them: each lies wholly on the available screen with at
// least the smallest restored size.
void TestFileEdges::restoredBoundsKeepEveryWindowOnScreen() {
  QFETCH(QList<qint64>, ltrb);
  QTemporaryDir dir;
  const QString working = dir.filePath(QStringLiteral("default.ini"));
  std::string ini;
  for (const char* window : {"frmBodyPlan", "frmOscilloscope", "frmStep_1"}) {
    ini += std::string("[") + window + "_XY]\r\n";
    const char* keys[] = {"Left", "Top", "Right", "Bottom"};
    for (int i = 0; i < 4; ++i) ini += std::string(keys[i]) + "=" + std::to_string(ltrb[i]) + "\r\n";
    ini += "WinMinMax=0\r\n\r\n";
  }
  writePlan(working, ini);
  DialogAnswers answers;
  ApplicationWindows windows(test::hiddenStart(working, true));
  TfrmBodyPlan& main = windows.mainWindow();
  const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
  for (QWidget* w : {static_cast<QWidget*>(&main), windows.oscilloscope(), main.partWindow(QStringLiteral("Step_1"))}) {
    const QRect g = w->geometry();
    QVERIFY2(screen.contains(g) || (g.topLeft() == screen.topLeft() && g.size() == w->minimumSize()),
             qPrintable(QStringLiteral("%1 at %2,%3 %4x%5")
                            .arg(w->objectName())
                            .arg(g.x())
                            .arg(g.y())
                            .arg(g.width())
                            .arg(g.height())));
    QVERIFY(g.width() >= kSmallestRestoredWindow.width() && g.height() >= kSmallestRestoredWindow.height());
  }
}

// With no home and a working file that cannot be written, a plan opened at
// start is named in the message, not only the working file that refused.
void TestFileEdges::aPlanThatCannotBeOpenedIsNamed() {
  QTemporaryDir dir;
  const QString plan = dir.filePath(QStringLiteral("lab\u00e9.pln"));
  QVERIFY(QFile::copy(example("rs_spike_train.pln"), plan));
  const QByteArray home = qgetenv("HOME");
  qunsetenv("HOME");
  StartupOptions options = test::hiddenStart(QStringLiteral("/nonexistent-kinetra/default.ini"), true);
  options.plan = plan;
  DialogAnswers answers;
  {
    ApplicationWindows windows(options);
    QVERIFY2(windows.planMessage().startsWith(QStringLiteral("The plan \"%1\" was not opened").arg(plan)),
             qPrintable(windows.planMessage()));
    QVERIFY(windows.planMessage().contains(QStringLiteral("[/nonexistent-kinetra/default.ini]")));
  }
  qputenv("HOME", home);
  QVERIFY(!QFile::exists(QStringLiteral("/nonexistent-kinetra")));
}

KINETRA_UI_TEST(TestFileEdges)
#include "test_file_edges.moc"
