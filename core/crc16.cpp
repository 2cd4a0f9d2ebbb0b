#include "crc16.h"

#include <array>

namespace {

// The two byte tables of the Modbus serial-line table method, computed once from the reflected
// polynomial instead of being typed in: hi[i] and lo[i] are the high and low byte of the CRC of
// the single byte i run through eight shifts.
struct Tables
{
    std::array<uint8_t, 256> hi{};
    std::array<uint8_t, 256> lo{};

    constexpr Tables()
    {
        for (int i = 0; i < 256; ++i) {
            uint16_t crc = static_cast<uint16_t>(i);
            for (int bit = 0; bit < 8; ++bit)
                crc =
                    (crc & 1) ? static_cast<uint16_t>((crc >> 1) ^ 0xA001) : static_cast<uint16_t>(crc >> 1);
            // The table method keeps the register byte-swapped: "hi" feeds the first byte.
            hi[i] = static_cast<uint8_t>(crc & 0xFF);
            lo[i] = static_cast<uint8_t>(crc >> 8);
        }
    }
};

constexpr Tables tables;

} // namespace

int crc16(const uint8_t *data, uint16_t length)
{
    if (length == 0)
        return -1;
    uint8_t first = 0xFF;
    uint8_t second = 0xFF;
    for (uint16_t i = 0; i < length; ++i) {
        const uint8_t index = first ^ data[i];
        first = second ^ tables.hi[index];
        second = tables.lo[index];
    }
    return second * 256 + first;
}
