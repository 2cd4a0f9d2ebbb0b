/*
 * Checks addresses against the parameter table and records confirmed writes into tcp.setParam
 * under tcpLock.
 */
#include "setparamstore.h"

#include <QWriteLocker>

#include "comm/devicedata.h"

bool isParameterAddress(int address)
{
    return address >= 0 && address < setParamCount;
}

bool storeConfirmedWrite(int address, int value)
{
    if (!isParameterAddress(address))
        return false;
    QWriteLocker locker(&tcpLock);
    tcp.setParam[address] = QString::number(value);
    return true;
}
