// Importing descriptions from files and exporting them: formats, bounds,
// the office suite as a separate process (a stand-in program here), the
// extension rule and atomic writes.
#include "descriptions/DescriptionExport.h"
#include "descriptions/DescriptionImport.h"
#include "descriptions/OfficeConverter.h"
#include "descriptions/RtfPlainText.h"
#include "descriptions/RtfReader.h"
#include "store/StoreError.h"
#include "support/ProcessRuns.h"

#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QTest>
#include <QTextCursor>
#include <QTextDocument>


using namespace folian;
using namespace folian::descr;

namespace {

// Writes bytes to path, replacing any old content. QVERIFY in a void helper returns only from the
// helper on failure, so the calling test is marked failed but keeps running.
void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// Gives an empty array when the file cannot be opened, so a missing file compares as empty and the
// test is not stopped here.
QByteArray readFile(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A stand-in for the office suite: records its arguments and writes what
// `body` says into the output folder under the input's stem.
QString fakeOffice(const QString& folder, const QByteArray& body)
{
    // The script copies every argument, one per line, into a file named args beside itself. The
    // loop keeps the value after --outdir in out, the value after --convert-to in fmt and the last
    // argument in last, and stem is that last argument's file name without its final extension.
    // For a last argument ending in /in/document.docx, stem is document, so a body writing
    // "$out/$stem.$fmt" with fmt rtf makes document.rtf in the output folder.
    const QString path = folder + QStringLiteral("/fake-office");
    writeFile(path, "#!/bin/sh\n"
                    "printf '%s\\n' \"$@\" > \"$(dirname \"$0\")/args\"\n"
                    "prev=''; for a in \"$@\"; do [ \"$prev\" = --outdir ] && out=\"$a\"; [ \"$prev\" = --convert-to ] && fmt=\"$a\"; prev=\"$a\"; last=\"$a\"; done\n"
                    "base=$(basename \"$last\"); stem=${base%.*}\n"
                    + body + "\n");
    // Owner read, write and execute let the script be started directly as the office program.
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    return path;
}

QString plainOf(const QByteArray& rtf) { return rtfToPlainText(rtf); }

} // namespace

// Each private slot is one test. A slot ending in _data fills the table that the slot of the same
// name reads row by row.
class TestDescriptionFiles : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Qt Test calls this after every test function, so a program or timeout set by one office test
    // never carries into the next.
    void cleanup()
    {
        setOfficeProgram(QString());
        setOfficeTimeoutMs(0);
    }

    // The rows show that the extension is matched without regard to case and that a name without
    // one reads as raw bytes. Only the last path part counts: a folder named a.htm does not make
    // its file HTML.
    void kindByExtension_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("kind");
        QTest::newRow("rtf") << "a.rtf" << int(ImportKind::Bytes);
        QTest::newRow("txt") << "a.TXT" << int(ImportKind::Bytes);
        QTest::newRow("none") << "notes" << int(ImportKind::Bytes);
        QTest::newRow("htm") << "page.htm" << int(ImportKind::Html);
        QTest::newRow("HTML upper") << "PAGE.HTML" << int(ImportKind::Html);
        QTest::newRow("xhtml") << "page.xhtml" << int(ImportKind::Html);
        QTest::newRow("doc") << "letter.doc" << int(ImportKind::Office);
        QTest::newRow("docx") << "letter.Docx" << int(ImportKind::Office);
        QTest::newRow("odt") << "letter.odt" << int(ImportKind::Office);
        QTest::newRow("dot in folder") << "/tmp/a.htm/notes" << int(ImportKind::Bytes);
    }
    void kindByExtension()
    {
        QFETCH(QString, name);
        QFETCH(int, kind);
        // Kinds are held as int in the table, so the result is cast the same way before comparing.
        QCOMPARE(int(importKind(name)), kind);
    }

    // What each kind of file becomes, as the plain text of the description.
    void importsFiles_data()
    {
        // Text that is not valid UTF-8, as in the windows-1252 row, must still come out with the
        // expected accents, and braces in a .txt file do not make it rich text. HTML paragraphs
        // become separate lines, and a meta charset is honoured.
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("plain");
        QTest::newRow("rtf") << "a.rtf" << QByteArray("{\\rtf1\\ansi {\\b Bold} text\\par}") << "Bold text\n";
        QTest::newRow("utf-8 text") << "a.txt" << QByteArray("Zoë\nsecond line") << QString::fromUtf8("Zoë\nsecond line");
        QTest::newRow("windows-1252 text") << "a.txt" << QByteArray("Zo\xEB caf\xE9") << QString::fromUtf8("Zoë café");
        QTest::newRow("text with braces") << "a.txt" << QByteArray("{\\b not rtf}") << "{\\b not rtf}";
        QTest::newRow("html") << "a.HTML" << QByteArray("<html><body><p>One <b>two</b></p><p>three</p></body></html>")
                              << "One two\nthree";
        QTest::newRow("html charset") << "a.htm"
                                      << QByteArray("<html><head><meta charset=\"windows-1252\"></head><body>caf\xE9</body></html>")
                                      << QString::fromUtf8("café");
        // Pictures from anywhere but the page's folder are not fetched (a
        // device would never end).
        QTest::newRow("html device picture") << "a.htm" << QByteArray("<p>x<img src=\"/dev/zero\">y<img src=\"file:///dev/zero\"></p>")
                                             << "xy";
    }
    // Every import must come back as RTF whatever its source. Texts are compared trimmed, so
    // trailing paragraph marks or blanks do not count.
    void importsFiles()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, bytes);
        QFETCH(QString, plain);
        QTemporaryDir dir;
        const QString path = dir.filePath(name);
        writeFile(path, bytes);
        const QByteArray rtf = importDescription(path);
        QVERIFY(isRtf(rtf));
        QCOMPARE(plainOf(rtf).trimmed(), plain.trimmed());
        if (name.endsWith(u".rtf"))
            QCOMPARE(rtf, bytes); // rich text is kept byte for byte
    }

    // Only a picture in the page's own folder is embedded, seen as \pngblip in the result.
    // page/up.htm reaches ../outside.png above its own folder, and that picture is left out.
    void htmlPictureBesideThePageComesAlong()
    {
        QTemporaryDir dir;
        QImage red(4, 3, QImage::Format_RGB32);
        red.fill(Qt::red);
        QVERIFY(red.save(dir.filePath(QStringLiteral("pic.png"))));
        QDir(dir.path()).mkdir(QStringLiteral("page"));
        QVERIFY(red.save(dir.filePath(QStringLiteral("outside.png"))));
        writeFile(dir.filePath(QStringLiteral("page.htm")), "<p>a<img src=\"pic.png\">b</p>");
        writeFile(dir.filePath(QStringLiteral("page/up.htm")), "<p>a<img src=\"../outside.png\">b</p>");
        QVERIFY(importDescription(dir.filePath(QStringLiteral("page.htm"))).contains("\\pngblip"));
        QVERIFY(!importDescription(dir.filePath(QStringLiteral("page/up.htm"))).contains("\\pngblip"));
    }

    // Messages are matched by their end only, because they begin with the file's path.
    void refusesWhatCannotBeRead_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("message");
        QTest::newRow("missing") << "missing.rtf" << "does not exist.";
        QTest::newRow("folder") << "folder.txt" << "is not a file.";
        QTest::newRow("too large") << "big.txt" << "is too large (at most 64 MB).";
        QTest::newRow("too large html") << "big.htm" << "is too large (at most 64 MB).";
    }
    void refusesWhatCannotBeRead()
    {
        QFETCH(QString, name);
        QFETCH(QString, message);
        QTemporaryDir dir;
        QDir(dir.path()).mkdir(QStringLiteral("folder.txt"));
        // Both big files are one byte past kMaxImportBytes, so the limit is checked on the plain
        // path and on the HTML path alike.
        for (const char* big : {"big.txt", "big.htm"}) {
            QFile f(dir.filePath(QLatin1String(big)));
            QVERIFY(f.open(QIODevice::WriteOnly));
            QVERIFY(f.resize(kMaxImportBytes + 1)); // sparse: costs no disk
        }
        // An import that returns instead of throwing StoreError fails the row.
        try {
            importDescription(dir.filePath(name));
            QFAIL("no error");
        } catch (const StoreError& e) {
            QVERIFY2(e.message().endsWith(message), qPrintable(e.message()));
        }
    }

    // Word-processor documents: the suite is run with a list of arguments on a
    // copy under a plain name, with its own profile folder.
    void officeConvertsACopy()
    {
        // The body writes fixed RTF to $out/$stem.$fmt, so the import must get exactly those bytes
        // back.
        QTemporaryDir dir;
        setOfficeProgram(fakeOffice(dir.path(), "printf '{\\\\rtf1 converted\\\\par}' > \"$out/$stem.$fmt\""));
        // A name a shell would run something for.
        const QString path = dir.filePath(QStringLiteral("$(touch pwned) -x.docx"));
        // The name holds a shell command substitution and a dash. The checks below show it reaches
        // the program neither as an option nor through a shell, because a copy under a plain name
        // is passed instead.
        writeFile(path, "PK fake document");
        const QByteArray rtf = importDescription(path);
        QCOMPARE(rtf, QByteArray("{\\rtf1 converted\\par}"));
        // Splitting on newlines and dropping empty entries means the newline after the last
        // argument adds no entry.
        const QStringList args = QString::fromUtf8(readFile(dir.filePath(QStringLiteral("args")))).split(u'\n', Qt::SkipEmptyParts);
        // Ten arguments are expected: four fixed flags, the profile folder at index 4,
        // --convert-to rtf --outdir and the output folder at 5 to 8, and the copied input at 9.
        QCOMPARE(args.size(), 10);
        QCOMPARE(args.mid(0, 4), QStringList({"--headless", "--norestore", "--nolockcheck", "--nodefault"}));
        QVERIFY(args.at(4).startsWith(u"-env:UserInstallation=file:///"));
        QCOMPARE(args.mid(5, 3), QStringList({"--convert-to", "rtf", "--outdir"}));
        // The input is a copy named document.docx in a folder named in, keeping only the
        // original's extension.
        QVERIFY(args.at(9).endsWith(u"/in/document.docx"));
        // No file from the touch in the name exists, so the name never reached a shell.
        QVERIFY(!QFile::exists(dir.filePath(QStringLiteral("pwned"))));
        QVERIFY(!QFile::exists(args.at(9))); // the private folder is gone
        // The user's file itself is left byte for byte as it was.
        QCOMPARE(readFile(path), QByteArray("PK fake document"));
    }

    void officeFailuresSayWhy_data()
    {
        // Not installed is an empty program path. Exit 3 and a clean exit that writes no file
        // share one message, while output that is not RTF gets its own. A run past the timeout is
        // reported in whole seconds, so the 300 ms set below shows as 0.
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<bool>("installed");
        QTest::addColumn<QString>("message");
        QTest::newRow("not installed") << QByteArray() << false
                                       << "A word processor is required for this file type: install LibreOffice Writer "
                                          "(the Debian package libreoffice-writer) and try again.";
        QTest::newRow("fails") << QByteArray("exit 3") << true << "The word processor could not convert \"%1\".";
        QTest::newRow("writes nothing") << QByteArray("exit 0") << true << "The word processor could not convert \"%1\".";
        QTest::newRow("not rich text") << QByteArray("echo garbage > \"$out/$stem.$fmt\"") << true
                                       << "The office suite did not make rich text of \"%1\".";
        // exec replaces the script's shell with sleep, so the started process itself overruns the
        // timeout.
        QTest::newRow("too slow") << QByteArray("exec sleep 30") << true
                                  << "The word processor did not finish converting \"%1\" in 0 seconds.";
    }
    void officeFailuresSayWhy()
    {
        QFETCH(QByteArray, body);
        QFETCH(bool, installed);
        QFETCH(QString, message);
        QTemporaryDir dir;
        setOfficeProgram(installed ? fakeOffice(dir.path(), body) : QStringLiteral(""));
        // 300 ms keeps the slow row short, while its sleep would last 30 s.
        setOfficeTimeoutMs(300);
        const QString path = dir.filePath(QStringLiteral("letter.odt"));
        writeFile(path, "odt");
        try {
            importDescription(path);
            QFAIL("no error");
        } catch (const StoreError& e) {
            // Rows with %1 expect the full input path in its place. The not-installed message
            // names no file and is compared as written.
            QCOMPARE(e.message(), message.contains(u"%1") ? message.arg(path) : message);
        }
    }

    // Cancel stops the suite with the helper it started, and nothing comes in.
    void officeCancelKillsTheProcessGroup()
    {
        QTemporaryDir dir;
        // The script starts a background sleep, writes its own process id and the sleep's into
        // pids, then waits on the sleep, so two processes run until they are stopped.
        setOfficeProgram(fakeOffice(dir.path(), "sleep 30 & echo $$ $! > \"$(dirname \"$0\")/pids\"; wait"));
        const QString path = dir.filePath(QStringLiteral("letter.doc"));
        writeFile(path, "doc");
        const QString pidFile = dir.filePath(QStringLiteral("pids"));
        int asked = 0;
        QStringList pids;
        try {
            // The callback is asked during the run. It returns true until both ids are in the
            // file, ending with echo's newline, and then returns false; the test expects that to
            // end the import with WorkCancelled. A file holding "4100 4101\n" splits into 4100 and
            // "4101\n", two entries with a final newline, so it returns false.
            importDescription(path, [&] {
                ++asked;
                // Both processes run before Cancel is clicked.
                pids = QString::fromLatin1(readFile(pidFile)).split(u' ', Qt::SkipEmptyParts);
                return pids.size() < 2 || !pids.last().endsWith(u'\n');
            });
            QFAIL("not cancelled");
        } catch (const WorkCancelled&) {
        }
        // The callback was asked at least once, and it read two ids.
        QVERIFY(asked > 0);
        QCOMPARE(pids.size(), 2);
        // trimmed drops the newline before the number is parsed. Neither the shell nor its
        // background sleep may still be running.
        for (const QString& pid : pids)
            QVERIFY2(!test::processRuns(pid.trimmed().toInt()), qPrintable(pid));
        // Cancelling leaves the source file unchanged.
        QCOMPARE(readFile(path), QByteArray("doc"));
    }

    // A file name suggested from a branch's caption.
    void fileNameFromCaption_data()
    {
        // Slashes, backslashes and the characters ? < > " : * | become underscores; a tab becomes
        // a space and other control characters become underscores. Dots and blanks are stripped
        // only at the ends, so inner dots survive, and the result is cut to 80 characters. In the
        // awkward row, quote, x, quote, colon become _x__.
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("name");
        QTest::newRow("plain") << "Travel notes" << "Travel notes";
        QTest::newRow("slashes") << "2024/25 a\\b" << "2024_25 a_b";
        QTest::newRow("awkward") << "What? <now> \"x\": a*b|c" << "What_ _now_ _x__ a_b_c";
        QTest::newRow("dots and blanks at the ends") << " ..hidden. " << "hidden";
        QTest::newRow("only dots") << ".." << "";
        QTest::newRow("tab and control") << QString("a\tb") + QChar(1) << "a b_";
        QTest::newRow("version dot kept") << "Notes v1.2" << "Notes v1.2";
        QTest::newRow("cyrillic") << QString::fromUtf8("Заметки") << QString::fromUtf8("Заметки");
        QTest::newRow("long") << QString(100, u'x') << QString(80, u'x');
    }
    void fileNameFromCaption()
    {
        QFETCH(QString, caption);
        QFETCH(QString, name);
        QCOMPARE(descr::fileNameFromCaption(caption), name);
    }

    void exportPathTakesTheTypesExtension_data()
    {
        // The typed name's last extension is replaced by the type's, or added when there is none,
        // and HTML takes .htm even over .html. A dot in a folder or the leading dot of a hidden
        // file is not an extension, and a.b.c keeps a.b.
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("path");
        QTest::newRow("txt over rtf") << "/d/notes.rtf" << int(ExportType::Text) << "/d/notes.txt";
        QTest::newRow("none") << "/d/notes" << int(ExportType::Rtf) << "/d/notes.rtf";
        QTest::newRow("html") << "/d/notes.html" << int(ExportType::Html) << "/d/notes.htm";
        QTest::newRow("dot in folder") << "/d.x/notes" << int(ExportType::Text) << "/d.x/notes.txt";
        QTest::newRow("hidden file") << "/d/.notes" << int(ExportType::Rtf) << "/d/.notes.rtf";
        QTest::newRow("two dots") << "/d/a.b.c" << int(ExportType::Rtf) << "/d/a.b.rtf";
    }
    void exportPathTakesTheTypesExtension()
    {
        QFETCH(QString, typed);
        QFETCH(int, type);
        QFETCH(QString, path);
        QCOMPARE(exportPath(typed, ExportType(type)), path);
    }

    // Export and import again give the same text, and each type is what its
    // extension says.
    void exportImportRoundTrip_data()
    {
        // Each row names the bytes the written file must start with: the RTF header, the first
        // word for text with nothing before it, or an HTML doctype.
        QTest::addColumn<int>("type");
        QTest::addColumn<QByteArray>("start");
        QTest::newRow("rtf") << int(ExportType::Rtf) << QByteArray("{\\rtf1");
        QTest::newRow("txt") << int(ExportType::Text) << QByteArray("First");
        QTest::newRow("htm") << int(ExportType::Html) << QByteArray("<!DOCTYPE HTML");
    }
    void exportImportRoundTrip()
    {
        QFETCH(int, type);
        QFETCH(QByteArray, start);
        QTextDocument doc;
        readRtf("{\\rtf1\\ansi First {\\b bold} line\\par Second \\u8364? line\\par}", &doc);
        QTemporaryDir dir;
        // exportPath adds the type's extension to out, and the import then picks its reader by
        // that extension.
        const QString path = exportPath(dir.filePath(QStringLiteral("out")), ExportType(type));
        writeFileAtomic(path, exportBytes(doc, ExportType(type), QStringLiteral("Title")));
        const QByteArray written = readFile(path);
        QVERIFY2(written.startsWith(start), written.left(40).constData());
        QCOMPARE(plainOf(importDescription(path)).trimmed(), QString::fromUtf8("First bold line\nSecond € line"));
    }

    // The title is escaped, so its </title> and <script> stay text inside the one title element.
    // The picture added as resource pic1 must be written inline as a base64 PNG data URL, not by
    // that name.
    void htmlCarriesPicturesAndTitle()
    {
        QTextDocument doc;
        QImage blue(2, 2, QImage::Format_RGB32);
        blue.fill(Qt::blue);
        doc.addResource(QTextDocument::ImageResource, QUrl(QStringLiteral("pic1")), blue);
        QTextCursor c(&doc);
        c.insertText(QStringLiteral("a"));
        c.insertImage(QStringLiteral("pic1"));
        const QByteArray html = exportBytes(doc, ExportType::Html, QStringLiteral("A & B</title><script>"));
        QVERIFY2(html.contains("<title>A &amp; B&lt;/title&gt;&lt;script&gt;</title>"), html.left(300).constData());
        QVERIFY(html.contains("src=\"data:image/png;base64,"));
        QVERIFY(!html.contains("src=\"pic1\""));
    }

    void selectionDocumentHoldsTheSelection()
    {
        // In Hello big world, positions 6 to 9 cover big. The separate document keeps the bold,
        // seen as \b in its RTF.
        QTextDocument doc;
        readRtf("{\\rtf1\\ansi Hello {\\b big} world\\par}", &doc);
        QTextCursor c(&doc);
        c.setPosition(6);
        c.setPosition(9, QTextCursor::KeepAnchor);
        const auto part = selectionDocument(c);
        QCOMPARE(part->toPlainText(), QStringLiteral("big"));
        QVERIFY(exportBytes(*part, ExportType::Rtf).contains("\\b"));
    }

    // The longer old content must be gone entirely, and no temporary file may be left beside
    // x.txt.
    void atomicWriteReplacesWhole()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("x.txt"));
        writeFile(path, "old content that is longer");
        writeFileAtomic(path, "new");
        QCOMPARE(readFile(path), QByteArray("new"));
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList({"x.txt"}));
        try {
            // A folder that does not exist makes the write throw StoreError with a message
            // starting Cannot write.
            writeFileAtomic(dir.filePath(QStringLiteral("no/such/folder.txt")), "x");
            QFAIL("no error");
        } catch (const StoreError& e) {
            QVERIFY(e.message().startsWith(u"Cannot write"));
        }
    }
};

// Creates main for this test class. The .moc include after it is needed because the Q_OBJECT class
// is declared in this .cpp.
QTEST_MAIN(TestDescriptionFiles)
#include "tst_description_files.moc"
