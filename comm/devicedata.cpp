/*
 * Defines the shared inverter picture, the RS485 page's own snapshot, and tcp's text lock.
 */
#include "devicedata.h"

DeviceData tcp;
DeviceData tcpTemp;
QReadWriteLock tcpLock;
