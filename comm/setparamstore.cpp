#include "setparamstore.h"

#include <QWriteLocker>

#include "devicedata.h"

bool storeConfirmedWrite(int address, int value)
{
    if (address < 0 || address >= setParamCount)
        return false;
    QWriteLocker locker(&tcpLock);
    tcp.setParam[address] = QString::number(value);
    return true;
}
