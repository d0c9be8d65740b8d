#pragma once
// Verification of a catalogue's file set: what `folian-cli check` reports.
#include <QString>
#include <QStringList>

namespace folian {

struct CheckResult {
    QStringList problems; // empty when every invariant holds
    int branches = 0;     // records checked
    bool ok() const { return problems.isEmpty(); }
};

// Checks the catalogue at path without changing it: the four files exist,
// the index file is sound with user version 6.4 and a 50-byte description,
// both tables pass SQLite's integrity check, the tree file reads, there are
// as many records as tree lines, ItemIDs are 0..n-1 in tree order, NN of
// record i is line i cut to 80 characters, cIDs are unique, every record has
// its blob row and no blob row lacks a record, passwords are in the stored
// form and no lifted password was saved.  password opens an encrypted one.
CheckResult CheckCatalogue(const QString& path, const QString& password);

} // namespace folian
