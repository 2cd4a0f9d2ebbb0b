#include "comm/communication.h"

#include <QFile>
#include <QReadLocker>

#include <algorithm>
#include <array>

#include "core/clock.h"
#include "core/commandqueue.h"
#include "comm/devicedata.h"
#include "comm/linkblocks.h"
#include "comm/modbusrtu.h"
#include "platform/serialports.h"
#include "comm/setparamstore.h"
#include "comm/usblink.h"

namespace thread {

namespace {

constexpr int tickMs = 100;
constexpr int passIntervalMs = 1000;
// The device needs a quiet line between two requests that follow a write or belong to the
// parameter read; 300 ms is what it was qualified with.
constexpr int requestGapMs = 300;
// The USB parameter read pauses less between its requests, which are smaller than the serial blocks.
constexpr int usbParameterGapMs = 200;
constexpr int failuresBeforeLinkLoss = 5;

constexpr int protocolSerial = 0;
constexpr int protocolUsb = 1;

constexpr int firstParameterBlock = 3;
constexpr int lastParameterBlock = 6;
constexpr int firstParameterChunk = 5;
constexpr int lastParameterChunk = int(usbChunks.size()) - 1;

// Receive buffers large enough for the largest serial block of each kind.
constexpr int largestRegisterBlock()
{
    int largest = 0;
    for (const RegisterBlock &block : serialBlocks) {
        if (block.function != functionReadInputs)
            largest = std::max(largest, block.count);
    }
    return largest;
}
static_assert(serialBlocks[serialStatusBlock].count == statusBitCount);

// Only the rates the inverter's port offers; anything else gives 0, which opens nothing.
int baudRateOf(const QString &text)
{
    static const QStringList rates{"1200", "2400", "4800", "9600"};
    return rates.contains(text) ? text.toInt() : 0;
}

// 0 none, 1 odd, 2 even; any other setting gives a letter the library refuses.
char parityLetterOf(int setting)
{
    switch (setting) {
    case 0:
        return 'N';
    case 1:
        return 'O';
    case 2:
        return 'E';
    default:
        return ' ';
    }
}

// 0 one stop bit, 1 two; any other setting gives 0, which the library opens as two.
int stopBitsOf(int setting)
{
    switch (setting) {
    case 0:
        return 1;
    case 1:
        return 2;
    default:
        return 0;
    }
}

} // namespace

void Communication::stop()
{
    stopFlag.set();
}

void Communication::run()
{
    // The schedule runs on the monotonic clock: a wall clock set back (by hand or by a time
    // server) would otherwise hold polling up for as long as it went back.
    lastPassTime = clock.monotonicMs();
    while (!stopFlag.isSet()) {
        // A stop ends the tick at once. The pass it was waiting for, if due, still runs, as one under
        // way would; every wait in it ends at once, so it is over within moments.
        clock.sleepUnlessStopped(tickMs, stopFlag);
        const int64_t now = clock.monotonicMs();
        if (now - lastPassTime < passIntervalMs)
            continue;
        lastPassTime = now;
        runPass();
    }
}

void Communication::runPass()
{
    takeSettingsCopy();
    if (!passEnabled) {
        // The link stays open and queued commands and a read request wait for polling to start.
        setLinkStatus(linkFailed);
        return;
    }
    if (activeProtocol != passSettings.protocol)
        switchProtocol();
    if (activeProtocol == protocolSerial)
        serialPass();
    else if (activeProtocol == protocolUsb)
        usbPass();
}

void Communication::takeSettingsCopy()
{
    QReadLocker locker(&settingsLock);
    passEnabled = commEnabled;
    passSettings = communicationSetParam;
}

void Communication::switchProtocol()
{
    // The results of the opens do not matter here: every request opens a closed link again. The link
    // left behind owes nothing any more: its replies are no longer looked for, nor counted when it
    // comes back.
    if (passSettings.protocol == protocolSerial) {
        closeHidLink();
        usbLink->forgetOwedReplies();
        openModbusRtu();
    } else if (passSettings.protocol == protocolUsb) {
        closeModbusRtu();
        rtu.forgetOwedReplies();
        openHidLink();
    }
    pollStep = 0;
    activeProtocol = passSettings.protocol;
    setLinkStatus(linkConnecting);
}

void Communication::serialPass()
{
    const CommunicationSettings &s = passSettings;
    if (s.port != cachedPort || s.baudrate != cachedBaudrate || s.dataBit != cachedDataBit ||
        s.parityBit != cachedParityBit || s.stopBit != cachedStopBit) {
        cachedPort = s.port;
        cachedBaudrate = s.baudrate;
        cachedDataBit = s.dataBit;
        cachedParityBit = s.parityBit;
        cachedStopBit = s.stopBit;
        openModbusRtu();
        setLinkStatus(linkConnecting);
        pollStep = 0;
    }

    if (drainCommandQueue())
        clock.sleepUnlessStopped(requestGapMs, stopFlag);
    if (!pollingStep())
        return;
    if (readParamRequest)
        readParameters();
}

void Communication::usbPass()
{
    if (drainCommandQueue())
        clock.sleepUnlessStopped(requestGapMs, stopFlag);
    // Unlike the serial pass, the read comes first: it is served even in a pass whose step turns out
    // to be the fifth failure.
    if (readParamRequest && !readParameters())
        return;
    pollingStep();
}

bool Communication::pollingStep()
{
    const bool usb = activeProtocol == protocolUsb;
    const int step = pollStep;
    if (usb ? pollUsbChunk(step) : pollSerialBlock(step)) {
        failCount = 0;
        // The status bits are the last step of either cycle.
        pollStep = (step + 1) % ((usb ? usbStatusChunk : serialStatusBlock) + 1);
        if (step == 0)
            setLinkStatus(linkSuccessful);
        return true;
    }
    // A request that stop() cut short says nothing about the device: the link is not taken as lost
    // (nor its event raised) on the way out.
    if (stopFlag.isSet())
        return false;
    // A failed step is retried on the next pass.
    return !countFailedStep();
}

bool Communication::readParameters()
{
    const bool usb = activeProtocol == protocolUsb;
    const int gapMs = usb ? usbParameterGapMs : requestGapMs;
    clock.sleepUnlessStopped(gapMs, stopFlag);
    readParamRequest = false;
    // Whatever the requests return, the pages are told the read has run; one that failed leaves its
    // entries of tcp.setParam as they were.
    const int first = usb ? firstParameterChunk : firstParameterBlock;
    const int last = usb ? lastParameterChunk : lastParameterBlock;
    for (int part = first; part <= last; ++part) {
        if (!pauseUnlessStopped(gapMs))
            return false;
        if (usb)
            pollUsbChunk(part);
        else
            pollSerialBlock(part);
    }
    if (!pauseUnlessStopped(gapMs))
        return false;
    emit readSuccess();
    return true;
}

bool Communication::countFailedStep()
{
    if (++failCount < failuresBeforeLinkLoss)
        return false;
    failCount = 0;
    pollStep = 0;
    setLinkStatus(linkFailed);
    return true;
}

void Communication::setLinkStatus(int status)
{
    tcp.linkStatus = status;
    logLinkStatus();
}

bool Communication::pauseUnlessStopped(int milliseconds)
{
    return !stopFlag.isSet() && clock.sleepUnlessStopped(milliseconds, stopFlag);
}

bool Communication::drainCommandQueue()
{
    const int protocol = activeProtocol;
    if (protocol != protocolSerial && protocol != protocolUsb)
        return false;
    bool result = false;
    for (;;) {
        {
            QReadLocker locker(&paramSetQueueLock);
            if (paramSetQueue.isEmpty())
                break;
        }
        // Commands left when the program closes are not sent; the queue goes with the process.
        if (!pauseUnlessStopped(requestGapMs))
            break;
        DeviceCommand paramSet;
        if (!takeCommand(paramSet))
            break;
        const bool confirmed = protocol == protocolSerial
                                   ? writeRegisterRtu(paramSet.address, paramSet.value)
                                   : writeRegisterUsb(paramSet.address, paramSet.value);
        // A write the device does not confirm is dropped: the page keeps its old value. A confirmed
        // one goes into the table here, before anyone hears of it: the page that sent it may have
        // closed meanwhile, and the pages that are open only show the table again.
        if (confirmed) {
            storeConfirmedWrite(paramSet.address, paramSet.signedValue());
            emit setSuccess(paramSet.address, paramSet.signedValue());
        }
        result = protocol == protocolSerial ? confirmed : result || confirmed;
    }
    return result;
}

bool Communication::openModbusRtu()
{
    closeModbusRtu();
    // The port always runs with 8 data bits, whatever the data-bit setting says. The device name is
    // handed over in the file-name encoding, as the system opens it.
    return rtu.open(QFile::encodeName(serialDevicePath(passSettings.port)), baudRateOf(passSettings.baudrate),
                    parityLetterOf(passSettings.parityBit), stopBitsOf(passSettings.stopBit));
}

void Communication::closeModbusRtu()
{
    rtu.close();
}

bool Communication::pollSerialBlock(int block)
{
    if (block < 0 || block >= int(serialBlocks.size()))
        return false;
    if (!rtu.isOpen() && !openModbusRtu())
        return false;
    rtu.setSlave(passSettings.deviceAddress);

    const RegisterBlock &layout = serialBlocks[block];
    std::array<uint16_t, largestRegisterBlock()> registers{};
    std::array<uint8_t, statusBitCount> bits{};
    int read = -1;
    switch (layout.function) {
    case functionReadInputs:
        read = rtu.readInputBits(layout.first, layout.count, bits.data());
        break;
    case functionReadInputRegisters:
        read = rtu.readInputRegisters(layout.first, layout.count, registers.data());
        break;
    default:
        read = rtu.readRegisters(layout.first, layout.count, registers.data());
        break;
    }
    if (read == -1) {
        // Only a line that failed is opened anew. A late, broken or foreign reply leaves the port as
        // it is: the master keeps the line in step, and the reply still owed may yet be taken.
        if (rtu.lineFailed())
            closeModbusRtu();
        return false;
    }
    if (read != layout.count)
        return false;
    if (block == serialStatusBlock)
        return detectBitEdges(bits.data());
    return decodeRegisterBlock(block, registers.data(), read);
}

bool Communication::writeRegisterRtu(int address, uint16_t value)
{
    if (!rtu.isOpen() && !openModbusRtu())
        return false;
    rtu.setSlave(passSettings.deviceAddress);
    const int written = rtu.writeRegister(address, value);
    if (written == -1) {
        if (rtu.lineFailed())
            closeModbusRtu();
        return false;
    }
    return written == 1;
}

bool Communication::openHidLink()
{
    return usbLink->openHidLink();
}

void Communication::closeHidLink()
{
    usbLink->closeHidLink();
}

bool Communication::pollUsbChunk(int chunk)
{
    return usbLink->pollUsbChunk(chunk, passSettings.deviceAddress);
}

bool Communication::writeRegisterUsb(int address, uint16_t value)
{
    return usbLink->writeRegisterUsb(address, value, passSettings.deviceAddress);
}

} // namespace thread
