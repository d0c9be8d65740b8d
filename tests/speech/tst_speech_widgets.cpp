// The speech windows driven by their controls' object names: the
// correction window, the reader settings page and the viewer's dialog, the
// features window, the engine dictionary, the level meter, and the
// description editor as the text being read.
#include "FakeEngine.h"
#include "common/InterfaceTexts.h"
#include "support/ScriptedPrompter.h"

#include "speech/Lexicon.h"
#include "speech/ReadingController.h"
#include "speech/widgets/DictionaryChooser.h"
#include "speech/widgets/EngineDictionaryDialog.h"
#include "speech/widgets/ReaderSettingsPage.h"
#include "speech/widgets/SpeechLevelMeter.h"
#include "speech/widgets/TextEditSource.h"
#include "speech/widgets/TfrmCorrTTS.h"
#include "speech/widgets/TfrmReaderProp.h"
#include "speech/widgets/TfrmTTSSetup.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTextDocument>
#include <QTextEdit>
#include <QToolButton>

using namespace folian::speech;
using folian::Answer;
using folian::test::FakeEngine;
using folian::test::ScriptedPrompter;

namespace {

// The tests read the first number as speed, the second as pitch and the third as left volume;
// Boris's speed 200 and left volume 70, and Anna's pitch 40, are the values checked below.
const FakeEngine::Voice kAnna{"Anna", {150, 40, 90, 80}};
const FakeEngine::Voice kBoris{"Boris", {200, 60, 70, 75}};

// Searches w and all its descendants by object name; a missing control stops the whole run through
// qFatal, so a renamed control fails loudly instead of being dereferenced as null.
template <typename T>
T* child(QWidget* w, const char* name)
{
    T* c = w->findChild<T*>(QLatin1String(name));
    if (!c)
        qFatal("no control %s", name);
    return c;
}

class DocTarget final : public CorrectionTarget {
public:
    explicit DocTarget(const QString& text) : doc(text) {}
    QTextDocument doc;
    TextRange selected;
    int rewrites = 0;
    QTextDocument* document() override { return &doc; }
    void select(int start, int length) override { selected = {start, length}; }
    void rewritten() override { ++rewrites; }
};

// Gives an empty array when the file cannot be opened, so a missing file makes the byte comparison
// fail rather than the test crash.
QByteArray fileBytes(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

class TestSpeechWidgets : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Runs after every test, so an unanswered queued chooser answer cannot answer a dialog in a
    // later test.
    void cleanup() { DictionaryChooser::clearAnswers(); }

    void correctionWindowOpensWithSortedWords()
    {
        FakeEngine engine({kAnna});
        SpeechSettings settings = SpeechSettings::defaultsFor(engine);
        TfrmCorrTTS w(engine, settings);
        DocTarget target(QStringLiteral("gif and tomato and gif"));
        QVERIFY(!w.openIfCollected(&target)); // nothing collected
        // "tomato" starts at index 8 of the text; the second word is collected with a leading
        // space and position -1.
        w.collect(QStringLiteral("tomato"), 8);
        w.collect(QStringLiteral(" gif"), -1);
        // Once at least one word is collected, opening shows the window and reports true.
        QVERIFY(w.openIfCollected(&target));
        QCOMPARE(w.windowTitle(), QStringLiteral("Interactive TTS editor"));
        QVERIFY(w.windowFlags() & Qt::WindowStaysOnTopHint);
        QVERIFY(!w.isModal());
        auto* list = child<QListWidget>(&w, "lbCorrTTS");
        // The list is sorted: "gif", collected second, comes first; the leading space is dropped;
        // each reading starts equal to its word.
        QCOMPARE(list->count(), 2);
        QCOMPARE(list->item(0)->text(), QStringLiteral("gif=gif"));
        QCOMPARE(list->item(1)->text(), QStringLiteral("tomato=tomato"));
        // The first entry is selected and its word selected in the description.
        QCOMPARE(list->currentRow(), 0);
        // The selection is the first "gif" of the description, {0, 3}, even though that word was
        // collected without a position.
        QCOMPARE(target.selected, (TextRange{0, 3}));
        QCOMPARE(child<QLineEdit>(&w, "edtReadAs")->text(), QStringLiteral("gif"));
        // Stays disabled until a dictionary file is chosen, as the dictionary test shows.
        QVERIFY(!child<QPushButton>(&w, "bbToDict")->isEnabled());
        QVERIFY(child<QCheckBox>(&w, "cbIgnoreCase")->isChecked());
        QVERIFY(!child<QCheckBox>(&w, "cbIgnoreCase")->isEnabled());
        w.close();
    }

    void typedReadingIsHeardAppliedAndWritten()
    {
        FakeEngine engine({kAnna});
        SpeechSettings settings = SpeechSettings::defaultsFor(engine);
        TfrmCorrTTS w(engine, settings);
        DocTarget target(QStringLiteral("gif and Gif and GIF"));
        // The text has three case variants of the word, so the all-entries scope can be checked
        // against each of them.
        w.collect(QStringLiteral("gif"), 0);
        w.openIfCollected(&target);
        auto* readAs = child<QLineEdit>(&w, "edtReadAs");
        readAs->setText(QStringLiteral(" jif "));
        // Return both speaks the field and applies it to the current entry: the engine hears " jif
        // " with its spaces, while the list stores the trimmed "jif".
        QTest::keyClick(readAs, Qt::Key_Return); // listen, then apply
        QCOMPARE(engine.spoken.last(), QStringLiteral(" jif "));
        QCOMPARE(child<QListWidget>(&w, "lbCorrTTS")->item(0)->text(), QStringLiteral("gif=jif"));
        // The radio button changes the scope of the current entry only, and it is set before
        // correcting.
        child<QRadioButton>(&w, "rbAllEntries")->click();
        QCOMPARE(w.entries().at(0).scope, CorrScope::AllEntries);
        // With the all-entries scope, "gif", "Gif" and "GIF" are all replaced; the target is told
        // once, and the window hides and forgets its entries.
        child<QPushButton>(&w, "bbCorrect")->click();
        QCOMPARE(target.doc.toPlainText(), QStringLiteral("jif and jif and jif"));
        QCOMPARE(target.rewrites, 1);
        QVERIFY(!w.isVisible());
        QVERIFY(w.entries().isEmpty());
    }

    void exitWithoutChangesForgetsEverything()
    {
        FakeEngine engine({kAnna});
        SpeechSettings settings = SpeechSettings::defaultsFor(engine);
        TfrmCorrTTS w(engine, settings);
        DocTarget target(QStringLiteral("gif"));
        w.collect(QStringLiteral("gif"), 0);
        w.openIfCollected(&target);
        child<QLineEdit>(&w, "edtReadAs")->setText(QStringLiteral("jif"));
        // Apply changes only the entry; Close then throws it away without touching the document.
        child<QPushButton>(&w, "bbApply")->click();
        child<QPushButton>(&w, "bbClose")->click();
        QCOMPARE(target.doc.toPlainText(), QStringLiteral("gif"));
        QCOMPARE(target.rewrites, 0);
        QVERIFY(w.entries().isEmpty());
        QCOMPARE(child<QListWidget>(&w, "lbCorrTTS")->count(), 0);
    }

    void deleteAsksAndSelectsTheNext()
    {
        ScriptedPrompter prompts;
        FakeEngine engine({kAnna});
        SpeechSettings settings = SpeechSettings::defaultsFor(engine);
        TfrmCorrTTS w(engine, settings);
        DocTarget target(QStringLiteral("one two three"));
        w.collect(QStringLiteral("one"), 0);
        w.collect(QStringLiteral("two"), 4);
        w.collect(QStringLiteral("three"), 8);
        w.openIfCollected(&target);
        auto* list = child<QListWidget>(&w, "lbCorrTTS");
        // Row 1 is "two"; answers are queued before each click because the prompt is answered at
        // the moment it is asked.
        list->setCurrentRow(1);
        prompts.answers << Answer::No;
        // The delete button and the Delete key below both ask first, so two questions are
        // recorded; a No keeps all three rows.
        child<QPushButton>(&w, "bbDel")->click();
        QCOMPARE(list->count(), 3);
        prompts.answers << Answer::Yes;
        QTest::keyClick(list, Qt::Key_Delete);
        QCOMPARE(prompts.questions.size(), 2);
        QCOMPARE(list->count(), 2);
        // After the middle row goes, the current row stays at index 1, now "three", and its word
        // at {8, 5} is selected in the description.
        QCOMPARE(list->currentRow(), 1);
        QCOMPARE(target.selected, (TextRange{8, 5}));
        prompts.answers << Answer::Yes << Answer::Yes;
        child<QPushButton>(&w, "bbDel")->click();
        child<QPushButton>(&w, "bbDel")->click();
        // An empty list clears the reading field and disables every editing control, including the
        // group box named rbFlagCorr.
        QCOMPARE(list->count(), 0);
        QVERIFY(child<QLineEdit>(&w, "edtReadAs")->text().isEmpty());
        for (const char* name : {"bbApply", "bbDel", "bbCorrect", "bbReadAs", "bbToDict"})
            QVERIFY2(!child<QWidget>(&w, name)->isEnabled(), name);
        QVERIFY(!child<QGroupBox>(&w, "rbFlagCorr")->isEnabled());
        w.close();
    }

    void entriesGoToTheDictionaryInSaveOrder()
    {
        ScriptedPrompter prompts;
        QTemporaryDir dir;
        FakeEngine engine({kAnna});
        SpeechSettings settings = SpeechSettings::defaultsFor(engine);
        TfrmCorrTTS w(engine, settings);
        DocTarget target(QStringLiteral("colour gif"));
        w.collect(QStringLiteral("colour"), 0);
        w.collect(QStringLiteral("gif"), 7);
        w.openIfCollected(&target);
        child<QLineEdit>(&w, "edtReadAs")->setText(QStringLiteral("color"));
        child<QPushButton>(&w, "bbApply")->click();
        // The queued answer has no extension; the window adds ".dic" and creates the file as soon
        // as it is chosen.
        DictionaryChooser::queueAnswer(dir.filePath(QStringLiteral("mine")));
        child<QToolButton>(&w, "fneSelectDictButton")->click();
        const QString file = dir.filePath(QStringLiteral("mine.dic"));
        QCOMPARE(w.dictionaryFile(), file);
        QVERIFY(QFile::exists(file));
        QVERIFY(child<QPushButton>(&w, "bbToDict")->isEnabled());
        // Each click moves one entry, the top one here, to the end of the file as "word=reading"
        // with CRLF, and removes it from the list without asking; "gif" goes with its unchanged
        // reading.
        child<QPushButton>(&w, "bbToDict")->click();
        QCOMPARE(fileBytes(file), QByteArray("colour=color\r\n"));
        child<QPushButton>(&w, "bbToDict")->click();
        QCOMPARE(fileBytes(file), QByteArray("colour=color\r\ngif=gif\r\n"));
        QVERIFY(prompts.questions.isEmpty()); // no delete question
        QCOMPARE(child<QListWidget>(&w, "lbCorrTTS")->count(), 0);
        QVERIFY(!child<QPushButton>(&w, "bbToDict")->isEnabled());
        // Closing the window also forgets the chosen dictionary file.
        w.close();
        QVERIFY(w.dictionaryFile().isEmpty());
    }

    void readerPageShowsRangesAndValues()
    {
        ScriptedPrompter prompts;
        FakeEngine engine({kAnna, kBoris});
        SpeechSettings settings = SpeechSettings::defaultsFor(engine);
        // chosen counts from 1, so 2 selects Boris, whose speed 200 and left volume 70 fill the
        // sliders.
        settings.chosen = 2;
        ReaderSettingsPage page(engine, settings, nullptr, {}, true);
        QCOMPARE(child<QComboBox>(&page, "cbEngines")->currentText(), QStringLiteral("Boris"));
        // Labels carry the slider range, here 0 to 500.
        QCOMPARE(child<QLabel>(&page, "lblSpeed")->text(), QStringLiteral("Speed (0-500)"));
        QCOMPARE(child<QLabel>(&page, "lblVolumeRight")->text(), QStringLiteral("Volume right (0-500)"));
        QCOMPARE(child<QSlider>(&page, "tbSpeed")->value(), 200);
        QCOMPARE(child<QSlider>(&page, "tbVolumeLeft")->value(), 70);

        // The page's choice shows another engine without changing the main one.
        child<QComboBox>(&page, "cbEngines")->setCurrentIndex(0);
        QCOMPARE(child<QSlider>(&page, "tbPitch")->value(), 40);
        child<QSlider>(&page, "tbPitch")->setValue(77);
        // The slider's tooltip follows its value.
        QCOMPARE(child<QSlider>(&page, "tbPitch")->toolTip(), QStringLiteral("77"));
        QCOMPARE(settings.engines[0].Pitch, 40); // not before Apply
        // Apply writes the shown values into the entry of the engine shown, index 0, and leaves
        // the chosen engine unchanged.
        child<QPushButton>(&page, "bbSpeechApply")->click();
        QCOMPARE(settings.engines[0].Pitch, 77);
        QCOMPARE(settings.chosen, 2);

        // Defaults restores Anna's pitch of 40 both on the slider and in settings, without waiting
        // for Apply.
        child<QPushButton>(&page, "bbDefaultReaderProp")->click();
        QCOMPARE(settings.engines[0].Pitch, 40);
        QCOMPARE(child<QSlider>(&page, "tbPitch")->value(), 40);
    }

    // A language file's texts reach the page and the dialog (built after
    // the language is set, as the programs build them).
    void readerWindowsTakeTheLanguagesTexts()
    {
        // The speed label, the dialog title and the default button texts are set before the dialog
        // is built; the correction and dictionary texts are set only before their own windows.
        ScriptedPrompter prompts;
        folian::InterfaceTexts::set(QStringLiteral("TextToSpeech"), QStringLiteral("tts7"), QStringLiteral("Tempo"));
        folian::InterfaceTexts::set(QStringLiteral("TextToSpeech"), QStringLiteral("tts6"), QStringLiteral("Sprecher"));
        folian::InterfaceTexts::set(QStringLiteral("Setup window"), QStringLiteral("sw38"), QStringLiteral("Standard"));
        FakeEngine engine({kAnna});
        SpeechSettings settings = SpeechSettings::defaultsFor(engine);
        ReadingController reader(engine, settings);
        TfrmTTSSetup dialog(reader, nullptr, {});
        folian::InterfaceTexts::set(QStringLiteral("Corrections"), QStringLiteral("Caption"), QStringLiteral("Aussprache"));
        folian::InterfaceTexts::set(QStringLiteral("SpeechDictionary"), QStringLiteral("bbListen"), QStringLiteral("Anhören"));
        TfrmCorrTTS corrections(engine, settings);
        Lexicon lexicon;
        EngineDictionaryDialog lexiconDialog(lexicon, QString(), &engine);
        // The texts are cleared before any check, so passing values prove that each window copied
        // its texts while it was being built.
        folian::InterfaceTexts::clear();
        QCOMPARE(corrections.windowTitle(), QStringLiteral("Aussprache"));
        QCOMPARE(child<QPushButton>(&lexiconDialog, "bbListen")->text(), QStringLiteral("Anhören"));
        QCOMPARE(dialog.windowTitle(), QStringLiteral("Sprecher"));
        QVERIFY(child<QLabel>(&dialog, "lblSpeed")->text().startsWith(QStringLiteral("Tempo (")));
        QCOMPARE(child<QPushButton>(&dialog, "bbDefaultReaderProp")->text(), QStringLiteral("Standard"));
        // No text was set for this button, so it keeps its English default.
        QCOMPARE(child<QPushButton>(&dialog, "bbDictionary")->text(), QStringLiteral("Dictionary..."));
    }

    void tracingAsksFirst()
    {
        ScriptedPrompter prompts;
        FakeEngine engine({kAnna});
        SpeechSettings settings = SpeechSettings::defaultsFor(engine);
        ReaderSettingsPage page(engine, settings, nullptr, {}, false);
        auto* tracing = child<QCheckBox>(&page, "cbTracing");
        // Ticking asks first: No leaves both the box and settings.tracing off, and Yes turns both
        // on.
        prompts.answers << Answer::No;
        tracing->click();
        QVERIFY(!tracing->isChecked());
        QVERIFY(!settings.tracing);
        prompts.answers << Answer::Yes;
        tracing->click();
        QVERIFY(tracing->isChecked());
        QVERIFY(settings.tracing);
        QCOMPARE(prompts.questions.last(), QStringLiteral("Some voice engines can work incorrectly. Continue ?"));
        // Only ticking asks, so the count stays at 2.
        tracing->click(); // unticking asks nothing
        QCOMPARE(prompts.questions.size(), 2);
        // With false as the last constructor argument, the page has no enable-speech box.
        QVERIFY(page.findChild<QCheckBox*>(QStringLiteral("cbEnableTTS")) == nullptr);
    }

    void enableSpeechTellsAboutTheRestart()
    {
        ScriptedPrompter prompts;
        FakeEngine engine({kAnna});
        SpeechSettings settings = SpeechSettings::defaultsFor(engine);
        ReaderSettingsPage page(engine, settings, nullptr, {}, true);
        // Speech starts enabled; unticking turns it off and shows a single message.
        QVERIFY(page.enableTts());
        child<QCheckBox>(&page, "cbEnableTTS")->click();
        QVERIFY(!page.enableTts());
        QCOMPARE(prompts.messages.size(), 1);
    }

    void withoutEnginesThePageIsDisabled()
    {
        FakeEngine engine({});
        // A default SpeechSettings with an engine that has no voices leaves the engine controls
        // disabled, but speech can still be switched on or off.
        SpeechSettings settings;
        ReaderSettingsPage page(engine, settings, nullptr, {}, true);
        QVERIFY(!child<QComboBox>(&page, "cbEngines")->isEnabled());
        QVERIFY(!child<QPushButton>(&page, "bbSpeechApply")->isEnabled());
        QVERIFY(child<QCheckBox>(&page, "cbEnableTTS")->isEnabled());
    }

    void featuresWindowLines()
    {
        FakeEngine engine({kAnna, kBoris});
        SpeechSettings settings = SpeechSettings::defaultsFor(engine);
        ReaderSettingsPage page(engine, settings, nullptr, {}, false);
        // Index 1 is Boris; the features window is created as a child of the page's top-level
        // window and shown without blocking.
        child<QComboBox>(&page, "cbEngines")->setCurrentIndex(1);
        child<QPushButton>(&page, "bbReaderFeatures")->click();
        auto* features = page.window()->findChild<TfrmReaderProp*>();
        QVERIFY(features);
        QVERIFY(features->isVisible());
        QCOMPARE(features->windowTitle(), QStringLiteral("Boris voice"));
        const QStringList lines = features->lines();
        QCOMPARE(lines.size(), 14);
        QCOMPARE(lines[4], QStringLiteral("Mode ID: Boris"));
        QCOMPARE(lines[5], QStringLiteral("Speaker: Boris"));
        QCOMPARE(lines[12], QStringLiteral("Language ID: 1033"));
        // Exit hides the window, so the same object stays findable.
        child<QPushButton>(features, "bbExit")->click();
        QVERIFY(!features->isVisible());
    }

    void viewerSetupDialog()
    {
        FakeEngine engine({kAnna, kBoris});
        SpeechSettings settings = SpeechSettings::defaultsFor(engine);
        ReadingController reader(engine, settings);
        TfrmTTSSetup dialog(reader, nullptr, {});
        QCOMPARE(dialog.windowTitle(), QStringLiteral("Readers options"));
        QCOMPARE(child<QPushButton>(&dialog, "bOK")->text(), QStringLiteral("Close"));
        QVERIFY(dialog.findChild<QCheckBox*>(QStringLiteral("cbEnableTTS")) == nullptr);
        // Set after the dialog is built but before execFor, so the speed 200 read inside the timer
        // shows that the dialog loads the chosen engine when it runs.
        settings.chosen = 2;
        // execFor blocks in its own event loop; a zero timer lets this lambda run once that loop
        // has started.
        QTimer::singleShot(0, &dialog, [&] {
            QCOMPARE(child<QSlider>(&dialog, "tbSpeed")->value(), 200);
            // The dialog's combo selects a voice in the engine itself, unlike the settings page.
            child<QComboBox>(&dialog, "cbEngines")->setCurrentIndex(0); // selects Anna in the engine
            child<QPushButton>(&dialog, "bOK")->click();
        });
        dialog.execFor();
        // On closing, the dialog puts back the main window's voice, 2, in the engine.
        QCOMPARE(engine.selected(), 2); // the main window's engine again
    }

    void engineDictionaryDialog()
    {
        ScriptedPrompter prompts;
        QTemporaryDir dir;
        const QString lexiconFile = dir.filePath(QStringLiteral("engine.dic"));
        const QString other = dir.filePath(QStringLiteral("other.dic"));
        QFile f(other);
        QVERIFY(f.open(QIODevice::WriteOnly));
        // Three lines, of which the middle one has no "=" and cannot become a pair.
        f.write("gif=jif\r\nno pair here\r\nsql=sequel\r\n");
        f.close();
        Lexicon lexicon;
        lexicon.setPairs({{"colour", "color"}});
        FakeEngine engine({kAnna});
        EngineDictionaryDialog dialog(lexicon, lexiconFile, &engine);
        QCOMPARE(dialog.windowTitle(), QStringLiteral("Dictionary"));
        auto* table = child<QTableWidget>(&dialog, "tblWords");
        QCOMPARE(table->rowCount(), 1);
        DictionaryChooser::queueAnswer(other);
        // Import adds the two valid pairs after "colour", giving three rows, and reports the
        // skipped line in one message.
        child<QPushButton>(&dialog, "bbImport")->click();
        QCOMPARE(table->rowCount(), 3);
        QCOMPARE(prompts.messages.size(), 1); // one line left out
        // Row 1 is the imported "gif"; Listen speaks its reading "jif".
        table->setCurrentCell(1, 1);
        child<QPushButton>(&dialog, "bbListen")->click();
        QCOMPARE(engine.spoken, QStringList{"jif"});
        table->setCurrentCell(0, 0);
        // Removes row 0, "colour"; accept then writes the rows left to the lexicon and its file in
        // table order, each with CRLF.
        child<QPushButton>(&dialog, "bbDeleteWord")->click();
        dialog.accept();
        QCOMPARE(lexicon.pairs(), (QList<WordReading>{{"gif", "jif"}, {"sql", "sequel"}}));
        QCOMPARE(fileBytes(lexiconFile), QByteArray("gif=jif\r\nsql=sequel\r\n"));
    }

    void levelMeterFollowsAndFalls()
    {
        SpeechLevelMeter meter;
        // A rise shows at once, but a lower level is not shown right away.
        meter.setLevel(80);
        QCOMPARE(meter.level(), 80);
        meter.setLevel(20);
        QCOMPARE(meter.level(), 80); // falls by itself, not at once
        // Waiting for events rather than spinning lets the meter's own timer fire and lower the
        // level, however long that takes.
        while (meter.level() == 80) // its own timer, however late it runs
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        QVERIFY(meter.level() < 80);
    }

    // The stretch handle: dragging moves the meter, dragging its corner
    // sizes it, both kept inside the window.
    void levelMeterMovesAndSizes()
    {
        QWidget window;
        window.resize(400, 300);
        auto* meter = new SpeechLevelMeter(&window);
        meter->setGeometry(10, 10, 160, 24);
        // Sends synthetic mouse events straight to the meter with local positions; the global
        // position comes from the meter's current place.
        const auto mouse = [meter](QEvent::Type type, QPoint at, Qt::MouseButtons held) {
            QMouseEvent e(type, QPointF(at), meter->mapToGlobal(QPointF(at)), Qt::LeftButton, held, Qt::NoModifier);
            QApplication::sendEvent(meter, &e);
        };
        // A press away from the corner moves the meter by the pointer's offset: (100, 50) takes it
        // from (10, 10) to (110, 60).
        mouse(QEvent::MouseButtonPress, {50, 10}, Qt::LeftButton);
        mouse(QEvent::MouseMove, {150, 60}, Qt::LeftButton);
        mouse(QEvent::MouseButtonRelease, {150, 60}, Qt::NoButton);
        QCOMPARE(meter->geometry(), QRect(110, 60, 160, 24));

        mouse(QEvent::MouseButtonPress, {10, 10}, Qt::LeftButton);
        // The far move is clamped so the meter stays inside the 400 by 300 window: x = 400 - 160 =
        // 240, y = 300 - 24 = 276.
        mouse(QEvent::MouseMove, {900, 900}, Qt::LeftButton);
        mouse(QEvent::MouseButtonRelease, {900, 900}, Qt::NoButton);
        QCOMPARE(meter->geometry(), QRect(240, 276, 160, 24));

        meter->setGeometry(10, 10, 160, 24);
        // A press near the bottom-right corner of the 160 by 24 meter resizes instead: moving by
        // (40, 16) gives 200 by 40.
        mouse(QEvent::MouseButtonPress, {158, 22}, Qt::LeftButton);
        mouse(QEvent::MouseMove, {198, 38}, Qt::LeftButton);
        mouse(QEvent::MouseButtonRelease, {198, 38}, Qt::NoButton);
        QCOMPARE(meter->geometry(), QRect(10, 10, 200, 40));
        mouse(QEvent::MouseButtonPress, {198, 38}, Qt::LeftButton);
        // Shrinking past zero stops at the meter's minimum size.
        mouse(QEvent::MouseMove, {0, 0}, Qt::LeftButton);
        mouse(QEvent::MouseButtonRelease, {0, 0}, Qt::NoButton);
        QCOMPARE(meter->size(), meter->minimumSize());
    }

    void textEditAsTextSource()
    {
        QTextEdit edit;
        edit.setPlainText(QStringLiteral("First line.\nSecond line."));
        // The source reads the edit's contents and cursor live.
        TextEditSource source(&edit);
        QCOMPARE(source.text(), QStringLiteral("First line.\nSecond line."));
        QTextCursor c = edit.textCursor();
        c.setPosition(12);
        // An anchor of 12 and a cursor of 18 give a selection of {12, 6} as start and length, and
        // the caret is the cursor end, 18.
        c.setPosition(18, QTextCursor::KeepAnchor);
        edit.setTextCursor(c);
        QCOMPARE(source.selection(), (TextRange{12, 6}));
        QCOMPARE(source.caret(), 18);
        source.showTraced({0, 11});
        QCOMPARE(edit.textCursor().selectedText(), QStringLiteral("First line."));
        // A zero-length range only moves the caret, leaving nothing selected.
        source.showTraced({5, 0});
        QVERIFY(!edit.textCursor().hasSelection());
        QCOMPARE(source.caret(), 5);
    }
};

// Creates the QApplication that the widgets need and runs every private slot as a test.
QTEST_MAIN(TestSpeechWidgets)
#include "tst_speech_widgets.moc"
