/*
 * In-memory records in which each accessor works on active(): the record forEachRecord is
 * visiting, or else the current one. An index outside the list makes reads give empty bytes, 0 or
 * false, and makes writes do nothing.
 */
#include "descriptions/DescriptionRecord.h"

#include <stdexcept>

namespace folian {

MemoryDescriptionRecords::MemoryDescriptionRecords(QObject* parent)
    : DescriptionRecord(parent)
{
}

void MemoryDescriptionRecords::moveTo(int i)
{
    // An out-of-range index throws before any signal, so nothing changes. When a record is
    // current, it is announced as left and as about to be posted, then posted, before the index
    // moves.
    if (i < 0 || i >= records.size())
        throw std::out_of_range("record index out of range");
    if (hasRecord()) {
        Q_EMIT aboutToLeave();
        Q_EMIT aboutToPost();
        post();
    }
    current_ = i;
    Q_EMIT arrived();
}

void MemoryDescriptionRecords::reload()
{
    Q_EMIT arrived();
}

bool MemoryDescriptionRecords::hasRecord() const
{
    return current_ >= 0 && current_ < records.size();
}

QByteArray MemoryDescriptionRecords::opis() const
{
    return active() < records.size() ? records[active()].opis : QByteArray();
}

void MemoryDescriptionRecords::writeOpis(const QByteArray& rtf)
{
    if (active() < records.size())
        records[active()].opis = rtf;
}

void MemoryDescriptionRecords::post()
{
    if (active() < records.size())
        ++records[active()].posts;
}

int MemoryDescriptionRecords::bookmark() const
{
    return active() < records.size() ? records[active()].bm : 0;
}

void MemoryDescriptionRecords::setBookmark(int caret)
{
    if (active() < records.size())
        records[active()].bm = caret;
}

bool MemoryDescriptionRecords::editProtected() const
{
    return active() < records.size() && records[active()].editProtected;
}

void MemoryDescriptionRecords::markModified()
{
    if (!reviewOnlyMark)
        ++modifiedMarks;
}

void MemoryDescriptionRecords::flushForViewSwitch()
{
    post();
    ++viewSwitchFlushes;
}

void MemoryDescriptionRecords::forEachRecord(const std::function<void()>& visit)
{
    // The guard resets visiting_ both on return and when visit throws; current_ is never touched,
    // so the current record needs no restoring.
    struct Restore {
        int& v;
        ~Restore() { v = -1; }
    } restore{visiting_};
    for (int i = 0; i < records.size(); ++i) {
        visiting_ = i;
        visit();
    }
}

} // namespace folian
