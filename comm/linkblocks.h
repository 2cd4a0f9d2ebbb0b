#pragma once

#include <array>

/// One read the worker makes of the inverter: Modbus function, first address, number of registers
/// (or of inputs, for function 2).
struct RegisterBlock
{
    int function;
    int first;
    int count;
};

constexpr int functionReadInputs = 2;
constexpr int functionReadHolding = 3;
constexpr int functionReadInputRegisters = 4;
constexpr int functionWriteRegister = 6;

constexpr int identityBase = 0x8000;

/// The serial link's blocks: 0..2 are the polling steps, 3..6 the parameter read.
constexpr std::array<RegisterBlock, 7> serialBlocks{{
    {functionReadInputRegisters, 0, 125},
    {functionReadInputRegisters, identityBase, 58},
    {functionReadInputs, 0, 210},
    {functionReadHolding, 0, 110},
    {functionReadHolding, 110, 110},
    {functionReadHolding, 220, 110},
    {functionReadHolding, 330, 42},
}};
constexpr int serialStatusBlock = 2;

/// The USB link's chunks, at most 42 registers each: 0..4 are the polling steps, 5..13 the parameter
/// read, which ends at holding register 356.
constexpr std::array<RegisterBlock, 14> usbChunks{{
    {functionReadInputRegisters, 0, 42},
    {functionReadInputRegisters, 42, 42},
    {functionReadInputRegisters, 84, 41},
    {functionReadInputRegisters, identityBase, 40},
    {functionReadInputs, 0, 240},
    {functionReadHolding, 0, 42},
    {functionReadHolding, 42, 42},
    {functionReadHolding, 84, 42},
    {functionReadHolding, 126, 42},
    {functionReadHolding, 168, 42},
    {functionReadHolding, 210, 42},
    {functionReadHolding, 252, 42},
    {functionReadHolding, 294, 42},
    {functionReadHolding, 336, 21},
}};
constexpr int usbStatusChunk = 4;
/// Registers of the array a USB chunk is decoded from (the largest chunk).
constexpr int usbChunkSlots = 42;
