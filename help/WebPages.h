#pragma once
// The maker's web pages the Help menus open in the desktop's browser.  The
// addresses are set when building (CMake: FOLIAN_HOMEPAGE_URL,
// FOLIAN_NEW_VERSIONS_URL, FOLIAN_CATALOGUES_URL).
#include <QUrl>

namespace folian::help {

QUrl homePage();
// Where new versions of the programs are published.
QUrl newVersionsPage();
// Ready-made catalogues to download.
QUrl cataloguesPage();

} // namespace folian::help
