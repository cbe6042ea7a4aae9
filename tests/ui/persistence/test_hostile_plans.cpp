// Hostile plans as the program's working file: the windows start on each one
// and go again (the exit save), within bounded memory and with no sanitizer
// report. A plan that can be used starts without a word; one that cannot is
// named in a message, the program starts on an empty plan, and the file's
// bytes are kept as the backup before the exit save replaces it.
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <memory>
#include <string>

#include "../../hostile_plans.h"
#include "gui_helpers.h"
#include "store/prop_save_file.h"
#include "ui/common/dialogs.h"
#include "ui/persistence/saver_keys.h"
#include "ui/plan/main_window.h"
#include "ui/plan/startup.h"
#include "ui_test_registry.h"

using namespace kinetra;
using namespace kinetra::ui;
using namespace kinetra::ui::test;

namespace {

// The process's peak resident size in kB since the last resetPeak().
long peakKb() {
  QFile status(QStringLiteral("/proc/self/status"));
  if (!status.open(QIODevice::ReadOnly)) return 0;
  for (const QByteArray& line : status.readAll().split('\n'))
    if (line.startsWith("VmHWM:")) return line.mid(6).trimmed().split(' ').first().toLong();
  return 0;
}
long residentKb() {
  QFile status(QStringLiteral("/proc/self/status"));
  if (!status.open(QIODevice::ReadOnly)) return 0;
  for (const QByteArray& line : status.readAll().split('\n'))
    if (line.startsWith("VmRSS:")) return line.mid(6).trimmed().split(' ').first().toLong();
  return 0;
}
void resetPeak() {
  QFile clear(QStringLiteral("/proc/self/clear_refs"));
  if (clear.open(QIODevice::WriteOnly)) clear.write("5");
}

// Whether a file holds a plan as the store reads one.
bool holdsAPlan(const QString& file) {
  store::TPropSaveFile probe;
  probe.SetDisableAll(true);
  probe.SetCompressFile(true);
  probe.IsOwnDocument = isPlanDocument;
  bool refused = false;
  probe.OnMessage = [&refused](const std::string&) { refused = true; };
  probe.LoadFile(file.toStdString());
  return !refused && probe.SectionExists("frmBodyPlan_XY");
}

}  // namespace

class TestHostilePlans : public QObject {
  Q_OBJECT
 private slots:
  void eachStartsAndExitsAsItShould() {
    for (const kinetra::test::HostilePlan& h :
         kinetra::test::hostilePlans(KINETRA_EXAMPLES_DIR "/rs_spike_train.pln")) {
      QTemporaryDir dir;
      const QString working = dir.filePath(QStringLiteral("default.ini"));
      QFile f(working);
      QVERIFY(f.open(QIODevice::WriteOnly));
      f.write(h.bytes.data(), static_cast<qint64>(h.bytes.size()));
      f.close();
      const long before = residentKb();
      resetPeak();
      {
        DialogAnswers answers;
        ApplicationWindows windows(hiddenStart(working));
        showAndActivate(windows.mainWindow());
        if (h.usable) {
          QTest::qWait(20);
          QVERIFY2(answers.messages.isEmpty(), qPrintable(h.what + QStringLiteral(": ") + answers.messages.join('|')));
        } else {
          QTRY_COMPARE(answers.messages.size(), 1);
          QVERIFY2(answers.messages[0].contains(working), h.what);
          QVERIFY2(connections(windows.mainWindow().circuit().Grid).isEmpty(), h.what);
        }
        // Every window of the plan on the screen it is shown on.
        QVERIFY2(windows.mainWindow().width() <= 32767 && windows.mainWindow().height() <= 32767, h.what);
        QVERIFY2(readFile(working) == QByteArray::fromStdString(h.bytes), h.what);
      }  // the exit save
      QVERIFY2(holdsAPlan(working), h.what);
      if (!h.usable) QVERIFY2(readFile(working + ".bak") == QByteArray::fromStdString(h.bytes), h.what);
      // The file, its text and one plan's windows, and little more.
      const long grown = peakKb() - before;
      QVERIFY2(grown < 300 * 1024, qPrintable(QStringLiteral("%1: %2 MB").arg(h.what).arg(grown / 1024)));
      qInfo("%s: peak %ld MB over the start", h.what, grown / 1024);
    }
  }
};

KINETRA_UI_TEST(TestHostilePlans)
#include "test_hostile_plans.moc"
