/*
 * Carries register writes from the pages to the worker through paramSetQueue, a first-in first-out
 * list guarded by paramSetQueueLock. Pages add commands with queueCommand and the worker drains
 * them with takeCommand.
 */
#include "commandqueue.h"

QList<DeviceCommand> paramSetQueue;
QReadWriteLock paramSetQueueLock;

DeviceCommand paramSetTemp;
DeviceCommand sciparamSetTemp;
DeviceCommand controlParamSetTemp;
DeviceCommand calibrationParamSetTemp;
DeviceCommand faultParamSetTemp;
DeviceCommand onGridParamSetTemp;
DeviceCommand wtParamSetTemp;

void queueCommand(DeviceCommand &staging, int address, int value)
{
    staging.address = address;
    // Only the low 16 bits are kept: 65536 stores 0 and -1 stores 65535.
    staging.value = static_cast<uint16_t>(value);
    QWriteLocker locker(&paramSetQueueLock);
    paramSetQueue.append(staging);
}

bool takeCommand(DeviceCommand &command)
{
    QWriteLocker locker(&paramSetQueueLock);
    if (paramSetQueue.isEmpty())
        return false;
    command = paramSetQueue.takeFirst();
    return true;
}
