#include "clock.h"

#include <QThread>

namespace {

class SystemClock final : public Clock
{
public:
    QDateTime now() const override { return QDateTime::currentDateTime(); }
    void sleep(int milliseconds) override { QThread::msleep(static_cast<unsigned long>(milliseconds)); }
};

} // namespace

Clock &systemClock()
{
    static SystemClock clock;
    return clock;
}
