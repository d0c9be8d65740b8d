/*
 * Each address is a build-time macro turned into a QUrl when asked for.
 */
#include "WebPages.h"

namespace folian::help {

QUrl homePage() { return QUrl(QStringLiteral(FOLIAN_HOMEPAGE_URL)); }

QUrl newVersionsPage() { return QUrl(QStringLiteral(FOLIAN_NEW_VERSIONS_URL)); }

QUrl cataloguesPage() { return QUrl(QStringLiteral(FOLIAN_CATALOGUES_URL)); }

} // namespace folian::help
