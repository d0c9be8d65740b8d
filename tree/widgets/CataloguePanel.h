#pragma once
// The views of one open catalogue, wired to its document: the contents tree
// (`trCat` / `trCat2`) over a model of the document's tree, and the
// description editor (`dbrOp` / `dbrOp2`) bound to the document's record.
// The tree view's current branch follows the document's and the other way
// round; a caret position the document restores goes to the editor.  Both
// programs build their panels from it.
#include <QObject>

namespace folian {

class BadgeImages;
class CatalogTree;
class CatalogueDocument;
class CatalogueTreeModel;
class DescriptionEdit;

class CataloguePanel : public QObject {
    Q_OBJECT
public:
    CataloguePanel(CatalogueDocument& document, CatalogTree* tree, DescriptionEdit* description,
                   const BadgeImages* badges, QObject* parent = nullptr);

    CatalogueDocument& document() const { return doc_; }
    CatalogTree* tree() const { return tree_; }
    DescriptionEdit* description() const { return description_; }
    CatalogueTreeModel* model() const { return model_; }
    int tag() const;

    // Puts the description caret at pos (clamped to the text).
    void setCaret(int pos);

private:
    void viewChanged();
    void documentChanged();
    void applyAccess();

    CatalogueDocument& doc_;
    CatalogTree* tree_;
    DescriptionEdit* description_;
    CatalogueTreeModel* model_;
    bool following_ = false;
};

} // namespace folian
