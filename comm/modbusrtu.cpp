#include "modbusrtu.h"

#include <modbus.h>

LibmodbusRtu::~LibmodbusRtu()
{
    close();
}

bool LibmodbusRtu::open(const QByteArray &device, int baud, char parity, int stopBits)
{
    close();
    modbusContext = modbus_new_rtu(device.constData(), baud, parity, 8, stopBits);
    if (!modbusContext)
        return false;
    if (modbus_connect(modbusContext) == -1) {
        close();
        accessWarning.openFailed(QString::fromLocal8Bit(device), DeviceKind::SerialPort);
        return false;
    }
    accessWarning.opened();
    // A port that was closed after a time-out may still hold the late reply.
    flush();
    return true;
}

void LibmodbusRtu::close()
{
    if (!modbusContext)
        return;
    modbus_close(modbusContext);
    modbus_free(modbusContext);
    modbusContext = nullptr;
}

void LibmodbusRtu::flush()
{
    if (modbusContext)
        modbus_flush(modbusContext);
}

void LibmodbusRtu::setSlave(int address)
{
    if (modbusContext)
        modbus_set_slave(modbusContext, address);
}

int LibmodbusRtu::readInputRegisters(int first, int count, uint16_t *dest)
{
    return modbusContext ? modbus_read_input_registers(modbusContext, first, count, dest) : -1;
}

int LibmodbusRtu::readRegisters(int first, int count, uint16_t *dest)
{
    return modbusContext ? modbus_read_registers(modbusContext, first, count, dest) : -1;
}

int LibmodbusRtu::readInputBits(int first, int count, uint8_t *dest)
{
    return modbusContext ? modbus_read_input_bits(modbusContext, first, count, dest) : -1;
}

int LibmodbusRtu::writeRegister(int address, uint16_t value)
{
    return modbusContext ? modbus_write_register(modbusContext, address, value) : -1;
}
