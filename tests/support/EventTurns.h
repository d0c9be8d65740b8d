#pragma once
// Work a widget leaves for the event loop's next turn (an item view commits
// an edit that way, a focus change is announced that way) is done after a
// few turns.  Tests run the turns instead of waiting up to some time, so
// how loaded the machine is decides nothing.
#include <QCoreApplication>

namespace folian::test {

inline void runEventTurns(int turns = 3)
{
    for (int i = 0; i < turns; ++i)
        QCoreApplication::processEvents();
}

} // namespace folian::test
