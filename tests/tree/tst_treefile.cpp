// Reading and writing the tree file and marked-up text import.
#include "descriptions/RtfPlainText.h"
#include "tree/TextImport.h"
#include "tree/TreeFile.h"

#include <QTemporaryDir>
#include <QTest>

using namespace folian;

using Lines = std::vector<TreeLine>;
// Registers Lines with Qt's meta-type system so a value of it can be held in a QVariant.
Q_DECLARE_METATYPE(Lines)

static QString dump(const Lines& lines)
{
    // Turns each line into "level:name" and joins them with "|", so {0,"A"},{1,"B"} gives
    // "0:A|1:B" and an empty vector gives "".
    QStringList out;
    for (const TreeLine& l : lines)
        out << QString::number(l.level) + QLatin1Char(':') + l.name;
    return out.join(QLatin1Char('|'));
}

class TstTreeFile : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void parse_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("expected");
        QTest::newRow("empty") << QByteArray() << "";
        // CRLF ends each line, and one leading tab puts B at level 1.
        QTest::newRow("crlf") << QByteArray("A\r\n\tB\r\nC\r\n") << "0:A|1:B|0:C";
        // A lone LF and a lone CR each end a line, and the last line counts even without a line
        // end.
        QTest::newRow("lf and cr") << QByteArray("A\n\tB\rC") << "0:A|1:B|0:C";
        // Each leading space or tab adds one level, so "\t D" has two indent characters and is
        // level 2.
        QTest::newRow("spaces count as levels") << QByteArray("A\n B\n  C\n\t D") << "0:A|1:B|2:C|2:D";
        // The first line's indentation is ignored: two tabs still give level 0, and the next line
        // may then be level 1.
        QTest::newRow("first line level ignored") << QByteArray("\t\tA\n\tB\nC") << "0:A|1:B|0:C";
        // Dropping from level 2 straight back to 0 is accepted; only going deeper is limited to
        // one step.
        QTest::newRow("close several") << QByteArray("A\n\tB\n\t\tC\nD") << "0:A|1:B|2:C|0:D";
        // A UTF-8 byte order mark is skipped rather than becoming part of the first name.
        QTest::newRow("bom") << QByteArray("\xEF\xBB\xBF" "A\r\n") << "0:A";
        QTest::newRow("utf8") << QByteArray("\xD0\x9A\xD0\xBE\xD1\x82\r\n") << QString::fromUtf8("0:Кот");
        // Bytes that are not valid UTF-8 are read as an 8-bit encoding, where 0xE9 gives é.
        QTest::newRow("8-bit fallback") << QByteArray("caf\xE9\r\n") << QString::fromUtf8("0:café");
        // A blank line is kept as a level-0 branch with an empty name, not dropped.
        QTest::newRow("empty line") << QByteArray("A\r\n\r\nB\r\n") << "0:A|0:|0:B";
    }
    void parse()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, expected);
        QCOMPARE(dump(parseTreeFile(bytes)), expected);
    }

    void levelJump()
    {
        try {
            // Going from level 1 to level 3 skips a level, so parsing throws, and the error
            // carries the bad level 3 and the item's name.
            parseTreeFile("A\r\n\tB\r\n\t\t\tDeep\r\n");
            QFAIL("no error");
        } catch (const TreeLevelError& e) {
            QCOMPARE(e.level, 3);
            QCOMPARE(e.message(), QStringLiteral("Invalid level (3) for item \"Deep\""));
        }
    }

    void limits_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("error"); // "" = read
        // 500000 lines is the most a tree file may have; one more line is refused with the message
        // shown.
        QTest::newRow("500,000 lines") << QByteArray("a\n").repeated(500000) << "";
        QTest::newRow("500,001 lines") << QByteArray("a\n").repeated(500001)
                                       << "The tree file has more than the 500000 lines a catalogue may.";
        // 16 << 20 is 16,777,216 bytes, the largest tree file read; one byte more is refused, and
        // "@" in the message stands for the file's path.
        QTest::newRow("16 MiB") << QByteArray(16 << 20, 'x') << "";
        QTest::newRow("16 MiB and a byte") << QByteArray((16 << 20) + 1, 'x')
                                           << "The tree file \"@\" is larger than the 16 MiB a catalogue may.";
    }
    void limits()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, error);
        QTemporaryDir dir;
        const QString path = dir.filePath("t.txt");
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        f.close();
        try {
            const auto lines = readTreeFile(path);
            QVERIFY2(error.isEmpty(), "read");
            // One line per '\n', or one line when there is none, as in the 16 MiB rows whose
            // single line has no end.
            QCOMPARE(qint64(lines.size()), qint64(bytes.count('\n') ? bytes.count('\n') : 1));
        } catch (const StoreError& e) {
            // Only reached when readTreeFile throws; a row that expects a successful read has an
            // empty error, so any thrown message fails the comparison.
            QCOMPARE(e.message(), QString(error).replace('@', path));
        }
    }

    void write()
    {
        const Lines lines = {{0, QStringLiteral("A")}, {1, QString::fromUtf8("Б")}, {2, QStringLiteral(" lead")},
                             {0, QStringLiteral("two\nlines")}};
        // Levels are written as tabs and every line ends in CRLF; the leading space of " lead" is
        // dropped and the newline inside "two\nlines" becomes a space.
        QCOMPARE(serializeTree(lines), QByteArray("A\r\n\t\xD0\x91\r\n\t\tlead\r\n") + "two lines\r\n");
        // An empty tree serializes to no bytes at all.
        QCOMPARE(serializeTree({}), QByteArray());
        // Reading the written bytes back gives the normalized names, not the originals.
        QCOMPARE(dump(parseTreeFile(serializeTree(lines))), QString::fromUtf8("0:A|1:Б|2:lead|0:two lines"));
    }

    void import_data()
    {
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<QString>("expected"); // level:name[description lines joined by /]
        QTest::addColumn<bool>("stopped");
        // "#" opens a level-0 branch and "##" a level-1 branch; an unmarked line becomes
        // description text of the branch above it.
        QTest::newRow("worked example") << QStringList{"#A", "##B", "text", "#C"} << "0:A[]|1:B[text]|0:C[]" << false;
        // On the first line the extra marker stays in the name, and the branch is level 0.
        QTest::newRow("first line ##A") << QStringList{"##A"} << "0:#A[]" << false;
        QTest::newRow("last line is a branch") << QStringList{"#A", "x", "#B"} << "0:A[x]|0:B[]" << false;
        // "###" right after "#" skips a level, so the import stops there, keeps only the branches
        // read so far and sets stopped.
        QTest::newRow("jump stops") << QStringList{"#A", "###X", "#C"} << "0:A[]" << true;
        // Text before the first branch line, blank line included, goes into the first branch's
        // description ahead of its own lines, and spaces inside the text are kept.
        QTest::newRow("text before first") << QStringList{"intro", "", "#A", "  body  "}
                                           << "0:A[intro//  body  ]" << false;
        // With no marked line at all, one branch with the default name holds every line as its
        // description.
        QTest::newRow("no branch lines") << QStringList{"just", "text"} << "0:New branch[just/text]" << false;
        // Whitespace before the marker and around the name is trimmed.
        QTest::newRow("blanks trimmed") << QStringList{"  #  A  ", "\t##   B "} << "0:A[]|1:B[]" << false;
        QTest::newRow("back two levels") << QStringList{"#A", "##B", "###C", "#D"} << "0:A[]|1:B[]|2:C[]|0:D[]" << false;
    }
    void import()
    {
        QFETCH(QStringList, lines);
        QFETCH(QString, expected);
        QFETCH(bool, stopped);
        // '#' is the marker, and defaultBranchName() names a branch that has to be made without a
        // marked line.
        const TextImportResult r = parseMarkedText(lines, QLatin1Char('#'), defaultBranchName());
        QStringList got;
        for (const ImportedBranch& b : r.branches)
            got << QStringLiteral("%1:%2[%3]").arg(b.level).arg(b.name, b.description.join(QLatin1Char('/')));
        QCOMPARE(got.join(QLatin1Char('|')), expected);
        QCOMPARE(r.stopped, stopped);
    }

    // Outside text costs bounded memory: an endless device is refused after
    // the size limit, and a staircase deeper than any real tree still parses.
    void hostileText()
    {
        // /dev/zero never ends, so readTextFileLines must give up with a StoreError once its size
        // limit is passed instead of reading forever.
        QVERIFY_THROWS_EXCEPTION(StoreError, readTextFileLines(QStringLiteral("/dev/zero")));
        QStringList stairs;
        // Line i carries i markers, so each line goes exactly one level deeper: 5000 branches, the
        // last at level 4999.
        for (int i = 1; i <= 5000; ++i)
            stairs << QString(i, QLatin1Char('#')) + QString::number(i);
        const TextImportResult r = parseMarkedText(stairs, QLatin1Char('#'), defaultBranchName());
        QVERIFY(!r.stopped);
        QCOMPARE(int(r.branches.size()), 5000);
        QCOMPARE(r.branches.back().level, 4999);
        QCOMPARE(r.branches.back().name, QString("5000"));
    }

    void rtfRoundTrip_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("plain") << "Hello";
        QTest::newRow("lines and tabs") << "a\tb\nsecond line\n\nfourth";
        QTest::newRow("specials") << "{braces} and \\backslash\\";
        QTest::newRow("unicode") << QString::fromUtf8("Привет, мир — ü ∑ 😀");
        // Empty text must also come back as empty text.
        QTest::newRow("empty") << "";
    }
    // Descriptions made from imported text read back as the same text.
    void rtfRoundTrip()
    {
        QFETCH(QString, text);
        const QByteArray rtf = plainTextToRtf(text);
        // Every produced document begins with the RTF header group.
        QVERIFY(rtf.startsWith("{\\rtf1"));
        // Braces, backslashes, tabs, line breaks and characters outside the Basic Multilingual
        // Plane all come back unchanged.
        QCOMPARE(rtfToPlainText(rtf), text);
    }

};

QTEST_GUILESS_MAIN(TstTreeFile)
#include "tst_treefile.moc"
