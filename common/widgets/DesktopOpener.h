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

// Opens a local file with the desktop's program for it.  When the desktop
// has none, the user is asked (through the prompter) for a program to open
// it with, which is started directly with the file as its one argument (no
// shell).  False when the file does not exist, the chosen program is not
// one, or it could not be started; true also when the user chose nothing.
bool openFileOrAskProgram(const QString& file, const QString& askTitle);

// Replaces how a chosen program is started (nullptr: a detached process).
void setProgramStarter(std::function<bool(const QString& program, const QStringList& args)> starter);

} // namespace folian
