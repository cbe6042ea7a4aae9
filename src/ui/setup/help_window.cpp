/*
 * Shows the program's help pages in a window of its own. A QTextBrowser displays local HTML files,
 * and link clicks go through followLink, which opens pictures in separate windows, other local
 * files through showPage, and anything else in the user's browser. Moving to a new folder rebuilds
 * the page list from the contents page's navigation line. Typing a search term counts matches in
 * each page's plain text, cached per page, and findNext walks matches within the page, then on
 * through later pages with hits. One window is shared by all callers through helpWindow, and
 * showHelpPage places it on first show.
 */
#include "ui/setup/help_window.h"

#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPixmap>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollArea>
#include <QShortcut>
#include <QSplitter>
#include <QStandardPaths>
#include <QTextBrowser>
#include <QTextDocument>
#include <QTextDocumentFragment>
#include <QToolButton>
#include <QVBoxLayout>

#include "ui/common/dialogs.h"
#include "ui/common/window_bounds.h"
#include "ui/common/windows.h"
#include "ui/setup/help.h"

namespace kinetra::ui {

namespace {

// Empty unless setBrowserOpener installs one; when set, it replaces both xdg-open and
// QDesktopServices.
BrowserOpener& browserOpener() {
  static BrowserOpener opener;
  return opener;
}

// xdg-open is watched to its end: QDesktopServices counts a started xdg-open
// as success, also when it then finds no browser, or the browser fails. It
// may run as long as the browser it started; the browser outlives it.
void openInUsersBrowser(const QUrl& url, QObject* context, const std::function<void()>& failed) {
  if (browserOpener()) {
    browserOpener()(url, failed);
    return;
  }
  const QString xdgOpen = QStandardPaths::findExecutable(QStringLiteral("xdg-open"));
  if (xdgOpen.isEmpty()) {
    // Without xdg-open, the desktop service's own success flag is the only check.
    if (!QDesktopServices::openUrl(url)) failed();
    return;
  }
  // Parented to the context, so the process object goes with the help window if that is destroyed
  // first.
  auto* process = new QProcess(context);
  // All three standard streams are tied to the null device, so the process reads no input and its
  // output is discarded.
  process->setStandardInputFile(QProcess::nullDevice());
  process->setStandardOutputFile(QProcess::nullDevice());
  process->setStandardErrorFile(QProcess::nullDevice());
  QObject::connect(process, &QProcess::finished, context, [process, failed](int code, QProcess::ExitStatus status) {
    // A crash or any non-zero exit code counts as failure.
    if (status != QProcess::NormalExit || code != 0) failed();
    process->deleteLater();
  });
  QObject::connect(process, &QProcess::errorOccurred, context, [process, failed](QProcess::ProcessError error) {
    // Only a failed start is handled here, since Qt emits no finished signal then; other errors
    // still end in finished.
    if (error != QProcess::FailedToStart) return;
    failed();
    process->deleteLater();
  });
  // The URL is passed fully encoded as xdg-open's single argument.
  process->start(xdgOpen, {url.toString(QUrl::FullyEncoded)});
}

QString readText(const QString& path, bool* ok = nullptr) {
  QFile file(path);
  const bool opened = file.open(QIODevice::ReadOnly);
  // The flag tells a missing file from an empty one, which both give "".
  if (ok) *ok = opened;
  return opened ? QString::fromUtf8(file.readAll()) : QString();
}

QString htmlAsPlainText(const QString& html) {
  // simplified collapses whitespace, e.g. "Soma\n   page" becomes "Soma page", so titles and
  // counts ignore line breaks.
  return QTextDocumentFragment::fromHtml(html).toPlainText().simplified();
}

bool isPicture(const QUrl& url) {
  static const QStringList suffixes{QStringLiteral("png"), QStringLiteral("jpg"), QStringLiteral("jpeg"),
                                    QStringLiteral("gif"), QStringLiteral("svg")};
  // Matched on the path's last suffix, case-insensitively: "Fig.PNG" counts, "fig.png.txt" does
  // not.
  return suffixes.contains(QFileInfo(url.path()).suffix().toLower());
}

// Where a page lives, for messages.
QString shownPath(const QUrl& url) {
  return QDir::toNativeSeparators(url.isLocalFile() ? url.toLocalFile() : url.toString());
}

}  // namespace

void setBrowserOpener(BrowserOpener opener) {
  browserOpener() = std::move(opener);
}

HelpWindow::HelpWindow(QWidget* parent) : QWidget(parent, Qt::Window) {
  setObjectName(QStringLiteral("frmHelp"));
  setWindowTitle(QStringLiteral("Kinetra help"));

  back_ = new QToolButton(this);
  back_->setObjectName(QStringLiteral("btnBack"));
  back_->setArrowType(Qt::LeftArrow);
  back_->setToolTip(QStringLiteral("Back (Alt+Left)"));
  // Both arrows start disabled and then follow the browser's history signals.
  back_->setEnabled(false);
  forward_ = new QToolButton(this);
  forward_->setObjectName(QStringLiteral("btnForward"));
  forward_->setArrowType(Qt::RightArrow);
  forward_->setToolTip(QStringLiteral("Forward (Alt+Right)"));
  forward_->setEnabled(false);
  searchField_ = new QLineEdit(this);
  searchField_->setObjectName(QStringLiteral("edSearch"));
  searchField_->setPlaceholderText(QStringLiteral("Search the pages"));
  searchField_->setClearButtonEnabled(true);
  searchField_->setToolTip(QStringLiteral("Enter (or F3) goes to the next place (Ctrl+F)"));
  auto* findNextButton = new QPushButton(QStringLiteral("Find next"), this);
  findNextButton->setObjectName(QStringLiteral("btnFindNext"));
  searchStatus_ = new QLabel(this);
  searchStatus_->setObjectName(QStringLiteral("lblSearch"));
  openInBrowser_ = new QPushButton(QStringLiteral("Open in browser"), this);
  openInBrowser_->setObjectName(QStringLiteral("btnOpenInBrowser"));
  openInBrowser_->setToolTip(QStringLiteral("Show this page in your web browser"));

  auto* bar = new QHBoxLayout;
  bar->addWidget(back_);
  bar->addWidget(forward_);
  bar->addSpacing(12);
  bar->addWidget(searchField_, 1);
  bar->addWidget(findNextButton);
  bar->addWidget(searchStatus_, 1);
  bar->addWidget(openInBrowser_);

  pageList_ = new QListWidget(this);
  pageList_->setObjectName(QStringLiteral("lbPages"));
  browser_ = new QTextBrowser(this);
  browser_->setObjectName(QStringLiteral("tbPage"));
  // Links are followed here, so a missing page is reported and a link that
  // leaves the pages goes to the browser instead of an empty view.
  browser_->setOpenLinks(false);

  auto* splitter = new QSplitter(this);
  splitter->addWidget(pageList_);
  splitter->addWidget(browser_);
  splitter->setStretchFactor(1, 1);
  splitter->setSizes({220, 780});

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(6, 6, 6, 6);
  layout->addLayout(bar);
  layout->addWidget(splitter, 1);

  connect(back_, &QToolButton::clicked, browser_, &QTextBrowser::backward);
  connect(forward_, &QToolButton::clicked, browser_, &QTextBrowser::forward);
  connect(browser_, &QTextBrowser::backwardAvailable, back_, &QToolButton::setEnabled);
  connect(browser_, &QTextBrowser::forwardAvailable, forward_, &QToolButton::setEnabled);
  connect(browser_, &QTextBrowser::anchorClicked, this, &HelpWindow::followLink);
  connect(browser_, &QTextBrowser::sourceChanged, this, &HelpWindow::sourceChanged);
  connect(pageList_, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) {
    const int row = pageList_->row(item);
    // The row indexes pages_, since the list is filled in the same order.
    if (row >= 0 && row < pages_.size()) showPage(QUrl::fromLocalFile(QDir(folder_).filePath(pages_[row].file)));
  });
  connect(searchField_, &QLineEdit::textChanged, this, &HelpWindow::searchChanged);
  connect(searchField_, &QLineEdit::returnPressed, this, &HelpWindow::findNext);
  connect(findNextButton, &QPushButton::clicked, this, &HelpWindow::findNext);
  connect(openInBrowser_, &QPushButton::clicked, this, &HelpWindow::openInBrowser);
  connect(new QShortcut(QKeySequence::Find, this), &QShortcut::activated, this, [this] {
    searchField_->setFocus();
    searchField_->selectAll();
  });
  connect(new QShortcut(QKeySequence::FindNext, this), &QShortcut::activated, this, &HelpWindow::findNext);
  connect(new QShortcut(QKeySequence::Back, this), &QShortcut::activated, browser_, &QTextBrowser::backward);
  connect(new QShortcut(QKeySequence::Forward, this), &QShortcut::activated, browser_, &QTextBrowser::forward);

  // Placed when first shown (showHelpPage), on the screen of the window it belongs to.
  resize(1000, 720);
}

bool HelpWindow::showPage(const QUrl& url) {
  const QString path = url.toLocalFile();
  bool readable = false;
  // The file is read only to prove it can be; a URL that is not a local file never passes.
  if (url.isLocalFile() && QFileInfo(path).isFile()) readText(path, &readable);
  if (!readable) {
    showMessage(this, QStringLiteral("The help page \"%1\" cannot be shown: it is missing or cannot be read.\n%2")
                          .arg(QFileInfo(path).fileName(), shownPath(url)));
    return false;
  }
  const QString folder = QFileInfo(path).absolutePath();
  // The list is rebuilt before the source changes, so sourceChanged looks the new page up in the
  // new folder's list.
  if (folder != folder_) loadPageList(folder);
  // The same file with the same fragment is reloaded instead of set again; a different fragment
  // moves within the page through setSource.
  if (browser_->source().matches(url, QUrl::RemoveFragment) && browser_->source().fragment() == url.fragment())
    browser_->reload();
  else
    browser_->setSource(url);
  return true;
}

QUrl HelpWindow::currentPage() const {
  return browser_->source();
}

void HelpWindow::followLink(const QUrl& link) {
  // Relative links resolve against the current page, so "soma.html#top" clicked on the index
  // becomes that file's URL in the same folder.
  const QUrl target = browser_->source().resolved(link);
  if (target.isLocalFile() && isPicture(target)) {
    showPicture(target);
    return;
  }
  // Every other local file goes to showPage, which reports one that cannot be read.
  if (target.isLocalFile()) {
    showPage(target);
    return;
  }
  // Links that are not local files go to the user's browser; a failure to start it is reported
  // naming the link.
  openInUsersBrowser(target, this, [this, target] {
    showMessage(this, QStringLiteral("No web browser could be started to show %1.").arg(target.toString()));
  });
}

void HelpWindow::showPicture(const QUrl& url) {
  const QPixmap picture(url.toLocalFile());
  if (picture.isNull()) {
    showMessage(this, QStringLiteral("The picture \"%1\" cannot be shown: it is missing or cannot be read.\n%2")
                          .arg(QFileInfo(url.toLocalFile()).fileName(), shownPath(url)));
    return;
  }
  // A window of its own at full size, so the page stays where it was.
  auto* window = new QScrollArea(this);
  window->setWindowFlag(Qt::Window);
  // Each picture window frees itself when closed.
  window->setAttribute(Qt::WA_DeleteOnClose);
  window->setObjectName(QStringLiteral("frmHelpPicture"));
  window->setWindowTitle(QFileInfo(url.toLocalFile()).fileName());
  auto* label = new QLabel;
  label->setPixmap(picture);
  window->setWidget(label);
  // Adds a 4-pixel margin to each dimension of the picture.
  window->resize(picture.size() + QSize(4, 4));
  placeOnScreenOf(*window, *this, mapToGlobal(QPoint(0, 0)));
  window->show();
}

void HelpWindow::openInBrowser() {
  const QUrl page = currentPage();
  // Before any page has been shown the source is empty and nothing happens.
  if (page.isEmpty()) return;
  openInUsersBrowser(page, this, [this, page] { showMessage(this, noBrowserMessage(page)); });
}

void HelpWindow::sourceChanged(const QUrl& url) {
  const QString title = browser_->documentTitle();
  // A page without a title leaves the window titled "Kinetra help".
  setWindowTitle(title.isEmpty() ? QStringLiteral("Kinetra help") : title);
  const int row = pageIndexOf(url);
  // Blocked, so moving the selection along with the page fires no list signal.
  const QSignalBlocker quiet(pageList_);
  pageList_->setCurrentRow(row);
  // A page outside the list gets no current row and no selection.
  if (row < 0) pageList_->clearSelection();
}

int HelpWindow::pageIndexOf(const QUrl& url) const {
  // Matches by file name only; the folder and any fragment are ignored.
  const QString file = QFileInfo(url.toLocalFile()).fileName();
  for (int i = 0; i < pages_.size(); ++i)
    if (pages_[i].file == file) return i;
  return -1;
}

void HelpWindow::loadPageList(const QString& folder) {
  folder_ = folder;
  // The text browser does not follow a page's stylesheet link; the pages'
  // one stylesheet is its default instead.
  browser_->document()->setDefaultStyleSheet(readText(QDir(folder).filePath(QStringLiteral("style.css"))));
  pages_.clear();
  // Cached texts belong to the old list, so they are emptied with it.
  plainTexts_.clear();
  // The pages' own navigation line (in the contents page) gives the reading
  // order and the titles; without one, every page in the folder by name.
  const QString index = readText(QDir(folder).filePath(QStringLiteral("index.html")));
  const QRegularExpression nav(QStringLiteral("<p class=\"nav\">(.*?)</p>"),
                               QRegularExpression::DotMatchesEverythingOption);
  const QRegularExpressionMatch line = nav.match(index);
  if (line.hasMatch()) {
    // A linked entry gives a file and a title, e.g. <a href="soma.html">Soma</a> gives
    // {"soma.html", "Soma"}; a bold entry is the contents page's own unlinked entry and stands for
    // index.html. Links holding a "#" do not match and are left out.
    const QRegularExpression entry(QStringLiteral("<a href=\"([^\"#]+)\">(.*?)</a>|<b>(.*?)</b>"));
    for (auto it = entry.globalMatch(line.captured(1)); it.hasNext();) {
      const QRegularExpressionMatch m = it.next();
      if (m.captured(1).isEmpty())
        pages_.append({QStringLiteral("index.html"), htmlAsPlainText(m.captured(3))});
      else
        pages_.append({m.captured(1), htmlAsPlainText(m.captured(2))});
    }
  }
  if (pages_.isEmpty()) {
    const QRegularExpression titleTag(QStringLiteral("<title>(.*?)</title>"));
    // Fallback: every .html file sorted by name, titled by its <title> or, without one, by its
    // file name.
    for (const QString& file : QDir(folder).entryList({QStringLiteral("*.html")}, QDir::Files, QDir::Name)) {
      const QString title = titleTag.match(readText(QDir(folder).filePath(file))).captured(1);
      pages_.append({file, title.isEmpty() ? file : htmlAsPlainText(title)});
    }
  }
  const QSignalBlocker quiet(pageList_);
  pageList_->clear();
  for (const Page& page : pages_) pageList_->addItem(page.title);
  // Recounts hits for whatever term is typed, so the new list shows counts at once.
  searchChanged();
}

QString HelpWindow::plainTextOf(int page) {
  while (plainTexts_.size() < pages_.size()) plainTexts_.append(QString());
  QString& text = plainTexts_[page];
  // Read lazily on first need; a page whose text comes out empty is read again on each call.
  if (text.isEmpty()) text = htmlAsPlainText(readText(QDir(folder_).filePath(pages_[page].file)));
  return text;
}

void HelpWindow::searchChanged() {
  const QString term = searchField_->text().trimmed();
  hits_.clear();
  for (int i = 0; i < pages_.size(); ++i) {
    QListWidgetItem* item = pageList_->item(i);
    // With no term every title is restored and hits_ stays empty.
    if (term.isEmpty()) {
      item->setText(pages_[i].title);
      item->setForeground(palette().text());
      continue;
    }
    // Counts case-insensitive occurrences in the page's plain text, so markup never matches.
    const int n = static_cast<int>(plainTextOf(i).count(term, Qt::CaseInsensitive));
    hits_.append(n);
    // Three hits give "Soma  (3)" for a page titled "Soma"; pages with none are greyed in the
    // disabled text colour.
    item->setText(n > 0 ? QStringLiteral("%1  (%2)").arg(pages_[i].title).arg(n) : pages_[i].title);
    item->setForeground(n > 0 ? palette().text() : palette().brush(QPalette::Disabled, QPalette::Text));
  }
  showSearchStatus();
}

void HelpWindow::showSearchStatus() {
  if (searchField_->text().trimmed().isEmpty()) {
    searchStatus_->clear();
    return;
  }
  // Hits {2, 0, 3} give "5 places in 2 pages"; a single hit reads "1 place in 1 page".
  int places = 0, inPages = 0;
  for (int n : hits_) {
    places += n;
    inPages += n > 0 ? 1 : 0;
  }
  if (places == 0) {
    searchStatus_->setText(QStringLiteral("Not found in any page"));
    return;
  }
  searchStatus_->setText(QStringLiteral("%1 %2 in %3 %4")
                             .arg(places)
                             .arg(places == 1 ? QStringLiteral("place") : QStringLiteral("places"))
                             .arg(inPages)
                             .arg(inPages == 1 ? QStringLiteral("page") : QStringLiteral("pages")));
}

bool HelpWindow::findNext() {
  const QString term = searchField_->text().trimmed();
  if (term.isEmpty() || pages_.isEmpty()) return false;
  // find searches forward from the cursor, so repeated calls step through this page's matches.
  if (browser_->find(term)) return true;
  // Past the last place in this page: on to the next page that has the term,
  // round to this one's top.
  const int here = std::max(0, pageIndexOf(currentPage()));
  for (int step = 1; step <= pages_.size(); ++step) {
    // With four pages and here at 2, the pages tried are 3, 0, 1, then 2 again, so the last step
    // wraps round to this page's top.
    const int i = (here + step) % static_cast<int>(pages_.size());
    // value gives 0 for an index past hits_, so pages without counted hits are skipped.
    if (hits_.value(i) == 0) continue;
    // A page that cannot be shown ends the search.
    if (i != here && !showPage(QUrl::fromLocalFile(QDir(folder_).filePath(pages_[i].file)))) return false;
    browser_->moveCursor(QTextCursor::Start);
    if (browser_->find(term)) return true;
  }
  // When no page yields a match, the status line is rewritten from the current counts.
  showSearchStatus();
  return false;
}

HelpWindow& helpWindow(QWidget* parent) {
  // A QPointer, so a deleted window is noticed and made again; the parent is used only when the
  // window is created.
  static QPointer<HelpWindow> window;
  if (!window) window = new HelpWindow(parent);
  return *window;
}

bool showHelpPage(QWidget* parent, const QUrl& url) {
  HelpWindow& window = helpWindow(parent);
  // A page that cannot be shown leaves the window as it was, shown or hidden.
  if (!window.showPage(url)) return false;
  if (!window.isVisible()) {
    // Centred on the screen of the window it belongs to the first time, then
    // where the user left it; wholly on that screen either way.
    const QWidget* owner = parent ? parent->window() : nullptr;
    // No native window yet means the window has never been shown.
    if (!window.windowHandle())
      centreOnScreenOf(window, owner);
    else
      window.setGeometry(fittedClientBounds(window.geometry(), frameMarginsOf(window, owner), availableAreaOf(owner),
                                            kSmallestRestoredWindow));
  }
  window.show();
  // Raised even when already visible, so each request brings the window forward.
  bringToFront(&window);
  return true;
}

}  // namespace kinetra::ui
