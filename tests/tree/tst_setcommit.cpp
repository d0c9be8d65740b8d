// The catalogue's own files against other processes and damaged notes: the
// lock that keeps openings away from a save in progress, commit notes acted
// upon only when they match the files, saves that check what they staged
// and fail loudly, file modes kept, and leftovers of interrupted packs.
#include "support/StoreFixture.h"
#include "support/TreeFixture.h"
#include "store/Catalog.h"
#include "store/FileLayer.h"
#include "store/FileLock.h"
#include "store/SetCommit.h"
#include "store/StoreError.h"
#include "tree/CatalogueCheck.h"
#include "tree/CatalogueSave.h"
#include "tree/CatalogueSession.h"
#include "tree/CatalogueTree.h"

#include <QTest>

#include <sys/stat.h>

using namespace folian;

namespace {

int modeOf(const QString& path)
{
    struct stat st {};
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? int(st.st_mode & 07777) : -1;
}

// Removes `victim` the first time the hook sees `step` on a path ending in
// `at`, as another program might.
class RemoveAt {
public:
    RemoveAt(FileStep step, const QString& at, const QString& victim)
    {
        fileops::setFaultHook([=, this](FileStep s, const QString& path) {
            if (!done_ && s == step && path.endsWith(at)) {
                done_ = true;
                QFile::remove(victim);
            }
        });
    }
    ~RemoveAt() { fileops::setFaultHook({}); }
    bool done() const { return done_; }

private:
    bool done_ = false;
};

} // namespace

class TstSetCommit : public QObject {
    Q_OBJECT
    QTemporaryDir dir;
    int counter = 0;

    QString makeCatalogue()
    {
        const QString folder = dir.filePath(QStringLiteral("f%1").arg(++counter));
        QDir().mkpath(folder);
        return test::makeLinesCatalogue(QDir(folder).filePath(QStringLiteral("cat.fln")),
                                        {{0, "A"}, {1, "B"}, {0, "C"}});
    }
    static QString folderOf(const QString& path) { return QFileInfo(path).absolutePath(); }

    // Opens for editing, renames the first branch and saves.
    static void editAndSave(const QString& path, const QString& ext = QStringLiteral(".fln"))
    {
        TCatalog cat;
        OpenCatalogueFiles(cat, path, QString());
        CatalogueTree tree;
        LoadCatalogueTree(cat, tree);
        tree.nodeAt(0)->text = QStringLiteral("Renamed");
        cat.Ext = ext;
        struct Discard {
            TCatalog& c;
            ~Discard() { DiscardWorkingCopy(c); }
        } discard{cat};
        SaveCatalogue(cat, tree, SaveSettings{});
    }
    static QString firstCaption(const QString& path)
    {
        TCatalog cat;
        OpenCatalogueFiles(cat, path, QString(), OpenPurpose::Inspect);
        CatalogueTree tree;
        LoadCatalogueTree(cat, tree);
        const QString caption = tree.nodeAt(0)->text;
        DiscardWorkingCopy(cat);
        return caption;
    }

private Q_SLOTS:
    void initTestCase()
    {
        test::useTestStore(dir);
        fileops::setDiskFlushes(false);
        SetLock::setWait(std::chrono::milliseconds(300));
    }

    void openingWaitsForASaveInAnotherProcess_data()
    {
        QTest::addColumn<int>("purpose");
        QTest::newRow("reading") << int(OpenPurpose::Inspect);
        QTest::newRow("editing") << int(OpenPurpose::Edit);
    }
    void openingWaitsForASaveInAnotherProcess()
    {
        // Another process is saving: its staged files are there and it holds
        // the lock.  No opening touches them; once the lock is free, an
        // opening for editing clears what an unfinished save left.
        QFETCH(int, purpose);
        const QString path = makeCatalogue();
        const QString folder = folderOf(path);
        for (const char* staged : {"cat.fln.new~", "cat.txt.new~", "cat.flz.tmp~Ab12Cd"})
            test::writeAll(QDir(folder).filePath(staged), "being written");
        FileLock other;
        QVERIFY(other.tryLock(QDir(folder).filePath("cat.lock~"), FileLock::Kind::Exclusive));
        auto digest = test::folderDigest(folder);
        TCatalog cat;
        try {
            OpenCatalogueFiles(cat, path, QString(), OpenPurpose(purpose));
            QFAIL("opened while another program saves");
        } catch (const StoreError& e) {
            QCOMPARE(e.message(), QStringLiteral("The catalogue %1/cat is being saved by another program; try again "
                                                 "when it has finished.").arg(folder));
        }
        QCOMPARE(test::folderDigest(folder), digest);
        QVERIFY(!CheckCatalogue(path, QString()).ok());
        QCOMPARE(test::folderDigest(folder), digest);
        other.removeFile(); // that save ends without finishing
        digest = test::folderDigest(folder);

        OpenCatalogueFiles(cat, path, QString(), OpenPurpose(purpose));
        DiscardWorkingCopy(cat);
        const QStringList left = QDir(folder).entryList(QDir::Files);
        if (OpenPurpose(purpose) == OpenPurpose::Edit)
            QCOMPARE(left, QStringList({"cat.blb", "cat.fln", "cat.idx", "cat.txt"}));
        else
            QCOMPARE(test::folderDigest(folder), digest); // reading changes nothing
    }

    void plantedNotesAreLeftAlone_data()
    {
        QTest::addColumn<QByteArray>("note");
        QTest::newRow("only removes of the catalogue's own files")
            << QByteArray("FolianCommit=2\nGeneration=9\nRemove=cat.fln\nRemove=cat.idx\nRemove=cat.blb\n"
                          "Remove=cat.txt\nRemove=cat.flz\n");
        QTest::newRow("only removes, first form")
            << QByteArray("FolianCommit=1\nRemove=cat.fln\nRemove=cat.idx\nRemove=cat.blb\nRemove=cat.txt\n");
        QTest::newRow("staged file missing")
            << QByteArray("FolianCommit=2\nRename=cat.txt.new~\tcat.txt\t5\t"
                          "0000000000000000000000000000000000000000000000000000000000000000\nRemove=cat.flz\n");
        QTest::newRow("staged file that is not the one saved")
            << QByteArray("FolianCommit=2\nRename=cat.fln.new~\tcat.fln\t7\t"
                          "0000000000000000000000000000000000000000000000000000000000000000\n");
        QTest::newRow("removes what it puts in place")
            << QByteArray("FolianCommit=1\nRename=cat.fln.new~\tcat.fln\nRemove=cat.fln\n");
        QTest::newRow("unknown form") << QByteArray("FolianCommit=3\nRemove=cat.fln\n");
    }
    void plantedNotesAreLeftAlone()
    {
        // A note that does not match the files is never acted upon: reading
        // and checking change nothing, an opening for editing refuses and
        // changes nothing, and each says why.
        QFETCH(QByteArray, note);
        const QString path = makeCatalogue();
        const QString folder = folderOf(path);
        test::writeAll(QDir(folder).filePath("cat.flz"), "an archive beside it");
        test::writeAll(QDir(folder).filePath("cat.fln.new~"), "planted");
        test::writeAll(QDir(folder).filePath(QStringLiteral("cat") + kCommitNoteExt), note);
        const auto digest = test::folderDigest(folder);
        TCatalog cat;
        for (OpenPurpose purpose : {OpenPurpose::Inspect, OpenPurpose::Edit}) {
            try {
                OpenCatalogueFiles(cat, path, QString(), purpose);
                QFAIL("opened beside a note that does not match");
            } catch (const StoreError& e) {
                QVERIFY2(e.message().contains(QStringLiteral("cat") + kCommitNoteExt), qPrintable(e.message()));
            }
            QCOMPARE(test::folderDigest(folder), digest);
        }
        QVERIFY(!CheckCatalogue(path, QString()).ok());
        QVERIFY_THROWS_EXCEPTION(StoreError, RecoverFileSet(folder, QStringLiteral("cat")));
        QCOMPARE(test::folderDigest(folder), digest);
    }

    void stagedFileGoneBeforeTheNote()
    {
        // A staged file that is not there when the note would be written
        // fails the save; the catalogue's files stay as they were.
        const QString path = makeCatalogue();
        const QString folder = folderOf(path);
        const auto digest = test::folderDigest(folder);
        {
            RemoveAt gone(FileStep::Rename, QStringLiteral("cat.blb.new~"), QDir(folder).filePath("cat.txt.new~"));
            QVERIFY_THROWS_EXCEPTION(StoreError, editAndSave(path));
            QVERIFY(gone.done());
        }
        QCOMPARE(test::folderDigest(folder), digest);
    }

    void finishingStopsAtAMissingFile()
    {
        // Once decided, a staged file that went missing stops the save with
        // an error instead of leaving the old file beside the new ones.
        const QString path = makeCatalogue();
        const QString folder = folderOf(path);
        try {
            RemoveAt gone(FileStep::Rename, QStringLiteral("/cat.fln"), QDir(folder).filePath("cat.idx.new~"));
            editAndSave(path);
            QFAIL("the save reported success");
        } catch (const StoreError& e) {
            QVERIFY2(e.message().contains(QStringLiteral("cat.idx.new~")), qPrintable(e.message()));
        }
        QVERIFY(QFileInfo::exists(QDir(folder).filePath(QStringLiteral("cat") + kCommitNoteExt)));
        QVERIFY(!CheckCatalogue(path, QString()).ok());
    }

    void modesAreKept_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<QString>("ext");
        for (int mode : {0600, 0640, 0660, 0604})
            for (const char* ext : {".fln", ".flz"})
                QTest::addRow("%o %s", mode, ext) << mode << QString::fromLatin1(ext);
    }
    void modesAreKept()
    {
        QFETCH(int, mode);
        QFETCH(QString, ext);
        QString path = makeCatalogue();
        const QString folder = folderOf(path);
        if (ext == ".flz") {
            editAndSave(path, ext);
            path = QDir(folder).filePath("cat.flz");
        }
        for (const QString& e : QDir(folder).entryList(QDir::Files))
            QCOMPARE(::chmod(QFile::encodeName(QDir(folder).filePath(e)).constData(), mode_t(mode)), 0);
        editAndSave(path, ext);
        QCOMPARE(firstCaption(path), QStringLiteral("Renamed"));
        const QStringList files = QDir(folder).entryList(QDir::Files);
        QVERIFY(files.contains("cat" + ext));
        for (const QString& e : files)
            QCOMPARE(QString::number(modeOf(QDir(folder).filePath(e)), 8), QString::number(mode, 8));
        // The other form written for the first time takes the catalogue's mode.
        const QString other = ext == ".fln" ? QStringLiteral(".flz") : QStringLiteral(".fln");
        editAndSave(path, other);
        for (const QString& e : QDir(folder).entryList(QDir::Files))
            QCOMPARE(QString::number(modeOf(QDir(folder).filePath(e)), 8), QString::number(mode, 8));
    }

    void writeProtectedFilesAreReadOnly_data()
    {
        QTest::addColumn<QString>("ext");
        QTest::newRow("uncompressed") << ".fln";
        QTest::newRow("compressed") << ".flz";
    }
    void writeProtectedFilesAreReadOnly()
    {
        // The file's permission bits decide, for every program and for the
        // superuser too: such a catalogue is read, never opened to be saved.
        QFETCH(QString, ext);
        QString path = makeCatalogue();
        if (ext == ".flz") {
            editAndSave(path, ext);
            path = QDir(folderOf(path)).filePath("cat.flz");
        }
        QCOMPARE(::chmod(QFile::encodeName(path).constData(), 0444), 0);
        TCatalog cat;
        try {
            OpenCatalogueFiles(cat, path, QString(), OpenPurpose::Edit);
            QFAIL("opened for editing");
        } catch (const StoreError& e) {
            QCOMPARE(e.message(), QStringLiteral("The catalogue file %1 is write-protected.\nIt cannot be opened.").arg(path));
        }
        OpenCatalogueFiles(cat, path, QString(), OpenPurpose::Inspect);
        DiscardWorkingCopy(cat);
        ::chmod(QFile::encodeName(path).constData(), 0644);
    }

    void leftoversOfAnInterruptedPackGo()
    {
        // What a pack or a save cut off by a crash left beside the catalogue
        // goes at the next opening for editing; another catalogue's stays.
        const QString path = makeCatalogue();
        const QString folder = folderOf(path);
        const QStringList own = {"cat.flz.tmp~Ab12Cd", "cat.flz.new~.tmp~Xy34Zw", "CAT.FLZ.tmp~Qq11Rr.tmp~Zz22Yy",
                                 "cat.fln.new~", "cat.blb.new~.part~", "cat.commit~.part~"};
        const QStringList others = {"other.flz.tmp~Ab12Cd", "cat.flz.tmp~", "cat.zzz.tmp~Ab12Cd", "cat.flz.bak"};
        for (const QString& f : own + others)
            test::writeAll(QDir(folder).filePath(f), "left");
        const auto digest = test::folderDigest(folder);
        TCatalog cat;
        OpenCatalogueFiles(cat, path, QString(), OpenPurpose::Inspect);
        DiscardWorkingCopy(cat);
        QCOMPARE(test::folderDigest(folder), digest);
        OpenCatalogueFiles(cat, path, QString(), OpenPurpose::Edit);
        DiscardWorkingCopy(cat);
        for (const QString& f : own)
            QVERIFY2(!QFileInfo::exists(QDir(folder).filePath(f)), qPrintable(f));
        for (const QString& f : others)
            QVERIFY2(QFileInfo::exists(QDir(folder).filePath(f)), qPrintable(f));
    }
};

QTEST_GUILESS_MAIN(TstSetCommit)
#include "tst_setcommit.moc"
