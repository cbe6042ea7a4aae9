// The setup windows as a user meets them: choosing a neuron type (its
// constants, labels, status bar, probe scales and picture), groups that change
// nothing, Reset, the IPSP window following rest, the Help menu (pages, the
// hints switch, "Sounds") and the About box.
#include <QAction>
#include <QFile>
#include <QFontInfo>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSlider>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>
#include <map>
#include <memory>

#include "examples_dir.h"
#include "gui_helpers.h"
#include "sim/circuit.h"
#include "sim/recording_chart.h"
#include "ui/common/dialogs.h"
#include "ui/parts/controls_widgets.h"
#include "ui/setup/help.h"
#include "ui/setup/ipsp_window.h"
#include "ui/setup/neuron_select.h"
#include "ui_test_registry.h"

using namespace kinetra;
using namespace kinetra::ui;
using namespace kinetra::ui::test;

namespace {

// The main window as the setup windows see it: status panels, hints, a parent.
class FakeHost : public HelpHost {
 public:
  // The widget handed out as helpParent; aboutBox counts the TfrmAbout children under it, so every
  // About box opened through this host is found here.
  QWidget parent;
  std::map<int, QString> panels;
  // Stays empty until setPopupHints runs, so hintsSwitch can tell a call that switched hints off
  // from no call at all.
  std::optional<bool> popupHints;
  // Holds only the latest text given to setMessageText; hintsSwitch clears it before a trigger to
  // see whether that trigger wrote a message.
  QString message;
  QWidget* helpParent() override { return &parent; }
  void setPopupHints(bool on) override { popupHints = on; }
  void setMessageText(const QString& text) override { message = text; }
};

// Builds a circuit with its chart and both setup windows, and records every status panel text by
// panel number, so a later text for the same panel replaces the earlier one.
struct Setup {
  Circuit circuit;
  RecordingChart chart;
  std::map<int, QString> panels;
  // Declared before select, so it is destroyed after it: select is given a pointer to this
  // window's model and must go first.
  std::unique_ptr<TfrmIPSP> ipsp;
  std::unique_ptr<TfrmNeuronSelect> select;

  // An empty saved index gives a fresh start, which chooses tree item 1 (RS); a saved index such
  // as 9 chooses that item instead (RTN).
  explicit Setup(std::optional<int> saved = std::nullopt) {
    // Set before the windows exist: choosing a type while select is built already sets the chart's
    // probe scales, which freshStartChoosesRegularSpiking checks without any further step.
    circuit.chart = &chart;
    // Start-up order: the IPSP window before the neuron type window.
    ipsp = std::make_unique<TfrmIPSP>(circuit);
    // The panel callback writes into this Setup's panels, so the window must not outlive the
    // Setup; the member order above ensures that.
    select = std::make_unique<TfrmNeuronSelect>(
        circuit, &ipsp->model(), [this](int panel, const QString& text) { panels[panel] = text; }, saved);
  }
  // Finds the label by object name and returns its current text.
  QString label(const char* name) const { return select->label(QString::fromLatin1(name))->text(); }
};

// Where the pages live in the source tree.
// Records the pages that would have gone to the browser.
struct OpenedUrls {
  QList<QUrl> urls;
  OpenedUrls() {
    setUrlOpener([this](const QUrl& url) { urls << url; });
  }
  ~OpenedUrls() {
    setUrlOpener({});
    setHelpDirectory({});
  }
};

}  // namespace

// Each private slot is a separate QTest function, run in declaration order by QTest::qExec through
// the registry.
class TestSetupWindows : public QObject {
  Q_OBJECT
 private slots:
  void freshStartChoosesRegularSpiking();
  void choosingTypesAndGroups();
  void resetDiscardsAdjustments();
  void savedSelectionRestoresRtn();
  void ipspFollowsSpinAndRest();
  void ipspWindowClosedWhileTyping();
  void ipspHelpOpensTheIpspSection();
  void helpMenuItemsAndPages();
  void missingHelpPageIsReported();
  void hintsSwitch();
  void aboutBox();
  void aboutBoxLeavesOutMissingValues();
};

void TestSetupWindows::freshStartChoosesRegularSpiking() {
  Setup s;
  TfrmNeuronSelect& w = *s.select;
  QCOMPARE(w.windowTitle(), QStringLiteral(" Neuron Select"));
  QCOMPARE(w.objectName(), QStringLiteral("frmNeuronSelect"));
  // The window may shrink to 100 x 100 but never grow past the picture-sized maximum.
  QCOMPARE(w.maximumSize(), QSize(1187, 702));
  QCOMPARE(w.minimumSize(), QSize(100, 100));
  QVERIFY(!w.isVisible());  // created hidden, yet a type is in force

  // The regular spiking constants, applied to the circuit although the window has never been
  // shown.
  QCOMPARE(s.circuit.FCap, 100.0f);
  QCOMPARE(s.circuit.Fk, 0.7f);
  QCOMPARE(s.circuit.FVr, -60.0f);
  QCOMPARE(s.circuit.FVt, -40.0f);
  QCOMPARE(s.circuit.Fa, 0.03f);
  QCOMPARE(s.circuit.Fb, -2.0f);
  QCOMPARE(s.circuit.Fc, -50.0f);
  QCOMPARE(s.circuit.Fd, 100.0f);
  QCOMPARE(s.circuit.FVpeak, 35.0f);
  QCOMPARE(s.circuit.FSomaType, 1);
  // Panel 1 shows the resting potential vr, and panel 5 shows the type's code and caption.
  QCOMPARE(s.panels[1], QStringLiteral("-60"));
  QCOMPARE(s.panels[5], QStringLiteral("[RS]]Regular Spiking (fig 8.12)"));
  // The scales checked here and in later tests fit rangeLow = vr - 20 and rangeHigh = Vpeak + 10:
  // RS gives -80 and 45, RTN (-65, 0) gives -85 and 10, and Vpeak 20 gives 30.
  QCOMPARE(s.chart.scale(1).rangeLow, -80.0);
  QCOMPARE(s.chart.scale(4).rangeHigh, 45.0);

  // The values appear without trailing zeros: 100.0 shows as "100" and 0.70 as "0.7".
  const std::pair<const char*, const char*> labels[] = {
      {"lblCAP", "Cap:100 [pF] (suggested)"},
      {"lblK", "k: 0.7"},
      {"lblVr", "vr: -60 [mV]"},
      {"lblVt", "Vt: -40 [mV]"},
      {"lblA", "a: 0.03"},
      {"lblB", "b: -2"},
      {"lblVpeak", "Vpeak: 35 [mV]"},
      {"lblC", "c: -50"},
      {"lblD", "d: 100"},
  };
  for (const auto& [name, text] : labels) QCOMPARE(s.label(name), QString::fromLatin1(text));
  // The group box title names the soma type number, here type 1 for RS.
  QCOMPARE(w.constantsGroup()->title(), QStringLiteral("Constants for Type 1 Soma"));
  QCOMPARE(w.tvTree()->currentItem(), w.treeItem(1));

  // The tree's items, depth first, with their levels.
  const auto& tree = neuronTypeTree();
  // Each item must match neuronTypeTree in text and in order, and an item has a parent exactly
  // when its entry is at level 1, so level-0 entries are the top-level groups.
  for (int i = 0; i < static_cast<int>(tree.size()); ++i) {
    QTreeWidgetItem* item = w.treeItem(i);
    QVERIFY(item);
    QCOMPARE(item->text(0), QString::fromStdString(tree[static_cast<std::size_t>(i)].text));
    QCOMPARE(item->parent() != nullptr, tree[static_cast<std::size_t>(i)].level == 1);
  }

  // The label is sized to its 550 x 750 pixmap, with no scaling.
  QCOMPARE(w.pictureCode(), QStringLiteral("RS"));
  QVERIFY(!w.picture()->pixmap().isNull());
  QCOMPARE(w.picture()->pixmap().size(), QSize(550, 750));
  QCOMPARE(w.picture()->size(), QSize(550, 750));
}

void TestSetupWindows::choosingTypesAndGroups() {
  Setup s;
  TfrmNeuronSelect& w = *s.select;
  // Every type's picture is compiled in at its full size.
  for (int type = 1; type <= kNeuronTypeCount; ++type) {
    // Every type code's picture must load from picturePath at full size, for types 1 through
    // kNeuronTypeCount.
    QImage image(picturePath(QString::fromLatin1(neuronTypeRow(type).code)));
    QCOMPARE(image.size(), QSize(550, 750));
  }

  // Tree index 7 is the TC entry, which sets soma type 6.
  w.chooseItem(7);  // TC
  QCOMPARE(s.circuit.FSomaType, 6);
  // The value goes through the b slider, which clamps it to its maximum of 10, so the circuit gets
  // 10 rather than the table's 15.
  QCOMPARE(s.circuit.Fb, 10.0f);  // the slider's maximum, not the table's 15
  QCOMPARE(w.slider("sbB")->value(), w.slider("sbB")->maximum());
  QCOMPARE(s.label("lblB"), QStringLiteral("b: 10"));
  QCOMPARE(s.panels[5], QStringLiteral("[TC] Cat dorsal LGN thalamocortical cell (fig 8.31)"));
  QCOMPARE(w.pictureCode(), QStringLiteral("TC"));
  QCOMPARE(w.constantsGroup()->title(), QStringLiteral("Constants for Type 6 Soma"));

  // Groups and the empty item change nothing.
  const float vrBefore = s.circuit.FVr, bBefore = s.circuit.Fb;
  const auto panelsBefore = s.panels;
  // Indices 0, 6, 8 and 10 are groups or the empty item: each check compares against the state
  // saved just before the loop.
  for (int group : {0, 6, 8, 10}) {
    w.chooseItem(group);
    QCOMPARE(s.circuit.FVr, vrBefore);
    QCOMPARE(s.circuit.Fb, bBefore);
    QCOMPARE(s.circuit.FSomaType, 6);
    QCOMPARE(s.panels, panelsBefore);
    QCOMPARE(w.pictureCode(), QStringLiteral("TC"));
    QCOMPARE(s.label("lblB"), QStringLiteral("b: 10"));
  }

  // Moving one slider applies at once.
  w.chooseItem(1);
  // Setting a slider updates the circuit and its label at once, with no Apply step.
  w.slider("sbD")->setValue(42);
  QCOMPARE(s.circuit.Fd, 42.0f);
  QCOMPARE(s.label("lblD"), QStringLiteral("d: 42"));
  w.slider("sbVpeak")->setValue(20);
  // Vpeak 20 gives a top of 20 + 10 = 30.
  QCOMPARE(s.chart.scale(2).rangeHigh, 30.0);
}

void TestSetupWindows::resetDiscardsAdjustments() {
  Setup s;
  TfrmNeuronSelect& w = *s.select;
  QSlider* k = w.slider("sbK");
  // The k slider counts hundredths, so 150 means 1.5 and 70 means 0.7.
  k->setValue(150);  // 1.5 in steps of 0.01
  QCOMPARE(s.circuit.Fk, 1.5f);
  QCOMPARE(s.label("lblK"), QStringLiteral("k: 1.5"));

  // Reset writes the current type's table values back to both the sliders and the circuit, and
  // keeps that type selected.
  QTest::mouseClick(w.btnReset(), Qt::LeftButton);
  QCOMPARE(s.circuit.Fk, 0.7f);
  QCOMPARE(k->value(), 70);
  QCOMPARE(s.label("lblK"), QStringLiteral("k: 0.7"));
  QCOMPARE(w.tvTree()->currentItem(), w.treeItem(1));

  // With a group chosen, Reset leaves an adjustment alone.
  k->setValue(120);
  // With a group current there is no type to restore, so Reset leaves k at 1.2 and the current
  // item stays at index 0.
  w.chooseItem(0);
  QTest::mouseClick(w.btnReset(), Qt::LeftButton);
  QCOMPARE(s.circuit.Fk, 1.2f);
  QCOMPARE(w.tvTree()->currentItem(), w.treeItem(0));
}

void TestSetupWindows::savedSelectionRestoresRtn() {
  // Saved tree index 9 maps to soma type 7, RTN, whose Vpeak is 0.
  Setup s(9);
  QCOMPARE(s.circuit.FSomaType, 7);
  QCOMPARE(s.circuit.FVpeak, 0.0f);
  QCOMPARE(s.select->getSelectedNodeIndexAbs(), 9);
  QCOMPARE(s.chart.scale(3).rangeLow, -85.0);
  QCOMPARE(s.chart.scale(3).rangeHigh, 10.0);
  QCOMPARE(s.select->pictureCode(), QStringLiteral("RTN"));
}

void TestSetupWindows::ipspFollowsSpinAndRest() {
  Setup s(9);  // RTN: rest at -65 mV
  TfrmIPSP& w = *s.ipsp;
  QCOMPARE(w.windowTitle(), QStringLiteral("Set IPSP"));
  QCOMPARE(w.objectName(), QStringLiteral("frmIPSP"));
  QVERIFY(w.windowFlags() & Qt::WindowStaysOnTopHint);
  // The spin field starts at -10 mV below rest and accepts -20 to 0.
  QCOMPARE(w.SetIPSP()->text(), QStringLiteral("-10"));
  QCOMPARE(w.SetIPSP()->toolTip(), QStringLiteral("IPSP (-20 to 0 mV)"));
  w.show();
  QVERIFY(QTest::qWaitForWindowExposed(&w));
  // QTRY_COMPARE waits until the level is shown: RTN rest -65 plus -10 gives -75.
  QTRY_COMPARE(w.neIPSP()->text(), QStringLiteral("-75"));

  // The new value is applied to both the label and circuit.IPSP: -65 - 20 = -85.
  typeInto(w.SetIPSP(), QStringLiteral("-20"));
  QCOMPARE(w.neIPSP()->text(), QStringLiteral("-85"));
  QCOMPARE(s.circuit.IPSP, -85.0f);
  // Below the range is held at its end.
  typeInto(w.SetIPSP(), QStringLiteral("-30"));
  QCOMPARE(w.SetIPSP()->text(), QStringLiteral("-20"));

  // A new type moves rest, and the level stays 20 mV below it.
  s.select->chooseItem(1);  // RS, rest -60
  QCOMPARE(s.circuit.IPSP, -80.0f);
  QTRY_COMPARE(w.neIPSP()->text(), QStringLiteral("-80"));
}

// The window goes while its spin field has the focus and an unconfirmed
// text: the field loses the focus on the way down and checks the text against
// its model, which must still be there (the sanitizer build reports a use
// after free otherwise).
void TestSetupWindows::ipspWindowClosedWhileTyping() {
  Setup s(9);
  s.ipsp->show();
  s.ipsp->activateWindow();
  QVERIFY(QTest::qWaitForWindowExposed(s.ipsp.get()));
  NumSpinWidget* spin = s.ipsp->SetIPSP();
  spin->setFocus();
  spin->selectAll();
  QTest::keyClicks(spin, QStringLiteral("-20"));
  // The field must hold the focus before teardown, so the focus-out check runs while the windows
  // are being destroyed.
  QTRY_VERIFY(spin->hasFocus());
  // Select goes first because it points into the IPSP window's model, then the IPSP window itself.
  s.select.reset();
  s.ipsp.reset();
}

void TestSetupWindows::ipspHelpOpensTheIpspSection() {
  // Declared first so it is destroyed last: its destructor clears the URL opener and the help
  // directory after everything else.
  OpenedUrls opened;
  setHelpDirectory(sourceHelpDir());
  Setup s;
  // One click gives one URL, the page plus the "ipsp" fragment; the test then checks that the page
  // really has that anchor.
  QTest::mouseClick(s.ipsp->btnEPSPIPSPHelp(), Qt::LeftButton);
  QCOMPARE(opened.urls.size(), 1);
  const QUrl url = opened.urls.first();
  QCOMPARE(url.fileName(), QStringLiteral("cells_ions.html"));
  QCOMPARE(url.fragment(), QStringLiteral("ipsp"));
  QFile page(url.toLocalFile());
  QVERIFY(page.open(QIODevice::ReadOnly));
  QVERIFY(page.readAll().contains("id=\"ipsp\""));
}

void TestSetupWindows::helpMenuItemsAndPages() {
  OpenedUrls opened;
  setHelpDirectory(sourceHelpDir());
  FakeHost host;
  QMenu menu;
  buildHelpMenu(&menu, host);
  QCOMPARE(menu.objectName(), QStringLiteral("mnuHelp"));
  QCOMPARE(menu.menuAction()->statusTip(), QStringLiteral("Links to on-line help area"));

  // Listed in menu order. An empty tip leaves the tooltip unchecked, and a null page marks an item
  // that opens no page.
  const struct {
    const char* name;
    const char* caption;
    const char* tip;
    const char* status;
    const char* page;  // opened file, or nullptr
  } items[] = {
      {"eMailMe1", "eMail Me", "", "", "about_pages.html"},
      {"mnuSound", "Sounds", "Click", "Turn on/off the sound subsystem", nullptr},
      {"mnuHints", "Hints", "Hints", "Turn off the annoying hint telling you what you already know", nullptr},
      {"mnuCellsIons", "Cells and Icons", "", "", "cells_ions.html"},
      {"mnuIonicCurrent", "Ionic Current", "", "", "ionic_current.html"},
      {"mnuNeuronSimulator", "Kinetra Simulator", "", "", "simulator.html"},
      {"mnuDendrites", "Synapse and Dendrites", "", "", "synapses_dendrites.html"},
      {"mnuSoma", "Soma", "", "", "soma.html"},
      {"mnuAxon", "Axon", "", "", "axon.html"},
      {"mnuNeuron", "Complete Neuron", "", "", "complete_neuron.html"},
      {"mnuAbout", "About", "about", "Details about this release of the simulator", nullptr},
  };
  const QList<QAction*> actions = menu.actions();
  // Equal counts ensure the menu holds no actions beyond the listed ones.
  QCOMPARE(actions.size(), static_cast<qsizetype>(std::size(items)));
  for (qsizetype i = 0; i < actions.size(); ++i) {
    const auto& item = items[i];
    QAction* a = actions[i];
    QCOMPARE(a->objectName(), QString::fromLatin1(item.name));
    QCOMPARE(a->text(), QString::fromLatin1(item.caption));
    QCOMPARE(a->statusTip(), QString::fromLatin1(item.status));
    if (*item.tip) QCOMPARE(a->toolTip(), QString::fromLatin1(item.tip));
    if (!item.page) continue;
    // Cleared before each trigger, so exactly one URL must come from this action.
    opened.urls.clear();
    a->trigger();
    QCOMPARE(opened.urls.size(), 1);
    QCOMPARE(opened.urls.first().fileName(), QString::fromLatin1(item.page));
    QVERIFY2(QFile::exists(opened.urls.first().toLocalFile()), item.page);
  }
  // Hints is both bold and the menu's default action.
  QVERIFY(menu.findChild<QAction*>("mnuHints")->font().bold());
  QCOMPARE(menu.defaultAction(), menu.findChild<QAction*>("mnuHints"));

  // There is no project address to offer: the "eMail Me" page invents none
  // and says where the pages live. No page reaches out to the network.
  QFile contact(sourceHelpDir() + "/about_pages.html");
  QVERIFY(contact.open(QIODevice::ReadOnly));
  const QByteArray about = contact.readAll();
  // The contact page may hold neither a mail link nor any "@".
  QVERIFY(!about.contains("mailto:") && !about.contains("@"));
  QVERIFY(about.contains("share/kinetra/help"));
  for (const auto& item : items) {
    if (!item.page) continue;
    QFile f(sourceHelpDir() + "/" + item.page);
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QByteArray html = f.readAll();
    QVERIFY2(!html.contains("src=\"http") && !html.contains("href=\"http"), item.page);
  }

  // DialogAnswers records message boxes instead of showing them; Sounds only reports a message.
  DialogAnswers answers;
  menu.findChild<QAction*>("mnuSound")->trigger();
  QCOMPARE(answers.messages, QStringList{QStringLiteral("Sounds are TBD")});
}

void TestSetupWindows::missingHelpPageIsReported() {
  OpenedUrls opened;
  // An empty temporary folder, so every help page is missing from the help directory.
  QTemporaryDir empty;
  setHelpDirectory(empty.path());
  FakeHost host;
  QMenu menu;
  buildHelpMenu(&menu, host);
  DialogAnswers answers;
  menu.findChild<QAction*>("mnuSoma")->trigger();
  // A missing page opens nothing and reports one message naming both the file and the folder.
  QVERIFY(opened.urls.isEmpty());
  QCOMPARE(answers.messages.size(), 1);
  QVERIFY(answers.messages.first().contains("soma.html"));
  QVERIFY(answers.messages.first().contains(empty.path()));
}

void TestSetupWindows::hintsSwitch() {
  FakeHost host;
  QMenu menu;
  buildHelpMenu(&menu, host);
  QAction* hints = menu.findChild<QAction*>("mnuHints");
  QVERIFY(hints->isCheckable());

  // At start: checked, then switched once.
  startHints(*hints, host);
  QVERIFY(!hints->isChecked());
  QCOMPARE(host.popupHints, std::optional<bool>(false));
  QCOMPARE(host.message, QStringLiteral(" Control HINTS from HELP Menu"));

  host.message.clear();
  // Each trigger toggles the check; turning hints on passes true to the host and leaves the
  // message empty.
  hints->trigger();  // as the user chooses it
  QVERIFY(hints->isChecked());
  QCOMPARE(host.popupHints, std::optional<bool>(true));
  QCOMPARE(host.message, QString());

  hints->trigger();
  QVERIFY(!hints->isChecked());
  QCOMPARE(host.popupHints, std::optional<bool>(false));
  QCOMPARE(host.message, QStringLiteral(" Control HINTS from HELP Menu"));

  // The text after the "|" is returned, or the whole text when there is no bar.
  QCOMPARE(hintLongPart(QStringLiteral("Hints|Turn off")), QStringLiteral("Turn off"));
  QCOMPARE(hintLongPart(QStringLiteral("no bar")), QStringLiteral("no bar"));
}

void TestSetupWindows::aboutBox() {
  FakeHost host;
  QMenu menu;
  buildHelpMenu(&menu, host);
  QAction* about = menu.findChild<QAction*>("mnuAbout");
  // Two choices make two boxes, both children of the host's parent widget.
  about->trigger();
  about->trigger();
  const QList<TfrmAbout*> boxes = host.parent.findChildren<TfrmAbout*>();
  QCOMPARE(boxes.size(), 2);  // every choice makes another box
  TfrmAbout* box = boxes.first();
  QVERIFY(box->isVisible());
  QVERIFY(!box->isModal());
  QCOMPARE(box->windowTitle(), QStringLiteral("About box: (64 Bit)"));
  QCOMPARE(box->lblProductName()->text(), QStringLiteral("Kinetra"));
  QCOMPARE(box->lblVersion()->text(), QStringLiteral("FileVersion: " KINETRA_VERSION));
  QCOMPARE(box->btnOK()->text(), QStringLiteral(" O K"));
  // Company and comments come from programVersionInfo rather than from fixed text.
  const VersionInfo info = programVersionInfo();
  QCOMPARE(box->lblCompanyName()->text(), info.CompanyName);
  QCOMPARE(box->lblComments()->text(), info.Comments);
  // The info lines start with Company and end with Comments.
  const QStringList lines = box->infoLines();
  QCOMPARE(lines.first(), "Company: " + info.CompanyName);
  QVERIFY(lines.contains(QStringLiteral("FileVersion: " KINETRA_VERSION)));
  QVERIFY(lines.contains(QStringLiteral("ProductName: Kinetra")));
  QCOMPARE(lines.last(), "Comments: " + info.Comments);
  QCOMPARE(box->ShowVersion(), QStringLiteral(KINETRA_VERSION));

  // OK hides only its own box; the other box stays visible and neither is deleted.
  QTest::mouseClick(box->btnOK(), Qt::LeftButton);
  QVERIFY(!box->isVisible());
  QVERIFY(boxes.last()->isVisible());
  QCOMPARE(host.parent.findChildren<TfrmAbout*>().size(), 2);  // closed boxes stay
}

void TestSetupWindows::aboutBoxLeavesOutMissingValues() {
  TfrmAbout box;
  // Only FileVersion and ProductName are set, so infoLines holds just those two lines, in that
  // order.
  VersionInfo info;
  info.FileVersion = QStringLiteral("1.2.3");
  info.ProductName = QStringLiteral("Kinetra");
  QCOMPARE(box.ShowVersion(info), QStringLiteral("1.2.3"));
  QCOMPARE(box.infoLines(),
           (QStringList{QStringLiteral("FileVersion: 1.2.3"), QStringLiteral("ProductName: Kinetra")}));
  // An empty CompanyName keeps the designed label text, while the comments label is still
  // overwritten with the empty text.
  QCOMPARE(box.lblCompanyName()->text(), QStringLiteral("Company"));  // the designed text stays
  QCOMPARE(box.lblComments()->text(), QString());                     // set even when empty
  const int fontHeight = QFontInfo(box.moInfo()->font()).pixelSize();
  // The info field is sized for eight font heights plus 20: a 13-pixel font gives 4 * 2 * 13 + 20
  // = 124.
  QCOMPARE(box.moInfo()->height(), 4 * 2 * fontHeight + 20);
}

// Registers the class as "TestSetupWindows" through a static initializer, so the class can be
// chosen by that name on the command line.
KINETRA_UI_TEST(TestSetupWindows)
#include "test_setup_windows.moc"
