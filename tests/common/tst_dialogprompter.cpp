// The dialog prompter shows real dialogs: each test answers the dialog that
// opens as a user would and checks what the prompter makes of the answer.
#include "common/widgets/DialogPrompter.h"

#include <QApplication>
#include <QColorDialog>
#include <QDir>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QFontDialog>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QProgressDialog>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

using namespace folian;

namespace {

// Runs `answer` on the modal dialog of type T as soon as it shows.
template <class T>
void whenShown(const std::function<void(T*)>& answer)
{
    // A zero-delay timer fires only once the dialog's own modal event loop is running, so the
    // answer runs while the prompter call is still blocked; the timer must therefore be armed
    // before that call.
    QTimer::singleShot(0, [answer] {
        auto* d = qobject_cast<T*>(QApplication::activeModalWidget());
        // QVERIFY2 inside the lambda only returns from the lambda, but QTest still records the
        // failure for the running slot.
        QVERIFY2(d, "the expected dialog did not open");
        answer(d);
    });
}

} // namespace

class TestDialogPrompter : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void questionReturnsTheButtonPressed_data()
    {
        // Both enums travel as int, so the data columns need no extra metatype registration.
        QTest::addColumn<int>("button");
        QTest::addColumn<int>("answer");
        QTest::newRow("yes") << int(QMessageBox::Yes) << int(Answer::Yes);
        QTest::newRow("no") << int(QMessageBox::No) << int(Answer::No);
        QTest::newRow("cancel") << int(QMessageBox::Cancel) << int(Answer::Cancel);
    }
    void questionReturnsTheButtonPressed()
    {
        QFETCH(int, button);
        QFETCH(int, answer);
        DialogPrompter p;
        QString shown;
        whenShown<QMessageBox>([&](QMessageBox* box) {
            shown = box->text();
            // The default passed to ask, Answer::Yes, becomes the box's default button.
            QCOMPARE(box->defaultButton(), box->button(QMessageBox::Yes));
            box->button(QMessageBox::StandardButton(button))->click();
        });
        QCOMPARE(int(p.ask("Save the changes?", Buttons::YesNoCancel, Answer::Yes)), answer);
        QCOMPARE(shown, QString("Save the changes?"));
    }

    void escapeOnYesNoMeansNo()
    {
        DialogPrompter p;
        whenShown<QMessageBox>([](QMessageBox* box) { QTest::keyClick(box, Qt::Key_Escape); });
        // With only Yes and No there is no Cancel button, and Escape comes back as No.
        QCOMPARE(p.ask("Delete?", Buttons::YesNo, Answer::No), Answer::No);
    }

    void passwordIsMaskedAndCancelGivesNothing()
    {
        DialogPrompter p;
        whenShown<QInputDialog>([](QInputDialog* d) {
            QCOMPARE(d->textEchoMode(), QLineEdit::Password);
            d->setTextValue("secret");
            d->accept();
        });
        // Accepting returns the typed text; rejecting returns nullopt rather than an empty string,
        // so a cancelled prompt can be told apart from an empty password.
        QCOMPARE(p.askPassword("Password:"), std::optional<QString>("secret"));
        whenShown<QInputDialog>([](QInputDialog* d) { d->reject(); });
        QCOMPARE(p.askPassword("Password:"), std::nullopt);
    }

    // A save dialog shows the request; the chosen filter comes back as its
    // index and a typed name without extension gets the default suffix.
    void saveDialogShowsTheRequest()
    {
        QTemporaryDir dir;
        DialogPrompter p;
        FileRequest r;
        r.kind = FileRequest::Kind::Save;
        r.title = "Save catalogue";
        r.start = dir.filePath("Untitled");
        r.filters = {"All (*.fln *.flz)", "Uncompressed (*.fln)", "Compressed (*.flz)"};
        // selectedFilter is a zero-based index into filters: 2 picks "Compressed (*.flz)", which
        // the answer checks as the preselected filter.
        r.selectedFilter = 2;
        r.defaultSuffix = "flz";
        whenShown<QFileDialog>([&](QFileDialog* d) {
            QCOMPARE(d->windowTitle(), QString("Save catalogue"));
            QCOMPARE(d->nameFilters(), r.filters);
            QCOMPARE(d->selectedNameFilter(), QString("Compressed (*.flz)"));
            QCOMPARE(d->acceptMode(), QFileDialog::AcceptSave);
            // Overwriting is asked by the caller in its own words.
            QVERIFY(d->testOption(QFileDialog::DontConfirmOverwrite));
            d->selectNameFilter("Uncompressed (*.fln)");
            d->selectFile(dir.filePath("Home"));
            // accept is called through the meta-object because QFileDialog declares its override
            // protected.
            QMetaObject::invokeMethod(d, "accept");
        });
        const auto choice = p.chooseFile(r);
        QVERIFY(choice);
        // The user switched to "Uncompressed (*.fln)", index 1, yet the typed "Home" still became
        // "Home.flz": the default suffix is applied whatever filter was chosen.
        QCOMPARE(choice->filterIndex, 1);
        QCOMPARE(QFileInfo(choice->path).fileName(), QString("Home.flz"));
    }

    // A folder alone leaves the name box empty; a suggested name fills it.
    void saveDialogSuggestsTheName_data()
    {
        QTest::addColumn<QString>("start");
        QTest::addColumn<QString>("name");
        // start is appended to the temporary folder: "/" gives the folder with a trailing slash,
        // "" the bare folder, and both must show an empty name box; "/Travel notes.rtf" splits
        // into that folder and the name.
        QTest::newRow("folder alone") << "/" << "";
        QTest::newRow("folder without slash") << "" << "";
        QTest::newRow("name") << "/Travel notes.rtf" << "Travel notes.rtf";
    }
    void saveDialogSuggestsTheName()
    {
        QFETCH(QString, start);
        QFETCH(QString, name);
        QTemporaryDir dir;
        DialogPrompter p;
        FileRequest r;
        r.kind = FileRequest::Kind::Save;
        r.start = dir.path() + start;
        QString shownName, shownFolder;
        whenShown<QFileDialog>([&](QFileDialog* d) {
            // This lookup only succeeds on the Qt-drawn dialog, whose name box carries the object
            // name "fileNameEdit".
            auto* edit = d->findChild<QLineEdit*>("fileNameEdit");
            QVERIFY(edit);
            shownName = edit->text();
            shownFolder = d->directory().absolutePath();
            d->reject();
        });
        QVERIFY(!p.chooseFile(r));
        QCOMPARE(shownName, name);
        // Both sides go through absolutePath, so a trailing slash in the start path makes no
        // difference to the folder shown.
        QCOMPARE(shownFolder, QDir(dir.path()).absolutePath());
    }

    // The progress window shows itself when the work lasts, keeps the other
    // windows from input, and its Cancel makes the work's next step stop.
    void progressWindowCancels()
    {
        QWidget other;
        other.show();
        DialogPrompter p(&other);
        // The returned handle owns the progress window; resetting it below is what closes the
        // dialog.
        auto window = p.startProgress("Writing the pages...");
        QProgressDialog* d = nullptr;
        QElapsedTimer waited;
        waited.start();
        // The window appears only after the work has lasted a while, so the loop keeps reporting
        // step 3 of 10 until a modal progress dialog is active, giving up after 30 seconds; step
        // returns true while not cancelled.
        while (!d && waited.elapsed() < 30000) {
            QVERIFY(window->step(3, 10));
            d = qobject_cast<QProgressDialog*>(QApplication::activeModalWidget());
        }
        QVERIFY2(d, "the progress window did not show");
        QCOMPARE(d->objectName(), QString("dlgProgress"));
        QCOMPARE(d->labelText(), QString("Writing the pages..."));
        QCOMPARE(d->windowModality(), Qt::ApplicationModal);
        // The maximum comes from the total passed to step, here 10.
        QCOMPARE(d->maximum(), 10);
        auto* cancel = d->findChild<QPushButton*>();
        QVERIFY(cancel);
        QTest::mouseClick(cancel, Qt::LeftButton);
        // The click is only noticed at the next step, which then returns false so the work can
        // stop.
        QVERIFY(!window->step(4, 10));
        window.reset();
        QCoreApplication::processEvents();
        // Once the handle is gone and events have been processed, no modal window is left to block
        // the other window.
        QVERIFY(!QApplication::activeModalWidget());
    }

    void cancelledFileDialogGivesNothing()
    {
        DialogPrompter p;
        FileRequest r;
        r.title = "Open catalogue";
        r.filters = {"All (*.fln *.flz)"};
        whenShown<QFileDialog>([](QFileDialog* d) {
            // The kind is left at its default here, and that default opens the dialog for one
            // existing file.
            QCOMPARE(d->fileMode(), QFileDialog::ExistingFile);
            d->reject();
        });
        QCOMPARE(p.chooseFile(r).has_value(), false);
    }

    void fontAndColourDialogsStartFromThePreset()
    {
        DialogPrompter p;
        // The family may not be installed, so only the point size is checked against the preset.
        QFont initial("DejaVu Serif");
        initial.setPointSize(14);
        whenShown<QFontDialog>([](QFontDialog* d) {
            QCOMPARE(d->currentFont().pointSize(), 14);
            QFont f = d->currentFont();
            f.setPointSize(20);
            d->setCurrentFont(f);
            d->accept();
        });
        const auto font = p.chooseFont("Contents font", initial);
        QVERIFY(font);
        QCOMPARE(font->pointSize(), 20);

        whenShown<QColorDialog>([](QColorDialog* d) {
            QCOMPARE(d->currentColor(), QColor(255, 242, 230));
            d->setCurrentColor(QColor(10, 20, 30));
            d->accept();
        });
        QCOMPARE(p.chooseColour("Colour", QColor(255, 242, 230)), std::optional<QColor>(QColor(10, 20, 30)));
        whenShown<QColorDialog>([](QColorDialog* d) { d->reject(); });
        // A rejected colour dialog gives nullopt, not the preset colour.
        QCOMPARE(p.chooseColour("Colour", Qt::red), std::nullopt);
    }
};

QTEST_MAIN(TestDialogPrompter)
#include "tst_dialogprompter.moc"
