// The text scrambler and the one-way branch password form.
#include "store/CatalogCrypto.h"
#include "store/StoreError.h"
#include "tree/BranchPassword.h"
#include "common/TextScrambler.h"

#include <QTest>

using namespace folian;

// Checks the byte scrambler and BranchPassword's make, verify and isWellFormed, with derivation
// limits kept low so each derivation is quick.
class TstProtection : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Time 1 and memory 8*1024 show up as t=1 and m=8192 in each value made here; slots that raise
    // the limits lower them again.
    void initTestCase() { BranchPassword::setNewLimits(1, 8 * 1024); }

    void scrambler()
    {
        const QByteArray b("Hello");
        // scramble is its own inverse, and empty input stays empty.
        QCOMPARE(scramble(scramble(b)), b);
        QCOMPARE(scramble(QByteArray()), QByteArray());
        QVERIFY(scramble(b) != b);
        // 'a' is 0x61; the scrambler's byte 0xA7 turns it into 0xC6.
        QCOMPARE(scramble("a"), QByteArray("\xc6"));
        QCOMPARE(scramble("pw"), QByteArray("\xd0\xd7")); // reversed order
        QCOMPARE(scramble("ab"), QByteArray("\xc5\xc6"));
        const QString t = QString::fromUtf8("Текст");
        // scrambleText and unscrambleText round-trip non-Latin text.
        QCOMPARE(unscrambleText(scrambleText(t)), t);
        QCOMPARE(defaultCataloguePassword().size(), 8);
    }

    void makeAndVerify()
    {
        const QByteArray salt = crypto::randomBytes(16);
        const QString stored = BranchPassword::make(QStringLiteral("secret"), salt);
        QVERIFY(stored.startsWith(QLatin1String("$argon2id$v=19$m=8192,t=1,p=1$")));
        // The stored value holds no trace of the plain password.
        QVERIFY(!stored.contains(QLatin1String("secret")));
        QVERIFY(BranchPassword::isWellFormed(stored));
        QVERIFY(BranchPassword::verify(QStringLiteral("secret"), stored));
        QVERIFY(!BranchPassword::verify(QStringLiteral("Secret"), stored));
        // An empty password or an empty stored value fails to verify, and make returns an empty
        // string for an empty password.
        QVERIFY(!BranchPassword::verify(QString(), stored));
        QVERIFY(!BranchPassword::verify(QStringLiteral("secret"), QString()));
        QCOMPARE(BranchPassword::make(QString(), salt), QString());
        // Same password and salt: the same value; another salt: another value.
        QCOMPARE(BranchPassword::make(QStringLiteral("secret"), salt), stored);
        const QString other = BranchPassword::make(QStringLiteral("secret"), crypto::randomBytes(16));
        QVERIFY(other != stored);
        QVERIFY(BranchPassword::verify(QStringLiteral("secret"), other)); // the salt travels in the value
        // A value made with other limits still verifies.
        BranchPassword::setNewLimits(2, 16 * 1024);
        const QString stronger = BranchPassword::make(QStringLiteral("pw"), salt);
        BranchPassword::setNewLimits(1, 8 * 1024);
        // The limits in force when make ran are written into the value, and verify uses them from
        // there.
        QVERIFY(stronger.contains(QLatin1String("m=16384,t=2")));
        QVERIFY(BranchPassword::verify(QStringLiteral("pw"), stronger));
    }

    void lengthLimit()
    {
        const QByteArray salt = crypto::randomBytes(16);
        // Ten characters are accepted. Eleven make make throw StoreError, while verify just
        // returns false. A five-byte salt is refused too.
        QVERIFY(!BranchPassword::make(QStringLiteral("0123456789"), salt).isEmpty());
        QVERIFY_THROWS_EXCEPTION(StoreError, BranchPassword::make(QStringLiteral("0123456789a"), salt));
        const QString stored = BranchPassword::make(QStringLiteral("0123456789"), salt);
        QVERIFY(!BranchPassword::verify(QStringLiteral("0123456789a"), stored)); // too long simply fails
        QVERIFY_THROWS_EXCEPTION(StoreError, BranchPassword::make(QStringLiteral("x"), QByteArray("short")));
    }

    void malformed_data()
    {
        QTest::addColumn<QString>("stored");
        // Each row fails both isWellFormed and verify, from the old scrambled form to a memory
        // cost far above the limits.
        QTest::newRow("scrambled old form") << QString::fromLatin1(scramble("pw"));
        QTest::newRow("other algorithm") << "$argon2i$v=19$m=8,t=1,p=1$AAAAAAAAAAAAAAAAAAAAAA$AAAAAAAAAAAAAAAAAAAAAA";
        QTest::newRow("huge memory") << "$argon2id$v=19$m=99999999,t=1,p=1$AAAAAAAAAAAAAAAAAAAAAA$AAAAAAAAAAAAAAAAAAAAAA";
        QTest::newRow("bad base64") << "$argon2id$v=19$m=8,t=1,p=1$!!!$AAAAAAAAAAAAAAAAAAAAAA";
        QTest::newRow("short salt") << "$argon2id$v=19$m=8,t=1,p=1$AAAA$AAAAAAAAAAAAAAAAAAAAAA";
        QTest::newRow("missing part") << "$argon2id$v=19$m=8,t=1,p=1$AAAAAAAAAAAAAAAAAAAAAA";
    }
    void malformed()
    {
        QFETCH(QString, stored);
        QVERIFY(!BranchPassword::isWellFormed(stored));
        QVERIFY(!BranchPassword::verify(QStringLiteral("pw"), stored));
    }

    void oneDerivationPerSalt()
    {
        // Lifting many branches closed with one password costs one derivation.
        BranchPassword::setNewLimits(3, 32 * 1024);
        const QByteArray salt = crypto::randomBytes(16);
        // Made under higher limits, the value still verifies after the limits are lowered, since
        // verify follows the value.
        const QString stored = BranchPassword::make(QStringLiteral("many"), salt);
        BranchPassword::setNewLimits(1, 8 * 1024);
        // derivationCount counts real derivations, so its difference shows which verify calls
        // reused a result.
        const quint64 before = BranchPassword::derivationCount();
        for (int i = 0; i < 1000; ++i)
            QVERIFY(BranchPassword::verify(QStringLiteral("many"), stored));
        QCOMPARE(BranchPassword::derivationCount() - before, quint64(0)); // make() derived it already
        // A wrong password costs one derivation and repeating it costs none, so failed results are
        // remembered too.
        QVERIFY(!BranchPassword::verify(QStringLiteral("other"), stored));
        QVERIFY(!BranchPassword::verify(QStringLiteral("other"), stored));
        QCOMPARE(BranchPassword::derivationCount() - before, quint64(1));
    }
};

QTEST_GUILESS_MAIN(TstProtection)
#include "tst_protection.moc"
