#pragma once

#include <QMutex>
#include <QWaitCondition>

#include <atomic>

/// A stop request shared by a worker and the modem dialogue it runs: once set it stays set, and
/// every wait on it ends at once, so stopping never waits for a pause or a poll to run out.
class StopFlag
{
public:
    /// Sets the flag and wakes every wait under way. Any thread.
    void set();
    /// True once set() has been called.
    bool isSet() const { return flag.load(); }
    /// Waits up to `milliseconds`; false when the flag was set before or during the wait.
    bool waitWithStop(int milliseconds);

private:
    std::atomic<bool> flag{false};
    QMutex mutex;
    QWaitCondition woken;
};
