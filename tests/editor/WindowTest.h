#pragma once
// A base for tests that drive the editor's main window: throwaway settings
// and catalogues, scripted prompts and file dialogs, the window started with
// "/nocat", and the catalogues it has open closed without saving afterwards.
#include "EditorFixture.h"
#include "editor/Settings.h"
#include "editor/widgets/FileDialogs.h"
#include "editor/widgets/TfrmFolianMain.h"
#include "support/ScriptedPrompter.h"

#include <QAction>
#include <QFile>
#include <QFileInfo>
#include <QObject>
#include <QTemporaryDir>

#include <memory>

namespace folian::test {

class WindowTest : public QObject {
protected:
    QTemporaryDir dir_;
    int counter_ = 0;
    std::unique_ptr<ScriptedPrompter> prompts_;
    std::unique_ptr<Settings> settings_;
    std::unique_ptr<TfrmFolianMain> win_;

    QString cats() const { return dir_.filePath("cats"); }
    // A new catalogue file with the given branches.
    QString fresh(const std::vector<BranchSpec>& b = threeLevels())
    {
        return makeCatalogue(cats(), QStringLiteral("c%1").arg(++counter_), b);
    }
    QAction* act(const char* name) const
    {
        auto* a = win_->findChild<QAction*>(QString::fromLatin1(name));
        if (!a)
            qWarning("no action %s", name);
        return a;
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

    // From initTestCase().
    void startWindowTests()
    {
        useTestCatalogues(dir_);
        Settings::setBuiltInCatalogPassword("builtin1");
    }
    // From init(): settings written once (later starts are no first run).
    void startWindowTest()
    {
        prompts_ = std::make_unique<ScriptedPrompter>();
        FileDialogs::clearQueuedAnswers();
        QFile::remove(dir_.filePath("settings/registry/FoliAn.conf"));
        settings_ = std::make_unique<Settings>(Settings::Locations::inFolder(dir_.filePath("settings")));
        settings_->read();
        settings_->write();
        settings_->read();
        makeWindow();
    }
    // From cleanup(): "No" to any save question when the window closes.
    void endWindowTest()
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
