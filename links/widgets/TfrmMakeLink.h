#pragma once
// The Insert link window (frmMakeLink): a link to a branch, chosen in a copy
// of the panel's contents tree (with a label to go to, or as a popup link),
// or a link to a file, web page or mail address.  It is made once and keeps
// what was typed between uses (friendly name, label, popup check, search).
#include <QDialog>

class QAction;
class QCheckBox;
class QComboBox;
class QDialogButtonBox;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace folian {

class CatalogueTree;
class TreeNode;

class TfrmMakeLink : public QDialog {
    Q_OBJECT
public:
    explicit TfrmMakeLink(QWidget* parent = nullptr);

    // Before each showing: copies `tree` (which must outlive the showing)
    // when the copy is empty or was taken from the other panel, selects the
    // first branch when none is, and takes selectedText (when there is one)
    // as the friendly name.
    void prepare(const CatalogueTree& tree, int panelTag, const QString& selectedText);

    // What was chosen.
    bool fileMode() const;
    qint32 selectedItemId() const;  // -1 when no branch is selected
    QString label() const;
    bool popupLink() const;
    QString fileName() const;
    QString friendlyName() const;
    // The panel the tree copy was taken from.
    int tag() const { return tag_; }

    // Handlers named as the controls.
    void rbHyperLinkClick();
    void rbFileLinkClick();
    void spbFindClick();
    void spbRefreshClick();
    void spbCollapseAllClick();
    void spbExpandAllClick();
    void spbMoveBranchNameClick();
    void spbBrowseClick();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void build();
    void copyTree();
    void selectFirst();
    void setMode(bool branch);

    const CatalogueTree* tree_ = nullptr;
    int tag_ = 0;
    QRadioButton *rbHyperLink_, *rbFileLink_;
    QLineEdit *edtFind_, *edtLinkName_, *edtIntLabel_;
    QToolButton *spbFind_, *spbRefresh_, *spbCollapseAll_, *spbExpandAll_, *spbMoveBranchName_, *spbBrowse_;
    QCheckBox* cbPopupLink_;
    QTreeWidget* tvHyperLink_;
    QComboBox* fneFileLink_;
    QDialogButtonBox* buttons_;
    QAction* optFind_;
};

} // namespace folian
