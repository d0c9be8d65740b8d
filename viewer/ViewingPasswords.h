#pragma once
// Closed branches as a reader sees them.  A branch closed with a password
// (its record's `p` set with `V`) shows no description and hides its
// descendants until the password is typed; the typed text is checked against
// the stored one-way form and never kept.  One password opens every branch
// closed with it.  Opening lasts for this opening of the catalogue only:
// nothing is written, the records keep their passwords, and closing the
// catalogue (or "restore") closes the branches again.
#include <QObject>
#include <QSet>

namespace folian {

class CatalogueDocument;
class TreeNode;

class ViewingPasswords : public QObject {
    Q_OBJECT
public:
    explicit ViewingPasswords(CatalogueDocument& document, QObject* parent = nullptr);

    // Opens every closed branch whose password typed is; the number opened
    // (0 for a wrong or empty password).
    int open(const QString& typed);
    // Closes an opened branch again; false when it was not opened here.
    bool restore(TreeNode* node);
    // Closes every opened branch again; the number closed.
    int restoreAll();

    bool isOpened(const TreeNode* node) const;
    bool anyOpened() const { return !opened_.isEmpty(); }

    // The closed branch that hides node: node itself when it is closed, else
    // its nearest closed ancestor; nullptr when node can be seen.
    static TreeNode* closedAt(TreeNode* node);

private:
    CatalogueDocument& doc_;
    QSet<qint32> opened_; // ItemIDs of the branches opened by a password
};

} // namespace folian
