/*
 * HelpBrowser loads the book's qrc pages itself, so each page passes through fillPage with key
 * tables freshly built from the callback that setKeyGroups sets. HelpWindow puts that browser
 * under a toolbar of Back, Forward, Contents and a find box and wires them: history availability
 * enables the arrows, clicked links go to follow, and each page change retitles the window.
 * showTopic loads a topic's URL, or reloads it when it is already shown, then scrolls to its
 * anchor and raises the window.
 */
#include "HelpWindow.h"

#include "common/widgets/DesktopOpener.h"
#include "help/widgets/HelpTexts.h"

#include <QAction>
#include <QFile>
#include <QIcon>
#include <QKeySequence>
#include <QLineEdit>
#include <QShortcut>
#include <QTextBrowser>
#include <QTextDocument>
#include <QToolBar>
#include <QVBoxLayout>

namespace folian {

// The text browser that fills the generated parts of a page as it loads it.
class HelpBrowser : public QTextBrowser {
public:
    using QTextBrowser::QTextBrowser;
    // When unset, the keyboard marker is replaced by nothing.
    std::function<QList<help::KeyGroup>()> keyGroups;

    QVariant loadResource(int type, const QUrl& name) override
    {
        // Only HTML from the resources is handled here; other resource types and schemes go to the
        // base class.
        if (type == QTextDocument::HtmlResource && name.scheme() == QLatin1String("qrc")) {
            // The URL's path becomes a resource path: qrc:/help/editor/keyboard.html is read from
            // :/help/editor/keyboard.html.
            QFile f(u':' + name.path());
            if (f.open(QIODevice::ReadOnly)) {
                const QString html = QString::fromUtf8(f.readAll());
                // Every such page is filled, not just the keyboard page; pages without the marker
                // come back unchanged.
                return help::fillPage(html, keyGroups ? help::keyboardTablesHtml(keyGroups()) : QString());
            }
        }
        return QTextBrowser::loadResource(type, name);
    }
};

namespace {

// Gives an empty string when the resource cannot be opened.
QString readResource(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

} // namespace

HelpWindow::HelpWindow(help::Book book, QWidget* parent)
    : QWidget(parent, Qt::Window), book_(book), browser_(new HelpBrowser(this))
{
    setObjectName(QStringLiteral("frmHelp"));
    setWindowTitle(help::bookTitle(book));
    resize(780, 600);

    auto* bar = new QToolBar(this);
    bar->setObjectName(QStringLiteral("tbHelp"));
    bar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    back_ = bar->addAction(QIcon::fromTheme(QStringLiteral("go-previous")), tx(texts::HelpBack));
    back_->setObjectName(QStringLiteral("hlpBack"));
    back_->setShortcut(QKeySequence::Back);
    forward_ = bar->addAction(QIcon::fromTheme(QStringLiteral("go-next")), tx(texts::HelpForward));
    forward_->setObjectName(QStringLiteral("hlpForward"));
    forward_->setShortcut(QKeySequence::Forward);
    contents_ = bar->addAction(QIcon::fromTheme(QStringLiteral("go-home")), tx(texts::HelpContents));
    contents_->setObjectName(QStringLiteral("hlpContents"));
    bar->addSeparator();
    find_ = new QLineEdit(bar);
    find_->setObjectName(QStringLiteral("hlpFind"));
    find_->setPlaceholderText(tx(texts::HelpFind));
    find_->setClearButtonEnabled(true);
    find_->setMaximumWidth(260);
    bar->addWidget(find_);

    browser_->setObjectName(QStringLiteral("hlpBrowser"));
    // The browser does not follow links itself; anchorClicked passes them to follow.
    browser_->setOpenLinks(false);
    browser_->document()->setDocumentMargin(12);
    // The book's stylesheet becomes the default for every page the document loads.
    browser_->document()->setDefaultStyleSheet(readResource(QStringLiteral(":/help/help.css")));

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(bar);
    layout->addWidget(browser_);

    connect(back_, &QAction::triggered, browser_, &QTextBrowser::backward);
    connect(forward_, &QAction::triggered, browser_, &QTextBrowser::forward);
    connect(contents_, &QAction::triggered, this, [this] { browser_->setSource(help::topicUrl(book_, help::kContents)); });
    connect(browser_, &QTextBrowser::backwardAvailable, back_, &QAction::setEnabled);
    connect(browser_, &QTextBrowser::forwardAvailable, forward_, &QAction::setEnabled);
    connect(browser_, &QTextBrowser::anchorClicked, this, &HelpWindow::follow);
    connect(browser_, &QTextBrowser::sourceChanged, this, &HelpWindow::pageChanged);
    connect(find_, &QLineEdit::returnPressed, this, &HelpWindow::findNext);
    auto* findKey = new QShortcut(QKeySequence::Find, this);
    connect(findKey, &QShortcut::activated, this, [this] { find_->setFocus(); find_->selectAll(); });
    auto* closeKey = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    connect(closeKey, &QShortcut::activated, this, &QWidget::close);
    // No history exists yet, so both arrows start disabled until the browser reports otherwise.
    back_->setEnabled(false);
    forward_->setEnabled(false);
}

HelpWindow::~HelpWindow() = default;

QTextBrowser* HelpWindow::browser() const { return browser_; }

QUrl HelpWindow::currentUrl() const { return browser_->source(); }

void HelpWindow::setKeyGroups(std::function<QList<help::KeyGroup>()> source)
{
    browser_->keyGroups = std::move(source);
}

void HelpWindow::showTopic(int topic)
{
    const QUrl url = help::topicUrl(book_, topic);
    // The keyboard page is made anew each time, as keys may have changed.
    if (url == browser_->source())
        browser_->reload();
    else
        browser_->setSource(url);
    // The anchor of a setup control, for instance c230, is scrolled to after the page loads.
    if (url.hasFragment())
        browser_->scrollToAnchor(url.fragment());
    show();
    raise();
    activateWindow();
}

void HelpWindow::follow(const QUrl& link)
{
    const QUrl url = browser_->source().resolved(link);
    if (url.scheme() == QLatin1String("qrc"))
        browser_->setSource(url);
    else
        openWithDesktop(url);
}

void HelpWindow::findNext()
{
    const QString text = find_->text();
    if (text.isEmpty())
        return;
    // find searches on from the cursor; when it fails, the search starts once more from the top
    // and finds nothing further if the text is absent.
    if (!browser_->find(text)) {
        // Round again from the top.
        QTextCursor c = browser_->textCursor();
        c.movePosition(QTextCursor::Start);
        browser_->setTextCursor(c);
        browser_->find(text);
    }
}

void HelpWindow::pageChanged()
{
    const QString page = browser_->documentTitle();
    // A page titled Links gives "Links - Folian Help"; an untitled page shows the book title
    // alone.
    setWindowTitle(page.isEmpty() ? help::bookTitle(book_) : page + QStringLiteral(" - ") + help::bookTitle(book_));
}

} // namespace folian
