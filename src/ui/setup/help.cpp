/*
 * Runs the Help menu and the About box. buildHelpMenu fills a menu with actions that either open a
 * teaching page through openHelpPage or act on the HelpHost the main window supplies. openHelpPage
 * resolves a topic to a local file along the search path and hands the URL to the replaceable
 * opener, by default the program's help window. The search folder and the opener are process-wide
 * statics that tests may replace. The hints item toggles through switchHints, which tells the host
 * to turn pop-up hints on or off. TfrmAbout shows the fields of a VersionInfo, by default the one
 * programVersionInfo builds from the build's version string.
 */
#include "ui/setup/help.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QFont>
#include <QFontInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <cstdlib>

#include "ui/common/data_paths.h"
#include "ui/common/dialogs.h"
#include "ui/common/window_bounds.h"
#include "ui/setup/help_window.h"

#ifndef KINETRA_VERSION
// Used when the build supplies no version, so the About box then reads "0.0.0".
#define KINETRA_VERSION "0.0.0"
#endif

namespace kinetra::ui {

namespace {

// The About box's background.
const QColor kMoneyGreen(0xC0, 0xDC, 0xC0);

// Function-local static shared by all callers; empty means the default data search path is used.
QString& helpDirectoryOverride() {
  static QString dir;
  return dir;
}

// Empty until setUrlOpener installs one; while empty, pages go to the help window.
UrlOpener& urlOpener() {
  static UrlOpener opener;
  return opener;
}

// The folder is recognised by its index page, so a stray empty "help" folder
// beside the program does not hide an installed copy.
constexpr const char* kIndexPage = "index.html";

}  // namespace

QString helpPageFile(HelpTopic topic) {
  // Each topic maps to a fixed file name; the return after the switch only serves a value outside
  // the enum.
  switch (topic) {
    case HelpTopic::Contact:
      return QStringLiteral("about_pages.html");
    case HelpTopic::CellsIons:
      return QStringLiteral("cells_ions.html");
    case HelpTopic::IonicCurrent:
      return QStringLiteral("ionic_current.html");
    case HelpTopic::Simulator:
      return QStringLiteral("simulator.html");
    case HelpTopic::SynapsesDendrites:
      return QStringLiteral("synapses_dendrites.html");
    case HelpTopic::Soma:
      return QStringLiteral("soma.html");
    case HelpTopic::Axon:
      return QStringLiteral("axon.html");
    case HelpTopic::CompleteNeuron:
      return QStringLiteral("complete_neuron.html");
  }
  return {};
}

QStringList helpSearchPath() {
  // An override replaces the search path entirely instead of being put in front of it.
  if (!helpDirectoryOverride().isEmpty()) return {helpDirectoryOverride()};
  return dataSearchPath(QStringLiteral("help"));
}

QString helpDirectory() {
  for (const QString& dir : helpSearchPath())
    if (QFileInfo(QDir(dir).filePath(QLatin1String(kIndexPage))).isFile()) return dir;
  return {};
}

void setHelpDirectory(const QString& directory) {
  helpDirectoryOverride() = directory;
}

QUrl helpPageUrl(HelpTopic topic, const QString& fragment) {
  const QString file = helpPageFile(topic);
  // Each folder is tried for this page's own file, not for the index, so the first folder holding
  // the page wins even when an earlier one holds other pages.
  for (const QString& dir : helpSearchPath()) {
    const QFileInfo page(QDir(dir).filePath(file));
    if (!page.isFile()) continue;
    QUrl url = QUrl::fromLocalFile(page.absoluteFilePath());
    if (!fragment.isEmpty()) url.setFragment(fragment);
    return url;
  }
  // An invalid URL, which openHelpPage takes as "not found".
  return {};
}

void setUrlOpener(UrlOpener opener) {
  urlOpener() = std::move(opener);
}

void openHelpPage(QWidget* parent, HelpTopic topic, const QString& fragment) {
  const QUrl url = helpPageUrl(topic, fragment);
  if (!url.isValid()) {
    QStringList searched;
    // The folders are listed in search order with native separators, one per line.
    for (const QString& dir : helpSearchPath()) searched << QDir::toNativeSeparators(dir);
    showMessage(parent, QStringLiteral("The help page \"%1\" was not found. It is installed with the program; "
                                       "looked in:\n%2")
                            .arg(helpPageFile(topic), searched.join(QLatin1Char('\n'))));
    return;
  }
  if (urlOpener())
    urlOpener()(url);
  else
    showHelpPage(parent, url);
}

QString noBrowserMessage(const QUrl& page) {
  return QStringLiteral("No web browser could be started to show the help page. Open it in a browser yourself:\n%1")
      .arg(QDir::toNativeSeparators(page.toLocalFile()));
}

QString hintLongPart(const QString& hint) {
  const qsizetype bar = hint.indexOf(QLatin1Char('|'));
  // "Click|Turn on/off the sound subsystem" gives "Turn on/off the sound subsystem"; a hint
  // starting with "|" gives all after it; one without "|" is returned whole.
  return bar < 0 ? hint : hint.mid(bar + 1);
}

void switchHints(QAction& mnuHints, HelpHost& host) {
  // Turning hints off also puts the way back into the message panel; turning them on leaves the
  // panel as it is.
  if (mnuHints.isChecked()) {
    mnuHints.setChecked(false);
    host.setPopupHints(false);
    host.setMessageText(QStringLiteral(" Control HINTS from HELP Menu"));
  } else {
    mnuHints.setChecked(true);
  }
  // Runs after both branches, so after the call pop-up hints always match the check mark.
  host.setPopupHints(mnuHints.isChecked());
}

void startHints(QAction& mnuHints, HelpHost& host) {
  // Checking first forces switchHints through its "off" branch whatever the item held before.
  mnuHints.setChecked(true);
  switchHints(mnuHints, host);
}

void buildHelpMenu(QMenu* help, HelpHost& host) {
  help->setObjectName(QStringLiteral("mnuHelp"));
  help->menuAction()->setObjectName(QStringLiteral("mnuHelp"));
  // Only the status tip is set; the short part before "|" is empty here.
  help->menuAction()->setStatusTip(hintLongPart(QStringLiteral("|Links to on-line help area")));

  auto add = [help](const char* name, const QString& caption, const QString& hint = {}) {
    QAction* a = help->addAction(caption);
    a->setObjectName(QLatin1String(name));
    if (!hint.isEmpty()) {
      const qsizetype bar = hint.indexOf(QLatin1Char('|'));
      // The short part before "|" becomes the tooltip, e.g. "Click" for the sound item.
      a->setToolTip(bar < 0 ? hint : hint.left(bar));
      a->setStatusTip(hintLongPart(hint));
    }
    return a;
  };
  // Builds one slot per topic; the host is captured by reference, so it must outlive the menu.
  auto page = [&host](HelpTopic topic) { return [&host, topic] { openHelpPage(host.helpParent(), topic); }; };

  QObject::connect(add("eMailMe1", QStringLiteral("eMail Me")), &QAction::triggered, help, page(HelpTopic::Contact));

  QAction* sound = add("mnuSound", QStringLiteral("Sounds"), QStringLiteral("Click|Turn on/off the sound subsystem"));
  QObject::connect(sound, &QAction::triggered, help,
                   [&host] { showMessage(host.helpParent(), QStringLiteral("Sounds are TBD")); });

  QAction* hints = add("mnuHints", QStringLiteral("Hints"),
                       QStringLiteral("Hints|Turn off the annoying hint telling you what you already know"));
  hints->setCheckable(true);
  hints->setChecked(true);
  QFont bold = hints->font();
  bold.setBold(true);
  hints->setFont(bold);
  // The hints item is the menu's default action and is drawn in bold.
  help->setDefaultAction(hints);
  QObject::connect(hints, &QAction::triggered, help, [&host, hints] {
    // A checkable item has flipped its own mark already; the switch decides.
    hints->setChecked(!hints->isChecked());
    switchHints(*hints, host);
  });

  const struct {
    const char* name;
    const char* caption;
    HelpTopic topic;
  } pages[] = {
      {"mnuCellsIons", "Cells and Icons", HelpTopic::CellsIons},
      {"mnuIonicCurrent", "Ionic Current", HelpTopic::IonicCurrent},
      {"mnuNeuronSimulator", "Kinetra Simulator", HelpTopic::Simulator},
      {"mnuDendrites", "Synapse and Dendrites", HelpTopic::SynapsesDendrites},
      {"mnuSoma", "Soma", HelpTopic::Soma},
      {"mnuAxon", "Axon", HelpTopic::Axon},
      {"mnuNeuron", "Complete Neuron", HelpTopic::CompleteNeuron},
  };
  // Seven page items follow in this array's order, each opening its topic through the same helper.
  for (const auto& p : pages)
    QObject::connect(add(p.name, QString::fromLatin1(p.caption)), &QAction::triggered, help, page(p.topic));

  QAction* about =
      add("mnuAbout", QStringLiteral("About"), QStringLiteral("about|Details about this release of the simulator"));
  QObject::connect(about, &QAction::triggered, help, [&host] {
    // Parented to the help parent: a box closed with OK is only hidden and is freed with that
    // parent.
    auto* box = new TfrmAbout(host.helpParent());
    box->ShowVersion();
  });
}

// ---------------------------------------------------------------------------

VersionInfo programVersionInfo() {
  // Every field but LegalTrademarks is filled, so with a non-empty version string the About box
  // lists nine information lines.
  VersionInfo v;
  v.CompanyName = QStringLiteral("The Kinetra project");
  v.FileDescription = QStringLiteral("Kinetra neural circuit simulator");
  v.FileVersion = QStringLiteral(KINETRA_VERSION);
  v.InternalName = QStringLiteral("kinetra");
  v.LegalCopyright = QStringLiteral("Copyright (C) the Kinetra developers");
  v.OriginalFilename = QStringLiteral("kinetra");
  v.ProductName = QStringLiteral("Kinetra");
  v.ProductVersion = QStringLiteral(KINETRA_VERSION);
  v.Comments = QStringLiteral("Build small neural circuits and watch them run");
  return v;
}

namespace {

// The program's icon: the window icon when the application has one, else a
// small drawn soma with its dendrites and axon.
QPixmap programIcon() {
  const QIcon icon = QApplication::windowIcon();
  // An application icon is scaled to 32 by 32; only without one is the fallback drawn.
  if (!icon.isNull()) return icon.pixmap(32, 32);
  QPixmap pm(32, 32);
  pm.fill(Qt::transparent);
  QPainter p(&pm);
  p.setRenderHint(QPainter::Antialiasing);
  // Fallback: dark blue strokes for the branches and a filled circle of radius 6 for the body, on
  // a transparent 32 by 32 pixmap.
  p.setPen(QPen(QColor(0, 0, 128), 2));
  p.drawLine(4, 6, 12, 13);
  p.drawLine(3, 20, 11, 18);
  p.drawLine(10, 28, 14, 21);
  p.drawLine(20, 16, 30, 16);
  p.setBrush(QColor(0, 0, 128));
  p.drawEllipse(QPointF(15, 16), 6, 6);
  return pm;
}

}  // namespace

TfrmAbout::TfrmAbout(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("frmAbout"));
  setAttribute(Qt::WA_DeleteOnClose, false);  // closing only hides it
  // A fixed single border with only a close box.
  setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                 Qt::WindowCloseButtonHint);
  setModal(false);
  QPalette pal = palette();
  // The window colour together with auto fill paints the whole box in this green.
  pal.setColor(QPalette::Window, kMoneyGreen);
  setPalette(pal);
  setAutoFillBackground(true);

  auto* icon = new QLabel(this);
  icon->setObjectName(QStringLiteral("ProgramIcon"));
  icon->setPixmap(programIcon());
  lblProductName_ = new QLabel(QStringLiteral("Product Name"), this);
  lblProductName_->setObjectName(QStringLiteral("lblProductName"));
  QFont large = lblProductName_->font();
  large.setPointSize(18);
  large.setBold(true);
  lblProductName_->setFont(large);
  lblVersion_ = new QLabel(QStringLiteral("Version"), this);
  lblVersion_->setObjectName(QStringLiteral("lblVersion"));
  lblComments_ = new QLabel(QStringLiteral("Comments"), this);
  lblComments_->setObjectName(QStringLiteral("lblComments"));
  // Wraps, so long comments grow the box downward instead of widening it.
  lblComments_->setWordWrap(true);
  lblCompanyName_ = new QLabel(QStringLiteral("Company"), this);
  lblCompanyName_->setObjectName(QStringLiteral("lblCompanyName"));
  moInfo_ = new QPlainTextEdit(this);
  moInfo_->setObjectName(QStringLiteral("moInfo"));
  moInfo_->setReadOnly(true);
  moInfo_->setLineWrapMode(QPlainTextEdit::NoWrap);
  // Lines never wrap; the horizontal bar is always present for long values.
  moInfo_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  btnOK_ = new QPushButton(QStringLiteral(" O K"), this);
  btnOK_->setObjectName(QStringLiteral("btnOK"));
  // OK closes, which only hides the box since it is not deleted on close.
  connect(btnOK_, &QPushButton::clicked, this, &QDialog::close);

  auto* top = new QHBoxLayout;
  top->addWidget(icon, 0, Qt::AlignTop);
  top->addWidget(lblProductName_, 1);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(8, 8, 8, 8);
  layout->addLayout(top);
  layout->addWidget(lblVersion_);
  layout->addWidget(lblComments_);
  layout->addWidget(lblCompanyName_);
  layout->addWidget(moInfo_, 1);
  layout->addWidget(btnOK_);
  // The box keeps the size its contents need; the user cannot resize it.
  layout->setSizeConstraint(QLayout::SetFixedSize);
  // A floor under the fixed size the layout computes.
  setMinimumSize(266, 257);

  // No crash reporter is linked, so the caption names none.
  setWindowTitle(QStringLiteral("About box:") + QStringLiteral(" (") +
                 QString::number(static_cast<int>(sizeof(void*) * 8)) + QStringLiteral(" Bit)"));
}

QString TfrmAbout::ShowVersion() {
  return ShowVersion(programVersionInfo());
}

QString TfrmAbout::ShowVersion(const VersionInfo& info) {
  // The info box and the comments label are always replaced; the other labels change only for
  // non-empty values and otherwise keep their earlier text.
  moInfo_->clear();
  lblComments_->setText(info.Comments);
  QStringList lines;
  auto line = [&lines](const QString& label, const QString& value) {
    // Empty values add no line; the return value tells the caller whether a line was added.
    if (!value.isEmpty()) lines << label + value;
    return !value.isEmpty();
  };
  if (line(QStringLiteral("Company: "), info.CompanyName)) lblCompanyName_->setText(info.CompanyName);
  line(QStringLiteral("FileDescription: "), info.FileDescription);
  if (line(QStringLiteral("FileVersion: "), info.FileVersion))
    lblVersion_->setText(QStringLiteral("FileVersion: ") + info.FileVersion);
  line(QStringLiteral("InternalName: "), info.InternalName);
  line(QStringLiteral("Copyright: "), info.LegalCopyright);
  line(QStringLiteral("Trademarks: "), info.LegalTrademarks);
  line(QStringLiteral("OriginalFileName: "), info.OriginalFilename);
  if (line(QStringLiteral("ProductName: "), info.ProductName)) lblProductName_->setText(info.ProductName);
  line(QStringLiteral("ProductVersion: "), info.ProductVersion);
  line(QStringLiteral("Comments: "), info.Comments);
  moInfo_->setPlainText(lines.join(QLatin1Char('\n')));

  // Four times the font height per line leaves room to read; the box scrolls
  // sideways for long values.
  const int fontHeight = std::abs(QFontInfo(moInfo_->font()).pixelSize());
  // Ten lines at a 13-pixel font give 4 × 10 × 13 + 20 = 540 pixels.
  moInfo_->setFixedHeight(4 * static_cast<int>(lines.size()) * fontHeight + 20);

  // Sizes the box to its new contents before centring, so the centring uses the final size.
  adjustSize();
  centreOnScreenOf(*this, parentWidget() ? parentWidget()->window() : nullptr);
  // Non-modal: show returns at once and the caller keeps running.
  show();
  return info.FileVersion;
}

QStringList TfrmAbout::infoLines() const {
  const QString text = moInfo_->toPlainText();
  // Splitting an empty text would give one empty line; an empty box gives an empty list instead.
  return text.isEmpty() ? QStringList() : text.split(QLatin1Char('\n'));
}

}  // namespace kinetra::ui
