#include "smsthread.h"

#include <QTimer>

#include "eventqueues.h"
#include "settings.h"

namespace thread {

SMSThread::SMSThread() : readTimer(new QTimer(this))
{
    // The timer belongs to the GUI thread; the worker drives it through these queued signals.
    connect(readTimer, &QTimer::timeout, this, &SMSThread::threadTimer);
    connect(this, &SMSThread::time_start, readTimer, qOverload<int>(&QTimer::start));
    connect(this, &SMSThread::time_stop, readTimer, &QTimer::stop);
}

SMSThread::~SMSThread() = default;

void SMSThread::stop()
{
    stopFlag.set();
}

void SMSThread::threadTimer()
{
    timeoutFlag = true;
}

bool SMSThread::waitWithStop(int milliseconds)
{
    return stopFlag.waitWithStop(milliseconds);
}

void SMSThread::run()
{
    while (!stopFlag.isSet()) {
        if (!waitWithStop(1000))
            break;
        dropQueueAsModemFailed();
    }
}

void SMSThread::dropQueueAsModemFailed()
{
    QWriteLocker locker(&SmsEventQueueLock);
    SmsEventQueue.clear();
    smsSetParam.modemState = 1;
    smsSetParam.moduleType.clear();
    smsSetParam.operatorName.clear();
    smsSetParam.manufacturer.clear();
    smsSetParam.softwareVersion.clear();
    smsSetParam.centerAddress.clear();
    smsSetParam.signalQuality = 0;
}

} // namespace thread
