/*
 * Presents the catalogue document's current branch as the record whose description and bookmark an
 * editor reads and writes. arrive() and leave() pick up or drop the current branch's cID and
 * announce it through signals. Reads and writes go through the catalogue table by activeCid() and
 * set the document's change flags. Store errors are shown through the prompter instead of being
 * thrown. forEachRecord sets visiting_ to each record's cID in table order while the visitor runs.
 */
#include "tree/TableDescriptionRecord.h"

#include "common/Prompter.h"
#include "store/StoreError.h"
#include "tree/CatalogueDocument.h"

namespace folian {

TableDescriptionRecord::TableDescriptionRecord(CatalogueDocument& document) : doc_(document) {}

void TableDescriptionRecord::leave()
{
    // Signals only when a record was shown; aboutToPost comes before aboutToLeave so pending
    // editor text is written first.
    if (currentCid_ > 0) {
        Q_EMIT aboutToPost();
        Q_EMIT aboutToLeave();
    }
    currentCid_ = 0;
}

void TableDescriptionRecord::arrive()
{
    currentCid_ = 0;
    const TreeNode* n = doc_.current();
    // A closed branch shows nothing until it is opened.
    if (n && !(n->protection & ProtectedView))
        if (const auto r = doc_.recordOf(n))
            currentCid_ = r->cID;
    Q_EMIT arrived();
}

bool TableDescriptionRecord::hasRecord() const { return doc_.catalog().isOpen() && activeCid() > 0; }

QByteArray TableDescriptionRecord::opis() const
{
    if (!hasRecord())
        return {};
    return doc_.catalog().Table->opis(activeCid());
}

void TableDescriptionRecord::writeOpis(const QByteArray& rtf)
{
    // In a review-only catalogue the write is dropped silently.
    if (!hasRecord() || reviewOnly())
        return;
    try {
        doc_.catalog().Table->setOpis(activeCid(), rtf);
        doc_.markChanged(ChangeFlag::Opis);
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
    const auto r = doc_.catalog().Table->findByCid(activeCid());
    return r ? r->BM : 0;
}

void TableDescriptionRecord::setBookmark(int caret)
{
    if (!hasRecord() || reviewOnly())
        return;
    auto r = doc_.catalog().Table->findByCid(activeCid());
    // An unchanged caret is neither posted nor flagged.
    if (!r || r->BM == caret)
        return;
    r->BM = caret;
    try {
        doc_.catalog().Table->post(*r);
        doc_.markChanged(ChangeFlag::BM);
    } catch (const StoreError& e) {
        prompter().message(e.message(), Severity::Error);
    }
}

bool TableDescriptionRecord::reviewOnly() const { return doc_.reviewOnly(); }

bool TableDescriptionRecord::editProtected() const { return doc_.currentEditProtected(); }

void TableDescriptionRecord::markModified() { doc_.markChanged(ChangeFlag::Opis); }

void TableDescriptionRecord::flushForViewSwitch()
{
    // The editor's pending text reaches the table before the tree file is written.
    Q_EMIT aboutToPost();
    if (doc_.catalog().isOpen())
        doc_.tree().writeFile(doc_.catalog().workBase() + QStringLiteral(".txt"));
}

void TableDescriptionRecord::forEachRecord(const std::function<void()>& visit)
{
    if (!doc_.catalog().isOpen())
        return;
    Q_EMIT aboutToPost();
    // Resets visiting_ to 0 even when visit throws.
    struct Restore {
        qint64& v;
        ~Restore() { v = 0; }
    } restore{visiting_};
    for (const BranchRecord& r : doc_.catalog().Table->recordsInOrder()) {
        visiting_ = r.cID;
        visit();
    }
    visiting_ = 0;
    // The current record may have changed on the way.
    Q_EMIT arrived();
}

} // namespace folian
