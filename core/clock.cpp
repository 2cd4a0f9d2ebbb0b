/*
 * Supplies the real clock. SystemClock forwards to Qt's current time, QThread::msleep and the stop
 * flag's wait, while the base Clock gives a fallback stop check after a full sleep and a
 * steady-clock millisecond count.
 */
#include "clock.h"

#include <QThread>

#include <chrono>

#include "core/stopflag.h"

namespace {

class SystemClock final : public Clock
{
public:
    QDateTime now() const override { return QDateTime::currentDateTime(); }
    void sleep(int milliseconds) override { QThread::msleep(static_cast<unsigned long>(milliseconds)); }
    bool sleepUnlessStopped(int milliseconds, const StopFlag &stop) override
    {
        return stop.waitWithStop(milliseconds);
    }
};

} // namespace

Clock &systemClock()
{
    // This function-local static is built once, on the first call, and is then shared by every
    // caller.
    static SystemClock clock;
    return clock;
}

bool Clock::sleepUnlessStopped(int milliseconds, const StopFlag &stop)
{
    sleep(milliseconds);
    return !stop.isSet();
}

int64_t Clock::monotonicMs() const
{
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}
