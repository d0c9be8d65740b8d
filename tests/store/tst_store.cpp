// The catalogue table, its header file, field limits and the file layer.
#include "support/StoreFixture.h"
#include "store/CatalogHeader.h"
#include "store/CatalogTable.h"
#include "store/FileLayer.h"
#include "store/StoreError.h"
#include "store/TextLimits.h"

#include <QTest>

using namespace folian;

class TstStore : public QObject {
    Q_OBJECT
    QTemporaryDir dir;
    int counter = 0;
    QString freshBase() { return dir.filePath(QStringLiteral("t%1").arg(++counter)); }

private Q_SLOTS:
    void initTestCase() { test::useTestStore(dir); }

    void cutToChars_data()
    {
        QTest::addColumn<QString>("in");
        QTest::addColumn<int>("n");
        QTest::addColumn<QString>("out");
        QTest::newRow("short") << "abc" << 80 << "abc";
        QTest::newRow("exact") << "abcd" << 4 << "abcd";
        QTest::newRow("cut") << "abcdef" << 4 << "abcd";
        QTest::newRow("surrogate kept whole") << QString::fromUtf8("ab\xF0\x9F\x98\x80" "cd") << 3
                                              << QString::fromUtf8("ab\xF0\x9F\x98\x80");
        QTest::newRow("cyrillic") << QString::fromUtf8("Привет") << 3 << QString::fromUtf8("При");
    }
    void cutToChars()
    {
        QFETCH(QString, in);
        QFETCH(int, n);
        QFETCH(QString, out);
        QCOMPARE(folian::cutToChars(in, n), out);
        // The second check bounds the result in characters, because a surrogate pair makes size()
        // larger than the character count.
        QVERIFY(charCount(folian::cutToChars(in, n)) <= n);
    }

    // For both values of the review-only flag, the description must be exactly kDescriptionSize
    // bytes with no 0xFF byte, and reviewOnly must read the flag back.
    void description()
    {
        for (bool ro : {false, true}) {
            const QByteArray d = MakeDescription(ro);
            QCOMPARE(d.size(), kDescriptionSize);
            for (char c : d)
                QVERIFY(static_cast<unsigned char>(c) <= 254);
            CatalogHeader h;
            h.description = d;
            QCOMPARE(h.reviewOnly(), ro);
        }
        // A hand-made 50-byte description tests reviewOnly apart from MakeDescription. 0x7f in
        // every byte sets every bit except the top one, and must still read as not review-only.
        CatalogHeader h;
        h.description = QByteArray(50, '\0');
        h.description[33] = char(0x80);
        QVERIFY(h.reviewOnly()); // only the top bit of the 34th byte counts
        h.description = QByteArray(50, char(0x7f));
        QVERIFY(!h.reviewOnly());
    }

    // Serializes a header and parses it back. userMajor, userMinor and blobBlockSize are never
    // assigned here, so 6, 4 and 512 are values CatalogHeader supplies itself. The unknown key in
    // extra must survive the trip.
    void headerRoundTrip()
    {
        CatalogHeader h;
        h.description = MakeDescription(true);
        h.branchSalt = QByteArray(16, 'x');
        h.generation = 7;
        h.extra.append({QStringLiteral("Future"), QStringLiteral("value")});
        // Sets the fields checked after parsing: encrypted, kdf and keyCheck.
        crypto::enableEncryption(h, QStringLiteral("secret"));
        const CatalogHeader back = CatalogHeader::parse(h.serialize(), QStringLiteral("x.idx"));
        QCOMPARE(back.userMajor, QStringLiteral("6"));
        QCOMPARE(back.userMinor, QStringLiteral("4"));
        QCOMPARE(back.description, h.description);
        QCOMPARE(back.blobBlockSize, 512);
        QVERIFY(back.encrypted);
        QVERIFY(back.kdf == h.kdf);
        QCOMPARE(back.keyCheck, h.keyCheck);
        QCOMPARE(back.branchSalt, h.branchSalt);
        QCOMPARE(back.generation, quint64(7));
        QCOMPARE(back.extra.size(), 1);
        QVERIFY(back.reviewOnly());
    }

    // Every row must make parse throw StoreError rather than return a header. The rows are: no
    // text, binary bytes, no FolianIndex line, an empty key, an index number above the one
    // understood, non-hex Description, missing keys, Encrypted=1 without its key-derivation
    // fields, and a KdfMemKiB too large to accept.
    void headerDamaged_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::newRow("empty") << QByteArray();
        // The length 12 is passed explicitly, because the leading NUL would otherwise end the C
        // string at once and give an empty array.
        QTest::newRow("garbage") << QByteArray("\x00\x01\x02garbage\xff", 12);
        QTest::newRow("no magic") << QByteArray("UserMajor=6\nUserMinor=4\nDescription=00\n");
        QTest::newRow("no key") << QByteArray("FolianIndex=1\n=x\n");
        QTest::newRow("newer") << QByteArray("FolianIndex=9\nUserMajor=6\nUserMinor=4\nDescription=00\n");
        QTest::newRow("bad hex") << QByteArray("FolianIndex=1\nUserMajor=6\nUserMinor=4\nDescription=zz\n");
        QTest::newRow("truncated") << QByteArray("FolianIndex=1\nUserMajor=6\n");
        QTest::newRow("encrypted without parameters")
            << QByteArray("FolianIndex=1\nUserMajor=6\nUserMinor=4\nDescription=00\nEncrypted=1\n");
        QTest::newRow("absurd memory")
            << QByteArray("FolianIndex=1\nUserMajor=6\nUserMinor=4\nDescription=00\nEncrypted=1\nKdfSalt="
                          "00112233445566778899aabbccddeeff\nKdfOps=2\nKdfMemKiB=99999999999\nKeyCheck="
                          "0011223344556677889900112233445566778899001122334455667788990011\n");
    }
    void headerDamaged()
    {
        QFETCH(QByteArray, text);
        QVERIFY_THROWS_EXCEPTION(StoreError, CatalogHeader::parse(text, QStringLiteral("x.idx")));
    }

    // Writes old first, then makes the hook throw at each file step in turn. Every interrupted
    // write must leave old under the name.
    void atomicWrite()
    {
        const QString path = dir.filePath(QStringLiteral("atomic.bin"));
        fileops::writeAtomic(path, QByteArray("old"));
        // An interruption at each step leaves the old content under the name.
        for (FileStep s : {FileStep::Create, FileStep::Write, FileStep::Sync, FileStep::Rename}) {
            fileops::setFaultHook([s](FileStep step, const QString& p) {
                if (step == s)
                    throw InjectedFault(step, p);
            });
            QVERIFY_THROWS_EXCEPTION(InjectedFault, fileops::writeAtomic(path, QByteArray("new content")));
            // Clears the hook so the later writeAtomic calls run without faults.
            fileops::setFaultHook({});
            QCOMPARE(test::readAll(path), QByteArray("old"));
            // Removes any part file the interrupted step left, so the next step starts without
            // one. Its presence is not asserted here.
            QFile::remove(path + QLatin1String(fileops::kPartSuffix));
        }
        // A failing producer removes its temporary file.
        QVERIFY_THROWS_EXCEPTION(StoreError, fileops::writeAtomic(path, [](QFileDevice&) {
            throw StoreError(QStringLiteral("disk full"));
        }));
        // The producer overload lets a callback fill the device. When the callback throws, the
        // StoreError reaches the caller and the part file must be gone.
        QVERIFY(!QFile::exists(path + QLatin1String(fileops::kPartSuffix)));
        QCOMPARE(test::readAll(path), QByteArray("old"));
        fileops::writeAtomic(path, QByteArray("new"));
        QCOMPARE(test::readAll(path), QByteArray("new"));
    }

    // Walks one table through create, insert, lookup, update, blob fields, delete, reopen and
    // emptying. It relies on insert writing the new cID, and any cut NN, back into the record
    // passed in.
    void tableBasics()
    {
        const QString base = freshBase();
        CatalogTable::create(base);
        QVERIFY_THROWS_EXCEPTION(StoreError, CatalogTable::create(base)); // nothing is overwritten
        CatalogTable t;
        t.open(base);
        QCOMPARE(t.recordCount(), 0);
        // An empty table reports -1 as its highest ItemID, so 0 is a usable first ItemID.
        QCOMPARE(t.maxItemId(), -1);
        BranchRecord a;
        a.ItemID = 0;
        a.NN = QString(100, QLatin1Char('n'));
        a.KomuUKogo = QStringLiteral("Ivan");
        a.Kogda = QDate(2024, 1, 2);
        a.ImageInd = 5;
        const qint64 cidA = t.insert(a);
        QVERIFY(cidA > 0);
        QCOMPARE(a.NN.size(), 80); // NN is cut to 80 characters
        BranchRecord b;
        b.ItemID = 1;
        t.insert(b);
        QVERIFY(b.cID > cidA);
        const auto readA = t.findByItemId(0);
        QVERIFY(readA);
        QCOMPARE(readA->cID, cidA);
        QCOMPARE(readA->NN, QString(80, QLatin1Char('n')));
        QCOMPARE(readA->KomuUKogo, QStringLiteral("Ivan"));
        QCOMPARE(readA->Kogda, QDate(2024, 1, 2));
        // ZabrOtd was never set, so it must come back as an invalid QDate rather than some default
        // date.
        QVERIFY(!readA->ZabrOtd.isValid());
        QCOMPARE(readA->ImageInd, qint16(5));
        QVERIFY(!t.findByItemId(7));

        // A duplicate ItemID is refused by the primary index.
        BranchRecord dup;
        dup.ItemID = 1;
        QVERIFY_THROWS_EXCEPTION(StoreError, t.insert(dup));
        // A lending note longer than 25 characters is refused, not cut.
        BranchRecord tooLong = *readA;
        // Starts from a stored record, so post, which updates an existing cID, can only be refused
        // because of the 26-character KomuUKogo.
        tooLong.KomuUKogo = QString(26, QLatin1Char('k'));
        QVERIFY_THROWS_EXCEPTION(StoreError, t.post(tooLong));

        // protectionBits reads 3 with p set and both V and E true.
        BranchRecord edit = *readA;
        edit.p = QStringLiteral("$argon2id$x");
        edit.V = true;
        edit.E = true;
        t.post(edit);
        QCOMPARE(t.findByCid(cidA)->protectionBits(), 3);
        edit.p.clear();
        t.post(edit);
        QCOMPARE(t.findByCid(cidA)->protectionBits(), 0); // flags count only while p is set

        // opis, href and badge are stored per cID. Only the record given a badge reports hasBadge,
        // and opis of a record never given one is a null QByteArray, not merely an empty one.
        t.setOpis(cidA, QByteArray("{\\rtf1 x}"));
        t.setHRef(cidA, QStringLiteral("link"));
        t.setBadge(cidA, QByteArray("BM\x00\x01", 4));
        QCOMPARE(t.opis(cidA), QByteArray("{\\rtf1 x}"));
        QCOMPARE(t.href(cidA), QStringLiteral("link"));
        QCOMPARE(t.badge(cidA), QByteArray("BM\x00\x01", 4));
        QVERIFY(t.findByCid(cidA)->hasBadge);
        QVERIFY(!t.findByCid(b.cID)->hasBadge);
        QVERIFY(t.opis(b.cID).isNull());

        // cID is never reused, even for the last record deleted.
        const qint64 lastCid = b.cID;
        // remove reports whether something was deleted, so a second call on the same cID returns
        // false.
        QVERIFY(t.remove(b.cID));
        QVERIFY(!t.remove(b.cID));
        BranchRecord c;
        c.ItemID = 1;
        t.insert(c);
        QVERIFY(c.cID > lastCid);
        QCOMPARE(t.recordCount(), 2);
        // Closing and reopening checks that the two remaining records, a and c, were written to
        // disk.
        t.close();
        t.open(base);
        QCOMPARE(t.recordsInOrder().size(), size_t(2));
        // emptyTable removes every record but keeps the cID counter, so d still gets an id above
        // c's.
        t.emptyTable();
        QCOMPARE(t.recordCount(), 0);
        BranchRecord d;
        t.insert(d);
        QVERIFY(d.cID > c.cID);
    }

    void transactionRollsBack()
    {
        const QString base = freshBase();
        CatalogTable::create(base);
        CatalogTable t;
        t.open(base);
        try {
            // The Transaction is destroyed during unwinding without commit, so the insert inside
            // it must be undone and the count stays 0.
            CatalogTable::Transaction tx(t);
            BranchRecord r;
            t.insert(r);
            throw StoreError(QStringLiteral("stop"));
        } catch (const StoreError&) {
        }
        QCOMPARE(t.recordCount(), 0);
    }

    void readOnlyTable()
    {
        const QString base = freshBase();
        CatalogTable::create(base);
        CatalogTable t;
        t.open(base, CatalogTable::Mode::ReadOnly);
        BranchRecord r;
        QVERIFY_THROWS_EXCEPTION(StoreError, t.insert(r));
    }

    // Eight rows: .fln and .blb are each deleted, emptied, overwritten with 5000 identical bytes,
    // or cut to their first 3000 bytes.
    void damagedTable_data()
    {
        QTest::addColumn<QString>("which");
        QTest::addColumn<QString>("damage");
        for (const char* which : {".fln", ".blb"}) {
            QTest::newRow(qPrintable(QStringLiteral("%1 missing").arg(QLatin1String(which)))) << which << "missing";
            QTest::newRow(qPrintable(QStringLiteral("%1 empty").arg(QLatin1String(which)))) << which << "empty";
            QTest::newRow(qPrintable(QStringLiteral("%1 garbage").arg(QLatin1String(which)))) << which << "garbage";
            QTest::newRow(qPrintable(QStringLiteral("%1 truncated").arg(QLatin1String(which)))) << which << "truncated";
        }
    }
    // Fills a table with 300 records, each with an opis, in one committed transaction. It then
    // damages one file, opens the table read-only and reads everything.
    void damagedTable()
    {
        QFETCH(QString, which);
        QFETCH(QString, damage);
        const QString base = freshBase();
        CatalogTable::create(base);
        {
            // The inner scope destroys the table and transaction before any file is damaged, so
            // nothing holds the files open meanwhile.
            CatalogTable t;
            t.open(base);
            CatalogTable::Transaction tx(t);
            for (int i = 0; i < 300; ++i) {
                BranchRecord r;
                r.ItemID = i;
                r.NN = QStringLiteral("branch %1").arg(i);
                t.insert(r);
                t.setOpis(r.cID, QByteArray(900, 'o'));
            }
            tx.commit();
        }
        const QString file = base + which;
        if (damage == QLatin1String("missing"))
            QFile::remove(file);
        else if (damage == QLatin1String("empty"))
            test::writeAll(file, QByteArray());
        else if (damage == QLatin1String("garbage"))
            test::writeAll(file, QByteArray(5000, '\x5a'));
        else
            test::writeAll(file, test::readAll(file).left(3000));
        // The digest is taken after the damage, so any later difference can only come from the
        // read-only open or its reads writing to the folder.
        const auto before = test::folderDigest(dir.path());
        // Either opening or reading fails with StoreError; nothing crashes and
        // nothing is written.
        bool failed = false;
        try {
            CatalogTable t;
            t.open(base, CatalogTable::Mode::ReadOnly);
            const auto records = t.recordsInOrder();
            // Reading every opis reaches the stored blobs even when open and the record list
            // succeed, so damage there still surfaces.
            for (const auto& r : records)
                t.opis(r.cID);
        } catch (const StoreError& e) {
            failed = true;
            // A failure must carry a message, not an empty StoreError.
            QVERIFY(!e.message().isEmpty());
        }
        QVERIFY(failed);
        QCOMPARE(test::folderDigest(dir.path()), before);
    }
};

QTEST_GUILESS_MAIN(TstStore)
#include "tst_store.moc"
