/*
 * Runs Settings against a registry file and config folder inside a temporary directory. It covers
 * first-run defaults, round trips through write and read, and missing, miscased, obsolete, damaged
 * or out-of-range values. It also covers the recent-files list, per-catalogue last branches in the
 * config file, the catalogue password kept out of the settings file, and group values. Most slots
 * write a store with one Settings object inside an inner scope, change the file through QSettings
 * in the same native format, then read it back with a second object. init deletes the registry and
 * config files before each slot, so each slot starts as a first run.
 */
#include "common/IniFile.h"
#include "common/Settings.h"
#include "common/TextScrambler.h"
#include "support/StoreFixture.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

using namespace folian;
using K = Settings::Key;

class TestSettings : public QObject {
    Q_OBJECT
    QTemporaryDir dir_;
    // inFolder derives the store's paths from the temporary folder, for example
    // dir/config/Folian.cfg for the config file and dir/Temp for the temp folder.
    Settings::Locations where() const { return Settings::Locations::inFolder(dir_.path()); }
    QString registry() const { return where().registryFile; }

private Q_SLOTS:
    void init()
    {
        QFile::remove(registry());
        // The config file holds the last branches, so it is cleared too; the secrets file is not.
        QFile::remove(dir_.path() + "/config/Folian.cfg");
    }

    void freshStoreIsFirstRun()
    {
        Settings s(where());
        // With no store at all, read returns false and first-run values are in effect.
        QVERIFY(!s.read());
        QVERIFY(s.firstRun());
        QCOMPARE(s.string(K::LangFile), QString("FolianEng.lng"));
        QCOMPARE(s.integer(K::CompressionLevel), 2);
        // Colours are held as integers with red in the low byte: 0x00EAFFFF gives red 0xFF = 255,
        // green 0xFF = 255 and blue 0xEA = 234.
        QCOMPARE(s.integer(K::ColorCatWin), 0x00EAFFFF);
        QCOMPARE(s.colour(K::ColorCatWin), QColor(255, 255, 234));
        QVERIFY(s.boolean(K::OpenLastCatalog));
        QVERIFY(s.boolean(K::RememberPos));
        QVERIFY(s.boolean(K::Open2Cat));
        QVERIFY(s.boolean(K::TrayByOnceClick));
        QCOMPARE(s.string(K::DefaultFontName), QString("Arial"));
        QCOMPARE(s.tempDir(), dir_.path() + "/Temp");
        QCOMPARE(s.configFile(), dir_.path() + "/config/Folian.cfg");
    }

    void writtenValuesReadBack()
    {
        {
            Settings s(where());
            s.read();
            s.setInteger(K::AutosaveEvery, 25);
            s.setBoolean(K::RememberPos, false);
            s.setString(K::LastOpenPath, "/data/cats/");
            s.setString(K::LastOpenName, "Home.fln");
            s.setColour(K::ColorClosedNodes, QColor(1, 2, 3));
            s.setInteger(K::FontPanelTop, 33);
            // write takes the version string, which is read back under UEVers; the inner scope
            // ends this object before the second one reads.
            QVERIFY(s.write("1.0.0"));
        }
        Settings s(where());
        QVERIFY(s.read());
        QVERIFY(!s.firstRun());
        QCOMPARE(s.integer(K::AutosaveEvery), 25);
        QVERIFY(!s.boolean(K::RememberPos));
        QCOMPARE(s.string(K::LastOpenPath), QString("/data/cats/"));
        QCOMPARE(s.string(K::LastOpenName), QString("Home.fln"));
        QCOMPARE(s.colour(K::ColorClosedNodes), QColor(1, 2, 3));
        // Worked the other way: QColor(1, 2, 3) is stored as 0x00030201, red 1 in the low byte and
        // blue 3 in the third.
        QCOMPARE(s.integer(K::ColorClosedNodes), 0x00030201);
        QCOMPARE(s.string(K::UEVers), QString("1.0.0"));
        QCOMPARE(s.integer(K::FontPanelTop), 33);
    }

    void missingGuardedValueMakesFirstRun()
    {
        {
            Settings s(where());
            s.read();
            s.setInteger(K::ActiveImagesSet, 30);
            s.setBoolean(K::FullDuplicate, false);
            s.write();
        }
        {
            QSettings raw(registry(), QSettings::NativeFormat);
            // CompressionLevel is a guarded value: without it read reports a first run.
            raw.remove("CompressionLevel");
        }
        Settings s(where());
        QVERIFY(!s.read());
        QVERIFY(s.firstRun());
        QCOMPARE(s.integer(K::ActiveImagesSet), 30); // read before the gap
        // Values are read in a fixed order and reading stops at the gap, so a stored 30 survives
        // while the stored false for FullDuplicate is replaced by the first-run true.
        QVERIFY(s.boolean(K::FullDuplicate));         // after the gap: first-run value
    }

    void missingOptionalValueDoesNotStop()
    {
        {
            Settings s(where());
            s.read();
            s.setBoolean(K::FullDuplicate, false);
            s.write();
        }
        {
            QSettings raw(registry(), QSettings::NativeFormat);
            // These values are optional: without them read still returns true and each falls back
            // to its default, for example 0x00FFAC59 for ColorProtFromEdit.
            raw.remove("ColorProtFromEdit");
            raw.remove("LangFile");
            raw.remove("TempDir"); // a string: reads as empty, then the default
        }
        Settings s(where());
        QVERIFY(s.read());
        QCOMPARE(s.integer(K::ColorProtFromEdit), 0x00FFAC59);
        QCOMPARE(s.string(K::LangFile), QString("FolianEng.lng"));
        QCOMPARE(s.tempDir(), dir_.path() + "/Temp");
        QVERIFY(!s.boolean(K::FullDuplicate));
    }

    void namesIgnoreCase()
    {
        {
            Settings s(where());
            s.read();
            s.write();
        }
        {
            QSettings raw(registry(), QSettings::NativeFormat);
            raw.remove("FindWindowTop");
            // The name is stored with a different case; read still finds it, and the next write
            // stores it under the canonical spelling and drops the miscased one.
            raw.setValue("FindWIndowTop", 321);
        }
        Settings s(where());
        QVERIFY(s.read());
        QCOMPARE(s.integer(K::FindWindowTop), 321);
        s.write();
        QSettings raw(registry(), QSettings::NativeFormat);
        QVERIFY(!raw.contains("FindWIndowTop"));
        QCOMPARE(raw.value("FindWindowTop").toInt(), 321);
    }

    void obsoleteValuesAreRemoved()
    {
        {
            QSettings raw(registry(), QSettings::NativeFormat);
            // These values are put into the store before any Settings object exists.
            raw.setValue("WantTabsDown", 1);
            raw.setValue("ViewTextAttrPanel", 1);
            raw.setValue("Text1PanelTop", 1);
            raw.setValue("Text2PanelPict", "x");
        }
        Settings s(where());
        // read already drops WantTabsDown but leaves ViewTextAttrPanel in the file; that one and
        // the text-panel values only go at the next write.
        s.read();
        {
            QSettings raw(registry(), QSettings::NativeFormat);
            QVERIFY(!raw.contains("WantTabsDown"));
            QVERIFY(raw.contains("ViewTextAttrPanel"));
        }
        s.write();
        QSettings raw(registry(), QSettings::NativeFormat);
        QVERIFY(!raw.contains("ViewTextAttrPanel"));
        QVERIFY(!raw.contains("Text1PanelTop"));
        QVERIFY(!raw.contains("Text2PanelPict"));
    }

    void toolbarPlaceNeedsItsViewValue()
    {
        {
            Settings s(where());
            s.read();
            s.setInteger(K::AlignPanelTop, 12);
            s.setInteger(K::NodePanelLeft, 44);
            s.write();
        }
        {
            QSettings raw(registry(), QSettings::NativeFormat);
            // A panel's position needs its companion value: without ViewAlignPanel AlignPanelTop
            // reads 0, and without NodePanelTop NodePanelLeft reads 0.
            raw.remove("ViewAlignPanel");
            raw.remove("NodePanelTop");
        }
        Settings s(where());
        QVERIFY(s.read());
        QCOMPARE(s.integer(K::AlignPanelTop), 0);
        QCOMPARE(s.integer(K::NodePanelLeft), 0);
    }

    void valuesAreClamped()
    {
        Settings s(where());
        // Setters clamp into each key's range: AutosaveEvery 500 becomes 60, ActiveImagesSet 35
        // becomes 30, SplitterLeft 0 becomes 1.
        s.setInteger(K::AutosaveEvery, 500);
        QCOMPARE(s.integer(K::AutosaveEvery), 60);
        s.setInteger(K::ActiveImagesSet, 35);
        QCOMPARE(s.integer(K::ActiveImagesSet), 30);
        s.setInteger(K::SplitterLeft, 0);
        QCOMPARE(s.integer(K::SplitterLeft), 1);
        {
            QSettings raw(registry(), QSettings::NativeFormat);
            // A value that does not parse as a number falls back to the default 2 instead of 0.
            raw.setValue("CompressionLevel", "nonsense");
        }
        Settings t(where());
        t.read();
        QCOMPARE(t.integer(K::CompressionLevel), 2);
    }

    // A store cut off or overwritten with bytes that are no settings file at
    // all is read as far as it goes; no crash, first-run values for the rest.
    void damagedStoreIsReadAsFarAsItIsSound_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<int>("mainWidth");
        // mainWidth is the MainWindowWidth expected afterwards: 812 where that line survives
        // intact, otherwise the default 1000.
        QTest::newRow("binary noise") << QByteArray("\x00\xff\xfe[[[\x01=\x02\n\x00\x00", 12) << 1000;
        QTest::newRow("cut off in a line") << QByteArray("[General]\nMainWindowWidth=812\nActiveImagesSet=2") << 812;
        QTest::newRow("wrong types") << QByteArray("[General]\nMainWindowWidth=wide\n"
                                                   "ActiveImagesSet=blue\nOpenLastCatalog=perhaps\n") << 1000;
    }
    void damagedStoreIsReadAsFarAsItIsSound()
    {
        QFETCH(QByteArray, content);
        QFETCH(int, mainWidth);
        QDir().mkpath(QFileInfo(registry()).absolutePath());
        QFile f(registry());
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(content);
        f.close();
        Settings s(where());
        // Each row lacks or garbles guarded values such as CompressionLevel, so read returns false
        // even when some lines were sound.
        QVERIFY(!s.read()); // something that must exist is missing: a first run
        QCOMPARE(s.integer(K::MainWindowWidth), mainWidth);
        QCOMPARE(s.integer(K::AutosaveEvery), 10);
        QCOMPARE(s.integer(K::CompressionLevel), 2);
        QCOMPARE(s.boolean(K::OpenLastCatalog), true);
        QCOMPARE(s.string(K::DefaultFontName), QString("Arial"));
    }

    void recentFiles()
    {
        Settings s(where());
        s.read();
        s.addRecentFile("/a/A.fln");
        s.addRecentFile("/a/B.fln");
        s.addRecentFile("/a/C.fln");
        // The newest entry comes first; removal moves later entries up and leaves an empty slot at
        // the end.
        QCOMPARE(s.recentFiles().mid(0, 3), QStringList({"/a/C.fln", "/a/B.fln", "/a/A.fln"}));
        s.removeRecentFile("/a/B.fln");
        QCOMPARE(s.recentFiles().mid(0, 3), QStringList({"/a/C.fln", "/a/A.fln", ""}));
        for (int i = 0; i < 12; ++i)
            s.addRecentFile(QString("/x/%1.fln").arg(i));
        // Twelve more additions overflow the list, so the oldest entries drop off and only the
        // newest RecentCount remain.
        QCOMPARE(s.recentFiles().size(), Settings::RecentCount);
        QCOMPARE(s.recentFiles().first(), QString("/x/11.fln"));
        QVERIFY(s.writeRecentFiles());
        Settings t(where());
        t.read();
        QCOMPARE(t.recentFiles(), s.recentFiles());
        QSettings raw(registry(), QSettings::NativeFormat);
        // Slot 0 under the PrevOpen group holds the newest file.
        QCOMPARE(raw.value("PrevOpen/PO0").toString(), QString("/x/11.fln"));
    }

    void removeMatchesWholePathOnly()
    {
        Settings s(where());
        s.setRecentFiles({"/mnt/home/a.fln", "/home/a.fln"});
        s.removeRecentFile("/home/a.fln");
        // Matching is on the whole path, so "/home/a.fln" removes only itself and not
        // "/mnt/home/a.fln", which ends with it.
        QCOMPARE(s.recentFiles().mid(0, 2), QStringList({"/mnt/home/a.fln", ""}));
    }

    void deleteObsolete()
    {
        const QString keep1 = dir_.path() + "/k1.fln", keep2 = dir_.path() + "/k2.flz";
        for (const QString& p : {keep1, keep2}) {
            QFile f(p);
            QVERIFY(f.open(QIODevice::WriteOnly));
        }
        Settings s(where());
        s.setRecentFiles({keep1, "/gone/x.fln", keep2, ""});
        // The entry whose file does not exist is dropped, and the survivors keep their order with
        // the empty slot after them.
        s.deleteObsoleteRecentFiles();
        QCOMPARE(s.recentFiles().mid(0, 3), QStringList({keep1, keep2, ""}));
        s.clearRecentFiles();
        QVERIFY(!s.hasRecentFiles());
    }

    void lastBranches()
    {
        Settings s(where());
        s.read();
        QVERIFY(!s.lastBranch("/Cats/One.fln"));
        QVERIFY(s.setLastBranch("/Cats/One.fln", {17, 254}));
        QVERIFY(s.setLastBranch("/Cats/odd=name.flz", {3, 0}));
        const auto b = s.lastBranch("/cats/one.FLN");
        QVERIFY(b);
        QCOMPARE(b->cID, 17);
        QCOMPARE(b->caret, 254);
        QCOMPARE(s.lastBranch("/cats/odd=name.flz")->cID, 3);
        QFile f(s.configFile());
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QString text = QString::fromUtf8(f.readAll());
        QVERIFY(text.contains("[LastBranches]"));
        // Each entry is written as cID;caret.
        QVERIFY(text.contains("/cats/one.fln=17;254"));
    }

    void malformedLastBranchGivesNothing()
    {
        Settings s(where());
        s.read();
        QDir().mkpath(s.configFolder());
        QFile f(s.configFile());
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("[LastPositions]\nx=1\n[LastBranches]\n/a/b.fln=abc;1\n/a/c.fln=5;7\n");
        f.close();
        // A cID that is not a number makes the whole entry unusable instead of giving 0, while the
        // well-formed line next to it still reads.
        QVERIFY(!s.lastBranch("/a/b.fln"));
        QCOMPARE(s.lastBranch("/a/c.fln")->caret, 7);
        // Writing keeps the viewer's sections.
        s.setLastBranch("/a/d.fln", {1, 2});
        IniFile ini(s.configFile());
        QVERIFY(ini.load());
        // IniFile::value gives an optional; the viewer's LastPositions entry must survive the
        // rewrite done by setLastBranch.
        QCOMPARE(ini.value("LastPositions", "x").value_or(""), QString("1"));
    }

    void catalogPasswordNeverStoredByDefault()
    {
        {
            Settings s(where());
            QCOMPARE(s.catalogPassword(), defaultCataloguePassword());
            QCOMPARE(s.catalogPassword().size(), 8);
        }
        // This is a static setting, so it only affects Settings objects made after it.
        Settings::setBuiltInCatalogPassword("builtin!");
        Settings s(where());
        s.read();
        QCOMPARE(s.catalogPassword(), QString("builtin!"));
        s.write();
        {
            QSettings raw(registry(), QSettings::NativeFormat);
            QVERIFY(!raw.contains("CatalogPassword"));
        }
        s.setString(K::CatalogPassword, "mine");
        s.write();
        Settings t(where());
        t.read();
        QCOMPARE(t.catalogPassword(), QString("mine"));
    }

    void catalogPasswordKeptOutOfTheSettingsFile()
    {
        // Without a desktop secret store the password goes to a file only
        // the user may read; one an earlier version left in the settings
        // file moves there.
        QFile::remove(where().secretsFile);
        // A first store is written so the raw value below lands in an existing settings file.
        QVERIFY(Settings(where()).write());
        {
            QSettings raw(registry(), QSettings::NativeFormat);
            raw.setValue("CatalogPassword", "from before");
        }
        Settings s(where());
        s.read();
        QCOMPARE(s.catalogPassword(), QString("from before"));
        QVERIFY(s.write());
        QVERIFY(!test::readAll(registry()).contains("from before"));
        // Masking with 0x0fff keeps only the permission bits, which must be exactly owner read and
        // write.
        QCOMPARE(QFileInfo(where().secretsFile).permissions() & 0x0fff, QFileDevice::ReadUser | QFileDevice::WriteUser);
        QCOMPARE(test::readAll(where().secretsFile), QByteArray("CatalogPassword=from before\n"));
        s.setString(K::CatalogPassword, "new one");
        QVERIFY(s.write());
        QVERIFY(!test::readAll(registry()).contains("new one"));
        Settings t(where());
        t.read();
        QCOMPARE(t.catalogPassword(), QString("new one"));
        // Cleared, nothing is kept anywhere.
        t.setString(K::CatalogPassword, QString());
        QVERIFY(t.write());
        // Storing an empty password deletes the secrets file outright.
        QVERIFY(!QFileInfo::exists(where().secretsFile));
    }

    void ttsGroup()
    {
        Settings s(where());
        s.setGroupValue("TTS", "Speed", 7);
        // Group keys ignore case, and the raw check shows setGroupValue reaches the registry file
        // without a call to write.
        QCOMPARE(s.groupValue("TTS", "speed").toInt(), 7);
        QSettings raw(registry(), QSettings::NativeFormat);
        QCOMPARE(raw.value("TTS/Speed").toInt(), 7);
    }
};

QTEST_GUILESS_MAIN(TestSettings)
#include "tst_settings.moc"
