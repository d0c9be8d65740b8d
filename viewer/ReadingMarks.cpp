/*
 * Keeps the reader's caret bookmarks and selection list either in the catalogue's records or in a
 * configuration file. The choice is made at load. In record mode, changes are posted to the table
 * and raise change flags, and save writes the records back only for flagged, kept parts. In
 * configuration mode, carets sit in positions_ by ItemID and the list is stored as cIDs. load must
 * follow the document's opening, since reset empties everything and the mode is fixed there.
 */
#include "ReadingMarks.h"

#include "common/IniFile.h"
#include "store/FileSet.h"
#include "store/RecordWriteBack.h"
#include "tree/CatalogueDocument.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>

namespace folian {
namespace {

const QString kPositions = QStringLiteral("LastPositions");
const QString kSelected = QStringLiteral("Selected");

} // namespace

QString ReadingMarks::joinList(const std::vector<qint64>& values, bool zeroAsEmpty)
{
    QString out;
    for (qint64 v : values) {
        if (!(zeroAsEmpty && v == 0))
            out += QString::number(v);
        out += u',';
    }
    return out;
}

std::vector<qint64> ReadingMarks::splitList(const QString& text, bool emptyAsZero)
{
    std::vector<qint64> out;
    QStringList parts = text.split(u',');
    // The text ends with a comma: the last part is not an entry.
    if (!parts.isEmpty() && parts.constLast().trimmed().isEmpty())
        parts.removeLast();
    for (const QString& p : parts) {
        const QString t = p.trimmed();
        if (t.isEmpty() && emptyAsZero) {
            out.push_back(0);
            continue;
        }
        bool ok = false;
        const qint64 v = t.toLongLong(&ok);
        // Entries after the first unreadable one are dropped.
        if (!ok)
            break;
        out.push_back(v);
    }
    return out;
}

void ReadingMarks::reset()
{
    entries_.clear();
    positions_.clear();
    inConfig_ = false;
    cChanged_ = bmChanged_ = false;
}

void ReadingMarks::load(const QString& configFile)
{
    reset();
    if (!doc_.isOpen())
        return;
    // Configuration mode is used for review-only catalogues and whenever WriteProtection reports
    // something for the path.
    inConfig_ = doc_.reviewOnly() || !WriteProtection(doc_.path()).isEmpty();
    CatalogTable& table = *doc_.catalog().Table;
    if (inConfig_) {
        IniFile ini(configFile);
        ini.load();
        // Save uses the same lower-cased path as the key.
        const QString key = doc_.path().toLower();
        const int n = table.recordCount();
        positions_ = splitList(ini.value(kPositions, key).value_or(QString()), true);
        // A list whose length differs from the record count is dropped, and every bookmark is 0.
        if (int(positions_.size()) != n)
            positions_.assign(size_t(n), 0);
        // cIDs with no record are skipped by addRecord.
        for (qint64 cid : splitList(ini.value(kSelected, key).value_or(QString()), false))
            addRecord(cid);
    } else {
        std::vector<qint64> marked;
        // Collects in table order the records whose c flag is set.
        table.forEachInOrder([&](const BranchRecord& r) {
            if (r.c)
                marked.push_back(r.cID);
            return true;
        });
        for (qint64 cid : marked)
            addRecord(cid);
    }
    sort();
}

void ReadingMarks::addRecord(qint64 cid)
{
    if (const auto r = doc_.catalog().Table->findByCid(cid))
        entries_.push_back({r->NN.trimmed(), r->ItemID, r->cID});
}

void ReadingMarks::sort()
{
    // A stable sort keeps the load order among equal captions.
    std::stable_sort(entries_.begin(), entries_.end(), [](const Entry& a, const Entry& b) {
        return QString::localeAwareCompare(a.caption, b.caption) < 0;
    });
}

int ReadingMarks::bookmark(const TreeNode* node) const
{
    const auto r = doc_.recordOf(node);
    if (!r)
        return 0;
    if (inConfig_)
        return r->ItemID >= 0 && size_t(r->ItemID) < positions_.size() ? int(positions_[size_t(r->ItemID)]) : 0;
    // A negative BM reads as 0.
    return std::max(0, int(r->BM));
}

void ReadingMarks::setBookmark(const TreeNode* node, int caret)
{
    auto r = doc_.recordOf(node);
    if (!r || r->ItemID < 0)
        return;
    if (inConfig_) {
        if (size_t(r->ItemID) >= positions_.size())
            positions_.resize(size_t(r->ItemID) + 1, 0);
        positions_[size_t(r->ItemID)] = caret;
        return;
    }
    // An unchanged caret posts nothing and raises no flag.
    if (r->BM == caret)
        return;
    r->BM = caret;
    doc_.catalog().Table->post(*r);
    bmChanged_ = true;
}

void ReadingMarks::markSelected(qint64 cid, bool on)
{
    // The list itself is what configuration mode saves, so the records are not touched.
    if (inConfig_)
        return;
    auto r = doc_.catalog().Table->findByCid(cid);
    if (!r || r->c == on)
        return;
    r->c = on;
    doc_.catalog().Table->post(*r);
    cChanged_ = true;
}

int ReadingMarks::add(const TreeNode* node)
{
    const auto r = doc_.recordOf(node);
    if (!r)
        return -1;
    // The caption comes from the node's text, not from the record's NN.
    const Entry e{node->text.trimmed(), r->ItemID, r->cID};
    // After the entries of an equal caption, so a second copy follows the first.
    const auto at = std::upper_bound(entries_.begin(), entries_.end(), e, [](const Entry& a, const Entry& b) {
        return QString::localeAwareCompare(a.caption, b.caption) < 0;
    });
    const int row = int(at - entries_.begin());
    entries_.insert(at, e);
    // Marking an already marked record changes nothing.
    markSelected(r->cID, true);
    return row;
}

bool ReadingMarks::removeAt(int row)
{
    if (row < 0 || row >= int(entries_.size()))
        return false;
    const qint64 cid = entries_[size_t(row)].cid;
    entries_.erase(entries_.begin() + row);
    // The record stays marked while another entry of it is in the list.
    const bool stillListed = std::any_of(entries_.begin(), entries_.end(), [cid](const Entry& e) { return e.cid == cid; });
    if (!stillListed)
        markSelected(cid, false);
    return true;
}

void ReadingMarks::clear()
{
    for (const Entry& e : entries_)
        markSelected(e.cid, false);
    entries_.clear();
}

ReadingMarks::Saved ReadingMarks::save(const QString& configFile, const CloseState& state)
{
    if (!doc_.isOpen())
        return Saved::Nothing;
    if (inConfig_) {
        // Only the parts closing keeps are rewritten. A part not kept keeps the value already in
        // the file.
        if (!state.bookmarksOn && !state.tabsShown)
            return Saved::Nothing;
        QDir().mkpath(QFileInfo(configFile).absolutePath());
        IniFile ini(configFile);
        // A file that cannot be read stops the save before anything is written.
        if (!ini.load())
            throw StoreError(QStringLiteral("Cannot read \"%1\".").arg(configFile));
        const QString key = doc_.path().toLower();
        if (state.bookmarksOn)
            ini.setValue(kPositions, key, joinList(positions_, true));
        if (state.tabsShown) {
            std::vector<qint64> cids;
            for (const Entry& e : entries_)
                cids.push_back(e.cid);
            ini.setValue(kSelected, key, joinList(cids, false));
        }
        if (!ini.save())
            throw StoreError(QStringLiteral("Cannot write \"%1\".").arg(configFile));
        return Saved::InConfigFile;
    }
    // Record mode writes only when a kept part has changed.
    if (!((state.tabsShown && cChanged_) || (state.bookmarksOn && bmChanged_)))
        return Saved::Nothing;
    try {
        WriteBackRecords(doc_.catalog());
    } catch (const CatalogueChangedMeanwhile&) {
        // The change flags stay set, so a later save tries again.
        return Saved::CatalogueChanged;
    }
    // Flags are cleared only after a write-back that succeeded.
    cChanged_ = bmChanged_ = false;
    return Saved::WrittenBack;
}

} // namespace folian
