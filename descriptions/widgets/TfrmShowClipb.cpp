/*
 * Builds a standalone window with a menu bar and a tab widget. Tab 0 is a read-only browser
 * showing the system clipboard; tabs 1 to kCount are text edits showing the additional clipboards'
 * own documents. The Operations menu holds registry commands and asks the registry to update
 * before it opens. refreshSystemPage runs once at construction and again on every dataChanged from
 * the system clipboard.
 */
#include "descriptions/widgets/TfrmShowClipb.h"

#include "common/widgets/CommandRegistry.h"
#include "descriptions/AdditionalClipboards.h"
#include "descriptions/widgets/TextToolTexts.h"

#include <QApplication>
#include <QClipboard>
#include <QImage>
#include <QMenuBar>
#include <QMimeData>
#include <QTabWidget>
#include <QTextBrowser>
#include <QTextEdit>
#include <QUrl>
#include <QVBoxLayout>

namespace folian {

TfrmShowClipb::TfrmShowClipb(descr::AdditionalClipboards& clipboards, CommandRegistry& commands, QWidget* parent)
    : QWidget(parent, Qt::Window)
{
    setObjectName(QStringLiteral("TfrmShowClipb"));
    setWindowTitle(tx(texts::ClipboardTitle));
    resize(520, 380);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);

    auto* bar = new QMenuBar(this);
    QMenu* ops = bar->addMenu(tx(texts::OperationsMenu));
    ops->setObjectName(QStringLiteral("optOperations"));
    commands.addToMenu(ops, {"optClearCurr", "optClearAll", nullptr, "optPasteFrom1", "optPasteFrom2",
                             "optPasteFrom3", "optPasteFrom4", "optPasteFrom5"});
    // CommandRegistry::update runs each time the menu is about to open, before its items are
    // shown.
    connect(ops, &QMenu::aboutToShow, &commands, &CommandRegistry::update);
    layout->setMenuBar(bar);

    pcClpb_ = new QTabWidget(this);
    pcClpb_->setObjectName(QStringLiteral("pcClpb"));
    clbV_ = new QTextBrowser;
    clbV_->setObjectName(QStringLiteral("clbV"));
    auto* system = new QWidget;
    system->setObjectName(QStringLiteral("tsWinClb"));
    auto* sl = new QVBoxLayout(system);
    sl->setContentsMargins(0, 0, 0, 0);
    sl->addWidget(clbV_);
    pcClpb_->addTab(system, tx(texts::SystemClipboardPage));
    for (int n = 1; n <= descr::AdditionalClipboards::kCount; ++n) {
        auto* e = new QTextEdit;
        e->setObjectName(QStringLiteral("rre%1").arg(n));
        // The edit shows the clipboards' document object itself, so a change made on either side
        // is seen on the other.
        e->setDocument(clipboards.document(n));
        rre_[n - 1] = e;
        // The tab index equals n because the system page is tab 0, which is the numbering that
        // currentPage and setCurrentPage use.
        pcClpb_->addTab(e, QString::number(n));
    }
    layout->addWidget(pcClpb_);
    connect(QApplication::clipboard(), &QClipboard::dataChanged, this, &TfrmShowClipb::refreshSystemPage);
    refreshSystemPage();
}

int TfrmShowClipb::currentPage() const { return pcClpb_->currentIndex(); }

void TfrmShowClipb::setCurrentPage(int page) { pcClpb_->setCurrentIndex(page); }

void TfrmShowClipb::refreshSystemPage()
{
    const QMimeData* mime = QApplication::clipboard()->mimeData();
    // The page is cleared first, so a clipboard without mime data leaves it empty. An image wins
    // over HTML, and HTML wins over plain text.
    clbV_->clear();
    if (!mime)
        return;
    if (mime->hasImage()) {
        const QImage img = qvariant_cast<QImage>(mime->imageData());
        // The image is stored as a document resource named clipboard, which the img tag below
        // refers to.
        clbV_->document()->addResource(QTextDocument::ImageResource, QUrl(QStringLiteral("clipboard")), img);
        clbV_->setHtml(QStringLiteral("<img src=\"clipboard\">"));
    } else if (mime->hasHtml()) {
        clbV_->setHtml(mime->html());
    } else {
        clbV_->setPlainText(mime->text());
    }
}

} // namespace folian
