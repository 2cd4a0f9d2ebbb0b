#pragma once

#include <QDateTime>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QList>
#include <QMutex>
#include <QThread>
#include <QWaitCondition>

#include <cstdint>
#include <functional>
#include <utility>

#include "core/clock.h"
#include "core/stopflag.h"

/// The clock the tests and benchmarks hand the program's workers and pages in place of the system
/// clock: a wall clock and a steady (monotonic) clock that the test sets and moves, and sleeps that
/// are recorded and, by default, take no time. Shared by the test's thread and the worker's.
///
///     FakeClock clock(QDateTime(day, QTime(12, 0)));   // a page's "today", a worker's event times
///     clock.setTime(...);                               // the computer's clock set by hand
///     clock.pass(60000);                                // a minute goes by on both clocks
///     clock.pauses();                                   // every sleep a worker made, in ms
///
/// How sleeps behave is chosen once, at construction:
///  - Instant: a sleep returns at once and moves both clocks on by its length;
///  - Held: a sleep blocks until the test lets one pass run (step(), advance()) or release()s it,
///    so every pass of a worker runs at a moment of the test's choosing;
///  - Real: a sleep takes its real time and both clocks run on in real time, from the chosen start,
///    so that a run across midnight does not split a day's files.
class FakeClock final : public Clock
{
public:
    enum class Sleeps { Instant, Held, Real };

    explicit FakeClock(const QDateTime &start = {}, Sleeps sleeps = Sleeps::Instant)
        : mode(sleeps), wall(start)
    {
        running.start();
    }

    QDateTime now() const override
    {
        QMutexLocker locker(&mutex);
        const QDateTime reading = mode == Sleeps::Real ? wall.addMSecs(running.elapsed()) : wall;
        if (readingStepMs != 0)
            wall = wall.addMSecs(readingStepMs);
        return reading;
    }

    int64_t monotonicMs() const override
    {
        QMutexLocker locker(&mutex);
        return mode == Sleeps::Real ? steady + running.elapsed() : steady;
    }

    void sleep(int milliseconds) override
    {
        if (mode == Sleeps::Real) {
            record(milliseconds);
            QThread::msleep(static_cast<unsigned long>(milliseconds));
        } else {
            QMutexLocker locker(&mutex);
            pauseList << milliseconds;
            if (mode == Sleeps::Held) {
                waitForTurn(locker);
            } else {
                wall = wall.addMSecs(milliseconds);
                steady += milliseconds;
            }
        }
        afterSleep(milliseconds);
    }

    /// A real sleep ends at once on the stop, as the system clock's does; the others keep the
    /// default: the whole sleep, then a look at the stop.
    bool sleepUnlessStopped(int milliseconds, const StopFlag &stop) override
    {
        if (mode != Sleeps::Real)
            return Clock::sleepUnlessStopped(milliseconds, stop);
        record(milliseconds);
        const bool slept = stop.waitWithStop(milliseconds);
        afterSleep(milliseconds);
        return slept;
    }

    /// Sets the wall clock alone, as a person or a time server sets the computer's clock.
    void setTime(const QDateTime &time)
    {
        QMutexLocker locker(&mutex);
        rebase();
        wall = time;
    }

    /// Sets the steady clock alone.
    void setMonotonicMs(int64_t milliseconds)
    {
        QMutexLocker locker(&mutex);
        rebase();
        steady = milliseconds;
    }

    /// Time passes: both clocks move on.
    void pass(int64_t milliseconds)
    {
        QMutexLocker locker(&mutex);
        wall = wall.addMSecs(milliseconds);
        steady += milliseconds;
    }

    /// Every later reading of the wall clock moves it on by `milliseconds` once read, so that each
    /// reading has a time of its own.
    void advanceOnEachReading(int milliseconds)
    {
        QMutexLocker locker(&mutex);
        readingStepMs = milliseconds;
    }

    /// Every sleep so far, in milliseconds, oldest first.
    QList<int> pauses() const
    {
        QMutexLocker locker(&mutex);
        return pauseList;
    }

    /// Called after each sleep with its length, in the sleeping thread; set before a worker starts.
    void onSleep(std::function<void(int milliseconds)> call) { sleepCall = std::move(call); }

    /// Calls `action` after the `count`th sleep from now (to stop a worker in the middle of a pass).
    void atSleep(int count, std::function<void()> action)
    {
        QMutexLocker locker(&mutex);
        actionAtSleep = int(pauseList.size()) + count;
        sleepAction = std::move(action);
    }

    /// Held sleeps: waits until the worker sleeps, moves the clocks to `at` and a second on, lets one
    /// pass run and waits until the worker sleeps again, so the pass is over. False when the worker
    /// did not come back within 60 s.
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
        wall = at;
        steady += 1000;
        sleepsAtAdvance = int(pauseList.size());
        granted = 1;
        changed.wakeAll();
        return true;
    }

    /// Lets every held sleep, now and later, return at once.
    void release()
    {
        QMutexLocker locker(&mutex);
        released = true;
        changed.wakeAll();
    }

private:
    void record(int milliseconds)
    {
        QMutexLocker locker(&mutex);
        pauseList << milliseconds;
    }

    // The calls the test hung on the sleeps run without the lock: they may read or set the clock.
    void afterSleep(int milliseconds)
    {
        if (sleepCall)
            sleepCall(milliseconds);
        std::function<void()> action;
        {
            QMutexLocker locker(&mutex);
            if (pauseList.size() == actionAtSleep)
                action = sleepAction;
        }
        if (action)
            action();
    }

    void waitForTurn(QMutexLocker<QMutex> &locker)
    {
        asleep = true;
        changed.wakeAll();
        while (!released && granted == 0)
            changed.wait(locker.mutex());
        if (granted > 0)
            --granted;
        asleep = false;
        changed.wakeAll();
    }

    bool waitForSleep(int count)
    {
        QMutexLocker locker(&mutex);
        QDeadlineTimer deadline(60000);
        while (pauseList.size() < count || !asleep || granted > 0) {
            if (!changed.wait(&mutex, deadline))
                return false;
        }
        return true;
    }

    // On a real clock, folds the time run so far into both clocks before one of them is set.
    void rebase()
    {
        if (mode != Sleeps::Real)
            return;
        const qint64 elapsed = running.restart();
        wall = wall.addMSecs(elapsed);
        steady += elapsed;
    }

    const Sleeps mode;
    mutable QMutex mutex;
    QWaitCondition changed;
    mutable QDateTime wall;
    int64_t steady = 0;
    int readingStepMs = 0;
    QElapsedTimer running;
    QList<int> pauseList;
    std::function<void(int)> sleepCall;
    std::function<void()> sleepAction;
    int actionAtSleep = -1;
    int sleepsAtAdvance = 0;
    int granted = 0;
    bool asleep = false;
    bool released = false;
};
