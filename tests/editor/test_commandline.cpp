/*
 * Checks how CommandLine::parse turns the program's arguments into switches, a catalogue path and
 * a language code, and how chooseFirstCatalogue picks the catalogue opened at start. The rows show
 * that only the first argument can name the catalogue, and that a path keeps any switch words
 * inside it. In an argument that names no file, switches are matched anywhere and in any case.
 * chooseFirstCatalogue takes the first-run flag, the parsed line, the tutorial path, the last
 * catalogue's folder and name, and the current folder.
 */
#include "common/CommandLine.h"

#include <QTest>

using namespace folian;

class TestCommandLine : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // "/TRAY" sets none of the fields checked here. "/nosplash/min" sets two switches, and
    // "x/NOCATy" matches nocat inside a word.
    void switches_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<bool>("noSplash");
        QTest::addColumn<bool>("min");
        QTest::addColumn<bool>("noCat");
        QTest::addColumn<QString>("catalogue");
        QTest::addColumn<QString>("lng");
        QTest::newRow("none") << QStringList{} << false << false << false << "" << "";
        QTest::newRow("nosplash only") << QStringList{"/NoSplash"} << true << false << false << "" << "";
        // The switch in the second argument still counts, while the first argument is the
        // catalogue.
        QTest::newRow("file then switch") << QStringList{"/c/a.fln", "/min"} << false << true << false << "/c/a.fln"
                                          << "";
        QTest::newRow("second parameter is ignored")
            << QStringList{"/nosplash", "/c/a.fln"} << true << false << false << "" << "";
        QTest::newRow("path containing a switch word")
            << QStringList{"/home/min/tray.fln"} << false << false << false << "/home/min/tray.fln" << "";
        QTest::newRow("language") << QStringList{"/lng:Ger"} << false << false << false << "" << "Ger";
        QTest::newRow("nocat") << QStringList{"a.fln", "/nocat"} << false << false << true << "a.fln" << "";
        QTest::newRow("tray") << QStringList{"/TRAY"} << false << false << false << "" << "";
        // Switches are found anywhere in a parameter that names no file.
        QTest::newRow("two in one") << QStringList{"/nosplash/min"} << true << true << false << "" << "";
        QTest::newRow("inside a word") << QStringList{"x/NOCATy"} << false << false << true << "" << "";
        QTest::newRow("language after another") << QStringList{"/min/lng:Rus"} << false << true << false << "" << "Rus";
        QTest::newRow("archive path with switch words")
            << QStringList{"/srv/nocat/min.FLZ", "/min"} << false << true << false << "/srv/nocat/min.FLZ" << "";
    }
    void switches()
    {
        QFETCH(QStringList, args);
        const CommandLine c = CommandLine::parse(args);
        QTEST(c.noSplash, "noSplash");
        QTEST(c.minimised, "min");
        QTEST(c.noCatalogue, "noCat");
        QTEST(c.catalogue, "catalogue");
        QTEST(c.languageCode, "lng");
    }

    // --help and --version set their own flags, and --help names no catalogue.
    void helpAndVersion()
    {
        QVERIFY(CommandLine::parse({"--help"}).help);
        QVERIFY(CommandLine::parse({"--version"}).version);
        QVERIFY(CommandLine::parse({"--help"}).catalogue.isEmpty());
        QVERIFY(CommandLine::helpText().contains("/nosplash"));
    }

    // The order of checks is: nocat, then a named catalogue, then the tutorial on first run, then
    // the last catalogue. An empty last catalogue gives nothing.
    void firstCatalogue()
    {
        const QString tut = "/opt/folian/Tutorial.flz";
        // nocat wins over everything
        QVERIFY(chooseFirstCatalogue(false, CommandLine::parse({"/x/a.fln", "/nocat"}), tut, "/l/", "L.fln", "/cur")
                    .isEmpty());
        // first parameter names the catalogue; relative names use the current folder
        auto f = chooseFirstCatalogue(false, CommandLine::parse({"a.fln"}), tut, "/l/", "L.fln", "/cur");
        // A relative name is joined to the current folder and split into a folder ending in "/"
        // and a bare file name; "sub/b.flz" gives "/cur/sub/".
        QCOMPARE(f.folder, QString("/cur/"));
        QCOMPARE(f.name, QString("a.fln"));
        f = chooseFirstCatalogue(false, CommandLine::parse({"sub/b.flz"}), tut, "", "", "/cur");
        QCOMPARE(f.folder, QString("/cur/sub/"));
        f = chooseFirstCatalogue(false, CommandLine::parse({"/x/y/c.fln"}), tut, "", "", "/cur");
        QCOMPARE(f.folder, QString("/x/y/"));
        // a switch only: the last catalogue
        f = chooseFirstCatalogue(false, CommandLine::parse({"/nosplash"}), tut, "/l/", "L.fln", "/cur");
        QCOMPARE(f.folder + f.name, QString("/l/L.fln"));
        // first run: the tutorial, unless a catalogue is named
        f = chooseFirstCatalogue(true, CommandLine::parse({}), tut, "", "", "/cur");
        QCOMPARE(f.folder + f.name, tut);
        f = chooseFirstCatalogue(true, CommandLine::parse({"/x/y/c.fln"}), tut, "", "", "/cur");
        QCOMPARE(f.folder + f.name, QString("/x/y/c.fln"));
        // the last catalogue empty (OpenLastCatalog was off): nothing
        QVERIFY(chooseFirstCatalogue(false, CommandLine::parse({}), tut, "", "", "/cur").isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestCommandLine)
#include "test_commandline.moc"
