#pragma once

/// True for a holding register of the parameter table (0..371).
bool isParameterAddress(int address);

/// Records a register write the device confirmed: holding register `address` now holds `value`
/// (signed 16 bits), stored as decimal text in tcp.setParam under the write lock of tcpLock.
/// Addresses outside the parameter table are ignored (false). The communication worker calls it
/// for every write it confirms, before it reports the write; the pages only show the table again.
bool storeConfirmedWrite(int address, int value);
