// Bookmarks and the selection list of the viewer: kept in the records and
// written back at closing for a catalogue that may be written, in Folian.cfg
// for a read-only one; the write-back touches the record file only, and
// never a catalogue an editor saved meanwhile.
#include "ViewerFixture.h"
#include "common/IniFile.h"
#include "common/Settings.h"
#include "store/CatalogArchive.h"
#include "store/CatalogCrypto.h"
#include "store/FileSet.h"
#include "support/ScriptedPrompter.h"
#include "tree/CatalogueDocument.h"
#include "viewer/ReadingRules.h"
#include "viewer/ViewerSession.h"

#include <QCryptographicHash>
#include <QScopeGuard>
#include <QTest>

using namespace folian;
using namespace folian::test;

namespace {

// Returns an empty array when the file cannot be opened, so a missing file shows up as an empty
// entry instead of stopping the caller.
QByteArray hashOf(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
}

// Hashes of the files of an archive's catalogue, unpacked.
QList<QByteArray> archiveHashes(const QString& flz)
{
    // Unpacks the archive under a freshly claimed work name in the working folder and hashes the
    // four files in the same order as fileSetHashes, so entry 0 is the record file (.fln); the
    // unpacked set is deleted again before returning.
    const WorkClaim claim = ClaimWorkName();
    UnpackCatalog(flz, workingFolder(), claim.name);
    QList<QByteArray> out;
    for (const char* ext : {".fln", ".idx", ".blb", ".txt"})
        out << hashOf(setFilePath(workingFolder(), claim.name, QLatin1String(ext)));
    DeleteWorkSet(workingFolder(), claim.name);
    return out;
}

// Captions in the list's own order; the tests compare them with the expected sorted order.
QStringList captions(const ReadingMarks& m)
{
    QStringList out;
    for (const auto& e : m.entries())
        out << e.caption;
    return out;
}

} // namespace

// Each test starts from init: a catalogue written afresh at dir_/cat and settings in a folder of
// their own, so marks written by one test do not carry into the next.
class TestViewerMarks : public QObject {
    Q_OBJECT
    QTemporaryDir dir_;
    QString path_;
    std::unique_ptr<Settings> settings_;
    // Handed to every session through the close-state callback. The lambda reads this member when
    // it is called, so a test may change it after the session is made. Setting the first member
    // false, as withBookmarksOffNothingIsWritten does, leaves the files untouched at closing.
    ReadingMarks::CloseState state_{true, true};

    // Index into the tree's node order as the fixture writes it: 0 is Start, 2 Monday, 3 Notes, 5
    // To Ann.
    TreeNode* node(ViewerSession& s, int index) { return s.document().tree().nodeAt(index); }
    // The caret source reports the fixed caret given here, captured by value. The session borrows
    // the Settings object, which stays in settings_ until the next init.
    std::unique_ptr<ViewerSession> session(int caret = 0)
    {
        auto s = std::make_unique<ViewerSession>(settings_.get(), nullptr);
        s->setCloseState([this] { return state_; });
        s->setCaretSource([caret] { return caret; });
        return s;
    }

private Q_SLOTS:
    void initTestCase() { useTestCatalogues(dir_); }

    // Runs before every test; state_ is reset because withBookmarksOffNothingIsWritten switches it
    // off.
    void init()
    {
        path_ = makeViewerCatalogue(dir_);
        settings_ = freshSettings(dir_);
        state_ = {true, true};
    }

    // Rows for the list format, where fields are separated and ended by commas. With emptyAsZero
    // an empty field reads as 0, so "120,,7," gives 120, 0, 7. Reading stops at the first field
    // that is not a number, so "4,x,2," yields only 4.
    void lists_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("emptyAsZero");
        QTest::addColumn<QList<qint64>>("values");
        QTest::newRow("positions") << "120,,7," << true << QList<qint64>{120, 0, 7};
        QTest::newRow("selected") << "4,2,2," << false << QList<qint64>{4, 2, 2};
        QTest::newRow("stops at a word") << "4,x,2," << false << QList<qint64>{4};
        QTest::newRow("empty") << "" << true << QList<qint64>{};
    }
    void lists()
    {
        QFETCH(QString, text);
        QFETCH(bool, emptyAsZero);
        QFETCH(QList<qint64>, values);
        const std::vector<qint64> got = ReadingMarks::splitList(text, emptyAsZero);
        QCOMPARE(QList<qint64>(got.begin(), got.end()), values);
        // Writing the list back must give the text exactly, empty fields and the final comma
        // included; the row with a word is left out because its parse stopped early.
        if (!text.contains(u'x'))
            QCOMPARE(ReadingMarks::joinList(got, emptyAsZero), text);
    }

    // Speed bar positions run from 1 to 40: 1 gives the longest interval, 4000 ms, and 40 the
    // shortest, 100 ms. speedUpStep lowers the position by one and stays at 1; slowDownStep raises
    // it by one and stays at 40.
    void speedBarEnds_data()
    {
        QTest::addColumn<int>("position");
        QTest::addColumn<int>("interval");
        QTest::addColumn<int>("afterSpeedUp");
        QTest::addColumn<int>("afterSlowDown");
        QTest::newRow("slowest") << 1 << 4000 << 1 << 2;
        QTest::newRow("start") << 21 << 2000 << 20 << 22;
        QTest::newRow("fastest") << 40 << 100 << 39 << 40;
    }
    void speedBarEnds()
    {
        QFETCH(int, position);
        QTEST(reading::scrollInterval(position), "interval");
        QTEST(reading::speedUpStep(position), "afterSpeedUp");
        QTEST(reading::slowDownStep(position), "afterSlowDown");
    }

    // Font steps move one point at a time and stop at 24 going up and at 8 going down.
    void fontSteps()
    {
        QCOMPARE(reading::fontSizeUp(23), 24);
        QCOMPARE(reading::fontSizeUp(24), 24);
        QCOMPARE(reading::fontSizeDown(9), 8);
        QCOMPARE(reading::fontSizeDown(8), 8);
    }

    void fileTargets_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("playlist");
        QTest::addColumn<QString>("target");
        QTest::newRow("dot backslash") << "Song \"file:.\\a.mp3\" here" << true << "/music/cat/a.mp3";
        QTest::newRow("dot slash") << "\"file:./sub/b.mp3\"" << true << "/music/cat/sub/b.mp3";
        QTest::newRow("as written") << "\"file:c.mp3\"" << true << "c.mp3";
        QTest::newRow("two dots stay in a playlist") << "\"file:..\\d.mp3\"" << true << "..\\d.mp3";
        QTest::newRow("two dots open from the folder") << "\"file:..\\d.mp3\"" << false << "/music/d.mp3";
        QTest::newRow("absolute") << "\"file:/srv/e.ogg\" and \"file:.\\f.ogg\"" << false << "/srv/e.ogg";
        QTest::newRow("plain text ends with its line") << "See file:.\\g.mp3\nnext line" << true << "/music/cat/g.mp3";
        QTest::newRow("none") << "no link here" << true << "";
        QTest::newRow("empty") << "\"file:\"" << false << "";
    }
    void fileTargets()
    {
        QFETCH(QString, text);
        QFETCH(bool, playlist);
        QFETCH(QString, target);
        const auto got = reading::fileTarget(text, QStringLiteral("/music/cat"),
                                             playlist ? reading::RelativeTarget::DotSeparator
                                                      : reading::RelativeTarget::AnyDot);
        // An empty expected target means no result is expected; the has_value check keeps a found
        // but empty target from passing.
        QCOMPARE(got.value_or(QString()), target);
        QCOMPARE(got.has_value(), !target.isEmpty());
    }

    // Setting a bookmark and closing must rewrite only the record file; the other three keep their
    // hashes.
    void bookmarksGoBackIntoTheRecordFileOnly()
    {
        const QList<QByteArray> before = fileSetHashes(path_);
        {
            auto s = session(0);
            QVERIFY(s->open(path_));
            QVERIFY(!s->marks().keptInConfigFile());
            s->marks().setBookmark(node(*s, 0), 120);
            QVERIFY(s->document().selectItemId(3));
            QCOMPARE(s->marks().bookmark(node(*s, 0)), 120);
            s->close();
        }
        const QList<QByteArray> after = fileSetHashes(path_);
        QVERIFY(after[0] != before[0]);                // .fln
        QCOMPARE(after.mid(1), before.mid(1));          // .idx .blb .txt
        const QString folder = QFileInfo(path_).absolutePath();
        QCOMPARE(QDir(folder).entryList(QDir::Files).size(), 4); // no previous version, no leftovers
        auto s = session();
        QVERIFY(s->open(path_));
        // The bookmark lives in the record's BM field, read back here both directly and through
        // the marks.
        QCOMPARE(s->document().recordOf(node(*s, 0))->BM, 120);
        QCOMPARE(s->marks().bookmark(node(*s, 0)), 120);
    }

    // The catalogue is made encrypted; adding a mark and closing must write it back still
    // encrypted, and the mark must be there after reopening.
    void anEncryptedCatalogueStaysEncrypted()
    {
        const QString path = makeCatalogue(dir_.filePath(QStringLiteral("secret")), QStringLiteral("locked"),
                                           viewerBranches(), true);
        QVERIFY(crypto::isEncryptedFile(path));
        // Opened with the password it was made with, as the built-in one.
        Settings::setBuiltInCatalogPassword(QStringLiteral("builtin1"));
        // The guard clears the built-in password when the test leaves, also when a check returns
        // early, so later tests open without it.
        const auto restore = qScopeGuard([] { Settings::setBuiltInCatalogPassword(QString()); });
        {
            auto s = session();
            QVERIFY(s->open(path));
            s->marks().add(node(*s, 0));
            s->close();
        }
        QVERIFY(crypto::isEncryptedFile(path));
        auto s = session();
        QVERIFY(s->open(path));
        QCOMPARE(captions(s->marks()), QStringList{"Start"});
    }

    // Even with a bookmark set and a caret of 5, the four files keep their hashes.
    void withBookmarksOffNothingIsWritten()
    {
        state_ = {false, true};
        const QList<QByteArray> before = fileSetHashes(path_);
        auto s = session(5);
        QVERIFY(s->open(path_));
        s->marks().setBookmark(node(*s, 0), 120);
        s->close();
        QCOMPARE(fileSetHashes(path_), before);
    }

    void theSelectionListKeepsDuplicatesSortedAndClears()
    {
        auto s = session();
        QVERIFY(s->open(path_));
        ReadingMarks& m = s->marks();
        // add returns the place the entry took in the list, which is kept sorted by caption: Notes
        // goes to 0, Start after it to 1, the second Notes after the first at 1, and Monday in
        // front at 0.
        QCOMPARE(m.add(node(*s, 3)), 0); // Notes
        QCOMPARE(m.add(node(*s, 0)), 1); // Start
        QCOMPARE(m.add(node(*s, 3)), 1); // Notes again, after the first
        QCOMPARE(m.add(node(*s, 2)), 0); // Monday
        QCOMPARE(captions(m), (QStringList{"Monday", "Notes", "Notes", "Start"}));
        // Each entry keeps the record's cID (Notes has 4) and the item id of its node.
        QCOMPARE(m.entries()[1].cid, 4);
        QCOMPARE(m.entries()[1].itemId, 3);
        // Deleting one copy keeps the record marked for the other.
        QVERIFY(m.removeAt(1));
        QVERIFY(s->document().recordOf(node(*s, 3))->c);
        s->close();

        // Reopening shows that the single removal was written back. clear then empties the list
        // and drops the record's c flag, and the empty list also survives a reopen.
        QVERIFY(s->open(path_));
        QCOMPARE(captions(s->marks()), (QStringList{"Monday", "Notes", "Start"}));
        s->marks().clear();
        QVERIFY(s->marks().entries().empty());
        QVERIFY(!s->document().recordOf(node(*s, 3))->c);
        s->close();
        QVERIFY(s->open(path_));
        QVERIFY(s->marks().entries().empty());
    }

    void aReadOnlyCatalogueKeepsItsMarksInTheConfigFile()
    {
        // Making the .fln file read-only moves the marks into the settings' config file, keyed by
        // the lower-cased catalogue path.
        QFile::setPermissions(path_, QFileDevice::ReadOwner | QFileDevice::ReadGroup);
        const QList<QByteArray> before = fileSetHashes(path_);
        {
            auto s = session(0);
            QVERIFY(s->open(path_));
            QVERIFY(s->marks().keptInConfigFile());
            s->marks().setBookmark(node(*s, 3), 120);
            s->marks().add(node(*s, 3));
            s->marks().add(node(*s, 0));
            QVERIFY(s->document().selectItemId(0));
            s->close();
        }
        QCOMPARE(fileSetHashes(path_), before);
        IniFile ini(settings_->configFile());
        QVERIFY(ini.load());
        // One field per record in cID order: six records, only the fourth (Notes) holding 120, the
        // rest written as empty fields, each followed by a comma.
        QCOMPARE(ini.value(QStringLiteral("LastPositions"), path_.toLower()), QStringLiteral(",,,120,,,"));
        // The selection list as cIDs in list order: Notes (4), then Start (1).
        QCOMPARE(ini.value(QStringLiteral("Selected"), path_.toLower()), QStringLiteral("4,1,"));
        {
            auto s = session();
            QVERIFY(s->open(path_));
            QCOMPARE(s->marks().bookmark(node(*s, 3)), 120);
            QCOMPARE(captions(s->marks()), (QStringList{"Notes", "Start"}));
            // When the list is restored from the config file, the record's c flag is not set.
            QVERIFY(!s->document().recordOf(node(*s, 3))->c);
        }
        // A writable copy elsewhere does not see them.
        QTemporaryDir other;
        const QString copy = makeCatalogue(other.filePath(QStringLiteral("c")), QStringLiteral("books"), viewerBranches());
        auto s = session();
        QVERIFY(s->open(copy));
        // The copy has another path, so no config entry matches it.
        QVERIFY(s->marks().entries().empty());
        QCOMPARE(s->marks().bookmark(node(*s, 3)), 0);
        // Write permission comes back so that the next init can write the catalogue at this path
        // again.
        QFile::setPermissions(path_, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    }

    // For a packed .flz catalogue, the marks written at closing land in the archive's record file,
    // while the other three unpacked files stay the same.
    void aCompressedCatalogueGetsItsEntriesUpdated()
    {
        const QString folder = dir_.filePath(QStringLiteral("cat")) + u'/';
        const QString flz = folder + QStringLiteral("packed.flz");
        PackCatalogFiles(folder, QStringLiteral("books"), flz, 2);
        const QList<QByteArray> before = archiveHashes(flz);
        {
            auto s = session(0);
            QVERIFY(s->open(flz));
            s->marks().add(node(*s, 5));
            s->marks().setBookmark(node(*s, 3), 33);
            s->close();
        }
        const QList<QByteArray> after = archiveHashes(flz);
        QVERIFY(after[0] != before[0]);        // the records
        QCOMPARE(after.mid(1), before.mid(1)); // index, blob and tree as they were
        QVERIFY(!QFileInfo::exists(folder + QStringLiteral("packed.~flz")));
        auto s = session();
        QVERIFY(s->open(flz));
        QCOMPARE(captions(s->marks()), QStringList{"To Ann"});
        QCOMPARE(s->marks().bookmark(node(*s, 3)), 33);
    }

    // An editor saves the same catalogue while the viewer holds it open with a new mark. At
    // closing the viewer must leave the saved files alone and report this once through the
    // prompter, whose messages the test reads.
    void aCatalogueSavedMeanwhileIsNotWrittenBack()
    {
        ScriptedPrompter prompts;
        auto s = session();
        QVERIFY(s->open(path_));
        s->marks().add(node(*s, 3));
        {
            CatalogueDocument editor(1, nullptr, nullptr);
            QCOMPARE(editor.open(path_), CatalogueDocument::OpenResult::Opened);
            QVERIFY(editor.rename(editor.tree().nodeAt(0), QStringLiteral("Beginning")));
            QVERIFY(editor.save());
            editor.discard();
        }
        const QList<QByteArray> saved = fileSetHashes(path_);
        s->close();
        QCOMPARE(fileSetHashes(path_), saved);
        QCOMPARE(prompts.messages.size(), 1);
        QVERIFY(prompts.messages[0].contains(QStringLiteral("were not written")));
        QVERIFY(s->open(path_));
        QCOMPARE(s->document().tree().nodeAt(0)->text, QStringLiteral("Beginning"));
        // The reopened catalogue carries the editor's rename and no marks, since the viewer's were
        // not written.
        QVERIFY(s->marks().entries().empty());
    }
};

QTEST_MAIN(TestViewerMarks)
#include "test_marks.moc"
