/*
 * Routes now() and today() through one swappable clock pointer that starts at a static system
 * clock.
 */
#include "common/Clock.h"

namespace folian {
namespace {

class SystemClock final : public Clock {
public:
    QDateTime now() const override { return QDateTime::currentDateTime(); }
};

SystemClock systemClock;
Clock* current = &systemClock;

} // namespace

QDateTime now() { return current->now(); }

QDate today() { return current->now().date(); }

Clock* setClock(Clock* c)
{
    // Reported as nullptr so that passing it back to setClock() restores the system clock.
    Clock* previous = current == &systemClock ? nullptr : current;
    current = c ? c : &systemClock;
    return previous;
}

} // namespace folian
