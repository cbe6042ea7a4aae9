// The system's requests to end the program (SIGTERM, SIGINT, SIGHUP) close
// the main window as the user's close does, instead of killing the process
// with the session unsaved.
#include <QSignalSpy>
#include <QTest>
#include <csignal>

#include "gui_helpers.h"
#include "ui/common/dialogs.h"
#include "ui/common/quit_requests.h"
#include "ui/plan/main_window.h"
#include "ui/plan/startup.h"
#include "ui_test_registry.h"

using namespace kinetra::ui;
using namespace kinetra::ui::test;

class TestQuitRequests : public QObject {
  Q_OBJECT
 private slots:
  void aSignalClosesTheMainWindow_data() {
    QTest::addColumn<int>("signal");
    QTest::newRow("SIGTERM") << SIGTERM;
    QTest::newRow("SIGINT") << SIGINT;
    QTest::newRow("SIGHUP") << SIGHUP;
  }
  void aSignalClosesTheMainWindow() {
    QFETCH(int, signal);
    DialogAnswers answers;
    struct sigaction before {};
    ::sigaction(signal, nullptr, &before);
    {
      QuitRequests requests;
      ApplicationWindows windows(hiddenStart());
      TfrmBodyPlan& main = windows.mainWindow();
      showAndActivate(main);
      closeOnQuitRequests(main, requests);
      QSignalSpy closed(&main, &TfrmBodyPlan::closed);
      ::raise(signal);
      QTRY_COMPARE(closed.count(), 1);
      QVERIFY(!main.isVisible());
    }
    // Gone with the object: the handling from before is back.
    struct sigaction now {};
    ::sigaction(signal, nullptr, &now);
    QVERIFY(now.sa_handler == before.sa_handler);
    QVERIFY(answers.messages.isEmpty());
  }
};

KINETRA_UI_TEST(TestQuitRequests)
#include "test_quit_requests.moc"
