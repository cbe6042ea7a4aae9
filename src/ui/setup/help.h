#pragma once
// The Help menu: teaching pages installed with the program and shown in its
// own help window (help_window.h), the page about the pages, the pop-up hints
// switch, "Sounds" (not built yet) and the About box with the version our
// build stamps in.
//
// The pages are local files: nothing is fetched from the network. The program
// looks for them where its data lives (ui/common/data_paths.h): beside its
// executable first (build/app/help while developing), then in the installed
// data folder (share/kinetra/help).
#include <QDialog>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <functional>

class QAction;
class QLabel;
class QMenu;
class QPlainTextEdit;
class QPushButton;

namespace kinetra::ui {

enum class HelpTopic {
  Contact,            // "eMail Me": the project has no address; the page says where the pages live
  CellsIons,          // "Cells and Icons"
  IonicCurrent,       // "Ionic Current"
  Simulator,          // "Kinetra Simulator"
  SynapsesDendrites,  // "Synapse and Dendrites"
  Soma,               // "Soma"
  Axon,               // "Axon"
  CompleteNeuron,     // "Complete Neuron"
};

// The page's file name inside the help folder ("cells_ions.html").
QString helpPageFile(HelpTopic topic);

// Folders searched for the pages, in order.
QStringList helpSearchPath();
// The first folder of the search path that holds the pages' index, or "".
QString helpDirectory();
// Replaces the search path with one folder (tests); "" restores the default.
void setHelpDirectory(const QString& directory);

// The local file URL of a page (with `#fragment` when given); invalid when
// the page is not there.
QUrl helpPageUrl(HelpTopic topic, const QString& fragment = {});

// Shows a page in the program's help window. A page that is missing is
// reported with a message box naming it and the folders searched.
void openHelpPage(QWidget* parent, HelpTopic topic, const QString& fragment = {});
// What the help window says when no browser can be started to show a page.
QString noBrowserMessage(const QUrl& page);

// How pages are shown (the help window by default); a test installs a
// recorder. An empty function restores the default.
using UrlOpener = std::function<void(const QUrl& url)>;
void setUrlOpener(UrlOpener opener);

// The text a hint shows in the status bar: what follows the "|", or the whole
// hint when it has none.
QString hintLongPart(const QString& hint);

// What the Help menu needs of the main window.
class HelpHost {
 public:
  virtual ~HelpHost() = default;
  // Parent of message boxes and About windows.
  virtual QWidget* helpParent() = 0;
  // Pop-up hints of the main window (and the controls that follow it) on or off.
  virtual void setPopupHints(bool on) = 0;
  // The status bar's message panel (the panel after "Message:").
  virtual void setMessageText(const QString& text) = 0;
};

// The hints switch: a checked item is unchecked, pop-up hints go off and the
// message panel says how to get them back; an unchecked item is checked. The
// pop-up hints then follow the check mark. Long hints reach the message panel
// either way (the host routes status tips there).
void switchHints(QAction& mnuHints, HelpHost& host);

// Start-up: the item is checked, then switched once, so the program always
// starts with pop-up hints off and " Control HINTS from HELP Menu" showing.
void startHints(QAction& mnuHints, HelpHost& host);

// Fills an empty Help menu: its eleven items in order, with object names,
// captions, hints and actions. The menu gets the object name "mnuHelp" and
// its long hint. Items are found afterwards by object name
// (menu->findChild<QAction*>("mnuHints")). Checking the hints item at start
// is left to the caller (startHints), after any stored state is restored.
void buildHelpMenu(QMenu* help, HelpHost& host);

// The program's version information, as a version resource would hold it.
// An empty value is a missing entry.
struct VersionInfo {
  QString CompanyName;
  QString FileDescription;
  QString FileVersion;
  QString InternalName;
  QString LegalCopyright;
  QString LegalTrademarks;
  QString OriginalFilename;
  QString ProductName;
  QString ProductVersion;
  QString Comments;
};

// What this build says about itself (the version comes from the project).
VersionInfo programVersionInfo();

// The About box. Each "About" creates another; closing one hides it.
class TfrmAbout : public QDialog {
  Q_OBJECT
 public:
  explicit TfrmAbout(QWidget* parent = nullptr);

  // Fills the box from the program's version information, shows it and
  // returns the file version.
  QString ShowVersion();
  QString ShowVersion(const VersionInfo& info);

  QLabel* lblProductName() const { return lblProductName_; }
  QLabel* lblVersion() const { return lblVersion_; }
  QLabel* lblComments() const { return lblComments_; }
  QLabel* lblCompanyName() const { return lblCompanyName_; }
  QPlainTextEdit* moInfo() const { return moInfo_; }
  QPushButton* btnOK() const { return btnOK_; }
  // The information box's lines.
  QStringList infoLines() const;

 private:
  QLabel* lblProductName_;
  QLabel* lblVersion_;
  QLabel* lblComments_;
  QLabel* lblCompanyName_;
  QPlainTextEdit* moInfo_;
  QPushButton* btnOK_;
};

}  // namespace kinetra::ui
