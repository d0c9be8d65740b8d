/*
 * bundledTutorial finds the tutorial the program ships with. tutorialToOpen copies it once into
 * the user's folder and from then on returns that copy.
 */
#include "TutorialLocation.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace folian {

QString bundledTutorial(const QString& programFolder)
{
    const QDir program(programFolder);
    const QString beside = program.filePath(QLatin1String(kTutorialFile));
    if (QFileInfo::exists(beside))
        return beside;
    // With programFolder "/usr/bin" this resolves to "/usr/share/folian/Tutorial.flz".
    const QString installed = QDir::cleanPath(program.filePath(QStringLiteral("../share/folian/")
                                                               + QLatin1String(kTutorialFile)));
    return QFileInfo::exists(installed) ? installed : beside;
}

QString tutorialToOpen(const QString& programFolder, const QString& userFolder)
{
    const QString bundled = bundledTutorial(programFolder);
    if (!QFileInfo::exists(bundled))
        return {};
    const QString own = QDir(userFolder).filePath(QLatin1String(kTutorialFile));
    // An existing user copy is reused and is never refreshed from the bundled file.
    if (QFileInfo::exists(own))
        return own;
    if (!QDir().mkpath(userFolder))
        return {};
    // The copy is written under a temporary name and renamed only once it is complete, so a failed
    // copy never leaves a partial tutorial that the check above would reuse.
    const QString part = own + QStringLiteral(".part~");
    // QFile::copy fails when its target exists, so any leftover part file is removed first.
    QFile::remove(part);
    if (!QFile::copy(bundled, part)
        || !QFile::setPermissions(part, QFileDevice::ReadOwner | QFileDevice::WriteOwner)
        || !QFile::rename(part, own)) {
        QFile::remove(part);
        return {};
    }
    return own;
}

} // namespace folian
