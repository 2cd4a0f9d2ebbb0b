#pragma once

#include <QDateTime>

#include <cstdint>

class StopFlag;

/// The wall clock and the sleeps of the workers. The program uses systemClock(); tests hand a worker a
/// clock of their own so that event times and pass boundaries are the ones the test chose.
class Clock
{
public:
    virtual ~Clock() = default;
    /// The current local date and time.
    virtual QDateTime now() const = 0;
    /// Blocks the calling thread for the given milliseconds.
    virtual void sleep(int milliseconds) = 0;
    /// A worker's sleep: like sleep(), but the system clock's ends at once when `stop` is set, before
    /// or during it. False when `stop` is set at its end. The default makes a whole sleep() and then
    /// looks, which suits a clock whose time the caller moves.
    virtual bool sleepUnlessStopped(int milliseconds, const StopFlag &stop);
    /// Milliseconds on a clock that only goes forward, for schedules: setting the wall clock back
    /// must not hold up a worker. The default reads the system's steady clock.
    virtual int64_t monotonicMs() const;
};

/// The real clock: QDateTime::currentDateTime(), QThread::msleep and, for the workers, a sleep the
/// stop wakes. Shared by every thread.
Clock &systemClock();
