#pragma once
// Word-processor documents to and from rich text through the office suite,
// run headless as a separate process: arguments as a list (never a shell),
// on a copy in a private temporary folder with its own profile folder, with
// a time limit; the converted file is read with a size bound.
#include <QByteArray>
#include <QString>

#include <functional>

namespace folian::descr {

// The office suite's program: the one set by setOfficeProgram, else
// "soffice" or "libreoffice" from PATH; empty when none is installed.
QString officeProgram();
// Tests point this at a stand-in program; an empty path means "none
// installed", a null QString restores the search of PATH.
void setOfficeProgram(const QString& path);
// How long one conversion may take before it is stopped (milliseconds).
int officeTimeoutMs();
void setOfficeTimeoutMs(int ms);

// The Debian package that provides the converter (named in messages).
inline constexpr const char* kOfficePackage = "libreoffice-writer";

// Asked every few hundredths of a second while the suite runs; false stops
// the conversion.
using KeepGoing = std::function<bool()>;

// Converts the file at path into `format` ("rtf", "html", ...) and returns
// the converted file's bytes (at most limit).  StoreError when the suite is
// missing, fails, takes too long or writes nothing; WorkCancelled when
// keepGoing said stop.  Stopped or timed out, the suite is killed with every
// process it started.
QByteArray convertWithOffice(const QString& path, const QString& format, qint64 limit,
                             const KeepGoing& keepGoing = {});

} // namespace folian::descr
