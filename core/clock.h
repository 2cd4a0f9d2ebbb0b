#pragma once

#include <QDateTime>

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
    /// Milliseconds on a clock that never jumps (unlike now(), which the user or NTP may set back).
    /// Periods are measured on it; only differences between two readings mean anything.
    virtual qint64 monotonicMs() const;
};

/// The real clock: QDateTime::currentDateTime() and QThread::msleep. Shared by every thread.
Clock &systemClock();
