// The setup dialog and the panel dialog driven by objectName over a running
// main window: every control shows its setting and writes it back, Cancel
// puts everything back, colours wait for Apply or Close, the autosave values
// reach the timer on Close, backgrounds and panels follow at once.
#include "EditorWindow.h"
#include "common/Settings.h"
#include "common/widgets/WindowTransparency.h"
#include "editor/widgets/TfrmSetup.h"
#include "editor/widgets/TfrmViewSetup.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QSpinBox>
#include <QStatusBar>
#include <QTest>
#include <QTimer>
#include <QToolBar>

using namespace folian;
using K = Settings::Key;

// Registers the key type with Qt's meta-type system so it can be used as a Qt Test data column and
// read back with QFETCH.
Q_DECLARE_METATYPE(folian::Settings::Key)

class TestSetup : public QObject, public test::EditorWindow {
    Q_OBJECT

    std::unique_ptr<TfrmSetup> dialog_;

    // Puts the data and program folders inside the test's temporary directory and switches tool
    // runs off, so file associations are written only below dir_.
    FileAssociation::Places places()
    {
        FileAssociation::Places p;
        p.dataFolder = dir_.filePath("data");
        p.programFolder = dir_.filePath("bin");
        p.runTools = false;
        return p;
    }
    TfrmSetup& openSetup()
    {
        // Replaces any earlier dialog, which destroys it, so a test can open the dialog several
        // times; the dialog works on the shared settings_ object.
        dialog_ = std::make_unique<TfrmSetup>(*settings_, places(), win_.get());
        dialog_->show();
        return *dialog_;
    }
    template <typename W>
    W* control(const char* name) const
    {
        // A missing object name stops the run with qFatal instead of returning null for a later
        // dereference.
        W* w = dialog_->findChild<W*>(QString::fromLatin1(name));
        if (!w)
            qFatal("no control %s", name);
        return w;
    }
    void click(const char* name) { control<QPushButton>(name)->click(); }
    // Takes a snapshot of every setting in key order, from 0 to Settings::count() - 1, so two
    // snapshots can be compared whole.
    std::vector<QVariant> allValues() const
    {
        std::vector<QVariant> v;
        for (int k = 0; k < Settings::count(); ++k)
            v.push_back(settings_->value(K(k)));
        return v;
    }

private Q_SLOTS:
    void initTestCase() { setUpCase(); }
    void init() { setUp(); }
    // The dialog is a child of win_ but is owned by dialog_; it is reset first so it is not
    // deleted both by its parent window and by the unique_ptr.
    void cleanup()
    {
        dialog_.reset();
        tearDown();
    }

    void checkBoxReadsAndWritesItsSetting_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<K>("key");
        QTest::newRow("cbOpenLast") << "cbOpenLast" << K::OpenLastCatalog;
        QTest::newRow("cbPrsrvCopy") << "cbPrsrvCopy" << K::PrsrvCopy;
        QTest::newRow("cbOpen2Cat") << "cbOpen2Cat" << K::Open2Cat;
        QTest::newRow("cbRememberPos") << "cbRememberPos" << K::RememberPos;
        QTest::newRow("cbAutoKeyboard") << "cbAutoKeyboard" << K::AutoKeyboard;
        QTest::newRow("cbAutoOptimize") << "cbAutoOptimize" << K::AutoOptimize;
        QTest::newRow("cbMinimizeAtStart") << "cbMinimizeAtStart" << K::MinimizeAtStart;
        QTest::newRow("cbMinimizeToTray") << "cbMinimizeToTray" << K::MinimizeToTray;
        QTest::newRow("cbRestFTrayOnce") << "cbRestFTrayOnce" << K::TrayByOnceClick;
        QTest::newRow("cbMouseFocus") << "cbMouseFocus" << K::MouseFocus;
        QTest::newRow("cbFLNAssoc") << "cbFLNAssoc" << K::FLNAssoc;
        QTest::newRow("cbFLZAssoc") << "cbFLZAssoc" << K::FLZAssoc;
        QTest::newRow("cbColorClosedNodes") << "cbColorClosedNodes" << K::ChkColorClosedNodes;
        QTest::newRow("cbFullDuplicate") << "cbFullDuplicate" << K::FullDuplicate;
    }
    void checkBoxReadsAndWritesItsSetting()
    {
        QFETCH(QString, name);
        QFETCH(K, key);
        // Each stored value gets a fresh dialog: the box shows the setting, a click writes the
        // opposite value at once, and Cancel writes the stored value back.
        for (bool stored : {false, true}) {
            settings_->setBoolean(key, stored);
            openSetup();
            auto* cb = control<QCheckBox>(name.toLatin1().constData());
            QCOMPARE(cb->isChecked(), stored);
            cb->click();
            QCOMPARE(settings_->boolean(key), !stored);
            click("bCancel");
            QCOMPARE(settings_->boolean(key), stored);
        }
    }

    void choicesReadAndWriteTheirSettings_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<K>("key");
        QTest::addColumn<int>("stored");
        QTest::addColumn<int>("chosen");
        QTest::newRow("compression none -> maximum") << "cbComprLevel" << K::CompressionLevel << 0 << 3;
        QTest::newRow("compression normal -> fastest") << "cbComprLevel" << K::CompressionLevel << 2 << 1;
        QTest::newRow("fln editor -> viewer") << "cmbFLNAssoc" << K::FLNAssocAppl << 0 << 1;
        QTest::newRow("flz viewer -> editor") << "cmbFLZAssoc" << K::FLZAssocAppl << 1 << 0;
    }
    // A combo box writes its index as the setting as soon as it changes, without OK; for example,
    // stored 2 for compression shows index 2, and choosing 1 stores 1.
    void choicesReadAndWriteTheirSettings()
    {
        QFETCH(QString, name);
        QFETCH(K, key);
        QFETCH(int, stored);
        QFETCH(int, chosen);
        settings_->setInteger(key, stored);
        openSetup();
        auto* combo = control<QComboBox>(name.toLatin1().constData());
        QCOMPARE(combo->currentIndex(), stored);
        combo->setCurrentIndex(chosen);
        QCOMPARE(settings_->integer(key), chosen);
    }

    void comboTextsAreTheProgramsOwn()
    {
        openSetup();
        auto* level = control<QComboBox>("cbComprLevel");
        QCOMPARE(level->count(), 4);
        QCOMPARE(level->itemText(0), QString("None"));
        QCOMPARE(level->itemText(3), QString("Maximum"));
        QCOMPARE(control<QComboBox>("cmbFLZAssoc")->itemText(1), QString("Folian viewer"));
        // The program choice is offered only while its box is checked.
        QVERIFY(!control<QComboBox>("cmbFLNAssoc")->isEnabled());
        control<QCheckBox>("cbFLNAssoc")->click();
        QVERIFY(control<QComboBox>("cmbFLNAssoc")->isEnabled());
    }

    void dropModeRadios()
    {
        // The stored drop mode is the number of the radio button: 3 checks rbBranchMC3, and
        // clicking rbBranchMC1 stores 1.
        settings_->setInteger(K::DropNodeMode, 3);
        openSetup();
        QVERIFY(control<QRadioButton>("rbBranchMC3")->isChecked());
        control<QRadioButton>("rbBranchMC1")->click();
        QCOMPARE(settings_->integer(K::DropNodeMode), 1);
        QCOMPARE(control<QRadioButton>("rbBranchMC1")->text(), QString("Insert the branch before the destination branch"));
    }

    void textsReadAndWriteTheirSettings()
    {
        settings_->setString(K::NewBranchSymbol, "*");
        settings_->setString(K::TempDir, "/tmp/work-here");
        openSetup();
        auto* symbol = control<QLineEdit>("edtNewBranchS");
        QCOMPARE(symbol->text(), QString("*"));
        QCOMPARE(symbol->maxLength(), 1);
        symbol->setText("%");
        QCOMPARE(settings_->string(K::NewBranchSymbol), QString("%"));
        // An emptied field keeps the last symbol.
        symbol->clear();
        QCOMPARE(settings_->string(K::NewBranchSymbol), QString("%"));
        QCOMPARE(control<QLineEdit>("cbTempDir")->text(), QString("/tmp/work-here"));
        control<QLineEdit>("dePlaceConfigFile")->setText("/tmp/cfg-here");
        QCOMPARE(settings_->string(K::PlaceConfigFile), QString("/tmp/cfg-here"));
    }

    void cancelChangesNothing()
    {
        // Transparency starts at 20 so moving the bar to 60 is a real change.
        settings_->setInteger(K::TransparentPercent, 20);
        const std::vector<QVariant> before = allValues();
        openSetup();
        control<QCheckBox>("cbPrsrvCopy")->click();
        control<QComboBox>("cbComprLevel")->setCurrentIndex(0);
        // The changes cover a check box, a combo, the bar, a radio, a colour that is even applied,
        // a background and autosave; Cancel must undo all of them, the applied colour included.
        control<QSlider>("tbTranspWND")->setValue(60);
        control<QRadioButton>("rbBranchMC4")->click();
        prompts_->colours.enqueue(QColor(10, 20, 30));
        click("bbColorWin");
        click("bbApply");
        control<QListWidget>("lbBackPictures")->setCurrentRow(2);
        prompts_->colours.enqueue(QColor(1, 2, 3));
        click("bbBackColor");
        control<QCheckBox>("cbAutosave")->click();
        QVERIFY(allValues() != before);
        click("bCancel");
        QVERIFY(allValues() == before);
        QCOMPARE(dialog_->result(), int(QDialog::Rejected));
    }

    void colourChangedAndClosedWithoutApplyIsApplied()
    {
        openSetup();
        // Row 0 is the contents window colour, stored as BGR, so its default 0x00EAFFFF is the
        // sample colour (255, 255, 234).
        control<QListWidget>("lbColor")->setCurrentRow(0);
        prompts_->colours.enqueue(QColor(200, 100, 50));
        click("bbColorWin");
        QVERIFY(!dialog_->coloursApplied());
        QCOMPARE(settings_->integer(K::ColorCatWin), 0x00EAFFFF);
        // The chosen colour is still unapplied and is written on OK: (200, 100, 50) becomes
        // 0x003264C8, with blue 0x32 in the high byte and red 0xC8 in the low byte.
        click("bOK");
        QCOMPARE(settings_->integer(K::ColorCatWin), 0x003264C8);
        // The open panels follow at once.
        QCOMPARE(trCat()->palette().color(QPalette::Base), QColor(200, 100, 50));
    }

    void applyAndDefaultColours()
    {
        openSetup();
        // Row 1 is the description colour; Apply writes blue as 0x00FF0000 and repaints the
        // description panel at once.
        control<QListWidget>("lbColor")->setCurrentRow(1);
        prompts_->colours.enqueue(QColor(0, 0, 255));
        click("bbColorWin");
        click("bbApply");
        QCOMPARE(settings_->integer(K::ColorOpWin), 0x00FF0000);
        QCOMPARE(win_->description(1)->palette().color(QPalette::Base), QColor(0, 0, 255));
        // The default button resets the colours for both the description window and protection
        // from deletion.
        click("bbDefaultColor");
        QCOMPARE(settings_->integer(K::ColorOpWin), 15135487);
        QCOMPARE(settings_->integer(K::ColorProtFromDelete), 10198015);
    }

    // The sample shows no text for the window colours and takes its background from the window the
    // item is drawn on: item 6 uses the description colour and item 9 the contents colour.
    void colourSample_data()
    {
        QTest::addColumn<int>("item");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QColor>("base");
        QTest::newRow("contents window: a field") << 0 << "" << QColor(255, 255, 234);
        QTest::newRow("http links: on the description colour") << 6 << "http links" << QColor(255, 242, 230);
        QTest::newRow("closed branches: on the contents colour") << 9 << "Branches protected from viewing"
                                                                  << QColor(255, 255, 234);
    }
    void colourSample()
    {
        QFETCH(int, item);
        QFETCH(QString, text);
        QFETCH(QColor, base);
        openSetup();
        control<QListWidget>("lbColor")->setCurrentRow(item);
        auto* sample = control<QLineEdit>("edColor");
        QCOMPARE(sample->text(), text);
        QCOMPARE(sample->palette().color(QPalette::Base), base);
        // Only items after index 2 are shown underlined.
        QCOMPARE(sample->font().underline(), item > 2);
        QVERIFY(sample->isReadOnly());
    }

    void colourCodeGoesToClipboard()
    {
        openSetup();
        prompts_->colours.enqueue(QColor(1, 2, 3));
        // The colour code is the BGR integer in decimal: (1, 2, 3) gives 3*65536 + 2*256 + 1 =
        // 197121.
        click("spbColorCode");
        QCOMPARE(QApplication::clipboard()->text(), QString("197121"));
    }

    void autosaveIntervalAppliedOnClose()
    {
        openSetup();
        auto* every = control<QSpinBox>("edtEvery");
        // The interval box is enabled only while autosave is checked.
        QVERIFY(!every->isEnabled());
        control<QCheckBox>("cbAutosave")->click();
        QVERIFY(every->isEnabled());
        every->setValue(1);
        auto* timer = win_->findChild<QTimer*>("Timer1");
        QVERIFY(!timer->isActive());
        // The timer is untouched until OK, which starts it with the interval in minutes turned
        // into milliseconds: 1 minute gives 60000.
        click("bOK");
        QCOMPARE(timer->interval(), 60000);
        QVERIFY(timer->isActive());
        QCOMPARE(settings_->integer(K::AutosaveEvery), 1);
        // Unchecking autosave stops the timer on Close.
        openSetup();
        control<QCheckBox>("cbAutosave")->click();
        click("bOK");
        QVERIFY(!timer->isActive());
    }

    // The bar runs from 0 to 100 in steps of 5, and the label follows the value as a percentage.
    void transparencyBar()
    {
        openSetup();
        auto* bar = control<QSlider>("tbTranspWND");
        QCOMPARE(bar->minimum(), 0);
        QCOMPARE(bar->maximum(), 100);
        QCOMPARE(bar->pageStep(), 5);
        QCOMPARE(control<QLabel>("lblPercents")->text(), QString("0%"));
        bar->setValue(35);
        QCOMPARE(control<QLabel>("lblPercents")->text(), QString("35%"));
        QCOMPARE(settings_->integer(K::TransparentPercent), 35);
    }

    void transparencyReachesOpenFindWindows()
    {
        QDialog find;
        // Only windows marked with kFindWindowProperty follow the bar: 40 percent gives an opacity
        // of 1 - 0.40 = 0.6, any other window stays at 1.0, and Cancel brings the find window back
        // to 1.0.
        find.setProperty(kFindWindowProperty, true);
        find.show();
        QDialog other;
        other.show();
        openSetup();
        control<QSlider>("tbTranspWND")->setValue(40);
        QCOMPARE(find.windowOpacity(), 0.6);
        QCOMPARE(other.windowOpacity(), 1.0);
        click("bCancel");
        QCOMPARE(find.windowOpacity(), 1.0);
    }

    void defaultFontButton()
    {
        openSetup();
        // The button shows the stored default font; a chosen bold font is stored as family, size
        // and the style code "B", and the button takes the new size.
        auto* button = control<QPushButton>("bbDefaultFont");
        QCOMPARE(button->font().family(), QString("Arial"));
        QFont chosen("DejaVu Serif", 14);
        chosen.setBold(true);
        prompts_->fonts.enqueue(chosen);
        button->click();
        QCOMPARE(settings_->string(K::DefaultFontName), QString("DejaVu Serif"));
        QCOMPARE(settings_->integer(K::DefaultFontSize), 14);
        QCOMPARE(settings_->string(K::DefaultFontStyle), QString("B"));
        QCOMPARE(button->font().pointSize(), 14);
    }

    void backgroundColourShowsAtOnce()
    {
        openSetup();
        // Row 0 is the main toolbar background, stored as a decimal BGR string: (10, 20, 30) gives
        // 30*65536 + 20*256 + 10 = 1971210, and the toolbar is repainted at once.
        control<QListWidget>("lbBackPictures")->setCurrentRow(0);
        prompts_->colours.enqueue(QColor(10, 20, 30));
        click("bbBackColor");
        QCOMPARE(settings_->string(K::MainPanelPicture), QString("1971210"));
        QCOMPARE(control<QFrame>("pnlBColor")->property("shownColour").toInt(), 1971210);
        auto* bar = win_->findChild<QToolBar*>("cbMainPanel");
        QCOMPARE(bar->palette().color(QPalette::Window), QColor(10, 20, 30));
    }

    void cancelledPictureDialogStoresButtonFace()
    {
        settings_->setString(K::DOpPanelPict, "/some/picture.png");
        openSetup();
        // Row 1 is the description panel background, which here holds a picture path.
        control<QListWidget>("lbBackPictures")->setCurrentRow(1);
        // A stored path shows no colour.
        QVERIFY(!control<QFrame>("pnlBColor")->property("shownColour").isValid());
        // Cancelling the file dialog does not keep the old path; the setting becomes the button
        // face colour in BGR.
        prompts_->queueCancel();
        click("bbLoadBackPict");
        QCOMPARE(prompts_->fileRequests.last().title, QString("Select the background picture"));
        QCOMPARE(settings_->string(K::DOpPanelPict),
                 QString::number(Settings::toBgr(QApplication::palette().color(QPalette::Button))));
    }

    void backgroundDefaults()
    {
        // The bars' own colour is stored when no background was.
        const QString own = QString::number(Settings::toBgr(QApplication::palette().color(QPalette::Window)));
        // With no background stored, every bar stores the application's window colour in BGR.
        QCOMPARE(settings_->string(K::MainPanelPicture), own);
        QCOMPARE(settings_->string(K::COpPanelPict), own);
        openSetup();
        // The reset asks first: No keeps the stored values, and Yes writes fixed defaults for the
        // main bar and for the five other bars.
        prompts_->answers.enqueue(Answer::No);
        click("bbColorIntDefault");
        QCOMPARE(settings_->string(K::MainPanelPicture), own);
        prompts_->answers.enqueue(Answer::Yes);
        click("bbColorIntDefault");
        QCOMPARE(settings_->string(K::MainPanelPicture), QString("16764573"));
        for (K k : {K::DOpPanelPict, K::RulerPanelPict, K::COpPanelPict, K::ZnakPanelPict, K::AllZnakPanelPict})
            QCOMPARE(settings_->string(k), QString("10930928"));
    }

    void associationRunsOnCloseOnlyWhenChanged()
    {
        openSetup();
        // The desktop file appears only on OK, and only because the association was changed while
        // the dialog was open.
        control<QCheckBox>("cbFLZAssoc")->click();
        const QString desktop = dir_.filePath("data/applications/folian-open-flz.desktop");
        QVERIFY(!QFileInfo::exists(desktop));
        click("bOK");
        QVERIFY(QFileInfo::exists(desktop));
        QCOMPARE(FileAssociation(places()).current(FileAssociation::Extension::Flz), int(FileAssociation::Viewer));
        openSetup();
        // Unchecking again removes the desktop file and leaves the data folder absent or empty.
        control<QCheckBox>("cbFLZAssoc")->click();
        click("bOK");
        QVERIFY(!QFileInfo::exists(desktop));
        QVERIFY(!QFileInfo::exists(dir_.filePath("data")) || QDir(dir_.filePath("data")).isEmpty());
    }

    void readerPageWaitsForSpeech()
    {
        openSetup();
        QWidget* reader = dialog_->findChild<QWidget*>("tsReader");
        QVERIFY(reader);
        // The reader page is found but disabled.
        QVERIFY(!reader->isEnabled());
    }

    void panelDialogShowsAndHidesAtOnce()
    {
        TfrmViewSetup view(*settings_, win_.get());
        view.show();
        auto* status = view.findChild<QCheckBox*>("cbViewStatusPnl");
        QVERIFY(status->isChecked());
        QVERIFY(win_->statusBar()->isVisible());
        // Each panel box writes its setting and shows or hides the panel at once, and the status
        // box also unchecks the optViewStatusBar menu action.
        status->click();
        QVERIFY(!settings_->boolean(K::ViewStatusBar));
        QVERIFY(!win_->statusBar()->isVisible());
        QVERIFY(!act("optViewStatusBar")->isChecked());
        view.findChild<QCheckBox*>("cbViewMainPnl")->click();
        QVERIFY(!win_->findChild<QToolBar*>("cbMainPanel")->isVisible());
        view.findChild<QCheckBox*>("cbViewAlignPnl")->click();
        QVERIFY(!settings_->boolean(K::ViewAlignPanel));
        QVERIFY(win_->findChild<QToolBar*>("tbAlign")->isHidden());
        // The menu command and the check box are one setting.
        act("optViewStatusBar")->trigger();
        QVERIFY(win_->statusBar()->isVisible());
        // The dialog does not pick up changes made by the menu by itself; refresh() reads the
        // settings back into the boxes.
        view.refresh();
        QVERIFY(status->isChecked());
    }

    void formattingBarCommandSetsBothBoxes()
    {
        // The formatting command clears both settings, and a dialog built afterwards starts with
        // both boxes unchecked.
        act("optHideTBNote")->trigger();
        QVERIFY(!settings_->boolean(K::ViewDOpPanel));
        QVERIFY(!settings_->boolean(K::ViewFormattingPanel));
        TfrmViewSetup view(*settings_, win_.get());
        QVERIFY(!view.findChild<QCheckBox*>("cbViewDescrOpPnl")->isChecked());
        QVERIFY(!view.findChild<QCheckBox*>("cbViewFormPnl")->isChecked());
        // Showing the ruler alone from the dialog leaves the command unchecked.
        view.findChild<QCheckBox*>("cbViewFormPnl")->click();
        QVERIFY(!win_->findChild<QWidget*>("pnlRuler")->isHidden());
        QVERIFY(!act("optHideTBNote")->isChecked());
    }

    void panelDialogHasABoxForEveryPanel()
    {
        // Built without a parent; comparing the counts also proves there are no check boxes beyond
        // these 29 names.
        TfrmViewSetup view(*settings_);
        const QStringList names = {"cbViewMainPnl", "cbViewCatPnl", "cbViewBranchPnl", "cbViewProsrFindPnl",
                                   "cbViewNavPnl", "cbViewSpeechPnl", "cbViewContPnl", "cbViewContOpPnl",
                                   "cbViewCurrZnPnl", "cbViewDescrOpPnl", "cbViewFStylesPnl", "cbViewAlignPnl",
                                   "cbViewBulletsPnl", "cbViewClipBrdPnl", "cbViewInsPnl", "cbViewPrintPnl",
                                   "cbViewBMPnl", "cbViewFontPnl", "cbViewColorPnl", "cbViewRtfTxtPnl",
                                   "cbViewIntervalPnl", "cbViewIndexPnl", "cbViewUndoRedo", "cbViewLines",
                                   "cbViewCalc", "cbViewMBPnl", "cbViewStatusPnl", "cbViewFormPnl", "cbViewEventsPnl"};
        for (const QString& n : names)
            QVERIFY2(view.findChild<QCheckBox*>(n), qPrintable(n));
        QCOMPARE(view.findChildren<QCheckBox*>().size(), names.size());
        QVERIFY(view.findChild<QPushButton*>("bbExit"));
    }

    void storedLayoutAppliedAtStart()
    {
        settings_->setBoolean(K::ViewStatusBar, false);
        settings_->setBoolean(K::ViewFormattingPanel, false);
        // The window is rebuilt after the settings are written, so the stored layout is applied
        // when it starts.
        makeWindow();
        QVERIFY(!win_->statusBar()->isVisible());
        QVERIFY(win_->findChild<QWidget*>("pnlRuler")->isHidden());
    }
};

QTEST_MAIN(TestSetup)
#include "test_setup.moc"
