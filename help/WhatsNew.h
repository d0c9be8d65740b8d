#pragma once
// When the what's-new topic opens by itself: once after the program was
// upgraded.  The settings keep the version that last ran (UEVers), written
// at exit in the form versionForWhatsNew() gives.
#include <QString>

namespace folian::help {

// The program's version as UEVers keeps it: its first 11 characters, cut
// before the last point, so that a build or patch number does not count
// ("7.5.0.712" gives "7.5.0", "0.2.1" gives "0.2").  A version without a
// point stays whole.
QString versionForWhatsNew(const QString& programVersion);

// Whether this start opens the what's-new topic: the stored UEVers differs
// from the running program's.  A first run (nothing stored) is no upgrade and
// opens the tutorial instead.
bool whatsNewDue(const QString& storedVersion, const QString& programVersion);

} // namespace folian::help
