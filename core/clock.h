#pragma once

#include <QDateTime>

#include <cstdint>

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
    /// Milliseconds on a clock that only goes forward, for schedules: setting the wall clock back
    /// must not hold up a worker. The default reads the system's steady clock.
    virtual int64_t monotonicMs() const;
};

/// The real clock: QDateTime::currentDateTime() and QThread::msleep. Shared by every thread.
Clock &systemClock();
