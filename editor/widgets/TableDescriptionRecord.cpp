/*
 * Gives the description editor the record of a panel's selected node, found through the catalogue
 * table by cID. leave() and arrive() bracket each selection change: leave() lets the editors
 * commit while the old cID is still active, and arrive() resolves the new node's cID.
 * forEachRecord() points activeCid() at each record in turn through visiting_, and all reads and
 * writes follow activeCid().
 */
#include "TableDescriptionRecord.h"

#include "CataloguePanel.h"
#include "common/Prompter.h"
#include "store/StoreError.h"

namespace folian {

TableDescriptionRecord::TableDescriptionRecord(CataloguePanel& panel) : DescriptionRecord(&panel), panel_(panel) {}

void TableDescriptionRecord::leave()
{
    // Editors are signalled only when there was a record to commit; 0 means none.
    if (currentCid_ > 0) {
        Q_EMIT aboutToPost();
        Q_EMIT aboutToLeave();
    }
    currentCid_ = 0;
}

void TableDescriptionRecord::arrive()
{
    currentCid_ = 0;
    const TCatalog& cat = panel_.catalog();
    const TreeNode* n = panel_.currentNode();
    // A closed branch shows nothing until it is opened.
    if (cat.isOpen() && n && !(n->protection & ProtectedView)) {
        if (const auto r = cat.Table->findByItemId(n->itemId))
            currentCid_ = r->cID;
    }
    Q_EMIT arrived();
}

bool TableDescriptionRecord::hasRecord() const { return panel_.catalog().isOpen() && activeCid() > 0; }

QByteArray TableDescriptionRecord::opis() const
{
    if (!hasRecord())
        return {};
    return panel_.catalog().Table->opis(activeCid());
}

void TableDescriptionRecord::writeOpis(const QByteArray& rtf)
{
    // Writes to a review-only catalogue, or with no record, are ignored without a message.
    if (!hasRecord() || reviewOnly())
        return;
    try {
        panel_.catalog().Table->setOpis(activeCid(), rtf);
        // The change flag is set only after the table write succeeded.
        panel_.catalog().setChanged(ChangeFlag::Opis);
    } catch (const StoreError& e) {
        prompter().message(e.message(), Severity::Error);
    }
}

void TableDescriptionRecord::post()
{
    // Every field write reaches the working copy at once.
}

int TableDescriptionRecord::bookmark() const
{
    if (!hasRecord())
        return 0;
    const auto r = panel_.catalog().Table->findByCid(activeCid());
    // A cID with no row in the table reads as bookmark 0.
    return r ? r->BM : 0;
}

void TableDescriptionRecord::setBookmark(int caret)
{
    if (!hasRecord() || reviewOnly())
        return;
    auto r = panel_.catalog().Table->findByCid(activeCid());
    // An unchanged caret posts nothing and sets no change flag.
    if (!r || r->BM == caret)
        return;
    r->BM = caret;
    try {
        panel_.catalog().Table->post(*r);
        panel_.catalog().setChanged(ChangeFlag::BM);
    } catch (const StoreError& e) {
        prompter().message(e.message(), Severity::Error);
    }
}

bool TableDescriptionRecord::reviewOnly() const { return panel_.catalog().ReviewOnly; }

bool TableDescriptionRecord::editProtected() const
{
    const TreeNode* n = panel_.currentNode();
    return n && (n->protection & ProtectedEdit);
}

void TableDescriptionRecord::markModified() { panel_.markModified(ChangeFlag::Opis); }

void TableDescriptionRecord::flushForViewSwitch()
{
    Q_EMIT aboutToPost();
    // After the editors commit, the node list is written to the working base name plus ".txt".
    if (panel_.catalog().isOpen())
        panel_.nodes().writeFile(panel_.catalog().workBase() + QStringLiteral(".txt"));
}

void TableDescriptionRecord::forEachRecord(const std::function<void()>& visit)
{
    if (!panel_.catalog().isOpen())
        return;
    Q_EMIT aboutToPost();
    // The guard resets visiting_ to 0 even if visit throws, so activeCid() falls back to the
    // current record.
    struct Restore {
        qint64& v;
        ~Restore() { v = 0; }
    } restore{visiting_};
    // Visits records in the table's order, each once, with activeCid() returning that record's cID
    // during its visit.
    for (const BranchRecord& r : panel_.catalog().Table->recordsInOrder()) {
        visiting_ = r.cID;
        visit();
    }
    visiting_ = 0;
    // The current record may have changed on the way.
    Q_EMIT arrived();
}

} // namespace folian
