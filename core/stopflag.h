#pragma once

#include <QMutex>
#include <QWaitCondition>

#include <atomic>

/// A worker's stop request and the waits that must end on it: once set it stays set, and every wait
/// on it, begun before or after, ends at once. Every worker sleeps and waits through its own flag
/// (or through a Clock sleep that the flag wakes), so stopping never waits for a tick, a pause or a
/// poll to run out.
class StopFlag
{
public:
    /// Sets the flag and wakes every wait under way. Any thread.
    void set();
    /// True once set() has been called.
    bool isSet() const { return flag.load(); }
    /// Waits up to `milliseconds`; false when the flag was set before or during the wait.
    bool waitWithStop(int milliseconds) const;

private:
    std::atomic<bool> flag{false};
    mutable QMutex mutex;
    mutable QWaitCondition woken;
};
