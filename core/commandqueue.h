#pragma once

#include <QList>
#include <QReadWriteLock>

#include <cstdint>

/// One holding-register write. The value keeps the register's 16 bits; it is read back signed,
/// so 65535 and -1 put the same bits on the wire and are both reported as -1.
struct DeviceCommand
{
    int address = 0;
    uint16_t value = 0;

    int signedValue() const { return static_cast<int16_t>(value); }
};

/// Register writes from the pages (GUI thread) to the communication worker, oldest first.
extern QList<DeviceCommand> paramSetQueue;
extern QReadWriteLock paramSetQueueLock;

/// Staging records: each sending page writes its command here before queueing a copy.
extern DeviceCommand paramSetTemp;
extern DeviceCommand sciparamSetTemp;
extern DeviceCommand controlParamSetTemp;
extern DeviceCommand calibrationParamSetTemp;
extern DeviceCommand faultParamSetTemp;
extern DeviceCommand onGridParamSetTemp;
extern DeviceCommand wtParamSetTemp;

/// Stages {address, value} in the page's record and appends a copy to paramSetQueue.
/// The value's low 16 bits are kept.
void queueCommand(DeviceCommand &staging, int address, int value);

/// Takes the oldest command out of paramSetQueue; false when the queue is empty.
bool takeCommand(DeviceCommand &command);
