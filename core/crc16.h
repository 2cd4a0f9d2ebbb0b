#pragma once

#include <cstdint>

/// CRC-16/MODBUS (reflected 0xA001, initial 0xFFFF) of length bytes; -1 when length is 0.
/// A frame carries the low byte of the result first.
int crc16(const uint8_t *data, uint16_t length);
