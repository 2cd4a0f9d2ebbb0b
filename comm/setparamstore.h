#pragma once

/// Records a register write the device confirmed: holding register `address` now holds `value`
/// (signed 16 bits), stored as decimal text in tcp.setParam under the write lock of tcpLock.
/// Addresses outside the parameter table are ignored (false).
bool storeConfirmedWrite(int address, int value);
