#pragma once
// One catalogue panel of the main window: its TCatalog, its tree (the
// window-free CatalogueTree shown through a model in `trCat`/`trCat2`) and its
// description editor.  Panel 1 is the main panel, panel 2 the second
// catalogue panel.  Opening, loading and the tree events of one panel live
// here; the window decides which panel a command acts on.
#include "store/Catalog.h"
#include "tree/BranchEditing.h"
#include "tree/CatalogueTree.h"

#include <QObject>
#include <QString>

#include <optional>

class QTextEdit;

namespace folian {
struct RecoveryNote;
}

namespace folian {

class CatalogTree;
class CatalogueTreeModel;
class TableDescriptionRecord;
class TfrmFolianMain;

class CataloguePanel : public QObject {
    Q_OBJECT
public:
    CataloguePanel(int tag, CatalogTree* tree, QTextEdit* description, TfrmFolianMain* window);
    ~CataloguePanel() override;

    int tag() const { return tag_; }
    CatalogTree* tree() const { return tree_; }
    QTextEdit* description() const { return description_; }
    TCatalog& catalog() { return cat_; }
    const TCatalog& catalog() const { return cat_; }
    CatalogueTree& nodes() { return nodes_; }
    CatalogueTreeModel* model() const { return model_; }
    // The current record as the description editor sees it.
    TableDescriptionRecord* record() const { return record_; }

    // A catalogue is open in the panel (tables open and a base name set).
    bool isOpen() const { return cat_.isOpen() && !cat_.BaseName.isEmpty(); }
    bool isNew() const { return cat_.isNew(); }
    bool reviewOnly() const { return cat_.ReviewOnly; }
    bool hasNodes() const { return !nodes_.isEmpty(); }
    QString folder() const { return cat_.Folder; }
    QString baseName() const { return cat_.BaseName; }
    QString ext() const { return cat_.Ext; }
    QString path() const { return cat_.Folder + cat_.BaseName + cat_.Ext; }
    int currentBranch() const { return cat_.CurrentBranch; }
    int previousBranch() const { return previousBranch_; }
    // The selected node, or nullptr.
    TreeNode* currentNode() const;
    // Whether the selected branch is closed (protected from viewing).
    bool currentClosed() const;
    // Any change since the last save or opening (the modified test's flags).
    bool hasChanges() const;

    enum class OpenResult {
        Opened,      // the catalogue is open in the panel
        Unchanged,   // it was open already (or nothing was named)
        Failed,      // a message was shown; the panel is closed
        Cancelled,   // closing the previous catalogue was cancelled
        ReviewOnly,  // refused: review-only catalogue in the second panel
    };
    // OpenCatalog for this panel.  folder may be empty (current folder);
    // fileName may carry an extension; "?" for both makes a new catalogue.
    OpenResult open(const QString& folder, const QString& fileName);

    // Closes the catalogue (CloseCatalog, FileCommands).  Returns false when
    // the user cancelled or the save failed.  force saves without asking.
    bool close(bool force);
    // Takes up a working copy an earlier run left unsaved (recovery): the
    // catalogue opens from it, marked modified.
    OpenResult adopt(const RecoveryNote& note);
    // Save as "review only": the catalogue becomes read-only here.
    void setReviewOnly(bool on);
    // Closes the tables, deletes the working copy and empties the panel.
    void discard();

    // Selects the node of the record with this ItemID (nothing when none).
    bool selectItemId(int itemId);
    // Adds a branch named `name` at place (relative to the selected node)
    // with its record, selects it and marks the tree changed.  nullptr when
    // nothing was added (no catalogue, review only, a store failure, which
    // is shown).
    TreeNode* insertBranch(InsertPlace place, const QString& name, const NewBranch& branch,
                           bool select = true);
    // Deletes a node with its descendants and their records.
    void deleteNode(TreeNode* node);
    // Lifts the protection of every branch closed with this password.
    void liftPasswords(const QString& typed);
    // The description editor and the tree follow the access of the catalogue
    // and of the selected branch again.
    void applyAccess();

    // Shows the record of the selected node in the description area.
    void showCurrentRecord();

    // The window marks the catalogue modified (enables Save).
    void markModified(ChangeFlag flag);

Q_SIGNALS:
    void stateChanged();
    void modifiedChanged();

private:
    void trCatChange(TreeNode* node);
    void trCatEdited(TreeNode* node, const QString& text);
    OpenResult openNew();
    bool loadTree();
    void restoreLastBranch();
    int badgeImageFor(const BranchRecord& r);
    void clearTree();

    int tag_;
    CatalogTree* tree_;
    QTextEdit* description_;
    TfrmFolianMain* window_;
    TCatalog cat_;
    CatalogueTree nodes_;
    CatalogueTreeModel* model_ = nullptr;
    TableDescriptionRecord* record_ = nullptr;
    int previousBranch_ = -1;
    bool loading_ = false;
};

} // namespace folian
