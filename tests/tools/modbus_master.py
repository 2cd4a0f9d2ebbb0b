#!/usr/bin/python3
"""A second, independent Modbus RTU master for the simulator's peer tests (pymodbus client).

usage: modbus_master.py PORT SLAVE TIMEOUT OPERATION...
Operations: ri:FIRST:COUNT (function 4), rd:FIRST:COUNT (2), rh:FIRST:COUNT (3), rc:FIRST:COUNT
(1, coils), w:REGISTER:VALUE (6). Prints one JSON object per operation, in order:
{"ok": true, "values": [...]} or {"ok": false, "exception": CODE} or {"ok": false, "error": TEXT},
each with "notes": what the client's RTU framer said about the frames it threw away.
"""
import json
import logging
import sys

from pymodbus.client import ModbusSerialClient
from pymodbus.framer.rtu_framer import ModbusRtuFramer
from pymodbus.pdu import ExceptionResponse


def run(client, slave, operation):
    kind, first, second = operation.split(":")
    first, second = int(first, 0), int(second, 0)
    if kind == "ri":
        reply = client.read_input_registers(first, second, slave=slave)
    elif kind == "rh":
        reply = client.read_holding_registers(first, second, slave=slave)
    elif kind == "rd":
        reply = client.read_discrete_inputs(first, second, slave=slave)
    elif kind == "rc":
        reply = client.read_coils(first, second, slave=slave)
    elif kind == "w":
        reply = client.write_register(first, second & 0xFFFF, slave=slave)
    else:
        return {"ok": False, "error": "unknown operation " + kind}
    if isinstance(reply, ExceptionResponse):
        return {"ok": False, "exception": reply.exception_code}
    if reply.isError():
        return {"ok": False, "error": str(reply)}
    if kind in ("ri", "rh"):
        return {"ok": True, "values": reply.registers}
    if kind in ("rd", "rc"):
        return {"ok": True, "values": [int(b) for b in reply.bits]}
    return {"ok": True, "values": [reply.address, reply.value]}


class Notes(logging.Handler):
    """Keeps the framer's remarks: it drops bad frames silently, saying why only in its log."""

    def __init__(self):
        super().__init__(logging.DEBUG)
        self.lines = []

    def emit(self, record):
        self.lines.append(record.getMessage())


def main():
    notes = Notes()
    framer_log = logging.getLogger("pymodbus.framer")
    framer_log.setLevel(logging.DEBUG)
    framer_log.addHandler(notes)
    framer_log.propagate = False
    port, slave, timeout = sys.argv[1], int(sys.argv[2]), float(sys.argv[3])
    client = ModbusSerialClient(port=port, framer=ModbusRtuFramer, baudrate=9600, parity="N",
                                stopbits=1, timeout=timeout, retries=0, retry_on_empty=False)
    if not client.connect():
        print(json.dumps({"ok": False, "error": "cannot open " + port}))
        return 1
    for operation in sys.argv[4:]:
        try:
            result = run(client, slave, operation)
        except Exception as error:  # a master that gives up is a result too
            result = {"ok": False, "error": "%s: %s" % (type(error).__name__, error)}
        result["notes"] = [line for line in notes.lines if "ignoring" in line]
        notes.lines.clear()
        print(json.dumps(result), flush=True)
    client.close()
    return 0


if __name__ == "__main__":
    sys.exit(main())
