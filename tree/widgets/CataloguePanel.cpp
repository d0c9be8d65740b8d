/*
 * Wires one catalogue document to its tree view and its description editor, and creates the tree
 * model it owns. The current branch flows both ways. The view's currentNodeChanged calls the
 * document's select, and the document's currentChanged and resetDone move the view. While the view
 * is being moved, following_ is set so the echo does not reach the document again. The document's
 * state switches in-place renaming on and off, and the document reads the editor's caret through a
 * callback.
 */
#include "tree/widgets/CataloguePanel.h"

#include "descriptions/widgets/DescriptionEdit.h"
#include "tree/CatalogueDocument.h"
#include "tree/CatalogueTreeModel.h"
#include "tree/widgets/CatalogTree.h"

#include <QSignalBlocker>

namespace folian {

CataloguePanel::CataloguePanel(CatalogueDocument& document, CatalogTree* tree, DescriptionEdit* description,
                               const BadgeImages* badges, QObject* parent)
    : QObject(parent), doc_(document), tree_(tree), description_(description),
      model_(new CatalogueTreeModel(document, badges, this))
{
    tree_->setCatalogueModel(model_);
    connect(tree_, &CatalogTree::currentNodeChanged, this, &CataloguePanel::viewChanged);
    connect(&doc_, &CatalogueDocument::currentChanged, this, &CataloguePanel::documentChanged);
    connect(&doc_, &CatalogueDocument::resetDone, this, &CataloguePanel::documentChanged);
    connect(&doc_, &CatalogueDocument::caretRestored, this, &CataloguePanel::setCaret);
    connect(&doc_, &CatalogueDocument::stateChanged, this, &CataloguePanel::applyAccess);
    description_->bind(doc_.record());
    // The callback reads the caret at call time, not at construction.
    doc_.setCaretSource([this] { return description_->textCursor().position(); });
    applyAccess();
}

int CataloguePanel::tag() const { return doc_.tag(); }

void CataloguePanel::viewChanged()
{
    if (following_)
        return;
    TreeNode* n = tree_->currentNode();
    // The view has no branch current only while it is rebuilt.
    if (n)
        doc_.select(n);
}

void CataloguePanel::documentChanged()
{
    // Nothing to do when the view already shows the document's branch.
    if (tree_->currentNode() == doc_.current())
        return;
    following_ = true;
    if (doc_.current())
        tree_->setCurrentNode(doc_.current());
    else
        tree_->setCurrentIndex({});
    following_ = false;
}

void CataloguePanel::applyAccess()
{
    // Captions are renamed in place unless the catalogue is review only.
    tree_->setEditTriggers(doc_.reviewOnly() ? QAbstractItemView::NoEditTriggers : QAbstractItemView::EditKeyPressed);
}

void CataloguePanel::setCaret(int pos)
{
    QTextCursor c = description_->textCursor();
    // characterCount includes the closing paragraph separator. For "abc" it is 4, so a pos of 10
    // becomes 3; for an empty text the caret goes to 0.
    c.setPosition(std::clamp(pos, 0, std::max(0, description_->document()->characterCount() - 1)));
    description_->setTextCursor(c);
}

} // namespace folian
