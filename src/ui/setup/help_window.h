#pragma once
// The program's own help window: the teaching pages read from disk and shown
// in a text browser, so help works on a machine without a web browser. It has
// back and forward, the list of pages (in the order of the pages' own
// navigation line), a search over all pages, and "Open in browser" for the
// page on show. A page that cannot be read, or a browser that cannot be
// started, is reported in a message box rather than ignored. A link to a
// picture opens it at full size in a window of its own.
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QVector>
#include <QWidget>
#include <functional>

class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QTextBrowser;
class QToolButton;

namespace kinetra::ui {

// How "Open in browser" and links that leave the pages reach the user's
// browser (xdg-open by default, watched to its end). Calls `failed`, at once
// or later, when no browser showed the page. A test installs a recorder; an
// empty function restores the default.
using BrowserOpener = std::function<void(const QUrl& url, const std::function<void()>& failed)>;
void setBrowserOpener(BrowserOpener opener);

class HelpWindow : public QWidget {
  Q_OBJECT
 public:
  explicit HelpWindow(QWidget* parent = nullptr);

  // Shows a page: a local file URL, with a fragment for a place in it. A page
  // that cannot be read is reported and the page on show stays. Returns
  // whether the page is now on show.
  bool showPage(const QUrl& url);
  // The page on show (with its fragment), or an empty URL.
  QUrl currentPage() const;

  // The pages of the folder the page on show comes from, in their reading
  // order: file names and titles.
  struct Page {
    QString file;
    QString title;
  };
  const QVector<Page>& pages() const { return pages_; }

  // Search: the term in the search field is looked for in every page; the
  // page list shows how often each page has it, and findNext() moves to the
  // next place, in this page and then in the following pages, round to the
  // first. Returns false when no page has the term.
  bool findNext();
  // Hits of the search term per page, in page order (empty without a term).
  QVector<int> hits() const { return hits_; }

  QTextBrowser* browser() const { return browser_; }
  QListWidget* pageList() const { return pageList_; }
  QLineEdit* searchField() const { return searchField_; }
  QToolButton* backButton() const { return back_; }
  QToolButton* forwardButton() const { return forward_; }
  QPushButton* openInBrowserButton() const { return openInBrowser_; }
  QLabel* searchStatus() const { return searchStatus_; }

 public slots:
  void openInBrowser();

 private:
  void followLink(const QUrl& link);
  // A picture linked from a page, at full size in a window of its own.
  void showPicture(const QUrl& url);
  void sourceChanged(const QUrl& url);
  void loadPageList(const QString& folder);
  void searchChanged();
  void showSearchStatus();
  int pageIndexOf(const QUrl& url) const;
  QString plainTextOf(int page);

  QTextBrowser* browser_;
  QListWidget* pageList_;
  QLineEdit* searchField_;
  QToolButton* back_;
  QToolButton* forward_;
  QPushButton* openInBrowser_;
  QLabel* searchStatus_;
  QString folder_;
  QVector<Page> pages_;
  QStringList plainTexts_;  // per page, read on the first search
  QVector<int> hits_;
};

// The program's one help window, made on first use as a window of `parent`.
HelpWindow& helpWindow(QWidget* parent);
// Shows a page in that window and brings it to the front; false (after a
// message) when the page cannot be read.
bool showHelpPage(QWidget* parent, const QUrl& url);

}  // namespace kinetra::ui
