// The description's file commands in the editor, driven by object name:
// import of each file type into the shown branch, the missing file and the
// missing word processor, export of the whole text or the selection with
// the extension rule and the overwrite question, printing through the
// printer dialog and to a PDF file, and the catalogue as web pages; Cancel
// of a conversion and of the web pages.
#include "EditorWindow.h"
#include "descriptions/OfficeConverter.h"
#include "editor/widgets/DescriptionFileCommands.h"
#include "support/ProcessRuns.h"
#include "tree/CatalogueDocument.h"

#include <QDir>
#include <QLineEdit>
#include <QPrinter>
#include <QPushButton>
#include <QTest>


using namespace folian;

// Drives the description commands by object name in document 1 and records the dialogs through
// prompts_.
class TestDescriptionFiles : public QObject, public test::EditorWindow {
    Q_OBJECT

    CatalogueDocument& main() const { return win_->document(1); }
    DescriptionEdit* editor() const { return win_->findChild<DescriptionEdit*>("dbrOp"); }
    void select(int i) { trCat()->setCurrentNode(main().tree().nodeAt(i)); }
    QString shown() const { return editor()->toPlainText(); }
    // Each test function (and data row) gets a folder of its own.
    QString files_;
    int run_ = 0;
    QString file(const QString& name) const { return files_ + "/" + name; }
    // An unreadable or missing file reads as an empty array, so checks on a file that was never
    // written fail instead of throwing.
    static QByteArray read(const QString& path)
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    // Makes the parent folders first. A failed open fails the current test, but only returns from
    // this helper.
    void write(const QString& path, const QByteArray& bytes)
    {
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    static std::vector<test::BranchSpec> two()
    {
        return {{0, "One", -1, 0, "first text"}, {0, "Two", -1, 0, "second text"}};
    }

private Q_SLOTS:
    void initTestCase() { setUpCase(); }
    void init()
    {
        setUp();
        // run_ is raised before use, giving folders files1, files2 and so on for successive tests
        // and rows.
        files_ = dir_.filePath(QString("files%1").arg(++run_));
    }
    void cleanup()
    {
        // The office program and the printer dialog are static hooks, and are reset so one test's
        // choice does not carry into the next.
        descr::setOfficeProgram(QString());
        DescriptionFileCommands::setPrinterDialog({});
        tearDown();
    }

    // Plain text is expected from each type; the ".HTML" row checks that an upper-case extension
    // is still recognised.
    void importReplacesTheDescription_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("text");
        QTest::newRow("rtf") << "a.rtf" << QByteArray("{\\rtf1\\ansi Imported {\\b rich} text\\par}") << "Imported rich text";
        QTest::newRow("txt") << "a.txt" << QByteArray("Imported plain text") << "Imported plain text";
        QTest::newRow(".HTML") << "a.HTML" << QByteArray("<p>Imported <i>web</i> text</p>") << "Imported web text";
    }
    void importReplacesTheDescription()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, bytes);
        QFETCH(QString, text);
        open(fresh(two()));
        select(1);
        QCOMPARE(shown(), QString("second text"));
        // The TXT view gives way to the formatted view.
        act("spbTXT")->trigger();
        QVERIFY(editor()->isTxtView());
        QVERIFY(!act("optSave")->isEnabled());
        write(file(name), bytes);
        prompts_->queueFile(file(name));
        act("optImportNote")->trigger();
        QCOMPARE(prompts_->fileRequests.size(), 1);
        // The import dialog offers five filters.
        QCOMPARE(prompts_->fileRequests.first().filters.size(), 5);
        QVERIFY(!editor()->isTxtView());
        QVERIFY(act("spbRTF")->isChecked());
        QCOMPARE(shown().trimmed(), text);
        QVERIFY(act("optSave")->isEnabled());
        // Stored: another branch and back shows it again.
        select(0);
        QCOMPARE(shown(), QString("first text"));
        select(1);
        QCOMPARE(shown().trimmed(), text);
    }

    void importThatFailsChangesNothing_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("create");
        QTest::addColumn<QString>("question");
        QTest::addColumn<QString>("message");
        // A missing file gives a question naming its path and no message. A .docx with no word
        // processor gives the install message and no question. Either way the description and the
        // save state stay as they were.
        QTest::newRow("missing") << "gone.rtf" << false << "\"%1\" was not found." << "";
        QTest::newRow("no word processor") << "letter.docx" << true << ""
                                           << "A word processor is required for this file type: install LibreOffice "
                                              "Writer (the Debian package libreoffice-writer) and try again.";
    }
    void importThatFailsChangesNothing()
    {
        QFETCH(QString, name);
        QFETCH(bool, create);
        QFETCH(QString, question);
        QFETCH(QString, message);
        descr::setOfficeProgram(QStringLiteral(""));
        open(fresh(two()));
        select(0);
        if (create)
            write(file(name), "PK");
        prompts_->queueFile(file(name));
        act("optImportNote")->trigger();
        QCOMPARE(prompts_->questions, question.isEmpty() ? QStringList() : QStringList{question.arg(file(name))});
        QCOMPARE(prompts_->messages, message.isEmpty() ? QStringList() : QStringList{message});
        QCOMPARE(shown(), QString("first text"));
        QVERIFY(!act("optSave")->isEnabled());
    }

    // The type chosen decides the extension; with a selection only the
    // selection is written.
    void exportWritesTheChosenType_data()
    {
        // Filter 0 is RTF, 1 is TXT and 2 is HTML. The filter decides the extension, so "out.rtf"
        // typed with the TXT filter writes "out.txt".
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("filter");
        QTest::addColumn<bool>("selection");
        QTest::addColumn<QString>("written");
        QTest::addColumn<QByteArray>("content");
        QTest::newRow("rtf whole") << "out" << 0 << false << "out.rtf" << QByteArray("first text");
        QTest::newRow("txt typed .rtf") << "out.rtf" << 1 << false << "out.txt" << QByteArray("first text");
        QTest::newRow("txt selection") << "sel.txt" << 1 << true << "sel.txt" << QByteArray("text");
        QTest::newRow("htm selection") << "page" << 2 << true << "page.htm" << QByteArray("text</span>");
        QTest::newRow("rtf selection") << "part.rtf" << 0 << true << "part.rtf" << QByteArray("text");
    }
    void exportWritesTheChosenType()
    {
        QFETCH(QString, typed);
        QFETCH(int, filter);
        QFETCH(bool, selection);
        QFETCH(QString, written);
        QFETCH(QByteArray, content);
        open(fresh(two()));
        select(0);
        if (selection) {
            QTextCursor c = editor()->textCursor();
            // Positions 6 to 10 of "first text" select the word "text".
            c.setPosition(6);
            c.setPosition(10, QTextCursor::KeepAnchor);
            editor()->setTextCursor(c);
        }
        QDir().mkpath(file(""));
        prompts_->queueFile(file(typed), filter);
        act("optExportNote")->trigger();
        QCOMPARE(prompts_->fileRequests.size(), 1);
        // The dialog suggests the rtf suffix and a start path of the current folder plus the shown
        // branch's caption.
        QCOMPARE(prompts_->fileRequests.first().defaultSuffix, QString("rtf"));
        // The shown branch's caption is suggested as the file's name.
        QCOMPARE(prompts_->fileRequests.first().start, QDir::currentPath() + "/One.rtf");
        const QByteArray bytes = read(file(written));
        QVERIFY2(bytes.contains(content), bytes.constData());
        if (selection)
            QVERIFY(!bytes.contains("first"));
        // Exactly one file must be written, so no extra file with the typed name is left next to
        // the one the filter renamed.
        QCOMPARE(QDir(file("")).entryList(QDir::Files), QStringList{written});
    }

    // Cancel at the overwrite question keeps the old content, and Ok replaces it with the whole
    // description.
    void exportAsksBeforeOverwriting()
    {
        open(fresh(two()));
        select(0);
        write(file("old.txt"), "keep me");
        prompts_->queueFile(file("old.txt"), 1);
        prompts_->answers.enqueue(Answer::Cancel);
        act("optExportNote")->trigger();
        QCOMPARE(prompts_->questions, QStringList{QString("\"%1\" already exists. Overwrite it?").arg(file("old.txt"))});
        QCOMPARE(read(file("old.txt")), QByteArray("keep me"));
        prompts_->queueFile(file("old.txt"), 1);
        prompts_->answers.enqueue(Answer::Ok);
        act("optExportNote")->trigger();
        QCOMPARE(read(file("old.txt")), QByteArray("first text"));
    }

    // Printing without a printer: the dialog's choice of a PDF file, and the
    // command that writes one directly.
    void printsToPdf()
    {
        open(fresh(two()));
        select(1);
        QString dialogPdf = file("dialog.pdf");
        QDir().mkpath(file(""));
        bool asked = false;
        // The hook stands in for the printer dialog: it turns the printer to PDF output in the
        // test folder and accepts.
        DescriptionFileCommands::setPrinterDialog([&](QPrinter& printer, QWidget*) {
            asked = true;
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(dialogPdf);
            return true;
        });
        act("optPrintNote")->trigger();
        QVERIFY(asked);
        // The file must start with the PDF header and hold at least one page object.
        QVERIFY(read(dialogPdf).startsWith("%PDF-"));
        QVERIFY(read(dialogPdf).contains("/Type /Page"));

        prompts_->queueFile(file("direct"));
        // The typed "direct" gets .pdf added, and the suggested name comes from the shown branch,
        // Two.
        act("optPrintPdf")->trigger();
        QCOMPARE(prompts_->fileRequests.last().defaultSuffix, QString("pdf"));
        QCOMPARE(prompts_->fileRequests.last().start, QDir::currentPath() + "/Two.pdf");
        const QByteArray pdf = read(file("direct.pdf"));
        QVERIFY(pdf.startsWith("%PDF-"));
        QVERIFY(pdf.contains("/Type /Page"));

        // Cancelled: nothing printed.
        DescriptionFileCommands::setPrinterDialog([&](QPrinter&, QWidget*) { return false; });
        QFile::remove(dialogPdf);
        act("optPrintNote")->trigger();
        QVERIFY(!QFile::exists(dialogPdf));
    }

    // The closed branch and its child are left out: one page plus index.html makes two files, and
    // the message counts 1 written and 2 left out. No page may hold the closed branch's text.
    void exportsTheCatalogueAsPages()
    {
        open(fresh({{0, "One", -1, 0, "first text"}, {0, "Closed", -1, ProtectedView, "hidden text"},
                    {1, "Under", -1, 0, "under text"}}));
        prompts_->files.enqueue(FileChoice{file("site"), 0});
        act("optExportHtml")->trigger();
        QCOMPARE(prompts_->fileRequests.last().kind, FileRequest::Kind::Folder);
        QCOMPARE(prompts_->messages, QStringList{QString("Web pages written to \"%1\": 1; closed branches left out: 2.").arg(file("site"))});
        const QStringList pages = QDir(file("site")).entryList(QDir::Files);
        QCOMPARE(pages.size(), 2);
        QVERIFY(pages.contains("index.html"));
        for (const QString& p : pages)
            QVERIFY(!read(file("site/" + p)).contains("hidden text"));
        // A folder with files in it is refused.
        prompts_->files.enqueue(FileChoice{file("site"), 0});
        act("optExportHtml")->trigger();
        QVERIFY(prompts_->messages.last().startsWith("The folder"));
    }

    // A branch opened with its password in this session is written; a closed
    // one is not.
    void exportsTheBranchesOpenedThisSession()
    {
        // The password typed into the gbPswrd box opens "Closed" for this session. The export then
        // writes all three branches and reports one protected branch written in the clear, with a
        // single progress text.
        open(fresh({{0, "One", -1, 0, "first text"}, {0, "Closed", -1, ProtectedView, "hidden text"},
                    {1, "Under", -1, 0, "under text"}}));
        select(1);
        auto* box = win_->findChild<QWidget*>("gbPswrd");
        box->findChild<QLineEdit*>("medParol")->setText("pw");
        QTest::mouseClick(box->findChild<QPushButton*>("bbOK1"), Qt::LeftButton);
        QVERIFY(!main().currentClosed());
        prompts_->files.enqueue(FileChoice{file("site"), 0});
        act("optExportHtml")->trigger();
        QCOMPARE(prompts_->messages,
                 QStringList{QString("Web pages written to \"%1\": 3; closed branches left out: 0. Protected branches "
                                     "written, their text in the clear: 1.")
                                 .arg(file("site"))});
        QCOMPARE(prompts_->progressTexts, QStringList{"Writing the web pages..."});
        QString all;
        for (const QString& p : QDir(file("site")).entryList(QDir::Files))
            all += read(file("site/" + p));
        QVERIFY(all.contains("hidden text"));
        QVERIFY(all.contains("under text"));
    }

    // Cancel removes the pages written so far, and the folder when the export
    // made it; a write that fails does the same and says why.
    void cancelledExportLeavesNothing_data()
    {
        QTest::addColumn<bool>("folderExisted");
        QTest::newRow("new folder") << false;
        QTest::newRow("empty folder") << true;
    }
    // The progress hook counts the files present at each step, and Cancel comes at step 2.
    // Afterwards there is no message, and the folder is gone when the export made it, or left
    // empty when it already existed.
    void cancelledExportLeavesNothing()
    {
        QFETCH(bool, folderExisted);
        open(fresh(two()));
        if (folderExisted)
            QDir().mkpath(file("site"));
        int pagesSeen = 0;
        prompts_->onProgressStep = [&](int) { pagesSeen = int(QDir(file("site")).entryList(QDir::Files).size()); };
        prompts_->cancelAtProgressStep = 2;
        prompts_->files.enqueue(FileChoice{file("site"), 0});
        act("optExportHtml")->trigger();
        QCOMPARE(pagesSeen, 3); // the contents and two pages were there at Cancel
        QCOMPARE(prompts_->messages, QStringList());
        QCOMPARE(QDir(file("site")).exists(), folderExisted);
        QCOMPARE(QDir(file("site")).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), QStringList());
    }
    void failedExportLeavesNothing()
    {
        open(fresh(two()));
        // A page is named b followed by its record's cID and .html.
        const QString second = QString("b%1.html").arg(main().recordOf(main().tree().nodeAt(1))->cID);
        // Something else takes the second page's name while the first is written.
        prompts_->onProgressStep = [&](int step) {
            if (step == 1)
                QDir().mkpath(file("site/" + second));
        };
        prompts_->files.enqueue(FileChoice{file("site"), 0});
        act("optExportHtml")->trigger();
        QCOMPARE(prompts_->messages.size(), 1);
        QVERIFY2(prompts_->messages.first().startsWith(QString("Cannot write \"%1\"").arg(file("site/" + second))),
                 qPrintable(prompts_->messages.first()));
        QCOMPARE(QDir(file("site")).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), QStringList{second});
    }

    // Cancel during a conversion stops the word processor and everything it
    // started; the description stays as it was.
    void cancelledConversionChangesNothing()
    {
        // The fake word processor starts sleep in the background, writes its own pid and the
        // sleep's pid to a file, and waits.
        const QString office = file("office");
        write(office, "#!/bin/sh\nsleep 30 & echo $$ $! > \"$(dirname \"$0\")/pids\"; wait\n");
        QFile::setPermissions(office, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        descr::setOfficeProgram(office);
        open(fresh(two()));
        select(0);
        write(file("letter.docx"), "PK");
        QStringList pids;
        prompts_->onProgressStep = [&](int step) {
            pids = QString::fromLatin1(read(file("pids"))).split(' ', Qt::SkipEmptyParts);
            // Cancel is set only once both pids and the trailing newline are in the file, so the
            // line is complete before the processes are checked.
            if (pids.size() == 2 && pids.last().endsWith('\n'))
                prompts_->cancelAtProgressStep = step;
        };
        prompts_->queueFile(file("letter.docx"));
        act("optImportNote")->trigger();
        QCOMPARE(prompts_->progressTexts, QStringList{"The word processor is converting \"letter.docx\"..."});
        QCOMPARE(pids.size(), 2);
        // After Cancel, neither the script nor the sleep it started may still run, and the
        // description and save state are unchanged.
        for (const QString& pid : pids)
            QVERIFY2(!test::processRuns(pid.trimmed().toInt()), qPrintable(pid));
        QCOMPARE(prompts_->messages, QStringList());
        QCOMPARE(shown(), QString("first text"));
        QVERIFY(!act("optSave")->isEnabled());
    }
};

QTEST_MAIN(TestDescriptionFiles)
#include "test_descriptionfiles.moc"
