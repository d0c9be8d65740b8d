// folian-cli links on a small catalogue: every form of link, a closed
// branch, a missing branch and a missing file.
#include "support/CliRun.h"
#include "support/StoreFixture.h"
#include "support/TreeFixture.h"
#include "store/Catalog.h"
#include "tree/BranchPassword.h"
#include "tree/CatalogueSession.h"
#include "tree/CatalogueTree.h"

#include <QTest>

using namespace folian;

// Builds one catalogue once in initTestCase and then runs the "links" command on it in every other
// slot, so each slot depends on initTestCase having run first; each run's exit code, standard
// output and error text are checked.
class TstLinksCli : public QObject {
    Q_OBJECT
    QTemporaryDir dir;
    // Path of the .fln file written by initTestCase; every slot except allPresentExitsZero passes
    // it to the command.
    QString catalogue;

    using Run = test::CliRun;
    // Working copies go to the test's own folder.
    QProcessEnvironment env() const
    {
        QProcessEnvironment e = QProcessEnvironment::systemEnvironment();
        // The temporary directory lives as long as this test object, so anything written under the
        // cache folder is removed with it.
        e.insert(QStringLiteral("XDG_CACHE_HOME"), dir.filePath(QStringLiteral("cache")));
        return e;
    }
    // Prepends the subcommand, so cli({catalogue, "--check"}) runs "links <catalogue> --check"
    // with the environment above.
    Run cli(const QStringList& args) { return test::runCli(QStringList{QStringLiteral("links")} + args, env()); }

private Q_SLOTS:
    void initTestCase()
    {
        test::useTestStore(dir);
        BranchPassword::setNewLimits(1, 8 * 1024);
        // readme.txt is created and notes\gone.txt never is, so under --check the first file link
        // reports "ok" and the second "missing".
        QVERIFY(QDir().mkpath(dir.filePath(QStringLiteral("cat/notes"))));
        test::writeAll(dir.filePath(QStringLiteral("cat/notes/readme.txt")), "here");
        catalogue = dir.filePath(QStringLiteral("cat/links.fln"));

        // Projects (cID 1) / Contracts (2); Archive (3); Secret (4, closed) / Inner (5).
        TCatalog cat;
        CreateNewCatalogue(cat, catalogue, false, QString());
        CatalogueTree tree;
        // Branches are added in the order the cID comment gives, and the listing in lists()
        // follows that same order.
        TreeNode* projects = tree.insertChild(nullptr, -1, QStringLiteral("Projects"));
        TreeNode* contracts = tree.insertChild(projects, -1, QStringLiteral("Contracts"));
        TreeNode* archive = tree.insertChild(nullptr, -1, QStringLiteral("Archive"));
        TreeNode* secret = tree.insertChild(nullptr, -1, QStringLiteral("Secret"));
        TreeNode* inner = tree.insertChild(secret, -1, QStringLiteral("Inner"));
        // Shared RTF header; each record appends its own body and the closing brace.
        const QByteArray head = "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0\\fs22 ";
        // Holds four link forms: the HYPERLINK field's target is listed with the display
        // "Contracts-->terms"; the bare address loses its trailing full stop; the popup
        // <gopher:[2;]Popup name> is listed as gopher:[2;] with the display "Contracts"; and
        // wais:0123456 is listed as a phone link showing only the number.
        AddBranchRecord(cat, projects,
                        head + "See {\\field{\\*\\fldinst{HYPERLINK \"gopher:(2;terms)\"}}{\\fldrslt the terms}} and "
                               "http://example.com/x.\\par <gopher:[2;]Popup name> or call wais:0123456\\par}");
        // In the C string, "\\\\" puts two backslashes into the RTF, which is an escaped single
        // backslash, so the link is listed as file:notes\gone.txt.
        AddBranchRecord(cat, contracts,
                        head + "#terms: <file:notes/readme.txt>, <file:notes\\\\gone.txt>, mailto:a@example.com\\par}");
        // gopher:(99;) names a cID that no branch has, so its display is empty and --check reports
        // it missing; gopher:(1) without a semicolon also gets an empty display yet still checks
        // ok.
        AddBranchRecord(cat, archive, head + "gopher:(99;) is gone, gopher:(1) is not\\par}");
        const qint64 secretId = AddBranchRecord(cat, secret, head + "http://secret.example\\par}");
        AddBranchRecord(cat, inner, head + "back to gopher:(1;)\\par}");
        // Closing Secret also hides its child Inner, which is why lists() expects "2 closed
        // branches skipped" on the error stream.
        test::closeBranch(cat, secretId, QStringLiteral("pw"));
        WriteCatalogueFiles(cat, tree);
        DiscardWorkingCopy(cat);
    }

    void lists()
    {
        const Run r = cli({catalogue});
        QCOMPARE(r.code, 0);
        // Columns are tab-separated: the slash-joined branch path, the link kind, the link target,
        // then a space followed by the display text; rows run branch by branch in the order the
        // links appear in each text.
        QCOMPARE(r.out, QStringLiteral("Projects\tbranch\tgopher:(2;terms)\t Contracts-->terms\n"
                                       "Projects\tweb\thttp://example.com/x\t http://example.com/x\n"
                                       "Projects\tpopup\tgopher:[2;]\t Contracts\n"
                                       "Projects\tphone\twais:0123456\t 0123456\n"
                                       "Projects/Contracts\tfile\tfile:notes/readme.txt\t file:notes/readme.txt\n"
                                       "Projects/Contracts\tfile\tfile:notes\\gone.txt\t file:notes\\gone.txt\n"
                                       "Projects/Contracts\tmail\tmailto:a@example.com\t mailto:a@example.com\n"
                                       "Archive\tbranch\tgopher:(99;)\t\n"
                                       "Archive\tbranch\tgopher:(1)\t\n"));
        QVERIFY2(r.err.contains("2 closed branches skipped"), qPrintable(r.err));
    }

    void checks()
    {
        const Run r = cli({catalogue, "--check"});
        // Exit code 1 because two links are missing: notes\gone.txt and cID 99.
        QCOMPARE(r.code, 1);
        const QStringList lines = r.out.split(u'\n', Qt::SkipEmptyParts);
        QStringList status;
        for (const QString& l : lines)
            status << l.section(u'\t', 2, 2) + u' ' + l.section(u'\t', 4, 4);
        QCOMPARE(status, (QStringList{"gopher:(2;terms) ok", "http://example.com/x ok", "gopher:[2;] ok",
                                      "wais:0123456 ok", "file:notes/readme.txt ok", "file:notes\\gone.txt missing",
                                      "mailto:a@example.com ok", "gopher:(99;) missing", "gopher:(1) ok"}));
    }

    void passwordOpensClosedBranches()
    {
        const Run r = cli({catalogue, "--branch-password", "pw", "--check"});
        // Still 1: opening the closed branches does not remove the two missing links in the open
        // ones.
        QCOMPARE(r.code, 1);
        // The opened branches come last, after Archive, and Inner's gopher:(1;) shows "Projects"
        // as its display.
        QVERIFY(r.out.endsWith(QStringLiteral("Secret\tweb\thttp://secret.example\t http://secret.example\tok\n"
                                              "Secret/Inner\tbranch\tgopher:(1;)\t Projects\tok\n")));
        QVERIFY(!r.err.contains("skipped"));
        const Run wrong = cli({catalogue, "--branch-password", "nope"});
        // With the wrong password, only the output is checked: the closed branches stay out of the
        // listing.
        QVERIFY(!wrong.out.contains("Secret"));
    }

    void allPresentExitsZero()
    {
        // CRLF text whose "#Solo" line becomes the branch named Solo in the output below.
        test::writeAll(dir.filePath(QStringLiteral("solo-links.txt")), "#Solo\r\nsee http://example.com\r\n");
        QCOMPARE(test::runCli({"new", dir.filePath("solo.fln"), "--from-text", dir.filePath("solo-links.txt")}, env()).code, 0);
        const Run r = cli({dir.filePath("solo.fln"), "--check"});
        // Exit code 0 only when every checked link reports ok.
        QCOMPARE(r.code, 0);
        QCOMPARE(r.out, QStringLiteral("Solo\tweb\thttp://example.com\t http://example.com\tok\n"));
    }

    void usage()
    {
        // No arguments and an unknown option both give 2, while a catalogue file that does not
        // exist gives 1, the same code as a missing link.
        QCOMPARE(cli({}).code, 2);
        QCOMPARE(cli({catalogue, "--bogus"}).code, 2);
        QCOMPARE(cli({dir.filePath("none.fln")}).code, 1);
    }
};

QTEST_GUILESS_MAIN(TstLinksCli)
#include "tst_links_cli.moc"
