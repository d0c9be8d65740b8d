/*
 * Builds the Insert link window and keeps its state between showings. prepare() copies the
 * catalogue's branch tree into the tree widget, storing each branch's item id in the item data,
 * and sets the focus by mode. The caller then reads what was chosen through the getters. setMode()
 * switches which group of controls is enabled, and the find, refresh, collapse, expand, copy-name
 * and browse handlers work only on the dialog's widgets and its tree copy. The copy is redone on
 * Refresh, or when prepare() gets another tree or panel.
 */
#include "links/widgets/TfrmMakeLink.h"

#include "common/Prompter.h"
#include "common/widgets/BusyCursor.h"
#include "links/widgets/LinkTexts.h"
#include "tree/CatalogueTree.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QEvent>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace folian {
namespace {

// Item data role that holds the branch's itemId; copyChildren writes it and selectedItemId reads
// it.
constexpr int ItemIdRole = Qt::UserRole;

QToolButton* textButton(const char* name, const QString& text, QWidget* parent)
{
    auto* b = new QToolButton(parent);
    b->setObjectName(QLatin1String(name));
    b->setText(text);
    b->setToolButtonStyle(Qt::ToolButtonTextOnly);
    return b;
}

// Copies the children of from depth-first, in their order. A null into makes them top-level items
// of tree; otherwise they become children of into. Each item keeps the node's text and itemId.
void copyChildren(const TreeNode* from, QTreeWidgetItem* into, QTreeWidget* tree)
{
    for (const auto& child : from->children()) {
        auto* item = into ? new QTreeWidgetItem(into) : new QTreeWidgetItem(tree);
        item->setText(0, child->text);
        item->setData(0, ItemIdRole, child->itemId);
        copyChildren(child.get(), item, tree);
    }
}

} // namespace

TfrmMakeLink::TfrmMakeLink(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmMakeLink"));
    setWindowTitle(tx(texts::MakeLinkCaption));
    // build() must run first, because setMode() enables and disables the widgets it creates;
    // branch mode is the starting state.
    build();
    setMode(true);
}

void TfrmMakeLink::build()
{
    auto* layout = new QVBoxLayout(this);

    auto* gbHyperLink = new QGroupBox(this);
    gbHyperLink->setObjectName(QStringLiteral("gbHyperLink"));
    auto* g1 = new QGridLayout(gbHyperLink);
    rbHyperLink_ = new QRadioButton(tx(texts::InternalGroup).trimmed(), gbHyperLink);
    rbHyperLink_->setObjectName(QStringLiteral("rbHyperLink"));
    rbHyperLink_->setChecked(true);
    g1->addWidget(rbHyperLink_, 0, 0, 1, 2);

    auto* searchRow = new QHBoxLayout;
    // Starts with the prompt text; the event filter installed next selects that text on focus or
    // click.
    edtFind_ = new QLineEdit(tx(texts::SearchingString), gbHyperLink);
    edtFind_->setObjectName(QStringLiteral("edtFind"));
    edtFind_->installEventFilter(this);
    edtFind_->setMinimumWidth(150);
    searchRow->addWidget(edtFind_, 1);
    spbFind_ = textButton("spbFind", tx(texts::SearchButton), gbHyperLink);
    spbRefresh_ = textButton("spbRefresh", tx(texts::RefreshButton), gbHyperLink);
    spbCollapseAll_ = textButton("spbCollapseAll", tx(texts::CollapseAllButton), gbHyperLink);
    spbExpandAll_ = textButton("spbExpandAll", tx(texts::ExpandAllButton), gbHyperLink);
    for (QToolButton* b : {spbFind_, spbRefresh_, spbCollapseAll_, spbExpandAll_})
        searchRow->addWidget(b);
    g1->addLayout(searchRow, 1, 0, 1, 2);

    cbPopupLink_ = new QCheckBox(tx(texts::PopupLinkCheck), gbHyperLink);
    cbPopupLink_->setObjectName(QStringLiteral("cbPopupLink"));
    g1->addWidget(cbPopupLink_, 2, 0, 1, 2);

    tvHyperLink_ = new QTreeWidget(gbHyperLink);
    tvHyperLink_->setObjectName(QStringLiteral("tvHyperLink"));
    tvHyperLink_->setHeaderHidden(true);
    // The tree only picks a target; its branches cannot be edited here.
    tvHyperLink_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    tvHyperLink_->setMinimumHeight(200);
    g1->addWidget(tvHyperLink_, 3, 0, 1, 2);

    auto* lblLinkName = new QLabel(tx(texts::FriendlyNameLabel), gbHyperLink);
    lblLinkName->setObjectName(QStringLiteral("lblLinkName"));
    g1->addWidget(lblLinkName, 4, 0, 1, 2);
    edtLinkName_ = new QLineEdit(gbHyperLink);
    edtLinkName_->setObjectName(QStringLiteral("edtLinkName"));
    lblLinkName->setBuddy(edtLinkName_);
    g1->addWidget(edtLinkName_, 5, 0);
    spbMoveBranchName_ = new QToolButton(gbHyperLink);
    spbMoveBranchName_->setObjectName(QStringLiteral("spbMoveBranchName"));
    spbMoveBranchName_->setIcon(QIcon::fromTheme(QStringLiteral("edit-copy")));
    spbMoveBranchName_->setToolTip(tx(texts::BranchNameButton));
    g1->addWidget(spbMoveBranchName_, 5, 1);

    auto* lblIntLabel = new QLabel(tx(texts::GoToLabel), gbHyperLink);
    lblIntLabel->setObjectName(QStringLiteral("lblIntLabel"));
    g1->addWidget(lblIntLabel, 6, 0, 1, 2);
    edtIntLabel_ = new QLineEdit(gbHyperLink);
    edtIntLabel_->setObjectName(QStringLiteral("edtIntLabel"));
    lblIntLabel->setBuddy(edtIntLabel_);
    g1->addWidget(edtIntLabel_, 7, 0, 1, 2);
    layout->addWidget(gbHyperLink, 1);

    auto* gbFileLink = new QGroupBox(this);
    gbFileLink->setObjectName(QStringLiteral("gbFileLink"));
    auto* g2 = new QGridLayout(gbFileLink);
    rbFileLink_ = new QRadioButton(tx(texts::FileGroup).simplified(), gbFileLink);
    rbFileLink_->setObjectName(QStringLiteral("rbFileLink"));
    g2->addWidget(rbFileLink_, 0, 0, 1, 2);
    fneFileLink_ = new QComboBox(gbFileLink);
    fneFileLink_->setObjectName(QStringLiteral("fneFileLink"));
    fneFileLink_->setEditable(true);
    // The box is editable, but typed addresses are not added to its list; fileName() reads the
    // edit text.
    fneFileLink_->setInsertPolicy(QComboBox::NoInsert);
    fneFileLink_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    g2->addWidget(fneFileLink_, 1, 0);
    spbBrowse_ = new QToolButton(gbFileLink);
    spbBrowse_->setObjectName(QStringLiteral("spbBrowse"));
    spbBrowse_->setIcon(QIcon::fromTheme(QStringLiteral("document-open")));
    spbBrowse_->setToolTip(tx(texts::BrowseButton));
    g2->addWidget(spbBrowse_, 1, 1);
    layout->addWidget(gbFileLink);

    buttons_ = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons_->button(QDialogButtonBox::Ok)->setObjectName(QStringLiteral("btnOK"));
    buttons_->button(QDialogButtonBox::Cancel)->setObjectName(QStringLiteral("btnCancel"));
    layout->addWidget(buttons_);

    optFind_ = new QAction(this);
    optFind_->setObjectName(QStringLiteral("optFind"));
    // Ctrl+F works anywhere in the window because the action is added to the dialog itself; it
    // runs the same search as the button and as Return in the edit.
    optFind_->setShortcut(QKeySequence(QStringLiteral("Ctrl+F")));
    optFind_->setShortcutContext(Qt::WindowShortcut);
    addAction(optFind_);

    connect(buttons_, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons_, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(rbHyperLink_, &QRadioButton::clicked, this, &TfrmMakeLink::rbHyperLinkClick);
    connect(rbFileLink_, &QRadioButton::clicked, this, &TfrmMakeLink::rbFileLinkClick);
    connect(spbFind_, &QToolButton::clicked, this, &TfrmMakeLink::spbFindClick);
    connect(optFind_, &QAction::triggered, this, &TfrmMakeLink::spbFindClick);
    connect(edtFind_, &QLineEdit::returnPressed, this, &TfrmMakeLink::spbFindClick);
    connect(spbRefresh_, &QToolButton::clicked, this, &TfrmMakeLink::spbRefreshClick);
    connect(spbCollapseAll_, &QToolButton::clicked, this, &TfrmMakeLink::spbCollapseAllClick);
    connect(spbExpandAll_, &QToolButton::clicked, this, &TfrmMakeLink::spbExpandAllClick);
    connect(spbMoveBranchName_, &QToolButton::clicked, this, &TfrmMakeLink::spbMoveBranchNameClick);
    // A double-click copies the branch's name as the friendly name. The signal's item and column
    // are dropped, because the handler takes no arguments.
    connect(tvHyperLink_, &QTreeWidget::itemDoubleClicked, this, &TfrmMakeLink::spbMoveBranchNameClick);
    connect(spbBrowse_, &QToolButton::clicked, this, &TfrmMakeLink::spbBrowseClick);
    resize(446, 560);
}

void TfrmMakeLink::prepare(const CatalogueTree& tree, int panelTag, const QString& selectedText)
{
    // This is compared before tree_ is replaced. A different tree or panel tag forces a fresh
    // copy, so afterwards tag_ always equals panelTag.
    const bool otherTree = tree_ != &tree || tag_ != panelTag;
    tree_ = &tree;
    // An empty copy is also redone, which covers the first showing.
    if (tvHyperLink_->topLevelItemCount() == 0 || otherTree) {
        tag_ = panelTag;
        copyTree();
    }
    // A fresh copy has no current item, so the first branch is picked; an unchanged copy keeps the
    // branch chosen last time.
    if (!tvHyperLink_->currentItem())
        selectFirst();
    // Focus follows the mode left from the last showing: the tree in branch mode, the address box
    // in file mode.
    if (tvHyperLink_->isEnabled())
        tvHyperLink_->setFocus();
    else
        fneFileLink_->setFocus();
    // A selection becomes the friendly name; without one the last name stays.
    if (!selectedText.isEmpty())
        edtLinkName_->setText(QString(selectedText).replace(QChar::ParagraphSeparator, u' '));
}

void TfrmMakeLink::copyTree()
{
    // Shows the busy cursor for as long as this scope lasts, which covers the whole copy.
    BusyCursor busy;
    tvHyperLink_->clear();
    // With no tree yet, the widget is left empty.
    if (tree_)
        copyChildren(tree_->root(), nullptr, tvHyperLink_);
}

void TfrmMakeLink::selectFirst()
{
    // Does nothing when the copy is empty.
    if (QTreeWidgetItem* first = tvHyperLink_->topLevelItem(0))
        tvHyperLink_->setCurrentItem(first);
}

bool TfrmMakeLink::fileMode() const { return rbFileLink_->isChecked(); }

qint32 TfrmMakeLink::selectedItemId() const
{
    const QTreeWidgetItem* item = tvHyperLink_->currentItem();
    return item ? item->data(0, ItemIdRole).toInt() : -1;
}

QString TfrmMakeLink::label() const { return edtIntLabel_->text(); }
bool TfrmMakeLink::popupLink() const { return cbPopupLink_->isChecked(); }
QString TfrmMakeLink::fileName() const { return fneFileLink_->currentText(); }
QString TfrmMakeLink::friendlyName() const { return edtLinkName_->text(); }

void TfrmMakeLink::setMode(bool branch)
{
    rbHyperLink_->setChecked(branch);
    rbFileLink_->setChecked(!branch);
    // Every branch-mode control follows the mode, the find shortcut included, and the two
    // file-mode controls take the opposite state.
    for (QWidget* w : std::initializer_list<QWidget*>{tvHyperLink_, edtFind_, spbFind_, spbRefresh_, spbCollapseAll_,
                                                      spbExpandAll_, spbMoveBranchName_, edtIntLabel_, cbPopupLink_})
        w->setEnabled(branch);
    optFind_->setEnabled(branch);
    fneFileLink_->setEnabled(!branch);
    spbBrowse_->setEnabled(!branch);
    // The friendly name serves both kinds.
    edtLinkName_->setEnabled(true);
}

void TfrmMakeLink::rbHyperLinkClick() { setMode(true); }

void TfrmMakeLink::rbFileLinkClick()
{
    setMode(false);
    // Focus moves to the address box; rbHyperLinkClick leaves the focus where it is.
    fneFileLink_->setFocus();
}

void TfrmMakeLink::spbFindClick()
{
    const QString wanted = edtFind_->text();
    // From the top of the tree, so repeating the search finds the same branch.
    for (QTreeWidgetItemIterator it(tvHyperLink_); *it; ++it) {
        // This is a case-sensitive substring test in pre-order, and the first match wins. An empty
        // search matches the first branch, and with no match the current branch stays.
        if ((*it)->text(0).contains(wanted, Qt::CaseSensitive)) {
            tvHyperLink_->setCurrentItem(*it);
            tvHyperLink_->scrollToItem(*it);
            break;
        }
    }
    // Focus goes to the tree whether or not anything matched.
    tvHyperLink_->setFocus();
}

void TfrmMakeLink::spbRefreshClick()
{
    copyTree();
    // The cleared tree has no current item, so the first branch is picked again.
    selectFirst();
}

void TfrmMakeLink::spbCollapseAllClick()
{
    tvHyperLink_->collapseAll();
    tvHyperLink_->setFocus();
    // Collapsing also copies the current branch's name into the friendly name.
    spbMoveBranchNameClick();
}

void TfrmMakeLink::spbExpandAllClick()
{
    tvHyperLink_->expandAll();
    tvHyperLink_->setFocus();
}

void TfrmMakeLink::spbMoveBranchNameClick()
{
    if (const QTreeWidgetItem* item = tvHyperLink_->currentItem())
        edtLinkName_->setText(item->text(0));
}

void TfrmMakeLink::spbBrowseClick()
{
    FileRequest request;
    request.title = tx(texts::SelectFileTitle);
    request.filters = {tx(texts::AllFilesFilter)};
    const QString typed = fneFileLink_->currentText();
    if (!typed.isEmpty())
        request.start = QFileInfo(typed).absolutePath();
    const std::optional<FileChoice> chosen = prompter().chooseFile(request);
    // A cancelled choice leaves the address and the friendly name unchanged.
    if (!chosen)
        return;
    fneFileLink_->setEditText(chosen->path);
    // The file's name becomes the friendly name, for example "notes.txt" for any chosen path
    // ending in that name.
    edtLinkName_->setText(QFileInfo(chosen->path).fileName());
}

bool TfrmMakeLink::eventFilter(QObject* watched, QEvent* event)
{
    // Entering or clicking the search edit selects its text, so typing
    // replaces the last search.
    if (watched == edtFind_ && (event->type() == QEvent::FocusIn || event->type() == QEvent::MouseButtonRelease))
        QTimer::singleShot(0, edtFind_, [e = edtFind_] { e->selectAll(); });
    // The event is always passed on. The zero-delay timer above lets selectAll run after the edit
    // has handled the event itself, since a click would otherwise place the caret over the
    // selection.
    return QDialog::eventFilter(watched, event);
}

} // namespace folian
