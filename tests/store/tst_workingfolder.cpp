// The working folder: private inside a folder the user chose, working names
// held by their process, and the sweep of what ended processes left.
#include "support/StoreFixture.h"
#include "store/Catalog.h"
#include "store/FileLock.h"
#include "store/FileSet.h"
#include "store/StoreError.h"

#include <QTest>

#include <sys/stat.h>
#include <unistd.h>

using namespace folian;

namespace {

int modeOf(const QString& path)
{
    struct stat st {};
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? int(st.st_mode & 07777) : -1;
}

QStringList filesOf(const QString& folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
}

} // namespace

class TstWorkingFolder : public QObject {
    Q_OBJECT
    QTemporaryDir dir;

private Q_SLOTS:
    void initTestCase() { test::useTestStore(dir); }
    void cleanup() { setWorkingFolder(dir.filePath(QStringLiteral("work"))); }

    void chosenFolderKeepsItsPermissions_data()
    {
        QTest::addColumn<int>("mode");
        QTest::newRow("shared with everyone") << 01777;
        QTest::newRow("shared with a group") << 02770;
        QTest::newRow("the user's own") << 0755;
    }
    void chosenFolderKeepsItsPermissions()
    {
        // The folder the user chose is left as it is; the working copies
        // get a folder of their own in it that only the user can enter.
        QFETCH(int, mode);
        const QString chosen = dir.filePath(QStringLiteral("chosen%1").arg(mode, 0, 8));
        QDir().mkpath(chosen);
        QCOMPARE(::chmod(QFile::encodeName(chosen).constData(), mode_t(mode)), 0);
        setWorkingFolder(chosen);
        const QString work = workingFolder();
        QCOMPARE(work, QStringLiteral("%1/folian-%2").arg(chosen).arg(::geteuid()));
        QCOMPARE(modeOf(work), 0700);
        QCOMPARE(modeOf(chosen), mode);
        // Made wider by someone, it is narrowed again.
        QCOMPARE(::chmod(QFile::encodeName(work).constData(), 0755), 0);
        QCOMPARE(workingFolder(), work);
        QCOMPARE(modeOf(work), 0700);
    }

    void workingFolderThatIsALinkIsRefused()
    {
        const QString chosen = dir.filePath(QStringLiteral("linked"));
        QDir().mkpath(chosen);
        QDir().mkpath(dir.filePath(QStringLiteral("elsewhere")));
        QVERIFY(QFile::link(dir.filePath(QStringLiteral("elsewhere")),
                            QStringLiteral("%1/folian-%2").arg(chosen).arg(::geteuid())));
        setWorkingFolder(chosen);
        QVERIFY_THROWS_EXCEPTION(StoreError, workingFolder());
    }

    void sweepRemovesWhatNoProcessHolds()
    {
        const QString work = workingFolder();
        for (const QString& f : filesOf(work))
            QFile::remove(QDir(work).filePath(f));
        auto plant = [&](const QString& name, const QStringList& exts) {
            for (const QString& e : exts)
                test::writeAll(QDir(work).filePath(name + e), "left");
        };
        const QStringList copy = {".fln", ".idx", ".blb", ".txt"};
        plant("101", copy);                                  // a crashed process's copy, no lock
        plant("102", copy + QStringList{".lck", ".fln-journal", ".txt.part~"}); // its lock no longer held
        plant("103", copy + QStringList{".rcv"});             // offered for recovery
        plant("104", copy + QStringList{".lck"});             // held by a live process
        QDir(work).mkdir(QStringLiteral("105.pack"));         // an unfinished pack's staging
        test::writeAll(QDir(work).filePath("105.pack/1.fln"), "sealed");
        plant("notes", {".txt"});                              // no working name
        FileLock live;
        QVERIFY(live.tryLock(QDir(work).filePath("104.lck"), FileLock::Kind::Exclusive));
        // This process's own working copy is never swept either.
        TCatalog mine;
        CreateCatalogTable(false, mine, QString());

        QCOMPARE(SweepWorkingFolder(), 3);
        QStringList expected = {"103.blb", "103.fln", "103.idx", "103.rcv", "103.txt",
                                "104.blb", "104.fln", "104.idx", "104.lck", "104.txt", "notes.txt"};
        for (const QString& e : {".blb", ".fln", ".idx", ".lck", ".txt"})
            expected << mine.WorkName + e;
        expected.sort();
        QCOMPARE(filesOf(work), expected);
        // Once its process ends, the live one goes too.
        live.unlock();
        QCOMPARE(SweepWorkingFolder(), 1);
        QVERIFY(!filesOf(work).contains("104.fln"));
        const QString mineName = mine.WorkName;
        DeleteWorkSet(work, mineName);
        mine.reset();
        QCOMPARE(filesOf(work), QStringList({"103.blb", "103.fln", "103.idx", "103.rcv", "103.txt", "notes.txt"}));
    }

    void workNamesAreHeldWhileInUse()
    {
        // A name this process holds is not held a second time by anyone,
        // nor handed out again; its lock file goes with its last holder.
        const WorkClaim claim = ClaimWorkName();
        const QString lock = setFilePath(workingFolder(), claim.name, QStringLiteral(".lck"));
        QVERIFY(isLockHeld(lock));
        QVERIFY(LockWorkName(claim.name) == claim.lock); // the same holder within the process
        FileLock other;
        QVERIFY(!other.tryLock(lock, FileLock::Kind::Exclusive));
        QVERIFY(other.errorString().isEmpty()); // held, not failed
        QVERIFY(ClaimWorkName().name != claim.name);
    }

    void lockFileDeletedByItsHolder()
    {
        // A waiter whose lock file was deleted by the holder does not hold a
        // lock on the deleted file: it locks the file of that name.
        const QString path = dir.filePath(QStringLiteral("set.lock~"));
        FileLock first;
        QVERIFY(first.tryLock(path, FileLock::Kind::Exclusive));
        QCOMPARE(test::readAll(path), QByteArray::number(qint64(::getpid())) + '\n');
        FileLock second;
        QVERIFY(!second.tryLock(path, FileLock::Kind::Shared));
        first.removeFile();
        QVERIFY(!QFileInfo::exists(path));
        QVERIFY(second.lock(path, FileLock::Kind::Shared, std::chrono::milliseconds(100)));
        FileLock third;
        QVERIFY(third.tryLock(path, FileLock::Kind::Shared)); // readers share
        QVERIFY(!first.tryLock(path, FileLock::Kind::Exclusive));
    }
};

QTEST_GUILESS_MAIN(TstWorkingFolder)
#include "tst_workingfolder.moc"
