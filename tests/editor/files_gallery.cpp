// Saves pictures of the description's file commands in the running editor,
// to look at them under a real window system:
//   xvfb-run -a files_gallery OUTDIR
// The Catalogue and Description menus, the description's context menu, the
// import file dialog, the export file dialog (the branch's name suggested),
// the printer dialog, and the progress window of a slow conversion.
#include "EditorFixture.h"
#include "GallerySupport.h"
#include "common/Settings.h"
#include "common/widgets/CommandRegistry.h"
#include "common/widgets/DialogPrompter.h"
#include "descriptions/OfficeConverter.h"
#include "descriptions/widgets/DescriptionEdit.h"
#include "descriptions/widgets/DescriptionTools.h"
#include "editor/widgets/TfrmFolianMain.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QProgressDialog>
#include <QPushButton>
#include <QTimer>

#include <cstdio>

using namespace folian;
using test::shoot;

namespace {

void showMenu(TfrmFolianMain& win, const char* name, const QString& out, const QString& picture)
{
    auto* menu = win.findChild<QMenu*>(QLatin1String(name));
    QAction* item = menu->menuAction();
    win.menuBar()->setActiveAction(item);
    shoot(out, picture);
    menu->hide();
}

// Shoots the modal dialog the next command opens, then closes it.
void shootDialog(const QString& out, const QString& picture)
{
    QTimer::singleShot(600, [out, picture] {
        shoot(out, picture);
        if (QWidget* d = QApplication::activeModalWidget())
            d->close();
    });
}

// The real dialogs, except that the file to import is chosen already.
class ChosenFilePrompter final : public Prompter {
public:
    ChosenFilePrompter(Prompter& dialogs, QString path) : dialogs_(dialogs), path_(std::move(path)) {}
    Answer ask(const QString& t, Buttons b, Answer d) override { return dialogs_.ask(t, b, d); }
    void message(const QString& t, Severity s) override { dialogs_.message(t, s); }
    std::optional<QString> askPassword(const QString& t) override { return dialogs_.askPassword(t); }
    std::optional<FileChoice> chooseFile(const FileRequest&) override { return FileChoice{path_, 0}; }
    std::unique_ptr<ProgressWindow> startProgress(const QString& t) override { return dialogs_.startProgress(t); }

private:
    Prompter& dialogs_;
    QString path_;
};

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const QString out = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral(".");
    QDir().mkpath(out);
    QTemporaryDir dir;
    test::useTestCatalogues(dir);
    const QString cat = test::makeCatalogue(dir.filePath(QStringLiteral("cats")), QStringLiteral("Notes"),
                                            {{0, QStringLiteral("Letters"), -1, 0, QStringLiteral("A letter to be printed.")},
                                             {0, QStringLiteral("Recipes"), -1, 0, QStringLiteral("Bread and soup")}});
    Settings settings(Settings::Locations::inFolder(dir.filePath(QStringLiteral("settings"))));
    settings.read();
    TfrmFolianMain win(settings, CommandLine::parse({QStringLiteral("/nocat")}));
    DialogPrompter dialogs(&win);
    setPrompter(&dialogs);
    win.formCreate();
    win.setGeometry(0, 0, 1000, 640);
    win.show();
    win.OpenCatalog(QFileInfo(cat).absolutePath() + u'/', QFileInfo(cat).fileName(), 1);
    test::settle();

    showMenu(win, "optCatalog", out, QStringLiteral("files_catalogue_menu"));
    showMenu(win, "optDescript", out, QStringLiteral("files_description_menu"));

    DescriptionEdit* e = win.description(1);
    Q_EMIT e->customContextMenuRequested(QPoint(60, 30));
    shoot(out, QStringLiteral("files_context_menu"));
    win.descriptionTools()->contextMenu()->hide();

    shootDialog(out, QStringLiteral("files_import_dialog"));
    win.commands()["optImportNote"]->trigger();
    shootDialog(out, QStringLiteral("files_export_dialog"));
    win.commands()["optExportNote"]->trigger();
    shootDialog(out, QStringLiteral("files_print_dialog"));
    win.commands()["optPrintNote"]->trigger();

    // A conversion that would take half a minute, shot and then cancelled.
    const QString office = dir.filePath(QStringLiteral("office"));
    {
        QFile script(office);
        script.open(QIODevice::WriteOnly);
        script.write("#!/bin/sh\nexec sleep 30\n");
    }
    QFile::setPermissions(office, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    descr::setOfficeProgram(office);
    const QString letter = dir.filePath(QStringLiteral("Letter to Ann.docx"));
    {
        QFile doc(letter);
        doc.open(QIODevice::WriteOnly);
        doc.write("PK");
    }
    ChosenFilePrompter chosen(dialogs, letter);
    setPrompter(&chosen);
    QTimer::singleShot(1500, [out] {
        shoot(out, QStringLiteral("files_conversion_progress"));
        if (auto* d = qobject_cast<QProgressDialog*>(QApplication::activeModalWidget()))
            d->findChild<QPushButton*>()->click();
    });
    win.commands()["optImportNote"]->trigger();
    shoot(out, QStringLiteral("files_conversion_cancelled"));

    // The web pages of a larger catalogue, shot while they are written and
    // then cancelled: nothing of them is left.
    std::vector<test::BranchSpec> many;
    for (int i = 0; i < 3000; ++i)
        many.push_back({i % 3, QStringLiteral("Branch %1").arg(i), -1, 0, QStringLiteral("Text of branch %1").arg(i)});
    const QString big = test::makeCatalogue(dir.filePath(QStringLiteral("cats")), QStringLiteral("Big"), many);
    win.OpenCatalog(QFileInfo(big).absolutePath() + u'/', QFileInfo(big).fileName(), 1);
    test::settle();
    const QString site = dir.filePath(QStringLiteral("site"));
    ChosenFilePrompter folder(dialogs, site);
    setPrompter(&folder);
    QTimer::singleShot(1200, [out] {
        shoot(out, QStringLiteral("files_webpages_progress"));
        if (auto* d = qobject_cast<QProgressDialog*>(QApplication::activeModalWidget()))
            d->findChild<QPushButton*>()->click();
    });
    win.commands()["optExportHtml"]->trigger();
    std::printf("web pages folder left after Cancel: %s\n", QFileInfo::exists(site) ? "yes" : "no");

    setPrompter(nullptr);
    return 0;
}
