#pragma once
// Opens an address with the desktop's own program for it: web pages in the
// user's browser, mail addresses in the mail program.  Tests put their own
// opener in place so that nothing is started.
#include <QUrl>

#include <functional>

namespace folian {

bool openWithDesktop(const QUrl& url);

// Replaces the opener (nullptr: the desktop's again).
void setDesktopOpener(std::function<bool(const QUrl&)> opener);

} // namespace folian
