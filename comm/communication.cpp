#include "communication.h"

#include <QTextCodec>

#include "core/clock.h"
#include "comm/devicedata.h"
#include "core/eventqueues.h"
#include "core/eventtexts.h"
#include "comm/hiddevice.h"
#include "comm/linkblocks.h"
#include "comm/modbusrtu.h"
#include "comm/registertext.h"
#include "comm/usblink.h"

namespace thread {

namespace {

enum class Form { Integer, Fixed, Hex, Energy };

struct LiveValue
{
    int entry;
    Form form;
    int decimals;
};

// Live values, in entry order: entry = input register. An energy entry is built from the register
// before it (low word) and its own (high word).
constexpr LiveValue liveValueMap[] = {
    {0, Form::Fixed, 1},    // ambient temperature, °C
    {1, Form::Fixed, 2},    // control board version
    {2, Form::Integer, 0},  // not shown
    {3, Form::Integer, 0},  // not shown
    {4, Form::Integer, 0},  // not shown
    {5, Form::Integer, 0},  // battery status code
    {6, Form::Fixed, 1},    // battery voltage, V
    {7, Form::Fixed, 1},    // battery current, A, signed
    {8, Form::Fixed, 2},    // grid frequency, Hz
    {9, Form::Fixed, 1},    // grid voltage, V
    {10, Form::Integer, 0}, // grid apparent power, VA
    {11, Form::Integer, 0}, // grid active power, W, signed by direction
    {12, Form::Fixed, 2},   // inverter output frequency, Hz
    {13, Form::Fixed, 1},   // inverter output voltage, V
    {14, Form::Fixed, 1},   // inverter output current, A, signed
    {15, Form::Integer, 0}, // inverter output power, W, signed
    {16, Form::Fixed, 1},   // PV voltage, V
    {17, Form::Fixed, 1},   // PV current, A
    {18, Form::Integer, 0}, // PV power, W
    {19, Form::Fixed, 1},   // bus voltage, V
    {21, Form::Energy, 2},  // PV energy of the day, kWh (registers 20, 21)
    {23, Form::Energy, 2},  // PV total energy, kWh (registers 22, 23)
    {24, Form::Fixed, 1},   // load voltage, V
    {25, Form::Fixed, 1},   // load current, A, signed
    {26, Form::Integer, 0}, // load active power, W, signed
    {27, Form::Integer, 0}, // load apparent power, VA, signed
    {28, Form::Fixed, 1},   // load percentage
    {29, Form::Hex, 0},     // power-flow status word
    {30, Form::Hex, 0},     // not shown
    {31, Form::Hex, 0},     // not shown
    {32, Form::Integer, 0}, // battery-management indicator
    {33, Form::Integer, 0}, // battery-management state of charge, %
    {34, Form::Fixed, 2},   // battery pack voltage
    {35, Form::Fixed, 3},   // battery pack current
    {36, Form::Fixed, 3},   // low cell voltage protection
    {37, Form::Fixed, 2},   // low voltage protection
    {38, Form::Fixed, 3},   // over cell voltage protection
    {39, Form::Fixed, 2},   // over voltage protection
    {40, Form::Fixed, 2},   // maximum charging current
    {41, Form::Fixed, 2},   // maximum discharging current
    {42, Form::Fixed, 2},   // short-circuit protection current
    {43, Form::Fixed, 2},   // protection charging current
    {44, Form::Fixed, 2},   // protection discharging current
    {95, Form::Integer, 0}, // state of charge, %
};

int firstRegisterOf(const LiveValue &value)
{
    return value.form == Form::Energy ? value.entry - 1 : value.entry;
}

QString liveText(const LiveValue &value, const uint16_t *registerAt)
{
    const uint16_t reg = registerAt[value.entry];
    switch (value.form) {
    case Form::Integer:
        return integerText(reg);
    case Form::Fixed:
        return fixedText(reg, value.decimals);
    case Form::Hex:
        return hexText(reg);
    case Form::Energy:
        return energyText(registerAt[value.entry - 1], reg);
    }
    return {};
}

// Stores every live value whose registers all lie in the block [first, first + count).
void storeLiveValues(const uint16_t *registers, int first, int count)
{
    const uint16_t *registerAt = registers - first;
    QWriteLocker locker(&tcpLock);
    for (const LiveValue &value : liveValueMap) {
        if (firstRegisterOf(value) >= first && value.entry < first + count)
            tcp.realParam[value.entry] = liveText(value, registerAt);
    }
}

void storeParameters(const uint16_t *registers, int first, int count)
{
    QWriteLocker locker(&tcpLock);
    for (int i = 0; i < count; ++i)
        tcp.setParam[first + i] = integerText(registers[i]);
}

// Identity names: 8 registers (16 bytes) each, decoded as a whole.
constexpr int nameRegisters = 8;
constexpr int deviceNameOffset = 4;
constexpr int deviceModelOffset = 12;
constexpr int manufacturerOffset = 20;

// The working-state bits that tcp.inverterStateBit follows differ between the links: over USB the
// relay and charge bits 40..47 do not count and the grid-flow bit 48 does.
bool isWorkingStateBit(int bit, bool usb)
{
    if (usb)
        return (bit >= 32 && bit <= 39) || bit == 48 || bit == 49;
    return (bit >= 32 && bit <= 47) || bit == 49;
}

} // namespace

Communication::Communication(Clock &timeSource, QTextCodec *nameCodec, ModbusRtu *givenRtu, HidDevice *hid)
    : clock(timeSource), gbkCodec(nameCodec),
      ownedRtu(givenRtu ? nullptr : std::make_unique<LibmodbusRtu>(&stopFlag)),
      rtu(givenRtu ? *givenRtu : *ownedRtu),
      ownedHid(hid ? nullptr : std::make_unique<HidapiDevice>(&stopFlag)),
      usbLink(std::make_unique<UsbLink>(hid ? *hid : *ownedHid, *this, &stopFlag))
{
    // The first link status of a run must always be raised, whatever it is.
    tcp.lastLinkStatus = -1;
}

Communication::Communication() : Communication(systemClock(), QTextCodec::codecForName("GBK")) {}

Communication::~Communication()
{
    closeModbusRtu();
    closeHidLink();
}

bool Communication::decodeRegisterBlock(int block, const uint16_t *registers, int count)
{
    if (block < 0 || block >= int(serialBlocks.size()) || block == serialStatusBlock)
        return true;
    const RegisterBlock &layout = serialBlocks[block];
    if (count < layout.count)
        return false;
    if (block == 0)
        storeLiveValues(registers, layout.first, layout.count);
    else if (block == 1)
        decodeIdentity(registers);
    else
        storeParameters(registers, layout.first, layout.count);
    return true;
}

bool Communication::decodeUsbChunk(int chunk, const uint16_t *registers, int count)
{
    if (chunk < 0 || chunk >= int(usbChunks.size()) || chunk == usbStatusChunk)
        return true;
    const RegisterBlock &layout = usbChunks[chunk];
    if (count < layout.count)
        return false;
    if (chunk <= 1)
        storeLiveValues(registers, layout.first, layout.count);
    else if (chunk == 3)
        decodeIdentity(registers);
    else if (chunk >= 5)
        // Only the registers the chunk asked for: the table entries past the USB read (357..371)
        // keep the values the serial link or a confirmed write gave them.
        storeParameters(registers, layout.first, layout.count);
    return true;
}

void Communication::decodeIdentity(const uint16_t *registers)
{
    QWriteLocker locker(&tcpLock);
    if (gbkCodec) {
        // The three names do not share a byte order: the device stores the manufacturer high byte
        // first and the other two low byte first.
        tcp.deviceName =
            gbkCodec->toUnicode(registerBytes(registers + deviceNameOffset, nameRegisters, false));
        tcp.deviceModel =
            gbkCodec->toUnicode(registerBytes(registers + deviceModelOffset, nameRegisters, false));
        tcp.deviceManufacturer =
            gbkCodec->toUnicode(registerBytes(registers + manufacturerOffset, nameRegisters, true));
    }
    tcp.infoParam[28] = fixedText(registers[28], 1); // protocol version
    tcp.infoParam[29] = fixedText(registers[29], 1); // monitor version
    tcp.infoParam[30] = integerText(registers[30]);
    tcp.infoParam[31] = integerText(registers[31]);
}

bool Communication::detectBitEdges(const uint8_t *bits)
{
    return detectEdges(bits, false);
}

bool Communication::detectUsbBitEdges(const uint8_t *bits)
{
    return detectEdges(bits, true);
}

bool Communication::detectEdges(const uint8_t *bits, bool usb)
{
    for (int i = 0; i < statusBitCount; ++i) {
        tcp.faultBit[i] = bits[i] != 0 ? 1 : 0;
        if (tcp.faultBit[i] == tcp.lastFaultBit[i])
            continue;
        EventItem item{clock.now().toString(eventTimeFormat), i};
        if (tcp.faultBit[i]) {
            pushRecentEvent(item);
            if (isWorkingStateBit(i, usb))
                tcp.inverterStateBit = i;
        } else {
            item.id = i + eventIdClearOffset;
            removeRecentEvent(item);
        }
        tcp.lastFaultBit[i] = tcp.faultBit[i];
        pushEvent(item);
    }
    return true;
}

void Communication::logLinkStatus()
{
    const int status = tcp.linkStatus;
    if (status == tcp.lastLinkStatus)
        return;
    tcp.lastLinkStatus = status;
    const EventItem item{clock.now().toString(eventTimeFormat), eventIdLinkBase + status};
    pushEvent(item);
    // Only active status bits stay in the recent list; a link event passes through it.
    pushRecentEvent(item);
    removeRecentEvent(item);
}

} // namespace thread
