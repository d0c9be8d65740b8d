// Saving and closing a catalogue: the modified test, the save that leaves the
// working copy alone, interruption and failure at every step of the file
// layer, the form switch between ".fln" and ".flz", and the invariant after
// random edits.
#include "support/ScriptedPrompter.h"
#include "support/RandomEdits.h"
#include "support/StoreFixture.h"
#include "support/TreeFixture.h"
#include "descriptions/RtfPlainText.h"
#include "store/Catalog.h"
#include "store/BlobInPlace.h"
#include "store/DescriptionInPlace.h"
#include "store/FileLayer.h"
#include "store/Sqlite.h"
#include "store/SetCommit.h"
#include "store/StoreError.h"
#include "tree/BranchPassword.h"
#include "tree/CatalogueCheck.h"
#include "tree/CatalogueSave.h"
#include "tree/CatalogueSession.h"
#include "tree/CatalogueTree.h"
#include "tree/WorkRecovery.h"

#include <QRandomGenerator>
#include <unistd.h>
#include <QTest>

using namespace folian;

namespace {

// What a saved catalogue holds, to tell versions apart.
struct Snapshot {
    QStringList lines;   // level + caption per tree line
    QList<qint64> cids;  // cID of record i
    QStringList texts;   // plain description of record i
    bool operator==(const Snapshot&) const = default;
};

// Opened for editing, so an interrupted save is completed first.
Snapshot readBack(const QString& path, const QString& password = QString())
{
    TCatalog cat;
    OpenCatalogueFiles(cat, path, password, OpenPurpose::Edit);
    CatalogueTree tree;
    LoadCatalogueTree(cat, tree);
    Snapshot s;
    for (const TreeNode* n : tree.nodes())
        s.lines << QString::number(n->level()) + n->text;
    for (const BranchRecord& r : cat.Table->recordsInOrder()) {
        s.cids << r.cID;
        s.texts << rtfToPlainText(cat.Table->opis(r.cID));
    }
    DiscardWorkingCopy(cat);
    return s;
}

// Throws at the chosen step and at every step after it, as a process that
// died does nothing more.
class Interrupt {
public:
    Interrupt(int at, bool asFailure) : at_(at), failure_(asFailure)
    {
        fileops::setFaultHook([this](FileStep step, const QString& path) {
            commits_ += step == FileStep::Commit;
            if (count_++ < at_)
                return;
            // Flushing a folder and deleting a file report nothing when they
            // fail; everything else can fail with an error.
            if (failure_ && (step == FileStep::SyncDir || step == FileStep::Remove))
                return;
            if (failure_)
                throw StoreError(QStringLiteral("disk full at %1").arg(path));
            // A crash just before a commit in place leaves the file and its
            // journal as they are on the disk at that moment.
            if (step == FileStep::Commit && frozen_.isEmpty())
                for (const QString& f : {path, path + QStringLiteral("-journal")})
                    if (QFileInfo::exists(f))
                        frozen_.insert(f, test::readAll(f));
            throw InjectedFault(step, path);
        });
    }
    ~Interrupt() { fileops::setFaultHook({}); }
    int steps() const { return count_; }
    int commits() const { return commits_; }
    // Puts back the files as the crash left them (the connection that
    // unwound rolled its transaction back, which a dead process cannot).
    void restoreCrashState() const
    {
        for (auto it = frozen_.begin(); it != frozen_.end(); ++it)
            test::writeAll(it.key(), it.value());
    }

private:
    int at_;
    bool failure_;
    int count_ = 0;
    int commits_ = 0;
    QMap<QString, QByteArray> frozen_;
};

// Every row of a blob file, in cID order.
QList<QByteArray> blobRows(const QString& path)
{
    sql::Database db;
    db.open(path, true, false);
    QList<QByteArray> rows;
    sql::Statement b(db, "SELECT cID, HRef, Opis FROM Blobs ORDER BY cID");
    while (b.step())
        rows << "B" + QByteArray::number(b.int64(0)) + (b.isNull(1) ? "~" : b.text(1).toUtf8()) + "|" + b.blob(2);
    sql::Statement g(db, "SELECT cID, Badge FROM Badges ORDER BY cID");
    while (g.step())
        rows << "G" + QByteArray::number(g.int64(0)) + "|" + g.blob(1);
    return rows;
}

void openForEdit(const QString& path, TCatalog& cat, CatalogueTree& tree)
{
    OpenCatalogueFiles(cat, path, QString());
    LoadCatalogueTree(cat, tree);
}

void copyFolder(const QString& from, const QString& to)
{
    QDir().mkpath(to);
    for (const QString& e : QDir(from).entryList(QDir::Files | QDir::Hidden))
        QFile::copy(QDir(from).filePath(e), QDir(to).filePath(e));
}

} // namespace

class TstSave : public QObject {
    Q_OBJECT
    QTemporaryDir dir;
    int counter = 0;
    QString file_ = QStringLiteral("cat.fln"); // the catalogue saveWithHook edits
    bool treeOnly_ = false; // saveWithHook saves once unchanged, then edits only the tree
    // saveWithHook edits and saves once, then edits again: the second save
    // updates the blob files in place.
    bool inPlace_ = false;
    bool keepPrevious_ = true;
    int lastCommits_ = 0; // transactions committed in place by the last saveWithHook

    QString makeCatalogue(const std::vector<TreeLine>& lines, bool encrypted = false, const QString& folder = {})
    {
        const QString f = folder.isEmpty() ? dir.filePath(QStringLiteral("f%1").arg(++counter)) : folder;
        QDir().mkpath(f);
        return test::makeLinesCatalogue(QDir(f).filePath(QStringLiteral("cat.fln")), lines, encrypted,
                                        QStringLiteral("pw"));
    }

    // The same edit every time: a rename, a reorder, an insert, a delete and
    // a changed description.
    static void edit(TCatalog& cat, CatalogueTree& tree)
    {
        tree.nodeAt(0)->text = QStringLiteral("Renamed");
        tree.move(tree.nodeAt(3), tree.root(), 0);
        TreeNode* added = tree.insertChild(tree.nodeAt(1), -1, QStringLiteral("Added"));
        AddBranchRecord(cat, added, plainTextToRtf(QStringLiteral("about Added")));
        TreeNode* gone = tree.nodeAt(tree.count() - 1);
        cat.Table->removeByItemId(gone->itemId);
        tree.remove(gone);
        const auto r = cat.Table->findByItemId(tree.nodeAt(2)->itemId);
        cat.Table->setOpis(r->cID, plainTextToRtf(QStringLiteral("changed")));
        cat.setChanged(ChangeFlag::ChangedTree);
    }

    // A second edit after a save: descriptions changed, added and deleted.
    static void editAgain(TCatalog& cat, CatalogueTree& tree)
    {
        const auto r = cat.Table->findByItemId(tree.nodeAt(1)->itemId);
        cat.Table->setOpis(r->cID, plainTextToRtf(QStringLiteral("changed again")));
        TreeNode* added = tree.insertChild(tree.root(), -1, QStringLiteral("Second"));
        AddBranchRecord(cat, added, plainTextToRtf(QStringLiteral("about Second")));
        TreeNode* gone = tree.nodeAt(3);
        cat.Table->removeByItemId(gone->itemId);
        tree.remove(gone);
        cat.setChanged(ChangeFlag::ChangedTree);
    }

    // A rename and a reorder: the blob file stays as it was.
    static void editTree(TCatalog& cat, CatalogueTree& tree)
    {
        tree.nodeAt(0)->text = QStringLiteral("Renamed");
        tree.move(tree.nodeAt(4), tree.root(), 0);
        cat.setChanged(ChangeFlag::ChangedTree);
    }

    static std::vector<TreeLine> sampleLines()
    {
        return {{0, "A"}, {1, "B"}, {2, "C"}, {1, "D"}, {0, "E"}, {1, "F"}};
    }

    // Runs the edit and a save of a copy of `pristine` with a hook at step k.
    // Returns whether the save threw.
    bool saveWithHook(const QString& pristine, const QString& folder, int k, bool asFailure, int* steps,
                      QMap<QString, QByteArray>* workBefore = nullptr, QMap<QString, QByteArray>* workAfter = nullptr)
    {
        copyFolder(pristine, folder);
        const QString path = QDir(folder).filePath(file_);
        TCatalog cat;
        OpenCatalogueFiles(cat, path, QStringLiteral("pw"));
        CatalogueTree tree;
        LoadCatalogueTree(cat, tree);
        SaveSettings settings;
        settings.keepPreviousVersion = keepPrevious_;
        if (treeOnly_) {
            SaveCatalogue(cat, tree, settings);
            editTree(cat, tree);
        } else if (inPlace_) {
            edit(cat, tree);
            SaveCatalogue(cat, tree, settings);
            if (k < 0) { // the first save only
                DiscardWorkingCopy(cat);
                return false;
            }
            editAgain(cat, tree);
        } else {
            edit(cat, tree);
        }
        if (workBefore)
            *workBefore = workingCopyDigest(cat);
        bool threw = false;
        {
            Interrupt hook(k, asFailure);
            try {
                SaveCatalogue(cat, tree, settings);
            } catch (const InjectedFault&) {
                threw = true;
                hook.restoreCrashState();
            } catch (const StoreError&) {
                threw = true;
            }
            if (steps)
                *steps = hook.steps();
            lastCommits_ = hook.commits();
        }
        if (workAfter)
            *workAfter = workingCopyDigest(cat);
        DiscardWorkingCopy(cat);
        return threw;
    }

    static QMap<QString, QByteArray> workingCopyDigest(const TCatalog& cat)
    {
        QMap<QString, QByteArray> m;
        for (const QString& ext : kSetExtensions)
            m.insert(ext, QCryptographicHash::hash(test::readAll(cat.workBase() + ext), QCryptographicHash::Sha256));
        return m;
    }

private Q_SLOTS:
    void initTestCase()
    {
        test::useTestStore(dir);
        fileops::setDiskFlushes(false);
        BranchPassword::setNewLimits(1, 8 * 1024);
    }

    void modifiedTest_data()
    {
        QTest::addColumn<QList<int>>("flags");
        QTest::addColumn<bool>("reviewOnly");
        QTest::addColumn<bool>("force");
        QTest::addColumn<bool>("saveAsPending");
        QTest::addColumn<bool>("mustSave");
        QTest::addColumn<bool>("bookmarks");
        QTest::addColumn<int>("expected");
        const int none = int(Modification::None), changes = int(Modification::Changes),
                  bm = int(Modification::BookmarksOnly);
        auto f = [](ChangeFlag c) { return int(c); };
        QTest::newRow("nothing") << QList<int>{} << false << false << false << false << false << none;
        for (ChangeFlag c : {ChangeFlag::Opis, ChangeFlag::KomuUKogo, ChangeFlag::Kogda, ChangeFlag::ZabrOtd,
                             ChangeFlag::ImageInd, ChangeFlag::p, ChangeFlag::NN, ChangeFlag::c, ChangeFlag::HRef,
                             ChangeFlag::Badge, ChangeFlag::cID, ChangeFlag::ChangedTree})
            QTest::addRow("flag %d counts", f(c)) << QList<int>{f(c)} << false << false << false << false << false
                                                  << changes;
        for (ChangeFlag c : {ChangeFlag::ItemID, ChangeFlag::sp, ChangeFlag::BM, ChangeFlag::V, ChangeFlag::D,
                             ChangeFlag::E})
            QTest::addRow("flag %d does not count", f(c)) << QList<int>{f(c)} << false << false << false << false
                                                          << false << none;
        QTest::newRow("review only ignores changes") << QList<int>{f(ChangeFlag::Opis)} << true << false << false
                                                      << false << false << none;
        QTest::newRow("review only ignores force") << QList<int>{} << true << true << false << false << false << none;
        QTest::newRow("force") << QList<int>{} << false << true << false << false << false << changes;
        QTest::newRow("save as pending, review only") << QList<int>{} << true << false << true << false << false
                                                       << changes;
        QTest::newRow("must save, review only") << QList<int>{} << true << false << false << true << false << changes;
        QTest::newRow("bookmarks button down") << QList<int>{f(ChangeFlag::BM)} << false << false << false << false
                                                << true << bm;
        QTest::newRow("bookmarks with changes") << QList<int>{f(ChangeFlag::BM), f(ChangeFlag::NN)} << false << false
                                                 << false << false << true << changes;
    }

    void modifiedTest()
    {
        QFETCH(QList<int>, flags);
        QFETCH(bool, reviewOnly);
        QFETCH(bool, force);
        QFETCH(bool, saveAsPending);
        QFETCH(bool, mustSave);
        QFETCH(bool, bookmarks);
        QFETCH(int, expected);
        TCatalog cat;
        for (int fl : flags)
            cat.Changes.set(size_t(fl));
        cat.ReviewOnly = reviewOnly;
        cat.MustSave = mustSave;
        QCOMPARE(int(TestModified(cat, force, saveAsPending, bookmarks)), expected);
    }

    void saveKeepsWorkingCopyNumbering()
    {
        const QString path = makeCatalogue(sampleLines());
        TCatalog cat;
        CatalogueTree tree;
        openForEdit(path, cat, tree);
        tree.move(tree.nodeAt(4), tree.root(), 0); // E with F goes first
        cat.setChanged(ChangeFlag::ChangedTree);
        const auto before = workingCopyDigest(cat);
        test::ScriptedPrompter prompter;
        CloseOptions o;
        o.force = true;
        o.close = false;
        bool saved = false;
        QCOMPARE(CloseCatalog(cat, tree, o, &saved), CloseResult::Done);
        QVERIFY(saved);
        QVERIFY(prompter.questions.isEmpty());
        QCOMPARE(cat.Changes.count(), size_t(0));
        // The working table kept its numbering: every node finds its record.
        QCOMPARE(workingCopyDigest(cat).value(".fln"), before.value(".fln"));
        for (const TreeNode* n : tree.nodes())
            QCOMPARE(cat.Table->findByItemId(n->itemId)->NN, CatalogueTree::nnOf(n));
        QVERIFY(CheckCatalogue(path, QString()).ok());
        QCOMPARE(readBack(path).lines, QStringList({"0E", "1F", "0A", "1B", "2C", "1D"}));
        // A second save in the same session writes the same again.
        CloseCatalog(cat, tree, o);
        QCOMPARE(readBack(path).lines, QStringList({"0E", "1F", "0A", "1B", "2C", "1D"}));
        o.close = true;
        CloseCatalog(cat, tree, o);
        QVERIFY(!cat.isOpen());
        QVERIFY(cat.BaseName.isEmpty());
    }

    void closeAsksAndNoKeepsFiles()
    {
        const QString path = makeCatalogue(sampleLines());
        const auto digest = test::folderDigest(QFileInfo(path).absolutePath());
        TCatalog cat;
        CatalogueTree tree;
        openForEdit(path, cat, tree);
        tree.nodeAt(0)->text = QStringLiteral("X");
        cat.setChanged(ChangeFlag::NN);
        test::ScriptedPrompter prompter;
        prompter.answers.enqueue(Answer::No);
        QCOMPARE(CloseCatalog(cat, tree, CloseOptions{}), CloseResult::Done);
        QCOMPARE(prompter.questions.size(), 1);
        QCOMPARE(prompter.questions[0], path + QStringLiteral("\n\r\n\rSave the changes?"));
        QCOMPARE(test::folderDigest(QFileInfo(path).absolutePath()), digest);
        QVERIFY(!cat.isOpen());
    }

    void failedSaveSaysWhatFailed()
    {
        // The catalogue stays open with its changes; the message says what
        // failed and promises nothing about a working copy.
        const QString path = makeCatalogue(sampleLines());
        TCatalog cat;
        CatalogueTree tree;
        openForEdit(path, cat, tree);
        cat.Ext = QStringLiteral(".flz");
        setArchivePacker([](const QString&, const QString&, const QString&, int) {
            throw StoreError(QStringLiteral("Cannot write \"x.flz\": No space left on device"));
        });
        test::ScriptedPrompter prompter;
        CloseOptions o;
        o.force = true;
        QCOMPARE(CloseCatalog(cat, tree, o), CloseResult::Failed);
        setArchivePacker({});
        QCOMPARE(prompter.messages, QStringList(path.chopped(4) + QStringLiteral(".flz\n\r\n\rThe catalogue could not be "
                                                                            "saved.\nCannot write \"x.flz\": No space "
                                                                            "left on device")));
        QVERIFY(cat.isOpen());
        DiscardWorkingCopy(cat);
    }

    void liftedPasswordsGoBack()
    {
        const QString path = makeCatalogue(sampleLines());
        TCatalog cat;
        CatalogueTree tree;
        openForEdit(path, cat, tree);
        BranchRecord r = *cat.Table->findByItemId(tree.nodeAt(1)->itemId);
        r.sp = BranchPassword::make(QStringLiteral("secret"), cat.workHeader().branchSalt);
        r.V = true;
        cat.Table->post(r);
        cat.setChanged(ChangeFlag::sp);
        const auto digest = test::folderDigest(QFileInfo(path).absolutePath());
        test::ScriptedPrompter prompter;
        // Lifting a password alone changes nothing worth saving.
        CloseOptions ask;
        ask.close = false;
        CloseCatalog(cat, tree, ask);
        QVERIFY(prompter.questions.isEmpty());
        QCOMPARE(test::folderDigest(QFileInfo(path).absolutePath()), digest);
        CloseOptions force;
        force.force = true;
        force.close = false;
        CloseCatalog(cat, tree, force);
        // The written copy has it back in p; the working copy still has it lifted.
        QVERIFY(cat.Table->findByCid(r.cID)->p.isEmpty());
        QVERIFY(!cat.Table->findByCid(r.cID)->sp.isEmpty());
        DiscardWorkingCopy(cat);
        TCatalog again;
        OpenCatalogueFiles(again, path, QString(), OpenPurpose::Inspect);
        again.openTables();
        QCOMPARE(again.Table->findByCid(r.cID)->p, r.sp);
        QVERIFY(again.Table->findByCid(r.cID)->sp.isEmpty());
        DiscardWorkingCopy(again);
        QVERIFY(CheckCatalogue(path, QString()).ok());
    }

    void interruptedAtEveryStep_data()
    {
        QTest::addColumn<bool>("encrypted");
        QTest::addColumn<QString>("file");
        QTest::newRow("plain") << false << "cat.fln";
        QTest::newRow("encrypted") << true << "cat.fln";
        QTest::newRow("compressed") << false << "cat.flz";
        QTest::newRow("compressed, encrypted") << true << "cat.flz";
        // The blob file of an encrypted catalogue is kept in place, neither
        // staged nor renamed; a plain one is updated in place.
        QTest::newRow("plain, tree only") << false << "cat.fln";
        QTest::newRow("encrypted, tree only") << true << "cat.fln";
    }

    // Saved a second time in one session: the blob files (and the previous
    // version's, one save behind) take just the changed rows.  (A function
    // of its own keeps each within the test time limit.)
    void interruptedInPlaceAtEveryStep_data()
    {
        QTest::addColumn<bool>("encrypted");
        QTest::addColumn<QString>("file");
        QTest::newRow("plain, in place") << false << "cat.fln";
        QTest::newRow("plain, in place, no previous version") << false << "cat.fln";
    }

    void interruptedInPlaceAtEveryStep() { interruptedAtEveryStep(); }

    void interruptedAtEveryStep()
    {
        // An interruption anywhere leaves a catalogue that opens as the
        // version before or the version after, never a mix; once the new
        // version is in place, the previous one is the ".~" set.
        QFETCH(bool, encrypted);
        QFETCH(QString, file);
        const QString pristine = dir.filePath(QStringLiteral("pristine%1").arg(++counter));
        QString path0 = makeCatalogue(sampleLines(), encrypted, pristine);
        if (file.endsWith(".flz")) {
            TCatalog cat;
            OpenCatalogueFiles(cat, path0, QStringLiteral("pw"));
            CatalogueTree tree;
            LoadCatalogueTree(cat, tree);
            cat.Ext = QStringLiteral(".flz");
            SaveCatalogue(cat, tree, SaveSettings{false});
            DiscardWorkingCopy(cat);
            path0 = QDir(pristine).filePath(file);
        }
        file_ = file;
        const QString tag = QString::fromLatin1(QTest::currentDataTag());
        treeOnly_ = tag.endsWith(QLatin1String("tree only"));
        inPlace_ = tag.contains(QLatin1String("in place"));
        keepPrevious_ = !tag.endsWith(QLatin1String("no previous version"));
        const Snapshot original = readBack(path0, "pw");
        Snapshot before = original;
        if (inPlace_) {
            const QString first = dir.filePath(QStringLiteral("first%1").arg(counter));
            saveWithHook(pristine, first, -1, false, nullptr);
            before = readBack(QDir(first).filePath(file), "pw");
            QVERIFY(before != original);
        }
        int total = 0;
        const QString full = dir.filePath(QStringLiteral("full%1").arg(counter));
        QVERIFY(!saveWithHook(pristine, full, 1 << 30, false, &total));
        // The blob file, and the previous version's when kept, in place.
        QCOMPARE(lastCommits_, inPlace_ || (treeOnly_ && !encrypted) ? (keepPrevious_ ? 2 : 1) : 0);
        if (treeOnly_ && encrypted) {
            // The new version and the previous one share the one blob file.
            const auto blob = fileops::fileIdentity(QDir(full).filePath("cat.blb"));
            QVERIFY(blob);
            QCOMPARE(fileops::fileIdentity(QDir(full).filePath("cat.~blb")), blob);
        }
        const Snapshot after = readBack(QDir(full).filePath(file), "pw");
        QVERIFY(after != before);
        QVERIFY(total > 20);
        int sawBefore = 0, sawAfter = 0;
        for (int k = 0; k < total; ++k) {
            const QString folder = dir.filePath(QStringLiteral("cut%1_%2").arg(counter).arg(k));
            QVERIFY(saveWithHook(pristine, folder, k, false, nullptr));
            const QString path = QDir(folder).filePath(file);
            const Snapshot got = readBack(path, "pw"); // the opening repairs
            QVERIFY2(got == before || got == after, qPrintable(QStringLiteral("step %1").arg(k)));
            (got == before ? sawBefore : sawAfter)++;
            const CheckResult check = CheckCatalogue(path, "pw");
            QVERIFY2(check.ok(), qPrintable(QStringLiteral("step %1: %2").arg(k).arg(check.problems.join("; "))));
            const QStringList left = QDir(folder).entryList({"*~*"}, QDir::Files);
            for (const QString& name : left)
                QVERIFY2(!name.endsWith(kStagedSuffix) && !name.contains("commit") && !name.endsWith(".part~"),
                         qPrintable(name));
            QVERIFY2(!QFileInfo::exists(QDir(folder).filePath("cat.blb-journal")), qPrintable(QString::number(k)));
            QVERIFY2(!QFileInfo::exists(QDir(folder).filePath("cat.~blb-journal")), qPrintable(QString::number(k)));
            if (!keepPrevious_)
                continue;
            // The previous version is whole under the ".~" names: once the
            // new version is in place, the version before it; before that,
            // the one before or (once its blob file was brought up to date)
            // the same.
            const QStringList exts = file.endsWith(".flz") ? QStringList{"flz"} : QStringList{"fln", "idx", "blb", "txt"};
            const bool hasPrevious = QFileInfo::exists(QDir(folder).filePath(QStringLiteral("cat.~") + exts.first()));
            if (got == before && !hasPrevious)
                continue;
            for (const QString& e : exts)
                QFile::copy(QDir(folder).filePath(QStringLiteral("cat.~") + e), QDir(folder).filePath("prev." + e));
            const Snapshot previous = readBack(QDir(folder).filePath("prev." + exts.first()), "pw");
            if (got == after)
                QVERIFY2(previous == before, qPrintable(QStringLiteral("step %1").arg(k)));
            else
                QVERIFY2(previous == original || previous == before, qPrintable(QStringLiteral("step %1").arg(k)));
        }
        QVERIFY(sawBefore > 0);
        QVERIFY(sawAfter > 0);
        file_ = QStringLiteral("cat.fln");
        treeOnly_ = false;
        inPlace_ = false;
        keepPrevious_ = true;
    }

    // A save copies the blob file only when its contents changed since the
    // last save; otherwise the catalogue's own file stays in place.
    void blobFileCopiedOnlyWhenChanged_data()
    {
        QTest::addColumn<bool>("encrypted");
        QTest::newRow("plain") << false;
        QTest::newRow("encrypted") << true;
    }

    void blobFileCopiedOnlyWhenChanged()
    {
        QFETCH(bool, encrypted);
        const QString path = makeCatalogue(sampleLines(), encrypted);
        const QString blob = path.chopped(4) + ".blb", previous = path.chopped(4) + ".~blb";
        TCatalog cat;
        OpenCatalogueFiles(cat, path, QStringLiteral("pw"));
        CatalogueTree tree;
        LoadCatalogueTree(cat, tree);
        editTree(cat, tree);
        SaveCatalogue(cat, tree, SaveSettings{}); // the first save after opening copies
        const auto first = fileops::fileIdentity(blob);
        const auto firstPrevious = fileops::fileIdentity(previous);
        QVERIFY(first && firstPrevious && firstPrevious != first);
        const auto inode = [](const QString& f) { return fileops::fileIdentity(f).value_or(fileops::FileIdentity{}).inode; };

        tree.move(tree.nodeAt(1), tree.root(), 0);
        SaveCatalogue(cat, tree, SaveSettings{});
        if (encrypted) {
            QCOMPARE(fileops::fileIdentity(blob), first);
            QCOMPARE(fileops::fileIdentity(previous), first);
        } else {
            // Both blob files were updated where they lie.
            QCOMPARE(inode(blob), first->inode);
            QCOMPARE(inode(previous), firstPrevious->inode);
            QCOMPARE(fileops::linkCount(blob), 1);
        }

        const auto r = cat.Table->findByItemId(tree.nodeAt(2)->itemId);
        cat.Table->setOpis(r->cID, plainTextToRtf(QStringLiteral("changed once more")));
        SaveCatalogue(cat, tree, SaveSettings{});
        if (encrypted) {
            QVERIFY(fileops::fileIdentity(blob) != first);
            QCOMPARE(fileops::fileIdentity(previous), first);
        } else {
            QCOMPARE(inode(blob), first->inode);
            QCOMPARE(inode(previous), firstPrevious->inode);
        }
        DiscardWorkingCopy(cat);

        const Snapshot saved = readBack(path, "pw");
        QCOMPARE(saved.texts.at(2), QStringLiteral("changed once more"));
        QVERIFY(saved.lines.contains(QStringLiteral("0Renamed")));
        QVERIFY(CheckCatalogue(path, "pw").ok());
        // A file put there by someone else is never taken for the saved one.
        TCatalog again;
        OpenCatalogueFiles(again, path, QStringLiteral("pw"));
        CatalogueTree t2;
        LoadCatalogueTree(again, t2);
        SaveCatalogue(again, t2, SaveSettings{});
        const QString other = makeCatalogue({{0, "X"}}, encrypted);
        QFile::remove(blob);
        QVERIFY(QFile::copy(other.chopped(4) + ".blb", blob)); // another catalogue's blob file under the name
        const auto foreign = fileops::fileIdentity(blob);
        t2.move(t2.nodeAt(1), t2.root(), 0);
        SaveCatalogue(again, t2, SaveSettings{});
        QVERIFY(fileops::fileIdentity(blob) != foreign);
        DiscardWorkingCopy(again);
        QVERIFY(readBack(path, "pw").texts.contains(QStringLiteral("changed once more")));
        QVERIFY(CheckCatalogue(path, "pw").ok());
    }

    void failedWriteKeepsEverything()
    {
        // A write that fails (full disk) at any step shows the error and
        // keeps the working copy and the catalogue's files as they were; a
        // failure after the new version was decided is finished at opening.
        const QString pristine = dir.filePath(QStringLiteral("pristine%1").arg(++counter));
        const QString path0 = makeCatalogue(sampleLines(), false, pristine);
        const Snapshot before = readBack(path0);
        const auto pristineDigest = test::folderDigest(pristine);
        int total = 0;
        QVERIFY(!saveWithHook(pristine, dir.filePath(QStringLiteral("ok%1").arg(counter)), 1 << 30, false, &total));
        const Snapshot after = readBack(dir.filePath(QStringLiteral("ok%1/cat.fln").arg(counter)));
        int untouched = 0;
        for (int k = 0; k < total; ++k) {
            const QString folder = dir.filePath(QStringLiteral("fail%1_%2").arg(counter).arg(k));
            QMap<QString, QByteArray> workBefore, workAfter;
            const bool threw = saveWithHook(pristine, folder, k, true, nullptr, &workBefore, &workAfter);
            QCOMPARE(workAfter, workBefore);
            if (!threw) {
                // Only the scratch snapshot could not be deleted: saved.
                QCOMPARE(readBack(QDir(folder).filePath("cat.fln")), after);
                continue;
            }
            if (test::folderDigest(folder) == pristineDigest) {
                ++untouched;
                continue;
            }
            QVERIFY(QFileInfo::exists(QDir(folder).filePath(QStringLiteral("cat") + kCommitNoteExt)));
            const auto cut = test::folderDigest(folder);
            QVERIFY(!CheckCatalogue(QDir(folder).filePath("cat.fln"), QString()).ok()); // reported, not repaired
            QCOMPARE(test::folderDigest(folder), cut);
            QCOMPARE(readBack(QDir(folder).filePath("cat.fln")), after);
        }
        QVERIFY(untouched > 0);
        Q_UNUSED(before);
    }

    void failedWriteInPlaceKeepsEverything()
    {
        // A failure (full disk) at any step of a save in place, the commits
        // included, leaves the working copy as it was and the catalogue as
        // the version before or after, whole, with no journal left.
        const QString pristine = dir.filePath(QStringLiteral("pristine%1").arg(++counter));
        makeCatalogue(sampleLines(), false, pristine);
        inPlace_ = true;
        const QString first = dir.filePath(QStringLiteral("first%1").arg(counter));
        saveWithHook(pristine, first, -1, false, nullptr);
        const Snapshot before = readBack(QDir(first).filePath("cat.fln"));
        int total = 0;
        QVERIFY(!saveWithHook(pristine, dir.filePath(QStringLiteral("ok%1").arg(counter)), 1 << 30, false, &total));
        const Snapshot after = readBack(dir.filePath(QStringLiteral("ok%1/cat.fln").arg(counter)));
        QCOMPARE(lastCommits_, 2);
        for (int k = 0; k < total; ++k) {
            const QString folder = dir.filePath(QStringLiteral("failip%1_%2").arg(counter).arg(k));
            QMap<QString, QByteArray> workBefore, workAfter;
            saveWithHook(pristine, folder, k, true, nullptr, &workBefore, &workAfter);
            QCOMPARE(workAfter, workBefore);
            const Snapshot got = readBack(QDir(folder).filePath("cat.fln"));
            QVERIFY2(got == before || got == after, qPrintable(QStringLiteral("step %1").arg(k)));
            QVERIFY(!QFileInfo::exists(QDir(folder).filePath("cat.blb-journal")));
            QVERIFY(!QFileInfo::exists(QDir(folder).filePath("cat.~blb-journal")));
            const CheckResult check = CheckCatalogue(QDir(folder).filePath("cat.fln"), QString());
            QVERIFY2(check.ok(), qPrintable(QStringLiteral("step %1: %2").arg(k).arg(check.problems.join("; "))));
        }
        inPlace_ = false;
    }

    void plantedCommitNoteTouchesNothingElse_data()
    {
        QTest::addColumn<QByteArray>("note");
        QTest::newRow("rename of another file") << QByteArray("FolianCommit=1\nRename=other.txt.new~\tother.txt\n");
        QTest::newRow("delete of another file") << QByteArray("FolianCommit=1\nRemove=other.txt\n");
        QTest::newRow("path outside the folder") << QByteArray("FolianCommit=1\nRemove=../cat.fln\n");
        QTest::newRow("staged name that is no staged file")
            << QByteArray("FolianCommit=1\nRename=other.txt\tcat.fln\n");
        QTest::newRow("no header") << QByteArray("Remove=cat.~fln\n");
    }

    void plantedCommitNoteTouchesNothingElse()
    {
        // The note lies in the user's folder: a damaged or planted one is
        // refused (the catalogue does not open) and nothing is renamed or
        // deleted.
        QFETCH(QByteArray, note);
        const QString path = makeCatalogue(sampleLines());
        const QString folder = QFileInfo(path).absolutePath();
        test::writeAll(QDir(folder).filePath("other.txt"), "keep me");
        test::writeAll(QDir(folder).filePath("other.txt.new~"), "planted");
        test::writeAll(QDir(folder).filePath(QStringLiteral("cat") + kCommitNoteExt), note);
        const auto digest = test::folderDigest(folder);
        QVERIFY_THROWS_EXCEPTION(StoreError, RecoverFileSet(folder, QStringLiteral("cat")));
        TCatalog cat;
        QVERIFY_THROWS_EXCEPTION(StoreError, OpenCatalogueFiles(cat, path, QString()));
        QCOMPARE(test::folderDigest(folder), digest);
    }

    void formSwitch()
    {
        // Saving uncompressed removes an archive of the same name; saving
        // compressed removes the uncompressed files and their backups.
        const QString path = makeCatalogue(sampleLines());
        const QString folder = QFileInfo(path).absolutePath();
        test::writeAll(QDir(folder).filePath("cat.FLZ"), "old archive");
        test::writeAll(QDir(folder).filePath("cat.~flz"), "older archive");
        TCatalog cat;
        CatalogueTree tree;
        openForEdit(path, cat, tree);
        SaveSettings keep;
        SaveCatalogue(cat, tree, keep);
        QVERIFY(!QFileInfo::exists(QDir(folder).filePath("cat.FLZ")));
        QVERIFY(!QFileInfo::exists(QDir(folder).filePath("cat.~flz")));
        QVERIFY(QFileInfo::exists(QDir(folder).filePath("cat.~fln")));

        const ArchivePacker none;
        setArchivePacker([](const QString& wf, const QString& wn, const QString& archive, int level) {
            QByteArray all = QByteArray::number(level);
            for (const QString& ext : kSetExtensions)
                all += test::readAll(setFilePath(wf, wn, ext));
            fileops::writeAtomic(archive, all);
        });
        cat.Ext = QStringLiteral(".flz");
        keep.compressionLevel = 3;
        SaveCatalogue(cat, tree, keep);
        QCOMPARE(cat.Ext, QStringLiteral(".flz"));
        QVERIFY(test::readAll(QDir(folder).filePath("cat.flz")).startsWith("3"));
        for (const QString& ext : kSetExtensions + kBackupExtensions)
            QVERIFY2(!QFileInfo::exists(QDir(folder).filePath("cat" + ext)), qPrintable(ext));
        // A pack that fails changes nothing.
        setArchivePacker([](const QString&, const QString&, const QString&, int) {
            throw StoreError(QStringLiteral("pack failed"));
        });
        const auto digest = test::folderDigest(folder);
        QVERIFY_THROWS_EXCEPTION(StoreError, SaveCatalogue(cat, tree, keep));
        QCOMPARE(test::folderDigest(folder), digest);
        // The real archive: it opens again as it was saved.
        setArchivePacker(none);
        QFile::remove(QDir(folder).filePath("cat.flz"));
        QFile::remove(QDir(folder).filePath("cat.~flz"));
        SaveCatalogue(cat, tree, keep);
        tree.nodeAt(0)->text = QStringLiteral("Packed");
        SaveCatalogue(cat, tree, keep);
        DiscardWorkingCopy(cat);
        QCOMPARE(readBack(QDir(folder).filePath("cat.flz")).lines.value(0), QStringLiteral("0Packed"));
        QVERIFY(QFileInfo::exists(QDir(folder).filePath("cat.~flz")));
        QVERIFY(CheckCatalogue(QDir(folder).filePath("cat.flz"), QString()).ok());
    }

    void workingCopyRecovery()
    {
        // A working copy left with a note loads again as it was left; what
        // changed after the note (a branch added, one deleted) is kept too.
        const QString path = makeCatalogue(sampleLines());
        TCatalog cat;
        CatalogueTree tree;
        openForEdit(path, cat, tree);
        edit(cat, tree);
        WriteRecoveryNote(cat, tree);
        QStringList expected;
        for (const TreeNode* n : tree.nodes())
            expected << QString::number(n->level()) + n->text;
        // After the note: records without a line (they come back in the
        // order they were added), a line without a record.
        AddBranchRecord(cat, tree.insertChild(tree.root(), -1, QStringLiteral("Late")));
        AddBranchRecord(cat, tree.insertChild(tree.root(), -1, QStringLiteral("Later")));
        cat.Table->removeByItemId(tree.nodeAt(1)->itemId);
        const QString workName = cat.WorkName;
        cat.closeTables(); // the program ends without saving

        const auto notes = FindRecoveryNotes();
        const auto it = std::find_if(notes.begin(), notes.end(),
                                     [&](const RecoveryNote& n) { return n.workName == workName; });
        QVERIFY(it != notes.end());
        QCOMPARE(it->catalogue, path);
        PrepareRecoveredWorkingCopy(*it);
        TCatalog back;
        AdoptWorkingCopy(back, *it, QString());
        QCOMPARE(back.catalogPath(), path);
        CatalogueTree loaded;
        const TreeLoadResult load = LoadCatalogueTree(back, loaded);
        QCOMPARE(load.records, load.nodes);
        expected << QStringLiteral("0Late") << QStringLiteral("0Later");
        QStringList got;
        for (const TreeNode* n : loaded.nodes())
            got << QString::number(n->level()) + n->text;
        QCOMPARE(got, expected);
        QCOMPARE(rtfToPlainText(back.Table->opis(back.Table->findByItemId(2)->cID)), QStringLiteral("changed"));
        // Saved from there, the catalogue is whole.
        CloseOptions o;
        o.force = true;
        QCOMPARE(CloseCatalog(back, loaded, o), CloseResult::Done);
        QVERIFY(CheckCatalogue(path, QString()).ok());
        const auto left = FindRecoveryNotes();
        QVERIFY(std::none_of(left.begin(), left.end(), [&](const RecoveryNote& n) { return n.workName == workName; }));
    }

    void inPlaceSavesMatchTheWorkingCopy()
    {
        // Saves of one session with random description, link and badge
        // changes, added and deleted branches, and a compaction between:
        // after each, the catalogue's blob file holds exactly the working
        // copy's rows and the previous version's exactly the last save's.
        QRandomGenerator rng(20261214);
        const QString path = makeCatalogue(sampleLines());
        const QString blob = path.chopped(4) + ".blb", previous = path.chopped(4) + ".~blb";
        TCatalog cat;
        CatalogueTree tree;
        openForEdit(path, cat, tree);
        QList<QByteArray> lastSaved = blobRows(blob);
        for (int round = 0; round < 8; ++round) {
            for (int i = 0; i < 6; ++i) {
                const TreeNode* node = tree.nodeAt(int(rng.bounded(quint32(tree.count()))));
                const qint64 cid = cat.Table->findByItemId(node->itemId)->cID;
                switch (rng.bounded(5)) {
                case 0:
                    cat.Table->setOpis(cid, plainTextToRtf(QStringLiteral("text %1").arg(rng.generate())));
                    break;
                case 1:
                    cat.Table->setHRef(cid, rng.bounded(2) ? QStringLiteral("https://example.org/%1").arg(round) : QString());
                    break;
                case 2:
                    cat.Table->setBadge(cid, rng.bounded(2) ? QByteArray::number(rng.generate()) : QByteArray());
                    break;
                case 3:
                    AddBranchRecord(cat, tree.insertChild(tree.root(), -1, QStringLiteral("new")),
                                    plainTextToRtf(QStringLiteral("new %1").arg(round)));
                    break;
                default:
                    if (node->children().empty() && tree.count() > 2) {
                        cat.Table->removeByItemId(node->itemId);
                        tree.remove(const_cast<TreeNode*>(node));
                    }
                }
            }
            if (round == 4)
                OptimizeCatalogue(cat);
            cat.setChanged(ChangeFlag::ChangedTree);
            const auto before = fileops::fileIdentity(blob);
            SaveCatalogue(cat, tree, SaveSettings{});
            // The first save of the session and the save of a compacted
            // file write it whole, and so does the save after that (the
            // previous version's rows are not known one by one); the others
            // update it in place.
            const bool whole = round == 0 || round == 4 || round == 5;
            QCOMPARE(fileops::fileIdentity(blob).value_or(fileops::FileIdentity{}).inode == before->inode, !whole);
            QCOMPARE(blobRows(blob), blobRows(cat.workBase() + ".blb"));
            QCOMPARE(blobRows(previous), lastSaved);
            QCOMPARE(blobfile::readStamp(blob), CatalogHeader::read(path.chopped(4) + ".idx").blobGeneration);
            QCOMPARE(blobfile::readStamp(previous), CatalogHeader::read(path.chopped(4) + ".~idx").blobGeneration);
            lastSaved = blobRows(blob);
        }
        DiscardWorkingCopy(cat);
        QVERIFY(CheckCatalogue(path, QString()).ok());
    }

    void blobFileOfAnotherSaveIsNeverUsed()
    {
        // The index names the stamp of its blob file: a blob file of another
        // save is refused with a clear message, for editing and for reading.
        const QString path = makeCatalogue(sampleLines());
        TCatalog cat;
        CatalogueTree tree;
        openForEdit(path, cat, tree);
        edit(cat, tree);
        SaveCatalogue(cat, tree, SaveSettings{});
        editAgain(cat, tree);
        SaveCatalogue(cat, tree, SaveSettings{});
        DiscardWorkingCopy(cat);
        const QString base = path.chopped(4);
        QVERIFY(QFile::remove(base + ".blb"));
        QVERIFY(QFile::copy(base + ".~blb", base + ".blb"));
        for (OpenPurpose purpose : {OpenPurpose::Edit, OpenPurpose::Inspect}) {
            TCatalog again;
            try {
                OpenCatalogueFiles(again, path, QString(), purpose);
                QFAIL("opened");
            } catch (const StoreError& e) {
                QVERIFY2(e.message().contains(QStringLiteral("does not belong to the catalogue's index file")),
                         qPrintable(e.message()));
            }
        }
        // The previous version is whole on its own.
        for (const QString& e : {"fln", "idx", "blb", "txt"})
            QVERIFY(QFile::copy(base + ".~" + e, base + "prev." + e));
        QVERIFY(CheckCatalogue(base + "prev.fln", QString()).ok());
    }

    void interruptedUpdateInPlaceIsRolledBackBeforeAnyRead()
    {
        // A crash inside the blob file's commit leaves its journal: an
        // opening that only reads refuses, an opening for editing rolls the
        // journal back and the save back.
        const QString path = makeCatalogue(sampleLines());
        const QString folder = QFileInfo(path).absolutePath();
        TCatalog cat;
        CatalogueTree tree;
        openForEdit(path, cat, tree);
        edit(cat, tree);
        SaveCatalogue(cat, tree, SaveSettings{});
        DiscardWorkingCopy(cat);
        const Snapshot first = readBack(path);
        openForEdit(path, cat, tree);
        SaveCatalogue(cat, tree, SaveSettings{});
        editAgain(cat, tree);
        QMap<QString, QByteArray> crash;
        fileops::setFaultHook([&](FileStep step, const QString& p) {
            if (step != FileStep::Commit || !p.endsWith(QLatin1String("cat.blb")))
                return;
            for (const QString& f : {p, p + QStringLiteral("-journal")})
                crash.insert(f, test::readAll(f));
            throw InjectedFault(step, p);
        });
        QVERIFY_THROWS_EXCEPTION(InjectedFault, SaveCatalogue(cat, tree, SaveSettings{}));
        fileops::setFaultHook({});
        DiscardWorkingCopy(cat);
        QVERIFY(crash.value(path.chopped(4) + ".blb-journal").size() > 0);
        for (auto it = crash.begin(); it != crash.end(); ++it)
            test::writeAll(it.key(), it.value());
        QVERIFY_THROWS_EXCEPTION(StoreError, RequireNoPendingSave(folder, QStringLiteral("cat")));
        TCatalog reader;
        QVERIFY_THROWS_EXCEPTION(StoreError, OpenCatalogueFiles(reader, path, QString(), OpenPurpose::Inspect));
        QCOMPARE(readBack(path), first);
        QVERIFY(!QFileInfo::exists(path.chopped(4) + ".blb-journal"));
        QVERIFY(QDir(folder).entryList({"*~*"}, QDir::Files).filter(QStringLiteral("commit")).isEmpty());
        QVERIFY(CheckCatalogue(path, QString()).ok());
    }

    // Every file of the catalogue but its blob file, by name.
    static QMap<QString, QByteArray> filesBesideBlob(const QString& folder)
    {
        QMap<QString, QByteArray> files;
        for (const QString& name : QDir(folder).entryList(QDir::Files))
            if (name != QLatin1String("cat.blb"))
                files.insert(name, test::readAll(QDir(folder).filePath(name)));
        return files;
    }

    // The catalogue opened, edited, saved and closed: it has a previous version.
    static void editedAndSaved(const QString& path)
    {
        TCatalog cat;
        CatalogueTree tree;
        openForEdit(path, cat, tree);
        edit(cat, tree);
        SaveCatalogue(cat, tree, SaveSettings{});
        DiscardWorkingCopy(cat);
    }

    static ReadVersion versionOnDisk(const QString& path)
    {
        const QString folder = QFileInfo(path).absolutePath() + QLatin1Char('/');
        return {folder, QStringLiteral("cat"), indexIdentity(folder, QStringLiteral("cat")),
                CatalogHeader::read(path.chopped(4) + QStringLiteral(".idx")).generation};
    }

    void descriptionChangedWhereItLies()
    {
        // One row of the blob file changes; every other file, the previous
        // version included, stays byte for byte.
        const QString path = makeCatalogue(sampleLines());
        const QString folder = QFileInfo(path).absolutePath();
        editedAndSaved(path);
        const Snapshot before = readBack(path);
        const QMap<QString, QByteArray> others = filesBesideBlob(folder);
        const auto blobBefore = fileops::fileIdentity(path.chopped(4) + ".blb");
        const qint64 cid = before.cids.at(1);
        QCOMPARE(SetDescriptionInPlace(versionOnDisk(path), cid, plainTextToRtf(QStringLiteral("written in place"))),
                 DirectEdit::Done);
        QCOMPARE(filesBesideBlob(folder), others);
        QCOMPARE(fileops::fileIdentity(path.chopped(4) + ".blb")->inode, blobBefore->inode);
        Snapshot expected = before;
        expected.texts[1] = QStringLiteral("written in place");
        QCOMPARE(readBack(path), expected);
        QVERIFY(CheckCatalogue(path, QString()).ok());
        // The editor's next save in a new session carries the change on.
        TCatalog cat;
        CatalogueTree tree;
        openForEdit(path, cat, tree);
        editTree(cat, tree);
        SaveCatalogue(cat, tree, SaveSettings{});
        DiscardWorkingCopy(cat);
        QVERIFY(readBack(path).texts.contains(QStringLiteral("written in place")));
    }

    void descriptionInPlaceRefusesAnotherVersion()
    {
        // A save between the reading and the edit, an encrypted catalogue, a
        // blob file with a second name: nothing written, the long way is
        // taken.
        const QString path = makeCatalogue(sampleLines());
        const QString folder = QFileInfo(path).absolutePath();
        const QString blob = path.chopped(4) + ".blb";
        const ReadVersion stale = versionOnDisk(path);
        editedAndSaved(path);
        const QByteArray blobBytes = test::readAll(blob);
        QCOMPARE(SetDescriptionInPlace(stale, 1, "{\\rtf1 x}"), DirectEdit::NotPossible);
        ReadVersion otherGeneration = versionOnDisk(path);
        otherGeneration.generation += 1;
        QCOMPARE(SetDescriptionInPlace(otherGeneration, 1, "{\\rtf1 x}"), DirectEdit::NotPossible);
        QCOMPARE(::link(qPrintable(blob), qPrintable(blob + ".second")), 0);
        QCOMPARE(SetDescriptionInPlace(versionOnDisk(path), 1, "{\\rtf1 x}"), DirectEdit::NotPossible);
        QVERIFY(QFile::remove(blob + ".second"));
        QCOMPARE(test::readAll(blob), blobBytes);
        const QString encrypted = makeCatalogue(sampleLines(), true);
        const QByteArray encryptedBlob = test::readAll(encrypted.chopped(4) + ".blb");
        QCOMPARE(SetDescriptionInPlace(versionOnDisk(encrypted), 1, "{\\rtf1 x}"), DirectEdit::NotPossible);
        QCOMPARE(test::readAll(encrypted.chopped(4) + ".blb"), encryptedBlob);
        QVERIFY(QDir(folder).entryList({"*~*"}, QDir::Files).filter(QStringLiteral("commit")).isEmpty());
    }

    void descriptionInPlaceInterruptedAtTheCommit_data()
    {
        QTest::addColumn<bool>("crash"); // a dead process, else a failed commit
        QTest::newRow("crash") << true;
        QTest::newRow("failure") << false;
    }

    void descriptionInPlaceInterruptedAtTheCommit()
    {
        QFETCH(bool, crash);
        const QString path = makeCatalogue(sampleLines());
        const Snapshot before = readBack(path);
        QMap<QString, QByteArray> frozen;
        fileops::setFaultHook([&](FileStep step, const QString& p) {
            if (step != FileStep::Commit)
                return;
            for (const QString& f : {p, p + QStringLiteral("-journal")})
                frozen.insert(f, test::readAll(f));
            if (crash)
                throw InjectedFault(step, p);
            throw StoreError(QStringLiteral("disk full"));
        });
        if (crash)
            QVERIFY_THROWS_EXCEPTION(InjectedFault, SetDescriptionInPlace(versionOnDisk(path), before.cids.at(0), "{\\rtf1 new}"));
        else
            QVERIFY_THROWS_EXCEPTION(StoreError, SetDescriptionInPlace(versionOnDisk(path), before.cids.at(0), "{\\rtf1 new}"));
        fileops::setFaultHook({});
        QVERIFY(frozen.value(path.chopped(4) + ".blb-journal").size() > 0);
        if (crash) {
            // What the disk held when the process died.
            for (auto it = frozen.begin(); it != frozen.end(); ++it)
                test::writeAll(it.key(), it.value());
            QVERIFY_THROWS_EXCEPTION(StoreError, RequireNoPendingSave(QFileInfo(path).absolutePath(), QStringLiteral("cat")));
        }
        QCOMPARE(readBack(path), before);
        QVERIFY(!QFileInfo::exists(path.chopped(4) + ".blb-journal"));
        QVERIFY(CheckCatalogue(path, QString()).ok());
    }

    void randomEditsThenSaveKeepInvariant()
    {
        // Random inserts, deletes, renames and moves, saved several times in
        // one session (the working copy keeps its own numbering), reopened and
        // checked: ItemID 0..n-1 in tree order, n lines, NN = line cut to 80,
        // cIDs unchanged.
        QRandomGenerator rng(20261213);
        const QString path = makeCatalogue({{0, "root"}});
        for (int session = 0; session < 3; ++session) {
            TCatalog cat;
            CatalogueTree tree;
            openForEdit(path, cat, tree);
            std::vector<qint64> cids;
            for (int round = 0; round < 3; ++round) {
                test::randomEdits(cat, tree, rng, 30);
                cat.setChanged(ChangeFlag::ChangedTree);
                cids.clear();
                for (const TreeNode* node : tree.nodes())
                    cids.push_back(cat.Table->findByItemId(node->itemId)->cID);
                CloseOptions o;
                o.force = true;
                o.close = false;
                QCOMPARE(CloseCatalog(cat, tree, o), CloseResult::Done);
            }
            DiscardWorkingCopy(cat);
            const CheckResult check = CheckCatalogue(path, QString());
            QVERIFY2(check.ok(), qPrintable(check.problems.join("; ")));
            QCOMPARE(readBack(path).cids, QList<qint64>(cids.begin(), cids.end()));
        }
    }
};

QTEST_GUILESS_MAIN(TstSave)
#include "tst_save.moc"
