// folian-cli as a script sees it: output, errors on stderr, exit codes.
#include "store/ArchiveCraft.h"
#include "support/CliRun.h"
#include "support/StoreFixture.h"
#include "store/CatalogHeader.h"
#include "store/FileLayer.h"
#include "tree/BranchPassword.h"
#include "tree/CatalogueSession.h"
#include "tree/CatalogueTree.h"

#include <QProcess>
#include <QTest>

using namespace folian;

using Run = test::CliRun;

// Like the arrange tests, each slot runs folian-cli as a child process and checks its exit code,
// stdout and stderr. Some slots also open catalogue files directly through the store, the archive
// crafter or the header class, to set up states the command line does not produce. Names are
// relative to one temporary directory, and each test or data row works in its own folder.
class TstCli : public QObject {
    Q_OBJECT
    QTemporaryDir dir;

    // Extra variables are laid over the base environment, so a test can pass FOLIAN_PASSWORD
    // without any command-line argument; input goes to the child's standard input.
    Run cli(const QStringList& args, const QHash<QString, QString>& extraEnv = {}, const QByteArray& input = {})
    {
        QProcessEnvironment env = test::cliEnvironment(dir.filePath(QStringLiteral("cache")));
        for (auto it = extraEnv.cbegin(); it != extraEnv.cend(); ++it)
            env.insert(it.key(), it.value());
        return test::runCli(args, env, input);
    }
    QString path(const QString& name) { return dir.filePath(name); }
    // An absolute folder path, the form passed to test::folderDigest below.
    QString folderOf(const QString& name) { return QDir(dir.filePath(name)).absolutePath(); }
    // Only stdout is returned; a failing tree run yields empty or partial text, which then fails
    // the comparison it is used in.
    QString treeOf(const QString& file) { return cli({"tree", path(file)}).out; }
    // A catalogue in its own folder, from marked-up text.
    QString made(const QString& name, const QByteArray& text)
    {
        // Returns a path relative to dir, to be wrapped in path(), or an empty string if creation
        // failed. The input text is removed again, so the folder holds only what new created.
        QDir().mkpath(path(name));
        test::writeAll(path(name + "/in.txt"), text);
        const Run r = cli({"new", path(name + "/cat.fln"), "--from-text", path(name + "/in.txt")});
        QFile::remove(path(name + "/in.txt"));
        return r.code == 0 ? name + "/cat.fln" : QString();
    }

private Q_SLOTS:
    void initTestCase()
    {
        test::useTestStore(dir);
        BranchPassword::setNewLimits(1, 8 * 1024);
    }

    void help()
    {
        // --help succeeds and lists at least the four basic verbs. No arguments, an unknown verb
        // (named in the error) or an unknown option are usage errors with code 2. A verb's own
        // --help succeeds.
        const Run r = cli({"--help"});
        QCOMPARE(r.code, 0);
        for (const char* verb : {"new", "tree", "show", "check"})
            QVERIFY(r.out.contains(QLatin1String(verb)));
        QCOMPARE(cli({}).code, 2);
        const Run unknown = cli({"frobnicate"});
        QCOMPARE(unknown.code, 2);
        QVERIFY(unknown.err.contains("frobnicate"));
        QCOMPARE(cli({"show", "--help"}).code, 0);
        QCOMPARE(cli({"tree", "--bogus", "x.fln"}).code, 2);
    }

    void newTreeShowCheck()
    {
        // Lines starting with '#' are captions, one '#' per level, and the other lines are their
        // descriptions; "C/D" holds a slash inside its name.
        test::writeAll(path("in.txt"), "#A\r\nabout A\r\n##B\r\nbody of B\r\n#C/D\r\n##E\r\n");
        const Run made = cli({"new", path("cat.fln"), "--from-text", path("in.txt")});
        QCOMPARE(made.code, 0);
        const Run tree = cli({"tree", path("cat.fln")});
        QCOMPARE(tree.code, 0);
        // After the indented caption come three columns. The first is the cID (B shows "cID: 2"
        // below). The second is a number running 0, 1, 2, 3 in tree order. The last is 0 for every
        // branch here.
        QCOMPARE(tree.out, QStringLiteral("A\t1\t0\t0\n\tB\t2\t1\t0\nC/D\t3\t2\t0\n\tE\t4\t3\t0\n"));
        const Run show = cli({"show", path("cat.fln"), "--path", "A/B"});
        QCOMPARE(show.code, 0);
        QVERIFY(show.out.contains("Caption: B\n"));
        QVERIFY(show.out.contains("cID: 2\n"));
        QVERIFY(show.out.endsWith("Description:\nbody of B\n"));
        // A slash inside a caption is written "\/" in a path, so "C\/D/E" means E under C/D.
        QVERIFY(cli({"show", path("cat.fln"), "--path", "C\\/D/E"}).out.contains("Caption: E"));
        QVERIFY(cli({"show", path("cat.fln"), "--cid", "1"}).out.contains("about A"));
        const Run missing = cli({"show", path("cat.fln"), "--path", "A/Nothing"});
        QCOMPARE(missing.code, 1);
        QVERIFY(missing.err.contains("A/Nothing"));
        // show needs either --path or --cid; with neither it is a usage error.
        QCOMPARE(cli({"show", path("cat.fln")}).code, 2);
        const Run check = cli({"check", path("cat.fln")});
        QCOMPARE(check.code, 0);
        QCOMPARE(check.out, QStringLiteral("OK: 4 branches\n"));
        // Never overwrites.
        const Run again = cli({"new", path("cat.fln")});
        QCOMPARE(again.code, 1);
        QVERIFY(again.err.contains("exists"));
    }

    void emptyNew()
    {
        // Given "one" with no extension, the catalogue appears as one.fln with a single branch
        // named New branch.
        QCOMPARE(cli({"new", path("one")}).code, 0);
        QCOMPARE(cli({"tree", path("one.fln")}).out, QStringLiteral("New branch\t1\t0\t0\n"));
    }

    void levelJumpStopsImport()
    {
        test::writeAll(path("jump-input.txt"), "#A\r\n###X\r\n#C\r\n");
        const Run r = cli({"new", path("jump.fln"), "--from-text", path("jump-input.txt")});
        QCOMPARE(r.code, 0);
        QVERIFY(r.err.contains("line 2"));
        QCOMPARE(cli({"tree", path("jump.fln")}).out, QStringLiteral("A\t1\t0\t0\n"));
    }

    void checkFindsProblems()
    {
        QCOMPARE(cli({"new", path("bad.fln")}).code, 0);
        // The tree file is overwritten behind the catalogue's back, leaving two lines against one
        // record.
        test::writeAll(path("bad.txt"), "Renamed behind its back\r\nExtra line\r\n");
        const Run r = cli({"check", path("bad.fln")});
        QCOMPARE(r.code, 1);
        // check reports its findings on stdout and signals them with code 1.
        QVERIFY(r.out.contains("1 records but the tree file 2 lines"));
        QVERIFY(r.out.contains("NN"));
        // Without the index file, check reports it as missing, and tree refuses with a message on
        // stderr.
        QFile::remove(path("bad.idx"));
        const Run gone = cli({"check", path("bad.fln")});
        QCOMPARE(gone.code, 1);
        QVERIFY(gone.out.contains("bad.idx is missing"));
        const Run tree = cli({"tree", path("bad.fln")});
        QCOMPARE(tree.code, 1);
        QVERIFY(!tree.err.isEmpty());
    }

    void encrypted()
    {
        QCOMPARE(cli({"new", path("enc.fln"), "--encrypt", "--password", "sesame"}).code, 0);
        QCOMPARE(cli({"check", path("enc.fln"), "--password", "sesame"}).code, 0);
        // A wrong password is refused with code 1 and a message naming the password.
        const Run wrong = cli({"tree", path("enc.fln"), "--password", "wrong"});
        QCOMPARE(wrong.code, 1);
        QVERIFY(wrong.err.contains("password"));
        // Edited, it stays encrypted with its password.
        QCOMPARE(cli({"add", path("enc.fln"), "--name", "Secret", "--password", "sesame"}).code, 0);
        QVERIFY(cli({"tree", path("enc.fln"), "--password", "sesame"}).out.contains("Secret\t"));
        // The new caption must not appear as plain text anywhere in the raw catalogue file.
        QVERIFY(!test::readAll(path("enc.fln")).contains("Secret"));
        QCOMPARE(cli({"check", path("enc.fln"), "--password", "sesame"}).code, 0);
        // An edit with the wrong password is refused just as a read with it is.
        QCOMPARE(cli({"add", path("enc.fln"), "--name", "x", "--password", "wrong"}).code, 1);
        // The built-in password is the default.
        QCOMPARE(cli({"new", path("enc2.fln"), "--encrypt"}).code, 0);
        QCOMPARE(cli({"tree", path("enc2.fln")}).code, 0);
    }

    void editVerbs()
    {
        // The tree is A holding B, then C.
        const QString cat = made("edit", "#A\r\n##B\r\n#C\r\n");
        QVERIFY(!cat.isEmpty());
        test::writeAll(path("edit-desc.txt"), "first line\nsecond line\n");
        // add prints the path of the new branch; at the top level that path is just its name.
        const Run top = cli({"add", path(cat), "--name", "D"});
        QCOMPARE(top.code, 0);
        QCOMPARE(top.out, QStringLiteral("D\n"));
        // A name with a slash comes back escaped in the printed path; the description comes from
        // the text file.
        QCOMPARE(cli({"add", path(cat), "--parent", "A", "--name", "E/F", "--text-file", path("edit-desc.txt")}).out,
                 QStringLiteral("A/E\\/F\n"));
        QCOMPARE(cli({"rename", path(cat), "A/B", "Bee"}).code, 0);
        QCOMPARE(cli({"set-description", path(cat), "C", "--text", path("edit-desc.txt")}).code, 0);
        // The RTF group for bold is dropped in show's plain text, which leaves "Rich bold".
        test::writeAll(path("edit-desc.rtf"), "{\\rtf1\\ansi Rich {\\b bold}\\par}");
        QCOMPARE(cli({"set-description", path(cat), "D", "--rtf", path("edit-desc.rtf")}).code, 0);
        // E/F, added after D, gets cID 5, while the running number puts it third, inside A.
        QCOMPARE(treeOf(cat), QStringLiteral("A\t1\t0\t0\n\tBee\t2\t1\t0\n\tE/F\t5\t2\t0\nC\t3\t3\t0\nD\t4\t4\t0\n"));
        QVERIFY(cli({"show", path(cat), "--path", "A/E\\/F"}).out.endsWith("Description:\nfirst line\nsecond line\n"));
        QVERIFY(cli({"show", path(cat), "--path", "C"}).out.endsWith("Description:\nfirst line\nsecond line\n"));
        QVERIFY(cli({"show", path(cat), "--path", "D"}).out.endsWith("Description:\nRich bold\n"));
        QCOMPARE(cli({"delete", path(cat), "A"}).code, 0);
        // Deleting A takes Bee and E/F with it; C and D keep cIDs 3 and 4, while the running
        // number starts again at 0.
        QCOMPARE(treeOf(cat), QStringLiteral("C\t3\t0\t0\nD\t4\t1\t0\n"));
        QCOMPARE(cli({"check", path(cat)}).code, 0);
        // Each edit kept the version it replaced.
        QVERIFY(QFileInfo::exists(path("edit/cat.~fln")));
    }

    void setDescriptionChangesOnlyTheBlobFile_data()
    {
        QTest::addColumn<bool>("encrypted");
        QTest::newRow("plain") << false;
        QTest::newRow("encrypted") << true;
    }

    void setDescriptionChangesOnlyTheBlobFile()
    {
        // A plain catalogue: the blob file changes where it lies, every other
        // file (the previous version's included) stays byte for byte.  An
        // encrypted one is saved whole.
        QFETCH(bool, encrypted);
        const QString name = encrypted ? "direct-enc" : "direct";
        QDir().mkpath(path(name));
        const QString cat = name + "/cat.fln";
        QStringList created{"new", path(cat)};
        if (encrypted)
            created << "--encrypt";
        QCOMPARE(cli(created).code, 0);
        // This add is the first edit, so it keeps the previous version as cat.~fln, which is
        // checked just below.
        QCOMPARE(cli({"add", path(cat), "--name", "B"}).code, 0);
        // Every file except the blob file is read before the edit, to be compared byte for byte
        // afterwards.
        QMap<QString, QByteArray> others;
        for (const QString& f : QDir(path(name)).entryList(QDir::Files))
            if (f != "cat.blb")
                others.insert(f, test::readAll(path(name + "/" + f)));
        QVERIFY(others.contains("cat.~fln"));
        // The inode tells whether the blob file was rewritten where it lies (same inode) or
        // replaced by a new file.
        const quint64 inode = fileops::fileIdentity(path(name + "/cat.blb"))->inode;
        test::writeAll(path(name + "/d.txt"), "written straight\n");
        QCOMPARE(cli({"set-description", path(cat), "B", "--text", path(name + "/d.txt")}).code, 0);
        QVERIFY(cli({"show", path(cat), "--path", "B"}).out.endsWith("Description:\nwritten straight\n"));
        QCOMPARE(cli({"check", path(cat)}).code, 0);
        // Plain: the same inode, so the blob file was written in place. Encrypted: a new file.
        QCOMPARE(fileops::fileIdentity(path(name + "/cat.blb"))->inode == inode, !encrypted);
        QMap<QString, QByteArray> after;
        for (const QString& f : QDir(path(name)).entryList(QDir::Files))
            if (f != "cat.blb" && f != "d.txt")
                after.insert(f, test::readAll(path(name + "/" + f)));
        // For an encrypted catalogue the other files must differ, because it is saved whole.
        QCOMPARE(after == others, !encrypted);
    }

    void refusedEditsLeaveCatalogueUntouched_data()
    {
        // Each row holds arguments with placeholders: "@" is the main catalogue, "@review" one
        // marked review only, "@single" one with a single branch, "@missing" a file that does not
        // exist, and "@in" a text file of plain words. The row also gives the exit code and a
        // piece of stderr.
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("error");
        QTest::newRow("no such parent") << QStringList{"add", "@", "--parent", "Nope", "--name", "x"} << 1 << "Nope";
        QTest::newRow("no name") << QStringList{"add", "@"} << 2 << "--name";
        QTest::newRow("rename no such branch") << QStringList{"rename", "@", "A/Z", "x"} << 1 << "A/Z";
        QTest::newRow("rename to nothing") << QStringList{"rename", "@", "A", "  "} << 2 << "empty";
        QTest::newRow("delete no such branch") << QStringList{"delete", "@", "Q"} << 1 << "Q";
        QTest::newRow("description from nothing") << QStringList{"set-description", "@", "A", "--text", "/nonexistent/x"}
                                                   << 1 << "nonexistent";
        // "@in" holds plain words, which are not RTF.
        QTest::newRow("description not rtf") << QStringList{"set-description", "@", "A", "--rtf", "@in"} << 1 << "RTF";
        // Giving both description forms is a usage error with code 2.
        QTest::newRow("both description forms") << QStringList{"set-description", "@", "A", "--rtf", "x", "--text", "y"}
                                                 << 2 << "either";
        QTest::newRow("protected from editing") << QStringList{"rename", "@", "Locked", "x"} << 1 << "password";
        QTest::newRow("wrong branch password")
            << QStringList{"set-description", "@", "Locked", "--text", "@in", "--branch-password", "nope"} << 1
            << "password";
        // The error names Closed, the branch on the way to Inner.
        QTest::newRow("inside a closed branch") << QStringList{"add", "@", "--parent", "Closed/Inner", "--name", "x"}
                                                << 1 << "Closed";
        QTest::newRow("delete protected") << QStringList{"delete", "@", "Locked"} << 1 << "password";
        QTest::newRow("review only") << QStringList{"rename", "@review", "A", "x"} << 1 << "review only";
        // The only branch of a catalogue cannot be deleted.
        QTest::newRow("last branch") << QStringList{"delete", "@single", "Only"} << 1 << "last branch";
        QTest::newRow("missing catalogue") << QStringList{"add", "@missing", "--name", "x"} << 1 << "not found";
        // Control characters in a name are refused up front, shown escaped as \x1b, \x09, \x07 or
        // \x7f in the message.
        QTest::newRow("name with an escape") << QStringList{"add", "@", "--name", "red\x1b[31m"} << 2
                                             << "holds the control character \\x1b";
        QTest::newRow("name with a TAB") << QStringList{"add", "@", "--name", "a\tb"} << 2
                                         << "holds the control character \\x09";
        QTest::newRow("new name with a bell") << QStringList{"rename", "@", "A", "ding\x07"} << 2
                                              << "holds the control character \\x07";
        QTest::newRow("new name with a delete") << QStringList{"rename", "@", "A", "x\x7f"} << 2
                                                << "holds the control character \\x7f";
        QTest::newRow("password twice") << QStringList{"add", "@", "--name", "x", "--password", "a", "--password-file", "@in"}
                                        << 2 << "either with --password or with --password-file";
    }

    void refusedEditsLeaveCatalogueUntouched()
    {
        QFETCH(QStringList, args);
        QFETCH(int, code);
        QFETCH(QString, error);
        // Numbered per row, so each row starts from catalogues no earlier row touched.
        static int n = 0;
        const QString name = QStringLiteral("refuse%1").arg(++n);
        const QString cat = made(name, "#A\r\n#Locked\r\n#Closed\r\n##Inner\r\n");
        QVERIFY(!cat.isEmpty());
        {
            // Protect two branches through the store.
            TCatalog c;
            // The store is opened directly, bypassing the CLI, to set protection flags on the
            // records themselves.
            OpenCatalogueFiles(c, path(cat), QString());
            CatalogueTree tree;
            LoadCatalogueTree(c, tree);
            // Passwords are made with the salt from the working header, which is saved back
            // together with the files below.
            const QByteArray salt = c.workHeader().branchSalt;
            // Items 1 and 2 both get the password pw; the first is marked E and D, the second V.
            for (int i : {1, 2}) {
                BranchRecord r = *c.Table->findByItemId(i);
                r.p = BranchPassword::make(QStringLiteral("pw"), salt);
                (i == 1 ? r.E : r.V) = true;
                r.D = i == 1;
                c.Table->post(r);
            }
            // The tree is written back with the changed table before the working copy is
            // discarded.
            WriteCatalogueFiles(c, tree);
            DiscardWorkingCopy(c);
        }
        // A second catalogue, in the folder name+"r", is flagged review only by rewriting its
        // index header.
        const QString review = made(name + "r", "#A\r\n");
        CatalogHeader h = CatalogHeader::read(path(name + "r/cat.idx"));
        h.setReviewOnly(true);
        h.write(path(name + "r/cat.idx"));
        // A third catalogue, in name+"s", has a single branch.
        const QString single = made(name + "s", "#Only\r\n");
        // made() removed the input text, so it is written again to serve as the "@in" file; it
        // lies in the folder before the digest is taken.
        test::writeAll(path(name + "/in.txt"), "plain words");
        for (QString& a : args) {
            if (a == "@")
                a = path(cat);
            else if (a == "@review")
                a = path(review);
            else if (a == "@single")
                a = path(single);
            else if (a == "@missing")
                a = path(name + "/none.fln");
            else if (a == "@in")
                a = path(name + "/in.txt");
        }
        // Digests of all three folders are taken, so a refusal must also leave untouched the
        // catalogues it was not aimed at.
        const auto digests = QList{test::folderDigest(folderOf(name)), test::folderDigest(folderOf(name + "r")),
                                   test::folderDigest(folderOf(name + "s"))};
        const Run r = cli(args);
        QCOMPARE(r.code, code);
        QVERIFY2(r.err.contains(error), qPrintable(r.err));
        QCOMPARE((QList{test::folderDigest(folderOf(name)), test::folderDigest(folderOf(name + "r")),
                        test::folderDigest(folderOf(name + "s"))}),
                 digests);
        // The right password opens the way.
        if (QTest::currentDataTag() == QLatin1String("protected from editing")) {
            QCOMPARE(cli(args + QStringList{"--branch-password", "pw"}).code, 0);
            // The renamed branch shows as "x" on a later line, after A.
            QVERIFY(treeOf(cat).contains("\nx\t"));
        }
    }

    void mismatchedCatalogueIsRepairedBeforeEdits()
    {
        const QString cat = made("mismatch", "#A\r\n##B\r\n#C\r\n");
        QVERIFY(!cat.isEmpty());
        // The tree file gains a top-level X between A and B, which puts B under X: four lines
        // against three records.
        test::writeAll(path("mismatch/cat.txt"), "A\r\nX\r\n\tB\r\nC\r\n");
        const auto digest = test::folderDigest(folderOf("mismatch"));
        const Run add = cli({"add", path(cat), "--name", "D"});
        QCOMPARE(add.code, 1);
        // The refusal names the mismatch and the repair verb, exits with code 1 and changes
        // nothing on disk.
        QCOMPARE(add.err, QStringLiteral("folian-cli add: The catalogue %1 does not match its tree file: the table has "
                                         "3 records but the tree file 4 lines.  It is left as it is; 'folian-cli repair "
                                         "%1' repairs it.\n").arg(path(cat)));
        QCOMPARE(test::folderDigest(folderOf("mismatch")), digest);
        const Run repair = cli({"repair", path(cat)});
        QCOMPARE(repair.code, 0);
        // repair reports each kind of fix with a count, here one empty record for X.
        QCOMPARE(repair.out, QStringLiteral("empty records for lines without one\t1\n"));
        // X gets the next free cID, 4, and B now lies under it.
        QCOMPARE(treeOf(cat), QStringLiteral("A\t1\t0\t0\nX\t4\t1\t0\n\tB\t2\t2\t0\nC\t3\t3\t0\n"));
        QCOMPARE(cli({"check", path(cat)}).out, QStringLiteral("OK: 4 branches\n"));
        // A second repair finds nothing to do, and the add that was refused before now goes
        // through.
        QCOMPARE(cli({"repair", path(cat)}).out, QStringLiteral("nothing to repair\n"));
        QCOMPARE(cli({"add", path(cat), "--name", "D"}).code, 0);
    }

    void namesDifferingInCase_data()
    {
        // Each row names the file as it lies on disk and as it is asked for; the two differ only
        // in case.
        QTest::addColumn<QString>("onDisk");
        QTest::addColumn<QString>("asked");
        QTest::newRow("upper-case extension") << "X.FLZ" << "X.flz";
        QTest::newRow("mixed-case name") << "Mixed.flz" << "mixed.flz";
        QTest::newRow("uncompressed") << "Mixed.FLN" << "mixed.fln";
    }
    void namesDifferingInCase()
    {
        // The files found on disk are used throughout: read, and written
        // back under their own names.
        QFETCH(QString, onDisk);
        QFETCH(QString, asked);
        static int n = 0;
        const QString folder = QStringLiteral("case%1").arg(++n);
        const QString cat = made(folder, "#A\r\n#B\r\n");
        QVERIFY(!cat.isEmpty());
        // Drops the four-character extension (".FLZ", ".flz" or ".FLN"), leaving the base name the
        // loose files are renamed to.
        const QString base = onDisk.chopped(4);
        if (onDisk.endsWith(".FLN")) {
            // Uncompressed: each of the four files moves to the base name, with its extension in
            // capitals.
            for (const char* ext : {".fln", ".idx", ".blb", ".txt"})
                QVERIFY(QFile::rename(path(folder + "/cat" + ext),
                                      path(folder + "/" + base + QString::fromLatin1(ext).toUpper())));
        } else {
            // Compressed: the catalogue is packed and its loose files removed, so only the archive
            // remains, renamed to the on-disk name.
            QCOMPARE(cli({"pack", path(cat)}).code, 0);
            for (const char* ext : {".fln", ".idx", ".blb", ".txt"})
                QFile::remove(path(folder + "/cat" + ext));
            QVERIFY(QFile::rename(path(folder + "/cat.flz"), path(folder + "/" + onDisk)));
        }
        const QString target = path(folder + "/" + asked);
        QCOMPARE(cli({"tree", target}).out, QStringLiteral("A\t1\t0\t0\nB\t2\t1\t0\n"));
        QCOMPARE(cli({"add", target, "--name", "C"}).code, 0);
        QCOMPARE(cli({"tree", target}).out, QStringLiteral("A\t1\t0\t0\nB\t2\t1\t0\nC\t3\t2\t0\n"));
        // The listing must hold the on-disk name and not the asked one, so the add wrote under the
        // name it found.
        const QStringList files = QDir(path(folder)).entryList(QDir::Files);
        QVERIFY2(files.contains(onDisk), qPrintable(files.join(' ')));
        QVERIFY2(!files.contains(asked), qPrintable(files.join(' ')));
    }

    void importRefusesControlCharacters()
    {
        test::writeAll(path("ctl-input.txt"), "#A\r\nabout \x1b A\r\n##B\x1b[2J\r\n");
        const Run r = cli({"new", path("ctl.fln"), "--from-text", path("ctl-input.txt")});
        QCOMPARE(r.code, 1);
        QVERIFY2(r.err.contains(QStringLiteral("Line 3 of \"%1\": The name \"B\\x1b[2J\" holds the control "
                                               "character \\x1b").arg(path("ctl-input.txt"))), qPrintable(r.err));
        QVERIFY(!QFileInfo::exists(path("ctl.fln")));
    }

    void outputEscapesControlCharacters()
    {
        // Captions and texts that came in before names were checked never
        // reach the terminal raw, nor shift the columns.
        const QString cat = made("esc", "#A\r\n#B\r\n");
        QVERIFY(!cat.isEmpty());
        // Writing the tree file directly puts ESC, TAB and BEL into captions, past the name
        // checks.
        test::writeAll(path("esc/cat.txt"), "A\x1b[2J\r\nB\tC\x07\r\n");
        test::writeAll(path("esc/d.rtf"), "{\\rtf1\\ansi esc\\u27?nul\\u0?hex\\'1b end\\tab tab\\par second\\par}");
        // The raw caption, ESC included, is accepted as the path.
        QCOMPARE(cli({"set-description", path(cat), "A\x1b[2J", "--rtf", path("esc/d.rtf")}).code, 0);
        // Captions print ESC, TAB and BEL as \xNN, so every real TAB in a tree line still
        // separates columns.
        QCOMPARE(treeOf(cat), QStringLiteral("A\\x1b[2J\t1\t0\t0\nB\\x09C\\x07\t2\t1\t0\n"));
        const Run show = cli({"show", path(cat), "--cid", "1"});
        QVERIFY(show.out.startsWith(QStringLiteral("Caption: A\\x1b[2J\nPath: A\\x1b[2J\n")));
        // In the description both forms of ESC appear as \x1b, the NUL is dropped, \tab stays a
        // real TAB and each \par ends a line.
        QVERIFY2(show.out.endsWith(QStringLiteral("Description:\nesc\\x1bnulhex\\x1b end\ttab\nsecond\n")),
                 qPrintable(show.out));
        // A path that is not found is echoed escaped, with no raw ESC on stderr.
        const Run missing = cli({"show", path(cat), "--path", "Z\x1b[2J"});
        QCOMPARE(missing.code, 1);
        QVERIFY(missing.err.contains(QStringLiteral("Z\\x1b[2J")));
        QVERIFY(!missing.err.contains(QChar(0x1b)));
    }

    void passwordWithoutTheProcessList()
    {
        // Only the first line of the password file counts.
        test::writeAll(path("pw-file"), "file secret\nsecond line ignored\n");
        QCOMPARE(cli({"new", path("pwf.fln"), "--encrypt", "--password-file", path("pw-file")}).code, 0);
        QCOMPARE(cli({"tree", path("pwf.fln"), "--password", "file secret"}).code, 0);
        // FOLIAN_PASSWORD is used when no password option is given.
        QCOMPARE(cli({"tree", path("pwf.fln")}, {{"FOLIAN_PASSWORD", "file secret"}}).code, 0);
        // "-" reads the password from standard input.
        QCOMPARE(cli({"check", path("pwf.fln"), "--password-file", "-"}, {}, "file secret\n").out,
                 QStringLiteral("OK: 1 branches\n"));
        const Run wrong = cli({"tree", path("pwf.fln")}, {{"FOLIAN_PASSWORD", "wrong"}});
        QCOMPARE(wrong.code, 1);
        QVERIFY(wrong.err.contains("password"));
        // A missing password file is named in the error, with code 1.
        const Run noFile = cli({"tree", path("pwf.fln"), "--password-file", path("no-such-file")});
        QCOMPARE(noFile.code, 1);
        QVERIFY(noFile.err.contains("no-such-file"));
    }

    void archiveVerifyReportsWhatUnpackingRefuses()
    {
        // Each entry is a name, a stored path and its contents. The first four make up the
        // catalogue, and each of the other seven breaks one of the unpacking rules.
        QList<test::CraftEntry> entries = {{"1.blb", "", "blob"}, {"1.fln", "", "data"}, {"1.idx", "", "index"},
                                           {"1.txt", "", "Tree\r\n"}, {"..", "", "x"}, {"/etc/passwd", "", "x"},
                                           {"a\\b", "", "x"}, {"bell\x07", "", "x"}, {"", "", "x"},
                                           {"deep.txt", "..\\..\\", "x"}, {"abs.txt", "\\Windows\\", "x"}};
        test::writeAll(path("unsafe.flz"), test::craftArchive(entries));
        const Run verify = cli({"archive", "verify", path("unsafe.flz")});
        QCOMPARE(verify.code, 1);
        // verify counts entries from 0, so the bad ones are 4 to 10. Names are shown escaped, with
        // their stored path in front; for example entry 9 appears as "..\..\deep.txt".
        QCOMPARE(verify.out, QStringLiteral(
            "problem: entry 4 (..) would not be unpacked: its name is \"..\"\n"
            "problem: entry 5 (/etc/passwd) would not be unpacked: its name holds a path separator\n"
            "problem: entry 6 (a\\b) would not be unpacked: its name holds a path separator\n"
            "problem: entry 7 (bell\\x07) would not be unpacked: its name holds a control character\n"
            "problem: entry 8 () would not be unpacked: its name is empty\n"
            "problem: entry 9 (..\\..\\deep.txt) would not be unpacked: its stored path leads out of the folder\n"
            "problem: entry 10 (\\Windows\\abs.txt) would not be unpacked: its stored path is absolute\n"));
        const Run list = cli({"archive", "list", path("unsafe.flz")});
        QCOMPARE(list.code, 0);
        // list prints the escaped name and never the raw BEL.
        QVERIFY(list.out.contains(QStringLiteral("\n7\tbell\\x07\t1\t")));
        QVERIFY(!list.out.contains(QChar(7)));
        // What unpacking makes of it: the catalogue's four files and nothing else.
        QDir().mkpath(path("unsafe-out"));
        // unpack skips the refused entries without failing, and names the four catalogue files
        // after the archive rather than after the "1" stored in it.
        QCOMPARE(cli({"unpack", path("unsafe.flz"), path("unsafe-out")}).code, 0);
        QCOMPARE(QDir(path("unsafe-out")).entryList(QDir::Files | QDir::Hidden),
                 QStringList({"unsafe.blb", "unsafe.fln", "unsafe.idx", "unsafe.txt"}));
    }

    // Descriptions between RTF, text and HTML, through the editor's codec.
    void convert()
    {
        // FOLIAN_SOURCE_DIR comes from the build and points at the source tree that holds the RTF
        // fixtures.
        const QString fixtures = QStringLiteral(FOLIAN_SOURCE_DIR "/tests/descriptions/rtf/");
        QCOMPARE(cli({"convert", fixtures + "lists-old.rtf", path("lists.txt")}).code, 0);
        // Bullets, numbers and letters each become a marker and a TAB before the item's text.
        QCOMPARE(test::readAll(path("lists.txt")),
                 QString::fromUtf8("•\tbullet one\n•\tbullet two\n1.\tnumber one\n2.\tnumber two\n(a)\tletter\nafter").toUtf8());

        QCOMPARE(cli({"convert", fixtures + "hyperlink.rtf", path("link.html")}).code, 0);
        const QByteArray html = test::readAll(path("link.html"));
        // The link survives RTF to HTML and back to RTF, ending up as a HYPERLINK field.
        QVERIFY(html.contains("href=\"http://example.com/a b\""));
        QCOMPARE(cli({"convert", path("link.html"), path("link.rtf")}).code, 0);
        const QByteArray rtf = test::readAll(path("link.rtf"));
        QVERIFY(rtf.startsWith("{\\rtf1"));
        QVERIFY(rtf.contains("HYPERLINK \"http://example.com/a b\""));

        QCOMPARE(cli({"convert", fixtures + "pictures.rtf", path("pictures.htm")}).code, 0);
        // Pictures end up inline as base64 PNG data.
        QVERIFY(test::readAll(path("pictures.htm")).contains("data:image/png;base64,"));

        test::writeAll(path("note.txt"), QString::fromUtf8("Grüße\nzweite Zeile").toUtf8());
        QCOMPARE(cli({"convert", path("note.txt"), path("note.rtf")}).code, 0);
        QCOMPARE(cli({"convert", path("note.rtf"), path("back.txt")}).code, 0);
        // UTF-8 text survives a trip from text to RTF and back, byte for byte.
        QCOMPARE(test::readAll(path("back.txt")), QString::fromUtf8("Grüße\nzweite Zeile").toUtf8());

        // The target's extension picks the format; an unknown one is a usage error and nothing is
        // written. A missing source gives code 1, and a missing target argument code 2.
        QCOMPARE(cli({"convert", path("note.txt"), path("note.doc")}).code, 2);
        QVERIFY(!QFile::exists(path("note.doc")));
        QCOMPARE(cli({"convert", path("missing.rtf"), path("x.txt")}).code, 1);
        QVERIFY(!QFile::exists(path("x.txt")));
        QCOMPARE(cli({"convert", path("note.txt")}).code, 2);
    }

    // A packed catalogue reads as the one it was packed from, at every level.
    void packedCatalogueReadsTheSame()
    {
        test::writeAll(path("tour-input.txt"), "#A\r\nabout A\r\n##B\r\nbody of B\r\n#C\r\n");
        QCOMPARE(cli({"new", path("tour.fln"), "--from-text", path("tour-input.txt")}).code, 0);
        const QString tree = cli({"tree", path("tour.fln")}).out;
        const QString show = cli({"show", path("tour.fln"), "--path", "A/B"}).out;
        QDir().mkpath(path("out"));
        // Each level overwrites tour.flz, and pack prints the archive's path.
        for (const QString level : {"0", "1", "2", "3"}) {
            const Run packed = cli({"pack", path("tour.fln"), "--level", level});
            QCOMPARE(packed.code, 0);
            QCOMPARE(packed.out, path("tour.flz") + '\n');
            const Run list = cli({"archive", "list", path("tour.flz")});
            QCOMPARE(list.code, 0);
            const QStringList lines = list.out.split('\n', Qt::SkipEmptyParts);
            QCOMPARE(lines.size(), 4);
            // Entries are listed from 0 in the order blb, fln, idx, txt, stored under the name "1"
            // whatever the catalogue is called.
            for (int i = 0; i < 4; ++i)
                QVERIFY(lines[i].startsWith(QStringLiteral("%1\t1.%2\t").arg(i).arg(QStringList{"blb", "fln", "idx", "txt"}[i])));
            // At level 0 the .fln entry is listed as "stored" with level 0; at other levels as
            // zlib with that level, so level "2" needs "\tzlib\t2\t".
            QVERIFY(lines[1].contains(level == "0" ? "\tstored\t0\t" : "\tzlib\t" + level + "\t"));
        }
        // The archive left behind is the level 3 one, and tree through it must equal tree of the
        // loose files.
        QCOMPARE(cli({"tree", path("tour.flz")}).out, tree);
        // Another extension: the named file is unpacked when NAME.flz exists.
        QVERIFY(QFile::copy(path("tour.flz"), path("tour.old")));
        QCOMPARE(cli({"tree", path("tour.old")}).out, tree);
        QCOMPARE(cli({"show", path("tour.flz"), "--path", "A/B"}).out, show);
        QCOMPARE(cli({"check", path("tour.flz")}).out, QStringLiteral("OK: 3 branches\n"));
        QCOMPARE(cli({"archive", "verify", path("tour.flz")}).out, QStringLiteral("OK: 4 entries\n"));

        // Unpacked files are named after the archive, "tour", and must equal the loose originals.
        const Run unpacked = cli({"unpack", path("tour.flz"), path("out")});
        QCOMPARE(unpacked.code, 0);
        for (const char* ext : {".fln", ".idx", ".blb", ".txt"})
            QCOMPARE(test::readAll(path("out/tour") + ext), test::readAll(path("tour") + ext));
        // Never overwrites.
        const Run again = cli({"unpack", path("tour.flz"), path("out")});
        QCOMPARE(again.code, 1);
        QVERIFY(again.err.contains("exists"));
        // Level 4 lies outside the 0 to 3 accepted above, and "extract" is not an archive
        // subcommand; both are usage errors.
        QCOMPARE(cli({"pack", path("tour.fln"), "--level", "4"}).code, 2);
        QCOMPARE(cli({"archive", "extract", path("tour.flz")}).code, 2);
    }

    void damagedArchiveIsReported()
    {
        QCOMPARE(cli({"new", path("dmg.fln")}).code, 0);
        QCOMPARE(cli({"pack", path("dmg.fln")}).code, 0);
        QByteArray bytes = test::readAll(path("dmg.flz"));
        // A changed byte anywhere before the trailer: the archive's checksum.
        QByteArray changed = bytes;
        // Flipping the lowest bit of byte 10 is enough for verify to report the archive as
        // corrupted.
        changed[10] = char(changed[10] ^ 1);
        test::writeAll(path("dmg.flz"), changed);
        const Run verify = cli({"archive", "verify", path("dmg.flz")});
        QCOMPARE(verify.code, 1);
        QVERIFY(verify.out.contains("corrupted"));
        // check and tree through the damaged archive both fail, and tree says the archive could
        // not be unpacked.
        QCOMPARE(cli({"check", path("dmg.flz")}).code, 1);
        const Run tree = cli({"tree", path("dmg.flz")});
        QCOMPARE(tree.code, 1);
        QVERIFY(tree.err.contains("could not be unpacked"));
        QDir().mkpath(path("dmg-out"));
        QCOMPARE(cli({"unpack", path("dmg.flz"), path("dmg-out")}).code, 1);
        // A failed unpack leaves no files in the target folder.
        QVERIFY(QDir(path("dmg-out")).isEmpty(QDir::Files | QDir::Hidden));
    }

    void encryptedCatalogueStaysEncryptedWhenPacked()
    {
        QCOMPARE(cli({"new", path("sealed.fln"), "--encrypt", "--password", "sesame"}).code, 0);
        QCOMPARE(cli({"pack", path("sealed.fln")}).code, 0);
        QDir().mkpath(path("sealed-out"));
        QCOMPARE(cli({"unpack", path("sealed.flz"), path("sealed-out")}).code, 0);
        // Packing keeps the encryption: the unpacked .fln equals the original and is still
        // encrypted.
        QCOMPARE(test::readAll(path("sealed-out/sealed.fln")), test::readAll(path("sealed.fln")));
        QVERIFY(crypto::isEncryptedFile(path("sealed-out/sealed.fln")));
        // Reading through the archive needs the catalogue's password.
        QCOMPARE(cli({"tree", path("sealed.flz"), "--password", "sesame"}).code, 0);
        QCOMPARE(cli({"tree", path("sealed.flz"), "--password", "wrong"}).code, 1);
    }
};

QTEST_GUILESS_MAIN(TstCli)
#include "tst_cli.moc"
