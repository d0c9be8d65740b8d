#pragma once
// Lending records: the note (to whom, from whom), the date of the event and
// the control date by which the object should be back, kept in a branch's
// record (`KomuUKogo`, `Kogda`, `ZabrOtd`).  An empty date is a null QDate
// here and day zero (an empty field) in the table.
//
// A branch is overdue from the first moment of its control date on; a
// branch without a control date never is.  The overdue display marks such
// branches with the overdue picture, except inside closed branches, and
// gives every marked branch its own picture back when it is switched off.
#include "CatalogueTree.h"

#include <QDate>
#include <QDateTime>
#include <QString>

#include <map>
#include <vector>

namespace folian {

class CatalogueDocument;
struct BranchRecord;
struct TCatalog;

struct LendingFields {
    QString note;   // empty = none
    QDate date;     // null = empty
    QDate control;  // null = empty
    bool isEmpty() const { return note.isEmpty() && date.isNull() && control.isNull(); }
    bool operator==(const LendingFields&) const = default;
};

// The note as the table keeps it: line breaks and other control characters
// become blanks, then it is cut to 25 characters and trimmed.
QString lendingNote(const QString& typed);

LendingFields lendingOf(const BranchRecord& record);

// Overdue: the control date is set and `now` has reached its midnight.
bool isOverdue(const QDate& control, const QDateTime& now);
// The colouring of the events list: an empty control date counts as day
// zero, so such a row is coloured too.
bool isDueRow(const QDate& control, const QDateTime& now);

// Writes the lending fields of node's record (the note made table-safe) and
// marks the changed ones.  Refused (false) without a record and in a
// review-only catalogue; the caller has checked the branch's protection.
// Store failures throw StoreError.
bool setLending(CatalogueDocument& doc, TreeNode* node, const LendingFields& fields);

// One branch with a note: a row of the events list.
struct LendingEntry {
    TreeNode* node = nullptr;
    QString name;          // the branch's caption
    LendingFields fields;
    bool overdue = false;  // isOverdue of its control date
    bool insideClosed = false;
};
// Every branch whose note is not empty, in tree order; memory grows with
// those branches only.
std::vector<LendingEntry> lendingEntries(TCatalog& catalog, const CatalogueTree& tree, const QDateTime& now);

// The branches the overdue display marks: overdue and not inside a closed
// branch (nor closed themselves), in tree order.
std::vector<TreeNode*> overdueMarks(TCatalog& catalog, const CatalogueTree& tree, const QDateTime& now);

// The overdue display of one open catalogue: on() gives every overdue
// branch the overdue picture (signalled as a node change), off() gives each
// one whose picture is still the overdue mark its own picture back.  The
// pictures are remembered by ItemID, so branches deleted or moved meanwhile
// do no harm.
class OverdueDisplay {
public:
    explicit OverdueDisplay(CatalogueDocument& doc) : doc_(doc) {}
    // Marks and returns the number of marked branches; the first of them is
    // returned through first (nullptr when none).
    int on(const QDateTime& now, TreeNode** first = nullptr);
    void off();
    bool isOn() const { return on_; }
    // Forgets the remembered pictures (the catalogue was closed or replaced).
    void reset();

private:
    CatalogueDocument& doc_;
    std::map<qint32, int> saved_; // ItemID -> picture before the mark
    bool on_ = false;
};

} // namespace folian
