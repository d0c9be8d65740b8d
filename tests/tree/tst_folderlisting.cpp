// Folder listings: the extension filter, the shape of the listing with each
// option, and a scan that meets symbolic-link loops, links out of the
// folder, unreadable folders and a stop.
#include "support/StoreFixture.h"
#include "store/StoreError.h"
#include "tree/FolderListing.h"

#include <QDir>
#include <QFile>
#include <QTest>

#include <unistd.h>

using namespace folian;

// Checks listFolder and passesExtensionFilter on folders made in one QTemporaryDir. filter,
// shapes, links, stop and notAFolder share the scan tree from initTestCase. The other slots build
// folders beside it (links, locked, deep), so the scan tree's expected shapes stay fixed.
class TstFolderListing : public QObject {
    Q_OBJECT
    QTemporaryDir dir;
    // Absolute path of the scan folder, with no trailing slash; shape swaps it for R so expected
    // strings do not depend on where the temporary folder lies.
    QString root;

    // Lines as "*" for bold + text, the root shown as R, joined by "|";
    // links add ">" and the target.
    QString shape(const ListingResult& r) const
    {
        QStringList out;
        for (const ListingLine& l : r.lines) {
            // In the expected strings the bold lines, marked "*", are the root line and every
            // folder line; files stay plain.
            QString s = (l.bold ? QStringLiteral("*") : QString()) + l.text;
            if (!l.target.isEmpty())
                s += QLatin1Char('>') + l.target;
            // replace works on s in place and swaps every occurrence, so a target such as
            // <root>/sub1/c.txt reads R/sub1/c.txt too.
            out << s.replace(root, QStringLiteral("R"));
        }
        return out.join(u'|');
    }
    void touch(const QString& rel) { test::writeAll(root + QLatin1Char('/') + rel, "x"); }

private Q_SLOTS:
    void initTestCase()
    {
        root = QDir(dir.filePath(QStringLiteral("scan"))).absolutePath();
        // scan: a.txt b.DOC noext .hidden.txt sub1/{c.txt deep/d.txt} sub2/
        for (const char* d : {"scan/sub1/deep", "scan/sub2"})
            QVERIFY(QDir().mkpath(dir.filePath(QString::fromLatin1(d))));
        // The names cover a dot file, an upper-case extension and a file with no extension, which
        // the filter and shape rows rely on.
        for (const char* f : {"a.txt", "b.DOC", "noext", ".hidden.txt", "sub1/c.txt", "sub1/deep/d.txt"})
            touch(QString::fromLatin1(f));
    }

    // Mask rules shown by the rows: extensions sit between slashes and must match whole, letter
    // case aside. Only a name's last extension counts. An empty pair "//" stands for no extension.
    // exclude turns the result round. An empty mask lets every name through, with or without
    // exclude.
    void filter_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("mask");
        QTest::addColumn<bool>("exclude");
        QTest::addColumn<bool>("listed");
        QTest::newRow("in the mask") << "a.txt" << "/txt/" << false << true;
        QTest::newRow("not in the mask") << "a.doc" << "/txt/" << false << false;
        QTest::newRow("excluded") << "a.txt" << "/txt/" << true << false;
        QTest::newRow("all but the mask") << "a.doc" << "/txt/" << true << true;
        QTest::newRow("letter case ignored") << "A.TXT" << "/Txt/doc/" << false << true;
        QTest::newRow("last extension counts") << "a.txt.gz" << "/txt/" << false << false;
        QTest::newRow("no extension, no //") << "README" << "/txt/" << false << false;
        // README has no extension, so only the empty entry between the last two slashes of
        // "/txt//" admits it.
        QTest::newRow("no extension with //") << "README" << "/txt//" << false << true;
        QTest::newRow("no extension excluded by //") << "README" << "//" << true << false;
        QTest::newRow("part of an extension") << "a.tx" << "/txt/" << false << false;
        QTest::newRow("empty mask") << "a.doc" << "" << false << true;
        QTest::newRow("empty mask, exclude") << "a.doc" << "" << true << true;
    }
    void filter()
    {
        QFETCH(QString, name);
        QFETCH(QString, mask);
        QFETCH(bool, exclude);
        QFETCH(bool, listed);
        QCOMPARE(passesExtensionFilter(name, mask, exclude), listed);
    }

    // Expected shapes: each level indents four spaces, and folder lines start with "/". Inside a
    // folder its files come first, sorted by name, then its subfolders.
    void shapes_data()
    {
        QTest::addColumn<bool>("files");
        QTest::addColumn<bool>("nested");
        QTest::addColumn<QString>("mask");
        QTest::addColumn<bool>("exclude");
        QTest::addColumn<QString>("expected");
        QTest::newRow("folders only") << false << true << "" << false << "*R|*    /sub1|*        /deep|*    /sub2";
        QTest::newRow("folders and files")
            << true << true << "" << false
            << "*R|    .hidden.txt|    a.txt|    b.DOC|    noext|*    /sub1|        c.txt|*        /deep|            d.txt|*    /sub2";
        // With nested off, the walk stops one level below the root: sub1's file is listed, deep is
        // not.
        QTest::newRow("not nested") << true << false << "" << false
                                    << "*R|    .hidden.txt|    a.txt|    b.DOC|    noext|*    /sub1|        c.txt|*    /sub2";
        QTest::newRow("/txt/") << true << true << "/txt/" << false
                               << "*R|    .hidden.txt|    a.txt|*    /sub1|        c.txt|*        /deep|            d.txt|*    /sub2";
        // Folders stay listed even when the mask leaves them no files, as sub1 and sub2 show.
        QTest::newRow("/txt/ excluded") << true << false << "/txt/" << true << "*R|    b.DOC|    noext|*    /sub1|*    /sub2";
        // .hidden.txt has the extension txt, so only noext passes "//".
        QTest::newRow("//") << true << false << "//" << false << "*R|    noext|*    /sub1|*    /sub2";
    }
    void shapes()
    {
        QFETCH(bool, files);
        QFETCH(bool, nested);
        QFETCH(QString, mask);
        QFETCH(bool, exclude);
        QFETCH(QString, expected);
        ListingOptions o;
        o.files = files;
        o.nested = nested;
        o.mask = mask;
        o.exclude = exclude;
        // root is given with a trailing slash, yet the root line reads R, so the root line is
        // shown without that slash.
        const ListingResult r = listFolder(root + QLatin1Char('/'), o);
        QCOMPARE(shape(r), expected);
        QVERIFY(!r.stopped);
        QVERIFY(!r.truncated);
    }

    // In link mode each file line carries its target after ">". hideExtension trims ".txt" from
    // the shown name only. relative starts the target with "./" from the listed folder. With a
    // replace text, only targets containing it change, deep turning into ".", so c.txt keeps its
    // full path.
    void links_data()
    {
        QTest::addColumn<bool>("hide");
        QTest::addColumn<bool>("relative");
        QTest::addColumn<QString>("replace");
        QTest::addColumn<QString>("expected");
        QTest::newRow("full paths") << false << false << "" << "*R/sub1|    c.txt>R/sub1/c.txt|*    /deep|        d.txt>R/sub1/deep/d.txt";
        QTest::newRow("hidden extension") << true << false << "" << "*R/sub1|    c>R/sub1/c.txt|*    /deep|        d>R/sub1/deep/d.txt";
        QTest::newRow("relative to the folder") << false << true << "" << "*R/sub1|    c.txt>./c.txt|*    /deep|        d.txt>./deep/d.txt";
        QTest::newRow("relative, own text") << false << true << "deep" << "*R/sub1|    c.txt>R/sub1/c.txt|*    /deep|        d.txt>R/sub1/./d.txt";
    }
    void links()
    {
        QFETCH(bool, hide);
        QFETCH(bool, relative);
        QFETCH(QString, replace);
        QFETCH(QString, expected);
        // nested is left unset, yet deep's file is listed, so the default options walk subfolders.
        ListingOptions o;
        o.files = o.links = true;
        o.hideExtension = hide;
        o.relative = relative;
        o.replace = replace;
        QCOMPARE(shape(listFolder(root + QStringLiteral("/sub1"), o)), expected);
    }

    // A link back to the top, a link to itself and a link out of the folder
    // are listed but not followed; a link to a folder inside is followed once.
    void symbolicLinks()
    {
        const QString base = dir.filePath(QStringLiteral("links"));
        QVERIFY(QDir().mkpath(base + QStringLiteral("/in/x")));
        test::writeAll(base + QStringLiteral("/in/x/f.txt"), "x");
        // up points at base, an ancestor of the link itself, so following it would walk the same
        // folders again and again.
        QVERIFY(QFile::link(base, base + QStringLiteral("/in/x/up")));
        QVERIFY(QFile::link(base + QStringLiteral("/in/x"), base + QStringLiteral("/in/x/self")));
        QVERIFY(QFile::link(root, base + QStringLiteral("/in/out")));
        // y points at x, which is already listed under its own name, so /y shows no lines below
        // it.
        QVERIFY(QFile::link(base + QStringLiteral("/in/x"), base + QStringLiteral("/in/y")));
        ListingOptions o;
        o.files = true;
        const ListingResult r = listFolder(base + QStringLiteral("/in"), o);
        QStringList got;
        for (const ListingLine& l : r.lines)
            got << l.text.trimmed();
        QCOMPARE(got.join(u'|'), QString(base + "/in|/out|/x|f.txt|/self|/up|/y"));
    }

    void unreadableFolder()
    {
        if (::geteuid() == 0)
            QSKIP("root reads every folder");
        const QString base = dir.filePath(QStringLiteral("locked"));
        QVERIFY(QDir().mkpath(base + QStringLiteral("/closed")));
        QVERIFY(QDir().mkpath(base + QStringLiteral("/open")));
        test::writeAll(base + QStringLiteral("/open/f.txt"), "x");
        QFile::setPermissions(base + QStringLiteral("/closed"), QFileDevice::Permissions());
        ListingOptions o;
        o.files = true;
        const ListingResult r = listFolder(base, o);
        // Rights go back before any check can fail and leave the slot, so the temporary folder can
        // still be removed.
        QFile::setPermissions(base + QStringLiteral("/closed"), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        QStringList got;
        for (const ListingLine& l : r.lines)
            got << l.text;
        // mid(1) skips the root line, which holds the full base path. The unreadable folder gets a
        // message line one level deeper, and the scan goes on to open.
        QCOMPARE(got.mid(1).join(u'|'), QString("    /closed|        (this folder cannot be read)|    /open|        f.txt"));
    }

    // The progress function stops the scan at once; what was listed stays.
    void stop()
    {
        ListingOptions o;
        o.files = true;
        int calls = 0;
        // The scan passes the function an entry count and asks whether to go on; returning false
        // once the count reaches 3 stops it.
        const ListingResult r = listFolder(root, o, [&](int entries) {
            ++calls;
            return entries < 3;
        });
        QVERIFY(r.stopped);
        QCOMPARE(calls, 3);
        QCOMPARE(shape(r), QString("*R|    .hidden.txt|    a.txt|    b.DOC"));
    }

    void notAFolder()
    {
        // A path naming a file and a path that does not exist both throw, rather than give an
        // empty listing.
        QVERIFY_THROWS_EXCEPTION(StoreError, listFolder(root + QStringLiteral("/a.txt"), ListingOptions()));
        QVERIFY_THROWS_EXCEPTION(StoreError, listFolder(root + QStringLiteral("/missing"), ListingOptions()));
    }

    // A deep chain of folders ends at the depth limit, without recursion
    // trouble, and says so.
    void depthLimit()
    {
        QString path = dir.filePath(QStringLiteral("deep"));
        QString chain = path;
        // Five levels more than kMaxListingDepth, so the chain reaches past the limit.
        for (int i = 0; i < kMaxListingDepth + 5; ++i)
            chain += QStringLiteral("/d");
        QVERIFY(QDir().mkpath(chain));
        const ListingResult r = listFolder(path, ListingOptions());
        QVERIFY(r.truncated);
        // One root line plus one line per level down to the limit; nothing below the limit is
        // listed.
        QCOMPARE(int(r.lines.size()), kMaxListingDepth + 1);
    }
};

QTEST_GUILESS_MAIN(TstFolderListing)
#include "tst_folderlisting.moc"
