#include "WhatsNew.h"

namespace folian::help {

QString versionForWhatsNew(const QString& programVersion)
{
    const QString head = programVersion.trimmed().left(11);
    const qsizetype point = head.lastIndexOf(u'.');
    return point < 0 ? head : head.left(point);
}

bool whatsNewDue(const QString& storedVersion, const QString& programVersion)
{
    const QString stored = storedVersion.trimmed();
    if (stored.isEmpty())
        return false;
    // Earlier builds stored the whole version; the same program is no upgrade.
    return stored != versionForWhatsNew(programVersion) && stored != programVersion.trimmed().left(11);
}

} // namespace folian::help
