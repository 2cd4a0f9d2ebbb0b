#pragma once

#include <QDateTime>
#include <QDeadlineTimer>
#include <QMutex>
#include <QWaitCondition>

#include "clock.h"

// A clock the test moves one pass at a time: a worker's sleep blocks until the test steps the clock to
// a wall time of its choosing and a second further on the monotonic clock, so every pass runs at a
// known moment. release() lets every sleep return at once, for stopping the worker.
class SteppingClock : public Clock
{
public:
    explicit SteppingClock(const QDateTime &start) : time(start) {}

    QDateTime now() const override
    {
        QMutexLocker locker(&mutex);
        return time;
    }

    int64_t monotonicMs() const override
    {
        QMutexLocker locker(&mutex);
        return monotonic;
    }

    void sleep(int) override
    {
        QMutexLocker locker(&mutex);
        ++sleeps;
        asleep = true;
        changed.wakeAll();
        while (!released && granted == 0)
            changed.wait(&mutex);
        if (granted > 0)
            --granted;
        asleep = false;
        changed.wakeAll();
    }

    /// Waits until the worker sleeps, moves the clock to `at`, lets one pass run and waits until the
    /// worker sleeps again, so the pass is over. False when the worker did not come back within 60 s.
    bool step(const QDateTime &at) { return advance(at) && waitForSleep(sleepsAtAdvance + 1); }

    /// The same without waiting for the pass to end: for a pass that blocks.
    bool advance(const QDateTime &at)
    {
        QMutexLocker locker(&mutex);
        QDeadlineTimer deadline(60000);
        while (!asleep || granted > 0) {
            if (!changed.wait(&mutex, deadline))
                return false;
        }
        time = at;
        monotonic += 1000;
        sleepsAtAdvance = sleeps;
        granted = 1;
        changed.wakeAll();
        return true;
    }

    /// Lets every sleep, now and later, return at once.
    void release()
    {
        QMutexLocker locker(&mutex);
        released = true;
        changed.wakeAll();
    }

private:
    bool waitForSleep(int count)
    {
        QMutexLocker locker(&mutex);
        QDeadlineTimer deadline(60000);
        while (sleeps < count || !asleep || granted > 0) {
            if (!changed.wait(&mutex, deadline))
                return false;
        }
        return true;
    }

    mutable QMutex mutex;
    QWaitCondition changed;
    QDateTime time;
    int64_t monotonic = 0;
    int sleeps = 0;
    int sleepsAtAdvance = 0;
    int granted = 0;
    bool asleep = false;
    bool released = false;
};
