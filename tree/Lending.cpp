/*
 * Moves a branch's lending fields between the caller and its table record, and finds the branches
 * that are lent or overdue. setLending cleans the note with lendingNote, posts the record only
 * when a field differs, and then marks each changed field. lendingEntries and overdueMarks share
 * one helper that maps the tree's ItemIDs to node positions, walks the table once and sorts the
 * hits into tree order. OverdueDisplay remembers, per ItemID, the picture each branch had before
 * on() gave it the overdue mark, and off() puts it back. Calling on() while already on runs off()
 * first, so a saved picture is never the mark itself.
 */
#include "Lending.h"

#include "CatalogueDocument.h"
#include "BadgeImages.h"
#include "TreeFile.h"
#include "store/CatalogTable.h"

#include <QHash>
#include <QTime>

#include <algorithm>

namespace folian {

QString lendingNote(const QString& typed)
{
    QString note = withoutControls(typed).trimmed();
    // Cut on a character boundary: a surrogate pair counts as one character.
    int units = 0;
    // Counts characters, not UTF-16 units: with a limit of 2, "a" + a surrogate pair + "b" stops
    // with units = 3 (1 + 2), so left(3) keeps the pair whole. A high surrogate in the last unit
    // counts as one.
    for (int chars = 0; units < note.size() && chars < kKomuUKogoSize; ++chars)
        units += note.at(units).isHighSurrogate() && units + 1 < note.size() ? 2 : 1;
    // Trimmed again because the cut can leave a blank at the end.
    return note.left(units).trimmed();
}

LendingFields lendingOf(const BranchRecord& record)
{
    return {record.KomuUKogo, record.Kogda, record.ZabrOtd};
}

bool isOverdue(const QDate& control, const QDateTime& now)
{
    // The control day's midnight in local time: at 00:00 of that day the branch is overdue, at
    // 23:59 the day before it is not.
    return control.isValid() && now >= QDateTime(control, QTime(0, 0));
}

bool isDueRow(const QDate& control, const QDateTime& now)
{
    return !control.isValid() || isOverdue(control, now);
}

bool setLending(CatalogueDocument& doc, TreeNode* node, const LendingFields& fields)
{
    if (!node || !doc.isOpen() || doc.reviewOnly())
        return false;
    std::optional<BranchRecord> r = doc.recordOf(node);
    if (!r)
        return false;
    const LendingFields before = lendingOf(*r);
    r->KomuUKogo = lendingNote(fields.note);
    r->Kogda = fields.date;
    r->ZabrOtd = fields.control;
    // An unchanged record is neither posted nor flagged. Because the note is compared after
    // lendingNote, retyping it with extra blanks counts as no change.
    if (lendingOf(*r) == before)
        return true;
    // post can throw; the flags are only set after it succeeds, so a failed write marks nothing
    // changed.
    doc.catalog().Table->post(*r);
    if (r->KomuUKogo != before.note)
        doc.markChanged(ChangeFlag::KomuUKogo);
    if (r->Kogda != before.date)
        doc.markChanged(ChangeFlag::Kogda);
    if (r->ZabrOtd != before.control)
        doc.markChanged(ChangeFlag::ZabrOtd);
    return true;
}

namespace {

// Visits the records of the tree's nodes that pass `keep`, in tree order.
template <typename Keep>
std::vector<std::pair<int, BranchRecord>> recordsOfNodes(TCatalog& catalog, const CatalogueTree& tree, Keep keep)
{
    std::vector<std::pair<int, BranchRecord>> found;
    if (!catalog.isOpen())
        return found;
    // ItemID to node position. Nodes with a negative ItemID are left out, and for a repeated
    // ItemID the later node wins.
    QHash<qint32, int> indexOf;
    const std::vector<TreeNode*>& nodes = tree.nodes();
    indexOf.reserve(qsizetype(nodes.size()));
    for (size_t i = 0; i < nodes.size(); ++i)
        if (nodes[i]->itemId >= 0)
            indexOf.insert(nodes[i]->itemId, int(i));
    // The table's order is not tree order, which is why the hits are sorted by position
    // afterwards. Returning true keeps the walk going.
    catalog.Table->forEachInOrder([&](const BranchRecord& r) {
        const auto it = indexOf.constFind(r.ItemID);
        if (it != indexOf.cend() && keep(r))
            found.emplace_back(*it, r);
        return true;
    });
    std::sort(found.begin(), found.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    return found;
}

} // namespace

std::vector<LendingEntry> lendingEntries(TCatalog& catalog, const CatalogueTree& tree, const QDateTime& now)
{
    std::vector<LendingEntry> entries;
    for (const auto& [index, r] : recordsOfNodes(catalog, tree, [](const BranchRecord& r) { return !r.KomuUKogo.isEmpty(); })) {
        TreeNode* node = tree.nodeAt(index);
        entries.push_back({node, node->text, lendingOf(r), isOverdue(r.ZabrOtd, now), tree.IsInsideClosedBranch(index)});
    }
    return entries;
}

std::vector<TreeNode*> overdueMarks(TCatalog& catalog, const CatalogueTree& tree, const QDateTime& now)
{
    std::vector<TreeNode*> marks;
    // Closed branches and branches inside them are left unmarked.
    for (const auto& [index, r] : recordsOfNodes(catalog, tree, [&](const BranchRecord& r) { return isOverdue(r.ZabrOtd, now); }))
        if (!tree.IsInsideClosedBranch(index))
            marks.push_back(tree.nodeAt(index));
    return marks;
}

int OverdueDisplay::on(const QDateTime& now, TreeNode** first)
{
    if (on_)
        off();
    on_ = true;
    const std::vector<TreeNode*> marks = overdueMarks(doc_.catalog(), doc_.tree(), now);
    for (TreeNode* node : marks) {
        // emplace never overwrites, so a picture saved earlier is kept.
        if (node->imageIndex != BadgeImages::OverdueMark)
            saved_.emplace(node->itemId, node->imageIndex);
        node->imageIndex = BadgeImages::OverdueMark;
        Q_EMIT doc_.nodeChanged(node);
    }
    if (first)
        *first = marks.empty() ? nullptr : marks.front();
    return int(marks.size());
}

void OverdueDisplay::off()
{
    on_ = false;
    for (const auto& [itemId, picture] : saved_) {
        // The node is looked up again by ItemID rather than kept as a pointer. A deleted branch
        // gives no node, and a branch whose picture was changed away from the mark keeps the new
        // one.
        TreeNode* node = doc_.tree().nodeAt(doc_.tree().findByItemId(itemId));
        if (node && node->imageIndex == BadgeImages::OverdueMark) {
            node->imageIndex = picture;
            Q_EMIT doc_.nodeChanged(node);
        }
    }
    saved_.clear();
}

void OverdueDisplay::reset()
{
    // Drops the saved pictures without restoring them, since their nodes belong to a catalogue no
    // longer shown.
    saved_.clear();
    on_ = false;
}

} // namespace folian
