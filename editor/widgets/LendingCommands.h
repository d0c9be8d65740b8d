#pragma once
// The lending commands of the active panel: the fields under the tree bound
// to its current branch, copy / paste / clear of the fields through the
// lending clipboard, the overdue display (F11) with the events window.
// "Now" comes from the clock.
#include "tree/Lending.h"

#include <QObject>

#include <array>
#include <memory>

namespace folian {

class CataloguePanel;
class CatalogueDocument;
class EditorHost;
class LendingPanel;

class LendingCommands : public QObject {
    Q_OBJECT
public:
    LendingCommands(EditorHost& host, QObject* parent);
    ~LendingCommands() override;

    // The fields under the tree (owned by the window once placed).
    LendingPanel* panel() const { return panel_; }

    void spbCopyVClick();
    void spbPasteVClick();
    void bbClearClick();
    void spbProsrClick();

private:
    // Shows the fields of the active panel's current branch when another
    // branch (or panel) became current.
    void follow();
    // The node the fields are bound to, or nullptr.
    TreeNode* bound() const;
    bool write(const LendingFields& f);
    void showEvents(CataloguePanel& p);

    EditorHost& host_;
    LendingPanel* panel_;
    CatalogueDocument* doc_ = nullptr; // the bound branch's catalogue
    qint32 itemId_ = -1;               // ... and record
    LendingFields clipboard_;
    std::array<std::unique_ptr<OverdueDisplay>, 2> displays_;
};

} // namespace folian
