// folian-cli speak: a branch's description into a WAV file.
#include "support/CliRun.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QtEndian>

using Run = folian::test::CliRun;

class TestSpeakCli : public QObject {
    Q_OBJECT
    QTemporaryDir dir_;

    // The temporary directory lives as long as the test object. Files made in initTestCase are
    // therefore still there for every later test.
    QString path(const QString& name) const { return dir_.filePath(name); }
    // The XDG cache, data and config homes point inside the temporary directory. Each run then
    // reads and writes its settings and caches only there.
    Run cli(const QStringList& args)
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("XDG_CACHE_HOME"), path(QStringLiteral("cache")));
        env.insert(QStringLiteral("XDG_DATA_HOME"), path(QStringLiteral("data")));
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), path(QStringLiteral("config")));
        return folian::test::runCli(args, env);
    }
    // Writes the bytes to the file, replacing any earlier content.
    static void write(const QString& file, const QByteArray& bytes)
    {
        QFile f(file);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }

private Q_SLOTS:
    void initTestCase()
    {
        // Branch depth is given by the number of leading '#'. This outline yields Notes,
        // Notes/Inner and the childless Empty, with CRLF line ends.
        write(path("in.txt"), "#Notes\r\n##Inner\r\n#Empty\r\n");
        QCOMPARE(cli({"new", path("cat.fln"), "--from-text", path("in.txt")}).code, 0);
        write(path("desc.txt"), "Reading a branch aloud. It has two sentences.\n");
        // Inner receives a two-sentence description to be spoken. Empty gets none, which the
        // "nothing to read" refusal relies on.
        QCOMPARE(cli({"set-description", path("cat.fln"), "Notes/Inner", "--text", path("desc.txt")}).code, 0);
    }

    void writesAWaveFile()
    {
        const Run r = cli({"speak", path("cat.fln"), "Notes/Inner", "--wav", path("out.wav")});
        QCOMPARE(r.code, 0);
        // Stdout is one tab-separated line: the WAV path, the mode id of the voice used, and the
        // duration in milliseconds.
        const QStringList fields = r.out.trimmed().split(u'\t');
        QCOMPARE(fields.size(), 3);
        QCOMPARE(fields[0], path("out.wav"));
        QCOMPARE(fields[1], QStringLiteral("espeak.gmw.en-US"));
        const int ms = fields[2].toInt();
        QVERIFY2(ms > 1500 && ms < 10000, qPrintable(fields[2]));

        QFile f(path("out.wav"));
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray wav = f.readAll();
        // This is the 44-byte canonical WAV header. The checks cover channel count at offset 22,
        // sample rate at 24 and bits per sample at 34.
        QCOMPARE(wav.left(4), QByteArray("RIFF"));
        QCOMPARE(wav.mid(8, 8), QByteArray("WAVEfmt "));
        QCOMPARE(qFromLittleEndian<quint16>(wav.constData() + 22), quint16(2));
        QCOMPARE(qFromLittleEndian<quint32>(wav.constData() + 24), quint32(22050));
        QCOMPARE(qFromLittleEndian<quint16>(wav.constData() + 34), quint16(16));
        QCOMPARE(wav.mid(36, 4), QByteArray("data"));
        // The data chunk size is the file size less the 44 header bytes.
        QCOMPARE(qint64(qFromLittleEndian<quint32>(wav.constData() + 40)), qint64(wav.size() - 44));
        // The RIFF size is the file size less the 8 bytes of "RIFF" and the size field itself.
        QCOMPARE(qint64(qFromLittleEndian<quint32>(wav.constData() + 4)), qint64(wav.size() - 8));
    }

    void voiceAndSpeed()
    {
        // Both the bare tag "en-us" and the "gmw/en-US" form name the US English voice.
        const Run normal = cli({"speak", path("cat.fln"), "Notes/Inner", "--wav", path("normal.wav"), "--voice", "en-us"});
        const Run fast = cli({"speak", path("cat.fln"), "Notes/Inner", "--wav", path("fast.wav"), "--voice", "gmw/en-US",
                              "--speed", "400"});
        QCOMPARE(normal.code, 0);
        QCOMPARE(fast.code, 0);
        // The last field is the duration in ms. At speed 400 it must fall under three quarters of
        // the default speed's duration.
        QVERIFY(fast.out.split(u'\t').last().toInt() < normal.out.split(u'\t').last().toInt() * 3 / 4);
        // The voice "ru" resolves to the mode id espeak.zle.ru, reported in the second field.
        const Run ru = cli({"speak", path("cat.fln"), "Notes/Inner", "--wav", path("ru.wav"), "--voice", "ru"});
        QCOMPARE(ru.out.split(u'\t').value(1), QStringLiteral("espeak.zle.ru"));
    }

    void refusals_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("message");
        // Exit code 2 marks bad arguments and 1 marks a branch that is missing or empty. The
        // message column is text that stderr must contain.
        QTest::newRow("no wav") << QStringList{"Notes"} << 2 << "--wav";
        QTest::newRow("unknown voice") << QStringList{"Notes/Inner", "--wav", "@", "--voice", "nobody"} << 2 << "nobody";
        QTest::newRow("speed too low") << QStringList{"Notes/Inner", "--wav", "@", "--speed", "9"} << 2 << "80 to 450";
        QTest::newRow("speed not a number") << QStringList{"Notes/Inner", "--wav", "@", "--speed", "x"} << 2 << "--speed";
        QTest::newRow("no such branch") << QStringList{"Nowhere", "--wav", "@"} << 1 << "Nowhere";
        QTest::newRow("nothing to read") << QStringList{"Empty", "--wav", "@"} << 1 << "no text";
    }
    void refusals()
    {
        QFETCH(QStringList, args);
        QFETCH(int, code);
        QFETCH(QString, message);
        const QString wav = path(QStringLiteral("refused.wav"));
        // "@" stands for the output path, so each row can check that no file was left behind.
        args.replaceInStrings(QStringLiteral("@"), wav);
        const Run r = cli(QStringList{"speak", path("cat.fln")} + args);
        QCOMPARE(r.code, code);
        // Each refusal explains itself on stderr, leaves stdout empty and writes no WAV file.
        QVERIFY2(r.err.contains(message), qPrintable(r.err));
        QVERIFY(r.out.isEmpty());
        QVERIFY(!QFile::exists(wav));
    }
};

QTEST_GUILESS_MAIN(TestSpeakCli)
#include "tst_speak_cli.moc"
