#!/usr/bin/python3
"""An independent Modbus RTU slave for the link's peer test (pymodbus server).

usage: pymodbus_slave.py PORT SLAVE
Serves an inverter's blocks with fixed contents: a few live values, the identity block with the
same names and versions the simulator reports, status bit 32 (standby) on, and holding register i
holding i. Prints "ready" once the data are built, then serves until terminated.
"""
import sys

from pymodbus.datastore import (ModbusSequentialDataBlock, ModbusServerContext, ModbusSlaveContext,
                                ModbusSparseDataBlock)
from pymodbus.framer.rtu_framer import ModbusRtuFramer
from pymodbus.server import StartSerialServer


def name_registers(text, low_byte_first):
    data = text.encode("gbk")[:16].ljust(16, b"\0")
    pairs = [(data[2 * k], data[2 * k + 1]) for k in range(8)]
    return [(b << 8 | a) if low_byte_first else (a << 8 | b) for a, b in pairs]


def main():
    port, slave = sys.argv[1], int(sys.argv[2])
    live = [0] * 125
    live[1] = 123  # control board version 1.23
    live[6] = 521  # battery voltage 52.1 V
    live[7] = 0xFFF6  # battery current -1.0 A
    live[20], live[21] = 1146, 0  # PV energy of the day 11.46 kWh
    identity = [0] * 58
    identity[4:12] = name_registers("光伏逆变器", True)
    identity[12:20] = name_registers("PMV-5048H", True)
    identity[20:28] = name_registers("模拟电源厂", False)
    identity[28:32] = [10, 23, 101, 7]
    inputs = dict(enumerate(live))
    inputs.update({0x8000 + i: v for i, v in enumerate(identity)})
    bits = [0] * 240
    bits[32] = 1
    device = ModbusSlaveContext(
        di=ModbusSequentialDataBlock(0, bits),
        co=ModbusSequentialDataBlock(0, [0]),
        hr=ModbusSequentialDataBlock(0, list(range(372))),
        ir=ModbusSparseDataBlock(inputs),
        zero_mode=True,
    )
    context = ModbusServerContext(slaves={slave: device}, single=False)
    print("ready", flush=True)
    StartSerialServer(context=context, framer=ModbusRtuFramer, port=port, baudrate=9600)


if __name__ == "__main__":
    main()
