// The help window as a student meets it: the Help menu shows a page in it,
// links, back and forward, the page list, search over the pages, pictures,
// "Open in browser", and a message whenever something cannot be shown.
#include <QAction>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTextDocument>
#include <QToolButton>

#include "examples_dir.h"
#include "ui/common/dialogs.h"
#include "ui/setup/help.h"
#include "ui/setup/help_window.h"
#include "ui_test_registry.h"

using namespace kinetra::ui;
using kinetra::ui::test::sourceHelpDir;

namespace {

QUrl page(const QString& file, const QString& fragment = {}) {
  QUrl url = QUrl::fromLocalFile(QDir(sourceHelpDir()).filePath(file));
  if (!fragment.isEmpty()) url.setFragment(fragment);
  return url;
}

QString fileOf(const QUrl& url) {
  return url.fileName();
}

class MenuHost : public HelpHost {
 public:
  QWidget parent;
  QWidget* helpParent() override { return &parent; }
  void setPopupHints(bool) override {}
  void setMessageText(const QString&) override {}
};

// Pages and pictures that would have gone to the user's browser.
struct BrowserRecorder {
  QList<QUrl> urls;
  bool answer = true;
  BrowserRecorder() {
    setBrowserOpener([this](const QUrl& url, const std::function<void()>& failed) {
      urls << url;
      if (!answer) failed();
    });
  }
  ~BrowserRecorder() { setBrowserOpener({}); }
};

// The pictures the page on show refers to, resolved as the browser loads them.
QList<QUrl> picturesOf(QTextBrowser* browser) {
  QList<QUrl> out;
  for (QTextBlock b = browser->document()->begin(); b.isValid(); b = b.next())
    for (auto it = b.begin(); !it.atEnd(); ++it)
      if (it.fragment().charFormat().isImageFormat())
        out << browser->source().resolved(QUrl(it.fragment().charFormat().toImageFormat().name()));
  return out;
}

}  // namespace

class TestHelpWindow : public QObject {
  Q_OBJECT
 private slots:
  void init() { setHelpDirectory(sourceHelpDir()); }
  void cleanup() { setHelpDirectory({}); }

  // A Help menu item shows its page in the program's own window, pictures
  // and all, with the page list on the same page.
  void menuShowsThePageInTheHelpWindow() {
    MenuHost host;
    QMenu menu;
    buildHelpMenu(&menu, host);
    menu.findChild<QAction*>("mnuSoma")->trigger();
    HelpWindow* w = host.parent.findChild<HelpWindow*>();
    QVERIFY(w);
    QVERIFY(w->isVisible());
    QCOMPARE(fileOf(w->currentPage()), QStringLiteral("soma.html"));
    QCOMPARE(w->windowTitle(), QStringLiteral("Kinetra help: 6. The soma"));
    QCOMPARE(w->pageList()->currentItem()->text(), QStringLiteral("6. The soma"));
    const QList<QUrl> pictures = picturesOf(w->browser());
    QCOMPARE(pictures.size(), 7);
    for (const QUrl& p : pictures)
      QVERIFY2(!w->browser()->loadResource(QTextDocument::ImageResource, p).toByteArray().isEmpty(),
               qPrintable(p.toString()));

    // The next item reuses the one window.
    menu.findChild<QAction*>("mnuAxon")->trigger();
    QCOMPARE(host.parent.findChildren<HelpWindow*>().size(), 1);
    QCOMPARE(fileOf(w->currentPage()), QStringLiteral("axon.html"));
  }

  void linksBackAndForward() {
    HelpWindow w;
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    QVERIFY(w.showPage(page("soma.html")));
    QVERIFY(!w.backButton()->isEnabled());
    emit w.browser()->anchorClicked(QUrl(QStringLiteral("cells_ions.html#ipsp")));
    QCOMPARE(fileOf(w.currentPage()), QStringLiteral("cells_ions.html"));
    QCOMPARE(w.currentPage().fragment(), QStringLiteral("ipsp"));
    QTRY_VERIFY(w.browser()->verticalScrollBar()->value() > 0);  // at the section, not the top
    QVERIFY(w.backButton()->isEnabled());
    QTest::mouseClick(w.backButton(), Qt::LeftButton);
    QCOMPARE(fileOf(w.currentPage()), QStringLiteral("soma.html"));
    QCOMPARE(w.pageList()->currentRow(), 6);
    QVERIFY(w.forwardButton()->isEnabled());
    QTest::mouseClick(w.forwardButton(), Qt::LeftButton);
    QCOMPARE(fileOf(w.currentPage()), QStringLiteral("cells_ions.html"));
  }

  // The list follows the pages' own reading order and shows a page on a click.
  void pageListInReadingOrder() {
    HelpWindow w;
    QVERIFY(w.showPage(page("index.html")));
    QStringList titles;
    for (const HelpWindow::Page& p : w.pages()) titles << p.title;
    QCOMPARE(titles.first(), QStringLiteral("Contents"));
    QCOMPARE(titles.at(4), QStringLiteral("4. Reading the oscilloscope"));
    QCOMPARE(titles.last(), QStringLiteral("About these pages"));
    QCOMPARE(w.pageList()->count(), titles.size());
    QListWidgetItem* oscilloscope = w.pageList()->item(4);
    const QRect at = w.pageList()->visualItemRect(oscilloscope);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    QTest::mouseClick(w.pageList()->viewport(), Qt::LeftButton, {}, at.center());
    QCOMPARE(fileOf(w.currentPage()), QStringLiteral("oscilloscope.html"));
  }

  // A term is counted in every page; Enter walks through its places, page
  // after page, and round again.
  void searchAcrossPages() {
    HelpWindow w;
    QVERIFY(w.showPage(page("index.html")));
    QTest::keyClicks(w.searchField(), QStringLiteral("goldman"));
    const auto& pages = w.pages();
    const QVector<int> hits = w.hits();
    QCOMPARE(hits.size(), pages.size());
    int withHits = 0;
    for (int i = 0; i < pages.size(); ++i) {
      if (pages[i].file == QLatin1String("cells_ions.html")) QVERIFY(hits[i] >= 2);
      if (pages[i].file == QLatin1String("axon.html")) QCOMPARE(hits[i], 0);
      withHits += hits[i] > 0 ? 1 : 0;
    }
    QVERIFY(withHits >= 2);
    QVERIFY(w.searchStatus()->text().endsWith(QStringLiteral(" in %1 pages").arg(withHits)));
    QVERIFY(w.pageList()->item(1)->text().startsWith(QStringLiteral("1. Cells and ions  (")));

    // Every place once, page after page in the list's order, then round to
    // the first again.
    QStringList expected, visited;
    for (int i = 0; i < pages.size(); ++i)
      for (int n = 0; n < hits[i]; ++n) expected << pages[i].file;
    QTest::keyClick(w.searchField(), Qt::Key_Return);
    visited << fileOf(w.currentPage());
    for (int i = 1; i < expected.size(); ++i) {
      QVERIFY(w.findNext());
      visited << fileOf(w.currentPage());
      QCOMPARE(w.browser()->textCursor().selectedText().toLower(), QStringLiteral("goldman"));
    }
    QCOMPARE(visited, expected);
    QVERIFY(w.findNext());
    QCOMPARE(fileOf(w.currentPage()), expected.first());

    w.searchField()->setText(QStringLiteral("no such words anywhere"));
    QVERIFY(!w.findNext());
    QCOMPARE(w.searchStatus()->text(), QStringLiteral("Not found in any page"));
    w.searchField()->clear();
    QCOMPARE(w.pageList()->item(1)->text(), QStringLiteral("1. Cells and ions"));
  }

  // A page that cannot be read is reported, and the page on show stays.
  void unreadablePageIsReported() {
    QTemporaryDir copy;
    QVERIFY(copy.isValid());
    for (const QString& f : QDir(sourceHelpDir()).entryList({"*.html", "*.css"}, QDir::Files))
      QVERIFY(QFile::copy(QDir(sourceHelpDir()).filePath(f), copy.filePath(f)));
    HelpWindow w;
    QVERIFY(w.showPage(QUrl::fromLocalFile(copy.filePath("index.html"))));
    QVERIFY(QFile::remove(copy.filePath("soma.html")));
    DialogAnswers answers;
    emit w.browser()->anchorClicked(QUrl(QStringLiteral("soma.html")));
    QCOMPARE(answers.messages.size(), 1);
    QVERIFY(answers.messages.first().contains(QStringLiteral("soma.html")));
    QVERIFY(answers.messages.first().contains(QDir::toNativeSeparators(copy.path())));
    QCOMPARE(fileOf(w.currentPage()), QStringLiteral("index.html"));

    // Through the menu the same: a message, no empty window.
    setHelpDirectory(copy.path());
    MenuHost host;
    QMenu menu;
    buildHelpMenu(&menu, host);
    menu.findChild<QAction*>("mnuSoma")->trigger();
    QCOMPARE(answers.messages.size(), 2);
    QVERIFY(!host.parent.findChild<HelpWindow*>());
  }

  // "Open in browser" hands the page on show to the browser; links that leave
  // the pages go there too; no browser at all gives a message.
  void openInBrowserAndOutsideLinks() {
    BrowserRecorder browser;
    HelpWindow w;
    QVERIFY(w.showPage(page("synapses_dendrites.html", QStringLiteral("stdp"))));
    QTest::mouseClick(w.openInBrowserButton(), Qt::LeftButton);
    QCOMPARE(browser.urls, QList<QUrl>{page("synapses_dendrites.html", QStringLiteral("stdp"))});

    emit w.browser()->anchorClicked(QUrl(QStringLiteral("https://example.org/")));
    QCOMPARE(browser.urls.last(), QUrl(QStringLiteral("https://example.org/")));
    QCOMPARE(fileOf(w.currentPage()), QStringLiteral("synapses_dendrites.html"));

    browser.answer = false;
    DialogAnswers answers;
    QTest::mouseClick(w.openInBrowserButton(), Qt::LeftButton);
    QCOMPARE(answers.messages.size(), 1);
    QVERIFY(answers.messages.first().startsWith(QStringLiteral("No web browser could be started")));
    QVERIFY(answers.messages.first().contains(QStringLiteral("synapses_dendrites.html")));
  }

  // The real way out, xdg-open, watched to its end: one that finds no
  // browser (exit status 3) is reported naming the page's file, as is one
  // that cannot be found; one that shows the page says nothing.
  void xdgOpenThatFindsNoBrowserIsReported() {
    QTemporaryDir bin;
    const QString opened = bin.filePath(QStringLiteral("opened"));
    auto script = [&](const QByteArray& body) {
      QFile f(bin.filePath(QStringLiteral("xdg-open")));
      QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
      f.write("#!/bin/sh\n" + body + "\n");
      f.close();
      f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    };
    struct PathGuard {
      QByteArray before = qgetenv("PATH");
      ~PathGuard() { qputenv("PATH", before); }
    } guard;
    qputenv("PATH", QFile::encodeName(bin.path()) + ":/usr/bin:/bin");
    DialogAnswers answers;
    HelpWindow w;
    QVERIFY(w.showPage(page("soma.html")));

    script("echo \"$1\" > '" + QFile::encodeName(opened) + "'; exit 0");
    QTest::mouseClick(w.openInBrowserButton(), Qt::LeftButton);
    QTRY_VERIFY(QFile::exists(opened));
    QFile shown(opened);
    QVERIFY(shown.open(QIODevice::ReadOnly));
    QCOMPARE(QUrl(QString::fromUtf8(shown.readAll().trimmed())), page("soma.html"));

    script("exit 3");
    QTest::mouseClick(w.openInBrowserButton(), Qt::LeftButton);
    QTRY_COMPARE(answers.messages.size(), 1);
    QVERIFY(answers.messages.first().startsWith(QStringLiteral("No web browser could be started")));
    QVERIFY(answers.messages.first().contains(QDir::toNativeSeparators(page("soma.html").toLocalFile())));
  }

  // A picture's link opens the picture at full size beside the page.
  void pictureOpensAtFullSize() {
    HelpWindow w;
    QVERIFY(w.showPage(page("soma.html")));
    emit w.browser()->anchorClicked(QUrl(QStringLiteral("pictures/TC.png")));
    QCOMPARE(fileOf(w.currentPage()), QStringLiteral("soma.html"));
    QWidget* picture = w.findChild<QWidget*>(QStringLiteral("frmHelpPicture"));
    QVERIFY(picture);
    QVERIFY(picture->isVisible());
    const QLabel* label = picture->findChild<QLabel*>();
    QCOMPARE(label->pixmap().size(), QSize(550, 750));

    DialogAnswers answers;
    emit w.browser()->anchorClicked(QUrl(QStringLiteral("pictures/none.png")));
    QCOMPARE(answers.messages.size(), 1);
    QVERIFY(answers.messages.first().contains(QStringLiteral("none.png")));
  }
};

KINETRA_UI_TEST(TestHelpWindow)
#include "test_help_window.moc"
