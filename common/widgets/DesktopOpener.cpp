/*
 * Opens addresses and local files through the desktop, or through two replaceable hooks when they
 * are set. Each hook is a function-local static that stays empty until a setter fills it; an empty
 * hook means the default, QDesktopServices for opening and QProcess for starting a program.
 * openFileOrAskProgram chains these steps: it tries the opener first, then the prompter's file
 * chooser, then the starter.
 */
#include "DesktopOpener.h"

#include "common/Prompter.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QProcess>

namespace folian {
namespace {

// Created on first use, so the hook is empty until setDesktopOpener fills it.
std::function<bool(const QUrl&)>& opener()
{
    static std::function<bool(const QUrl&)> f;
    return f;
}

std::function<bool(const QString&, const QStringList&)>& starter()
{
    static std::function<bool(const QString&, const QStringList&)> f;
    return f;
}

} // namespace

bool openWithDesktop(const QUrl& url)
{
    if (opener())
        return opener()(url);
    return QDesktopServices::openUrl(url);
}

void setDesktopOpener(std::function<bool(const QUrl&)> f) { opener() = std::move(f); }

void setProgramStarter(std::function<bool(const QString&, const QStringList&)> f) { starter() = std::move(f); }

bool openFileOrAskProgram(const QString& file, const QString& askTitle)
{
    const QFileInfo info(file);
    if (!info.exists())
        return false;
    // The file goes to the opener as a file URL with an absolute path.
    if (openWithDesktop(QUrl::fromLocalFile(info.absoluteFilePath())))
        return true;
    FileRequest request;
    request.title = askTitle;
    request.start = QStringLiteral("/usr/bin");
    const auto choice = prompter().chooseFile(request);
    // A cancelled chooser counts as handled, so the caller reports nothing.
    if (!choice)
        return true;
    const QFileInfo program(choice->path);
    // Only an existing, executable regular file is started.
    if (!program.isFile() || !program.isExecutable())
        return false;
    const QStringList args{info.absoluteFilePath()};
    if (starter())
        return starter()(program.absoluteFilePath(), args);
    return QProcess::startDetached(program.absoluteFilePath(), args);
}

} // namespace folian
