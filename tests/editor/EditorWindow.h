#pragma once
// A main window over throwaway settings and catalogues for the window tests:
// questions answered by a ScriptedPrompter, actions found by object name.
#include "EditorFixture.h"
#include "common/Settings.h"
#include "common/widgets/CommandRegistry.h"
#include "descriptions/widgets/DescriptionEdit.h"
#include "tree/widgets/CatalogTree.h"
#include "editor/widgets/TfrmFolianMain.h"
#include "speech/AudioOutput.h"
#include "speech/EspeakEngine.h"
#include "support/ScriptedPrompter.h"

#include <QAction>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QLineEdit>
#include <QTest>
#include <QTemporaryDir>

#include <memory>

namespace folian::test {

class EditorWindow {
protected:
    QTemporaryDir dir_;
    int counter_ = 0;
    std::unique_ptr<ScriptedPrompter> prompts_;
    std::unique_ptr<Settings> settings_;
    std::unique_ptr<TfrmFolianMain> win_;
    QHash<QString, QString> made_; // catalogue shape -> the catalogue made for it

    QString cats() const { return dir_.filePath("cats"); }
    // A new catalogue file made by the store.  Writing a catalogue flushes
    // every file to disk, so each shape is made once and copied after that.
    QString fresh(const std::vector<BranchSpec>& b = threeLevels())
    {
        QString key;
        for (const BranchSpec& s : b)
            key += QStringLiteral("%1|%2|%3|%4|%5\n").arg(s.level).arg(s.name).arg(s.imageInd).arg(s.protection).arg(s.text);
        QString& made = made_[key];
        if (made.isEmpty())
            made = makeCatalogue(dir_.filePath("made"), QStringLiteral("m%1").arg(made_.size()), b);
        const QString base = QStringLiteral("c%1").arg(++counter_);
        QDir().mkpath(cats());
        for (const char* ext : {".fln", ".idx", ".blb", ".txt"})
            QFile::copy(made.chopped(4) + QLatin1String(ext), QDir(cats()).filePath(base + QLatin1String(ext)));
        return QDir(cats()).filePath(base + QStringLiteral(".fln"));
    }
    // The command by any of its names (menu item, context-menu item, button).
    QAction* act(const char* name) const { return win_->commands()[name]; }
    CatalogTree* trCat() const { return win_->findChild<CatalogTree*>("trCat"); }
    CatalogTree* trCat2() const { return win_->findChild<CatalogTree*>("trCat2"); }
    // Ends the in-place editing a new branch starts with.
    void endRename()
    {
        if (auto* editor = trCat()->findChild<QLineEdit*>())
            if (editor->isVisible())
                QTest::keyClick(editor, Qt::Key_Escape);
    }
    void open(const QString& path, int panel = 1)
    {
        const QFileInfo fi(path);
        win_->OpenCatalog(fi.absolutePath() + "/", fi.fileName(), panel);
    }
    void makeWindow(const QStringList& args = {"/nocat"})
    {
        win_.reset();
        win_ = std::make_unique<TfrmFolianMain>(*settings_, CommandLine::parse(args));
        win_->formCreate();
        win_->resize(900, 600);
        win_->show();
    }

    // initTestCase
    void setUpCase()
    {
        useTestCatalogues(dir_);
        Settings::setBuiltInCatalogPassword("builtin1");
        // Speech starts as in the program, on the null output: no sound device.
        speech::SpeechCommands::setEngineFactory(
            [] { return std::make_unique<speech::EspeakEngine>(std::make_unique<speech::NullOutput>()); });
    }
    // init: fresh settings (not a first run) and a window without catalogue
    void setUp()
    {
        prompts_ = std::make_unique<ScriptedPrompter>();
        QFile::remove(dir_.filePath("settings/registry/FoliAn.conf"));
        settings_ = std::make_unique<Settings>(Settings::Locations::inFolder(dir_.filePath("settings")));
        settings_->read();
        settings_->write();
        settings_->read();
        makeWindow();
    }
    // cleanup: "No" to any save question when the window closes
    void tearDown()
    {
        for (int i = 0; i < 4; ++i)
            prompts_->answers.enqueue(Answer::No);
        if (win_)
            win_->close();
        win_.reset();
        settings_.reset();
        prompts_.reset();
    }
};

} // namespace folian::test
