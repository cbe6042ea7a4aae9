// The one reporter every message box goes through: never a box inside another
// box or over a modal dialog; what comes meanwhile waits and is shown after,
// in order, from the event loop.
#include <QApplication>
#include <QDialog>
#include <QTest>
#include <QTimer>

#include "ui/common/dialogs.h"
#include "ui_test_registry.h"

using namespace kinetra::ui;

class TestDialogs : public QObject {
  Q_OBJECT
 private slots:
  // A message raised while a box is open (a tick error, a plan's complaint)
  // waits for that box to close.
  void aMessageDuringABoxWaitsForIt() {
    DialogAnswers answers;
    QStringList shown;
    int depth = 0;
    int deepest = 0;
    setMessageHook([&](const QString& text) {
      ++depth;
      deepest = std::max(deepest, depth);
      shown << text;
      if (text == "outer") {
        showMessage(nullptr, "inner 1");
        showMessage(nullptr, "inner 2");
      }
      --depth;
    });
    showMessage(nullptr, "outer");
    QTRY_COMPARE(shown, (QStringList{"outer", "inner 1", "inner 2"}));
    QCOMPARE(deepest, 1);
  }

  // The same over a modal dialog that is not a message box.
  void aMessageOverAModalDialogWaitsForIt() {
    DialogAnswers answers;
    QDialog dialog;
    dialog.setModal(true);
    dialog.show();
    QTRY_VERIFY(QApplication::activeModalWidget() == &dialog);
    showMessage(nullptr, "after the dialog");
    QTest::qWait(150);
    QVERIFY(answers.messages.isEmpty());
    dialog.reject();
    QTRY_COMPARE(answers.messages, QStringList{"after the dialog"});
  }
};

KINETRA_UI_TEST(TestDialogs)
#include "test_dialogs.moc"
