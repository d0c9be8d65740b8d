/*
 * Writes, finds and restores recovery notes for working copies. A note is a small key=value text
 * beside the working copy naming its catalogue, the time it was written and the ItemID of each
 * tree line in order; WriteRecoveryNote writes it together with the working tree file. At the next
 * start FindRecoveryNotes lists notes whose working set is complete, PrepareRecoveredWorkingCopy
 * uses the Order to reconnect lines to records and renumbers them, and AdoptWorkingCopy fills a
 * catalogue from the result; DiscardRecoveredWorkingCopy deletes the set instead. Preparing and
 * adopting each take the working copy's lock and throw when another process holds it.
 */
#include "WorkRecovery.h"

#include "CatalogueSession.h"
#include "CatalogueTree.h"
#include "TextImport.h"
#include "common/TextScrambler.h"
#include "TreeFile.h"
#include "common/Clock.h"
#include "store/Catalog.h"
#include "store/CatalogCrypto.h"
#include "store/FileLayer.h"
#include "store/FileSet.h"
#include "store/StoreError.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <set>


namespace folian {
namespace {

QString notePath(const QString& workName)
{
    return setFilePath(workingFolder(), workName, QLatin1String(kRecoveryNoteExt));
}

struct ParsedNote {
    RecoveryNote note;
    std::vector<qint32> order;
};

// Lines without '=' or starting with it are skipped and unknown keys ignored. A note counts only
// with FolianRecovery=1 and a non-empty Catalogue; a non-numeric Order entry rejects the whole
// note, while empty entries are skipped.
std::optional<ParsedNote> readNote(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return std::nullopt;
    ParsedNote p;
    // The work name comes from the note's file name without its extension, not from its content.
    p.note.workName = QFileInfo(path).completeBaseName();
    bool header = false;
    for (const QByteArray& line : f.readAll().split('\n')) {
        const qsizetype eq = line.indexOf('=');
        if (eq <= 0)
            continue;
        const QByteArray key = line.left(eq);
        const QByteArray value = line.mid(eq + 1);
        if (key == "FolianRecovery") {
            header = value == "1";
        } else if (key == "Catalogue") {
            p.note.catalogue = QString::fromUtf8(value);
        } else if (key == "Written") {
            // An unparseable date gives an invalid QDateTime but does not reject the note.
            p.note.written = QDateTime::fromString(QString::fromLatin1(value), Qt::ISODate);
        } else if (key == "Order") {
            for (const QByteArray& n : value.split(',')) {
                bool ok = false;
                const qint32 id = n.toInt(&ok);
                if (ok)
                    p.order.push_back(id);
                else if (!n.isEmpty())
                    return std::nullopt;
            }
        }
    }
    if (!header || p.note.catalogue.isEmpty())
        return std::nullopt;
    return p;
}

} // namespace

WorkingCopyLock::WorkingCopyLock(const QString& workName) : lock_(LockWorkName(workName)) {}

void WriteRecoveryNote(const TCatalog& catalog, const CatalogueTree& tree)
{
    if (catalog.WorkName.isEmpty())
        return;
    // The tree file is written before the note, so the note's Order always describes a tree file
    // already on disk.
    tree.writeFile(catalog.workBase() + QLatin1String(".txt"));
    // Example: a tree of three lines with ItemIDs 3, 0 and 7 ends the note with "Order=3,0,7" and
    // a line break.
    QByteArray text = "FolianRecovery=1\nCatalogue=" + catalog.catalogPath().toUtf8() + "\nWritten="
        + now().toString(Qt::ISODate).toLatin1() + "\nOrder=";
    bool first = true;
    for (const TreeNode* n : tree.nodes()) {
        if (!first)
            text += ',';
        text += QByteArray::number(n->itemId);
        first = false;
    }
    text += '\n';
    fileops::writeAtomic(notePath(catalog.WorkName), text);
}

void RemoveRecoveryNote(const TCatalog& catalog)
{
    if (!catalog.WorkName.isEmpty())
        fileops::removeFile(notePath(catalog.WorkName));
}

std::vector<RecoveryNote> FindRecoveryNotes()
{
    std::vector<RecoveryNote> found;
    const QDir dir(workingFolder());
    // Notes that fail to parse or whose working set lacks a file for any extension in
    // kSetExtensions are skipped; the rest are sorted oldest first.
    for (const QString& name : dir.entryList({QStringLiteral("*") + QLatin1String(kRecoveryNoteExt)}, QDir::Files)) {
        const auto p = readNote(dir.filePath(name));
        if (!p)
            continue;
        bool complete = true;
        for (const QString& ext : kSetExtensions)
            complete = complete && QFileInfo::exists(setFilePath(dir.path(), p->note.workName, ext));
        if (complete)
            found.push_back(p->note);
    }
    std::sort(found.begin(), found.end(),
              [](const RecoveryNote& a, const RecoveryNote& b) { return a.written < b.written; });
    return found;
}

void PrepareRecoveredWorkingCopy(const RecoveryNote& note)
{
    const auto parsed = readNote(notePath(note.workName));
    if (!parsed)
        throw StoreError(QStringLiteral("The recovery note of the working copy %1 is missing or damaged.").arg(note.workName));
    TCatalog work;
    work.WorkLock = LockWorkName(note.workName);
    if (!work.WorkLock)
        throw StoreError(QStringLiteral("The working copy %1 is in use by another program.").arg(note.workName));
    work.WorkName = note.workName;
    CatalogueTree tree = CatalogueTree::fromLines(readTreeFile(work.workBase() + QLatin1String(".txt")));
    work.Table = std::make_unique<CatalogTable>();
    work.Table->open(work.workBase());
    CatalogTable& table = *work.Table;
    CatalogTable::Transaction tx(table);
    std::set<qint32> present;
    for (const BranchRecord& r : table.recordsInOrder())
        present.insert(r.ItemID);
    // New records get ids above the highest present one, so they never clash: present {0, 2, 5}
    // gives next 6.
    qint32 next = present.empty() ? 0 : *present.rbegin() + 1;
    std::set<qint32> used;
    const auto& nodes = tree.nodes();
    for (size_t i = 0; i < nodes.size(); ++i) {
        TreeNode* n = nodes[i];
        const qint32 id = i < parsed->order.size() ? parsed->order[i] : -1;
        // A noted id is taken only once and only while its record exists; a repeated or vanished
        // id, or a line beyond the Order list, gets a new empty record carrying the line's NN.
        if (id >= 0 && present.count(id) && !used.count(id)) {
            n->itemId = id;
        } else {
            // The branch's record went after the note was written: it comes
            // back empty rather than taking its children with it.
            BranchRecord r;
            r.ItemID = next++;
            r.NN = CatalogueTree::nnOf(n);
            table.insert(r);
            n->itemId = r.ItemID;
        }
        used.insert(n->itemId);
    }
    // Records added after the note keep their content as top-level branches.
    for (const BranchRecord& r : table.recordsInOrder()) {
        if (used.count(r.ItemID))
            continue;
        QString caption = r.NN;
        while (caption.startsWith(QLatin1Char('\t')))
            caption.remove(0, 1);
        TreeNode* n = tree.insertChild(tree.root(), -1, lineSafeName(caption).isEmpty() ? defaultBranchName()
                                                                                         : lineSafeName(caption));
        n->itemId = r.ItemID;
    }
    tx.commit();
    // Renumbering runs after the commit so it sees the inserted records; the tree file is
    // rewritten afterwards so it holds the branches added above.
    RenumberBranches(work, tree);
    work.Table->close();
    tree.writeFile(work.workBase() + QLatin1String(".txt"));
}

void AdoptWorkingCopy(TCatalog& catalog, const RecoveryNote& note, const QString& password)
{
    // The catalogue is reset first and again on any failure reading the header, so a failed
    // adoption leaves it reset rather than half filled.
    catalog.reset();
    catalog.WorkLock = LockWorkName(note.workName);
    if (!catalog.WorkLock)
        throw StoreError(QStringLiteral("The working copy %1 is in use by another program.").arg(note.workName));
    catalog.WorkName = note.workName;
    // "?" marks a catalogue never saved; it gets "?" as folder and base name and the default
    // extension .fln.
    if (note.catalogue == QLatin1String("?")) {
        catalog.Folder = QStringLiteral("?");
        catalog.BaseName = QStringLiteral("?");
        catalog.Ext = QStringLiteral(".fln");
    } else {
        const SplitPath sp = splitCataloguePath(note.catalogue);
        catalog.Folder = sp.folder;
        catalog.BaseName = sp.base;
        catalog.Ext = sp.ext.isEmpty() ? QStringLiteral(".fln") : sp.ext;
    }
    try {
        const CatalogHeader h = catalog.workHeader();
        catalog.UserMajor = h.userMajor;
        catalog.UserMinor = h.userMinor;
        catalog.ReviewOnly = h.reviewOnly();
        if (h.encrypted)
            catalog.Key = crypto::unlock(h, QStringList{password, defaultCataloguePassword()}, note.catalogue);
    } catch (...) {
        catalog.reset();
        throw;
    }
}

void DiscardRecoveredWorkingCopy(const RecoveryNote& note)
{
    DeleteWorkSet(workingFolder(), note.workName);
}

} // namespace folian
