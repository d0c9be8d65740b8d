// Every file of the shared real-world corpus: no crash or hang, the text
// equals the independent oracle's after normalising white space, and writing
// then reading keeps the text and the formats.
#include "RtfTestSupport.h"

#include "descriptions/RtfFormat.h"
#include "descriptions/RtfPlainText.h"
#include "descriptions/RtfReader.h"
#include "descriptions/RtfWriter.h"

#include <QDirIterator>
#include <QFile>
#include <QTest>
#include <QTextDocument>

using namespace folian;

namespace {

// The shared folder sits beside the main checkout; worktrees are one level deeper.
QString corpusDir()
{
    const QString env = qEnvironmentVariable("FOLIAN_RTF_CORPUS");
    if (!env.isEmpty())
        return env;
    for (const char* dir : {FOLIAN_SHARED_DIR "/rtf-corpus", FOLIAN_SOURCE_DIR "/../../shared/rtf-corpus"}) {
        if (QDir(QString::fromUtf8(dir)).exists())
            return QDir(QString::fromUtf8(dir)).canonicalPath();
    }
    return QString();
}

// Runs of white space (including no-break space) become one blank; the
// oracle's byte order mark is dropped.
QString normalized(const QString& s)
{
    QString out;
    out.reserve(s.size());
    bool space = true;
    for (QChar c : s) {
        if (c == QChar(0xFEFF))
            continue;
        if (c.isSpace() || c == QChar(0x2028) || c == QChar(0x2029)) {
            if (!space)
                out.append(u' ');
            space = true;
        } else {
            out.append(c);
            space = false;
        }
    }
    if (out.endsWith(u' '))
        out.chop(1);
    return out;
}

QString firstDifference(const QString& a, const QString& b)
{
    qsizetype i = 0;
    while (i < a.size() && i < b.size() && a[i] == b[i])
        ++i;
    return QStringLiteral("at %1: got \"%2\" expected \"%3\"")
        .arg(i).arg(a.mid(qMax<qsizetype>(0, i - 20), 60), b.mid(qMax<qsizetype>(0, i - 20), 60));
}

// Files where the oracle and this codec differ for a reason, with that reason.
struct Exception { const char* file; const char* reason; };
const Exception kExceptions[] = {
    {"striprtf/issue_63.rtf",
     "the paragraph names list \\ls23 but the file has no list table; the oracle then drops the "
     "label, we show the writer's own \\listtext fallback \"10.\" as readers without lists do"},
};

} // namespace

class TestRtfCorpus : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void corpusIsPresent();
    void extractor_data();
    void extractor();
    void reader_data() { extractor_data(); }
    void reader();
};

// The corpus lives outside the repository. Under CI (CI=true) a missing
// corpus fails; elsewhere the skip is said loudly.
void TestRtfCorpus::corpusIsPresent()
{
    if (!corpusDir().isEmpty()
        && QDirIterator(corpusDir(), {QStringLiteral("*.rtf")}, QDir::Files, QDirIterator::Subdirectories).hasNext())
        return;
    if (qEnvironmentVariable("CI") == u"true")
        QFAIL("the shared RTF corpus is missing: the corpus checks cannot run");
    qWarning("******** the shared RTF corpus is missing: the corpus checks were SKIPPED ********");
    QSKIP("shared RTF corpus missing");
}

void TestRtfCorpus::extractor_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("expected");
    if (corpusDir().isEmpty())
        QSKIP("corpus not present");
    QDirIterator it(corpusDir(), {QStringLiteral("*.rtf")}, QDir::Files, QDirIterator::Subdirectories);
    QStringList files;
    while (it.hasNext())
        files << it.next();
    files.sort();
    if (files.isEmpty())
        QSKIP("corpus not present");
    for (const QString& f : files) {
        const QString rel = QDir(corpusDir()).relativeFilePath(f);
        const QString exp = corpusDir() + "/expected-text/" + rel.chopped(4) + ".txt";
        QTest::newRow(qPrintable(rel)) << f << exp;
    }
}

void TestRtfCorpus::extractor()
{
    QFETCH(QString, file);
    QFETCH(QString, expected);
    QFile in(file), ex(expected);
    QVERIFY(in.open(QIODevice::ReadOnly));
    QVERIFY(ex.open(QIODevice::ReadOnly));
    const QByteArray data = in.readAll();
    const QString got = normalized(rtfToPlainText(data));
    const QString want = normalized(QString::fromUtf8(ex.readAll()));
    for (const Exception& e : kExceptions)
        QEXPECT_FAIL(e.file, e.reason, Continue);
    QVERIFY2(got == want, qPrintable(firstDifference(got, want)));
}

void TestRtfCorpus::reader()
{
    QFETCH(QString, file);
    QFETCH(QString, expected);
    QFile in(file), ex(expected);
    QVERIFY(in.open(QIODevice::ReadOnly));
    QVERIFY(ex.open(QIODevice::ReadOnly));
    const QByteArray data = in.readAll();
    QTextDocument doc;
    readRtf(data, &doc);
    const QString got = normalized(documentText(doc));
    const QString want = normalized(QString::fromUtf8(ex.readAll()));

    // Writing and reading again keeps the text, and writing is deterministic.
    const QByteArray written = writeRtf(doc);
    QTextDocument again;
    readRtf(written, &again);
    const QString gotAgain = normalized(documentText(again));
    QVERIFY2(gotAgain == got, qPrintable("write-then-read: " + firstDifference(gotAgain, got)));
    FOLIAN_COMPARE_DUMPS(test::dumpDocument(again), test::dumpDocument(doc));
    QCOMPARE(writeRtf(again), written);

    for (const Exception& e : kExceptions)
        QEXPECT_FAIL(e.file, e.reason, Continue);
    QVERIFY2(got == want, qPrintable(firstDifference(got, want)));
}

QTEST_MAIN(TestRtfCorpus)
#include "tst_rtfcorpus.moc"
