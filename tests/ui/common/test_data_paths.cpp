// Where the program finds its help pages and examples: beside itself (the
// build folder), else in the installed data folder seen from its own folder,
// whatever the prefix; and whether it runs installed at all.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include "ui/common/data_paths.h"
#include "ui_test_registry.h"

using namespace kinetra::ui;

namespace {

void createWithFolders(const QString& path) {
  QDir().mkpath(QFileInfo(path).absolutePath());
  QFile f(path);
  QVERIFY(f.open(QIODevice::WriteOnly));
}

}  // namespace

class TestDataPaths : public QObject {
  Q_OBJECT
 private slots:
  void installedTreeUnderAnyPrefix();
  void beforeInstalledCopyWhenBesideTheProgram();
  void runnerBesideTheProgramOrInTheBuildsTools();
};

void TestDataPaths::installedTreeUnderAnyPrefix() {
  QTemporaryDir prefix;
  const QString bin = prefix.filePath(QStringLiteral("bin"));
  QDir().mkpath(bin);
  QVERIFY(!runsInstalledFrom(bin));
  QCOMPARE(findDataFolderFrom(bin, QStringLiteral("help"), QStringLiteral("index.html")), QString());

  createWithFolders(prefix.filePath(QStringLiteral("share/kinetra/help/index.html")));
  createWithFolders(prefix.filePath(QStringLiteral("share/kinetra/examples/rs_spike_train.pln")));
  QVERIFY(runsInstalledFrom(bin));
  QCOMPARE(findDataFolderFrom(bin, QStringLiteral("help"), QStringLiteral("index.html")),
           prefix.filePath(QStringLiteral("share/kinetra/help")));
  QCOMPARE(findDataFolderFrom(bin, QStringLiteral("examples")),
           prefix.filePath(QStringLiteral("share/kinetra/examples")));
  QCOMPARE(dataSearchPathFrom(bin, QStringLiteral("help")),
           (QStringList{bin + QStringLiteral("/help"), prefix.filePath(QStringLiteral("share/kinetra/help"))}));
}

void TestDataPaths::beforeInstalledCopyWhenBesideTheProgram() {
  QTemporaryDir prefix;
  const QString bin = prefix.filePath(QStringLiteral("bin"));
  createWithFolders(prefix.filePath(QStringLiteral("share/kinetra/help/index.html")));
  // A stray folder without the pages does not hide the installed copy ...
  QDir().mkpath(bin + QStringLiteral("/help"));
  QCOMPARE(findDataFolderFrom(bin, QStringLiteral("help"), QStringLiteral("index.html")),
           prefix.filePath(QStringLiteral("share/kinetra/help")));
  // ... pages beside the program (a build folder) come first.
  createWithFolders(bin + QStringLiteral("/help/index.html"));
  QCOMPARE(findDataFolderFrom(bin, QStringLiteral("help"), QStringLiteral("index.html")),
           bin + QStringLiteral("/help"));
}

// The f-I window's runs: kinetra-run beside the program when installed, in
// the build's tools folder beside its app folder; only a program that runs.
void TestDataPaths::runnerBesideTheProgramOrInTheBuildsTools() {
  QTemporaryDir root;
  const QString app = root.filePath(QStringLiteral("app"));
  const QString tools = root.filePath(QStringLiteral("tools/kinetra-run"));
  QDir().mkpath(app);
  QCOMPARE(runnerProgramFrom(app), QString());
  createWithFolders(tools);
  QCOMPARE(runnerProgramFrom(app), QString());  // not executable
  QFile::setPermissions(tools, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  QCOMPARE(runnerProgramFrom(app), tools);
  const QString beside = app + QStringLiteral("/kinetra-run");
  createWithFolders(beside);
  QFile::setPermissions(beside, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  QCOMPARE(runnerProgramFrom(app), beside);
}

KINETRA_UI_TEST(TestDataPaths)
#include "test_data_paths.moc"
