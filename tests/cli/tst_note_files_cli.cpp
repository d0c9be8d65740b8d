// folian-cli export-html, import-note and export-note as a script sees
// them: pages named by ids, links between pages, closed branches left out,
// the extension rule, --force, usage errors.
#include "support/CliRun.h"
#include "support/ProcessRuns.h"
#include "support/StoreFixture.h"

#include <QBuffer>
#include <QDir>
#include <QImage>
#include <QRegularExpression>
#include <QTest>

#include <csignal>

using namespace folian;

using Run = test::CliRun;

// initTestCase builds one shared catalogue for all slots: Fruit/Apple, closed Safe holding Inside
// and a separately closed Nested, closed Vault, and a branch whose caption is markup plus path
// steps. Export tests read the branch ids from show output, because pages are named b<id>.html.
class TstNoteFilesCli : public QObject {
    Q_OBJECT
    QTemporaryDir dir;
    QString cat;

    // Like the other tests' helper, but it can also feed bytes to stdin, which is how passwords
    // reach a "-" password file.
    Run cli(const QStringList& args, const QByteArray& input = {})
    {
        QProcessEnvironment env = test::cliEnvironment(dir.filePath(QStringLiteral("cache")));
        return test::runCli(args, env, input);
    }
    // Takes the digits after "cID: " in show's output. A failed match yields an empty string,
    // which would make page names like "b.html".
    QString cidOf(const QString& path)
    {
        const Run r = cli({"show", cat, "--path", path});
        const auto m = QRegularExpression(QStringLiteral("cID: (\\d+)")).match(r.out);
        return m.captured(1);
    }
    // A file that cannot be opened reads as an empty string, so checks for content simply fail
    // instead of aborting.
    QString read(const QString& path)
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }
    // Every call overwrites the same d.rtf. A failing QCOMPARE here returns only from this helper,
    // so the calling slot carries on.
    void describeRtf(const QString& path, const QByteArray& rtf)
    {
        const QString file = dir.filePath(QStringLiteral("d.rtf"));
        test::writeAll(file, rtf);
        QCOMPARE(cli({"set-description", cat, path, "--rtf", file}).code, 0);
    }

private Q_SLOTS:
    void initTestCase()
    {
        test::useTestStore(dir);
        // The last caption "<b>../../etc" is addressed in paths as "<b>..\/..\/etc", because an
        // unescaped slash separates levels.
        test::writeAll(dir.filePath("in.txt"),
                       "#Fruit\r\n##Apple\r\n#Safe\r\n##Inside\r\n###Nested\r\n#Vault\r\n#<b>../../etc\r\n");
        cat = dir.filePath(QStringLiteral("cat.fln"));
        QCOMPARE(cli({"new", cat, "--from-text", dir.filePath("in.txt")}).code, 0);
        // The ids are fetched before the descriptions are set, so the RTF below can link to the
        // branches by id.
        const QByteArray apple = cidOf("Fruit/Apple").toLatin1();
        const QByteArray inside = cidOf("Safe/Inside").toLatin1();
        QVERIFY(!apple.isEmpty());
        // Fruit's description holds two links of the form gopher:(id;), to Apple and to Inside,
        // plus a javascript: link; export must drop both schemes.
        describeRtf("Fruit", "{\\rtf1\\ansi See {\\field{\\*\\fldinst HYPERLINK \"gopher:(" + apple
                                 + ";)\"}{\\fldrslt the apple}} and {\\field{\\*\\fldinst HYPERLINK \"gopher:(" + inside
                                 + ";)\"}{\\fldrslt the secret}} and {\\field{\\*\\fldinst HYPERLINK \"javascript:alert(1)\"}{\\fldrslt "
                                   "a trap}}.\\par}");
        describeRtf("Safe/Inside", "{\\rtf1\\ansi secret words\\par}");
        // A 3×2 red PNG, embedded as hex in a \pict group; export has to write it back out as a
        // separate image file.
        QImage red(3, 2, QImage::Format_RGB32);
        red.fill(Qt::red);
        QByteArray png;
        QBuffer buf(&png);
        buf.open(QIODevice::WriteOnly);
        red.save(&buf, "PNG");
        describeRtf("<b>..\\/..\\/etc", "{\\rtf1\\ansi x{\\pict\\pngblip\\picw3\\pich2 " + png.toHex() + "}y\\par}");
        describeRtf("Safe", "{\\rtf1\\ansi guarded words\\par}");
        describeRtf("Safe/Inside/Nested", "{\\rtf1\\ansi nested words\\par}");
        describeRtf("Vault", "{\\rtf1\\ansi vault words\\par}");
        // Nested gets a password of its own before Safe closes around it.
        QCOMPARE(cli({"protect", cat, "Safe/Inside/Nested", "--view", "--branch-password-file", "-"}, "deep\n").code, 0);
        // Safe closes after Nested already has its password "deep"; each password comes through
        // stdin with a trailing newline.
        QCOMPARE(cli({"protect", cat, "Safe", "--view", "--branch-password-file", "-"}, "pw\n").code, 0);
        QCOMPARE(cli({"protect", cat, "Vault", "--view", "--branch-password-file", "-"}, "vault\n").code, 0);
    }

    void exportHtmlWritesPages()
    {
        const QString out = dir.filePath(QStringLiteral("site"));
        const Run r = cli({"export-html", cat, out});
        QVERIFY2(r.code == 0, qPrintable(r.err));
        // With no passwords, three pages are written (Fruit, Apple and the odd branch), and four
        // branches are left out: Safe, Inside, Nested and Vault.
        QCOMPARE(r.out, QStringLiteral("pages\t3\nleft out\t4\nopened\t0\n"));
        const QString fruit = cidOf("Fruit"), apple = cidOf("Fruit/Apple"), odd = cidOf("<b>..\\/..\\/etc");
        // Besides the pages there is index.html and the odd branch's image, named after its id
        // with the suffix -1.
        QStringList expected = {"index.html", "b" + fruit + ".html", "b" + apple + ".html", "b" + odd + ".html",
                                "b" + odd + "-1.png"};
        expected.sort();
        QStringList files = QDir(out).entryList(QDir::Files);
        files.sort();
        QCOMPARE(files, expected);
        const QString page = read(out + "/b" + fruit + ".html");
        // The link to Apple becomes a relative href, while the link into closed Inside keeps only
        // its text "the secret".
        QVERIFY2(page.contains("<a href=\"b" + apple + ".html\">"), qPrintable(page));
        QVERIFY(page.contains("the secret"));
        QVERIFY(!page.contains("gopher:"));
        QVERIFY(!page.contains("javascript"));
        QVERIFY(page.contains("<title>Fruit</title>"));
        QVERIFY(read(out + "/b" + odd + ".html").contains("src=\"b" + odd + "-1.png\""));
        QCOMPARE(QImage(out + "/b" + odd + "-1.png").size(), QSize(3, 2));
        // The branch's caption is text on the pages, never markup or a path.
        const QString index = read(out + "/index.html");
        // The caption is written as escaped text, so no tag or path from it appears.
        QVERIFY(index.contains("&lt;b&gt;../../etc"));
        QVERIFY(!index.contains("<b>../"));
        // Closed top branches are listed in the index with a "(closed)" mark; Inside, which sits
        // under Safe, is not named at all.
        QVERIFY(index.contains("Safe <small>(closed)</small>"));
        QVERIFY(index.contains("Vault <small>(closed)</small>"));
        // No written file may carry the text of a closed branch, nor the caption of Inside.
        for (const QString& f : files) {
            const QString text = read(out + "/" + f);
            QVERIFY2(!text.contains("secret words") && !text.contains("guarded words") && !text.contains("Inside")
                         && !text.contains("vault words"),
                     qPrintable(f));
        }
    }

    // Closed branches a given password opens are written with what is inside
    // them; a closed branch inside needs its own password.
    void exportHtmlOpensWithPasswords_data()
    {
        // Columns: extra options, stdin bytes, expected count lines, branches expected to get
        // pages, and names expected to be marked closed in the index.
        QTest::addColumn<QStringList>("options");
        QTest::addColumn<QByteArray>("input");
        QTest::addColumn<QString>("counts");
        QTest::addColumn<QStringList>("written");
        QTest::addColumn<QStringList>("closed");
        const QStringList base = {"Fruit", "Fruit/Apple", "<b>..\\/..\\/etc"};
        // A wrong password changes nothing against the run without one.
        QTest::newRow("wrong password") << QStringList{"--branch-password", "nope"} << QByteArray()
                                        << "pages\t3\nleft out\t4\nopened\t0\n" << base << QStringList{"Safe", "Vault"};
        // "deep" matches only Nested, which stays out of reach while Safe around it is closed.
        QTest::newRow("inner password alone") << QStringList{"--branch-password", "deep"} << QByteArray()
                                              << "pages\t3\nleft out\t4\nopened\t0\n" << base << QStringList{"Safe", "Vault"};
        // "pw" opens Safe, giving 5 pages (Safe and Inside added); Nested, with its own password,
        // and Vault stay left out.
        QTest::newRow("one") << QStringList{"--branch-password", "pw"} << QByteArray() << "pages\t5\nleft out\t2\nopened\t1\n"
                             << base + QStringList{"Safe", "Safe/Inside"} << QStringList{"Nested", "Vault"};
        // --branch-password may be repeated, and each value opens the branch it matches.
        QTest::newRow("repeated") << QStringList{"--branch-password", "pw", "--branch-password", "vault"} << QByteArray()
                                  << "pages\t6\nleft out\t1\nopened\t2\n" << base + QStringList{"Safe", "Safe/Inside", "Vault"}
                                  << QStringList{"Nested"};
        // Lines ending in CR LF or LF, an empty line and a last line with no newline still yield
        // the three passwords that open every closed branch.
        QTest::newRow("file lines") << QStringList{"--branch-password-file", "-"} << QByteArray("pw\r\ndeep\n\nvault")
                                    << "pages\t7\nleft out\t0\nopened\t3\n"
                                    << base + QStringList{"Safe", "Safe/Inside", "Safe/Inside/Nested", "Vault"} << QStringList();
    }
    void exportHtmlOpensWithPasswords()
    {
        QFETCH(QStringList, options);
        QFETCH(QByteArray, input);
        QFETCH(QString, counts);
        QFETCH(QStringList, written);
        QFETCH(QStringList, closed);
        // A fresh folder for each row, since export-html refuses a folder that is not empty.
        QTemporaryDir files;
        const QString out = files.filePath(QStringLiteral("site"));
        const Run r = cli(QStringList{"export-html", cat, out} + options, input);
        QVERIFY2(r.code == 0, qPrintable(r.err));
        QCOMPARE(r.out, counts);
        // No password is repeated anywhere.
        for (const char* pw : {"nope", "deep", "vault\n", "pw"})
            QVERIFY(!r.err.contains(QLatin1String(pw)));
        QStringList expected = {"index.html"};
        for (const QString& path : written)
            expected << "b" + cidOf(path) + ".html";
        // The odd branch is never closed, so its image is written in every row.
        expected << "b" + cidOf("<b>..\\/..\\/etc") + "-1.png";
        expected.sort();
        QStringList pages = QDir(out).entryList(QDir::Files);
        pages.sort();
        QCOMPARE(pages, expected);
        const QString index = read(out + "/index.html");
        for (const QString& name : closed)
            QVERIFY2(index.contains(name + " <small>(closed)</small>"), qPrintable(name));
        // The count must equal the listed names, so no other branch is marked closed.
        QCOMPARE(index.count(QStringLiteral("(closed)")), closed.size());
        QString all;
        for (const QString& p : pages)
            all += read(out + "/" + p);
        // Each closed branch's text appears in the pages exactly when that branch was written.
        QCOMPARE(all.contains("guarded words"), written.contains("Safe"));
        QCOMPARE(all.contains("secret words"), written.contains("Safe/Inside"));
        QCOMPARE(all.contains("nested words"), written.contains("Safe/Inside/Nested"));
        QCOMPARE(all.contains("vault words"), written.contains("Vault"));
        // The link into an opened branch leads to its page.
        const bool linked = read(out + "/b" + cidOf("Fruit") + ".html").contains("<a href=\"b" + cidOf("Safe/Inside") + ".html\">");
        QCOMPARE(linked, written.contains("Safe/Inside"));
    }

    void exportHtmlRefusesAFullFolder()
    {
        const QString out = dir.filePath(QStringLiteral("full"));
        QDir().mkpath(out);
        test::writeAll(out + "/mine.txt", "keep");
        // The folder already holds mine.txt, so the export exits 1 and neither adds nor removes a
        // file.
        const Run r = cli({"export-html", cat, out});
        QCOMPARE(r.code, 1);
        QVERIFY(r.err.contains("is not empty"));
        QCOMPARE(QDir(out).entryList(QDir::Files), QStringList({"mine.txt"}));
    }

    void importAndExportNote_data()
    {
        // Columns: file to import, its bytes, the requested output name, options, the name
        // actually written, and text that file must contain.
        QTest::addColumn<QString>("source");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("out");
        QTest::addColumn<QStringList>("options");
        QTest::addColumn<QString>("written");
        QTest::addColumn<QString>("content");
        // Every row imports into Fruit/Apple, replacing its description, then exports it again.
        QTest::newRow("text to text") << "n.txt" << QByteArray("plain words") << "o.txt" << QStringList() << "o.txt" << "plain words";
        // The extension .HTML is read as HTML despite its case, and the export to .rtf begins with
        // an RTF header.
        QTest::newRow("html to rtf") << "n.HTML" << QByteArray("<p>web <b>words</b></p>") << "o.rtf" << QStringList()
                                     << "o.rtf" << "{\\rtf1";
        // --type txt overrides the .rtf extension, and the file is written as o.txt.
        QTest::newRow("type wins") << "n.txt" << QByteArray("typed") << "o.rtf" << QStringList({"--type", "txt"}) << "o.txt"
                                   << "typed";
        // An .html request is written as o.htm, with "<" escaped.
        QTest::newRow("html page") << "n.txt" << QByteArray("a < b") << "o.html" << QStringList() << "o.htm" << "a &lt; b";
    }
    void importAndExportNote()
    {
        QFETCH(QString, source);
        QFETCH(QByteArray, bytes);
        QFETCH(QString, out);
        QFETCH(QStringList, options);
        QFETCH(QString, written);
        QFETCH(QString, content);
        QTemporaryDir files;
        test::writeAll(files.filePath(source), bytes);
        QCOMPARE(cli({"import-note", cat, "Fruit/Apple", files.filePath(source)}).code, 0);
        const Run r = cli(QStringList{"export-note", cat, "Fruit/Apple", files.filePath(out)} + options);
        QVERIFY2(r.code == 0, qPrintable(r.err));
        // export-note prints the path it actually wrote, which can differ from the one requested.
        QCOMPARE(r.out, files.filePath(written) + "\n");
        QVERIFY2(read(files.filePath(written)).contains(content), qPrintable(read(files.filePath(written))));
        // Replacing needs --force.
        const Run again = cli(QStringList{"export-note", cat, "Fruit/Apple", files.filePath(out)} + options);
        QCOMPARE(again.code, 1);
        QVERIFY(again.err.contains("already exists"));
        QCOMPARE(cli(QStringList{"export-note", cat, "Fruit/Apple", files.filePath(out), "--force"} + options).code, 0);
    }

    void closedAndFailedStayAsTheyWere()
    {
        QTemporaryDir files;
        // A closed branch is not exported without its password.
        Run r = cli({"export-note", cat, "Safe/Inside", files.filePath("s.txt")});
        QCOMPARE(r.code, 1);
        QVERIFY(!QFile::exists(files.filePath("s.txt")));
        // "pw" opens Safe, so Inside's plain text is written exactly.
        r = cli({"export-note", cat, "Safe/Inside", files.filePath("s.txt"), "--branch-password", "pw"});
        QCOMPARE(r.code, 0);
        QCOMPARE(read(files.filePath("s.txt")), QStringLiteral("secret words"));
        // A missing file changes nothing.
        r = cli({"import-note", cat, "Fruit", files.filePath("missing.rtf")});
        QCOMPARE(r.code, 1);
        QVERIFY(r.err.contains("does not exist"));
        // Fruit's description still holds the link text set in initTestCase.
        QVERIFY(cli({"show", cat, "--path", "Fruit"}).out.contains("See the apple"));
    }

    // Ctrl+C while the word processor converts stops it with the helper it
    // started, and the description stays as it was.
    void interruptStopsTheConversion()
    {
        QTemporaryDir files;
        const QString bin = files.filePath(QStringLiteral("bin"));
        QDir().mkpath(bin);
        const QString pidFile = files.filePath(QStringLiteral("pids"));
        test::writeAll(bin + "/soffice", "#!/bin/sh\nsleep 30 & echo $$ $! > '" + pidFile.toUtf8() + "'; wait\n");
        QFile::setPermissions(bin + "/soffice", QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        test::writeAll(files.filePath("letter.odt"), "odt");
        const QString before = cli({"show", cat, "--path", "Fruit"}).out;
        QProcessEnvironment env = test::cliEnvironment(dir.filePath(QStringLiteral("cache")));
        env.insert(QStringLiteral("PATH"), bin + ":" + env.value(QStringLiteral("PATH")));
        QProcess p;
        p.setProcessEnvironment(env);
        // A null stdin, so the CLI never waits on input.
        p.setStandardInputFile(QProcess::nullDevice());
        p.start(QStringLiteral(FOLIAN_CLI), {"import-note", cat, "Fruit", files.filePath("letter.odt")});
        QStringList pids;
        // Polls for up to 120 s until both pids and the newline are written, which means the
        // helper and its child are both running.
        QTRY_VERIFY_WITH_TIMEOUT((pids = read(pidFile).split(u' ', Qt::SkipEmptyParts), pids.size() == 2 && pids.last().endsWith(u'\n')),
                                 120000);
        ::kill(pid_t(p.processId()), SIGINT);
        QVERIFY(p.waitForFinished(120000));
        // The CLI exits by itself with code 1, rather than being killed by the signal.
        QCOMPARE(p.exitStatus(), QProcess::NormalExit);
        QCOMPARE(p.exitCode(), 1);
        QVERIFY(QString::fromUtf8(p.readAllStandardError()).contains("The conversion was interrupted; nothing was changed."));
        // Both the script and its sleep child must be gone.
        for (const QString& pid : pids)
            QVERIFY2(!test::processRuns(pid.trimmed().toInt()), qPrintable(pid));
        // The show output must match the capture from before the import, byte for byte.
        QCOMPARE(cli({"show", cat, "--path", "Fruit"}).out, before);
    }

    void usageErrors_data()
    {
        QTest::addColumn<QStringList>("args");
        // Each row must give exit 2: too few arguments, two options that both read stdin, or an
        // unsupported --type.
        QTest::newRow("export-html one arg") << QStringList{"export-html", "CAT"};
        QTest::newRow("import-note two args") << QStringList{"import-note", "CAT", "Fruit"};
        QTest::newRow("export-html two from standard input")
            << QStringList{"export-html", "CAT", "OUT", "--password-file", "-", "--branch-password-file", "-"};
        QTest::newRow("export-note bad type") << QStringList{"export-note", "CAT", "Fruit", "x.doc", "--type", "doc"};
    }
    void usageErrors()
    {
        QFETCH(QStringList, args);
        // CAT is a placeholder, because the catalogue path is only known at run time.
        args.replaceInStrings(QStringLiteral("CAT"), cat);
        QCOMPARE(cli(args).code, 2);
    }

    void helpNamesTheVerbs()
    {
        // --help output has to name each of the three verbs.
        const Run r = cli({"--help"});
        for (const char* verb : {"export-html", "import-note", "export-note"})
            QVERIFY2(r.out.contains(QLatin1String(verb)), verb);
    }
};

QTEST_GUILESS_MAIN(TstNoteFilesCli)
#include "tst_note_files_cli.moc"
