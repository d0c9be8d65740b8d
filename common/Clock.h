#pragma once
// The one source of "now" for both programs: backup and working-copy names,
// recovery notes, the autosave note, inserted dates and overdue returns all
// ask it, so tests set the time instead of waiting for it.
#include <QDate>
#include <QDateTime>

namespace folian {

class Clock {
public:
    virtual ~Clock() = default;
    virtual QDateTime now() const = 0;
};

// The current local date and time of the installed clock.
QDateTime now();
QDate today();

// Installs c (not owned) and returns the previous one; nullptr restores the
// system clock.
Clock* setClock(Clock* c);

// A clock that stands still until it is told to move; installed while it
// lives.
class FixedClock final : public Clock {
public:
    explicit FixedClock(QDateTime at) : at_(std::move(at)) { previous_ = setClock(this); }
    ~FixedClock() override { setClock(previous_); }
    FixedClock(const FixedClock&) = delete;
    FixedClock& operator=(const FixedClock&) = delete;

    QDateTime now() const override { return at_; }
    void set(const QDateTime& at) { at_ = at; }
    void advanceSeconds(qint64 s) { at_ = at_.addSecs(s); }

private:
    QDateTime at_;
    Clock* previous_ = nullptr;
};

} // namespace folian
