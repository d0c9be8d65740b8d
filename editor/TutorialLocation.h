#pragma once
// Where the editor finds the tutorial catalogue.
#include <QString>

namespace folian {

inline constexpr const char* kTutorialFile = "Tutorial.flz";

// The tutorial the program came with: beside the program (a build tree),
// else in the installed program data (<prefix>/share/folian beside
// <prefix>/bin); the path beside the program when there is none.
QString bundledTutorial(const QString& programFolder);

// The tutorial to open.  Opening a catalogue means editing it, so the
// tutorial is always opened as the user's own copy in userFolder, made from
// the bundled one the first time: the program's files (an installation or
// a build tree) never change.  Empty when there is no tutorial or the copy
// cannot be made.
QString tutorialToOpen(const QString& programFolder, const QString& userFolder);

} // namespace folian
