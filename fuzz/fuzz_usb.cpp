// What the inverter's HID device can deliver, through the USB link as the worker runs it: requests
// of the polling and parameter chunks and register writes, the gathering of input reports under its
// time limits, the checks of the reply and the decoding of what passes them.

#include <QByteArray>
#include <QTextCodec>

#include <cstring>

#include "core/clock.h"
#include "comm/communication.h"
#include "comm/devicedata.h"
#include "core/eventqueues.h"
#include "fuzz/fuzzsupport.h"
#include "comm/hiddevice.h"
#include "comm/linkblocks.h"
#include "comm/usblink.h"

namespace {

/// The device as the input describes it. Each read takes one control byte: 0 is a read that runs
/// out of time, 9 a failed read, 1..8 a report of that many bytes taken from the input. Past the end
/// of the input every read runs out of time at once, as a device that has gone quiet.
class FuzzHidDevice final : public HidDevice
{
public:
    explicit FuzzHidDevice(fuzz::Input &input) : input(input) {}

    bool open(uint16_t, uint16_t) override { return !(flags & refuseOpen); }
    QByteArray path() const override { return QByteArrayLiteral("/dev/hidraw0"); }
    bool setNonblocking(bool) override { return true; }
    int write(const uint8_t *, int length) override { return (flags & shortWrite) ? length - 1 : length; }
    int readTimeout(uint8_t *buffer, int length, int milliseconds) override
    {
        // Every read takes time, one that runs out its whole limit.
        ++nowMs;
        const int control = input.atEnd() ? 0 : input.byte() % 10;
        if (control == 0) {
            nowMs += milliseconds;
            return 0;
        }
        if (control == 9)
            return -1;
        // A device never hands over more than asked for: the link relies on hidapi for that.
        const QByteArray report = input.bytes(size_t(qMin(control, length)));
        std::memcpy(buffer, report.constData(), size_t(report.size()));
        return int(report.size());
    }
    int64_t clockMs() const override { return nowMs; }
    void close() override {}
    void exit() override {}

    static constexpr uint8_t refuseOpen = 0x40;
    static constexpr uint8_t shortWrite = 0x80;
    uint8_t flags = 0;

private:
    int64_t nowMs = 0;
    fuzz::Input &input;
};

constexpr int deviceAddress = 1;

} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    fuzz::startApplication(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzz::Input input(data, size);
    FuzzHidDevice device(input);
    tcp.faultBit.fill(0);
    tcp.lastFaultBit.fill(0);
    // The program's worker decodes what the link accepts; the link talks to the device at address 1.
    thread::Communication worker(systemClock(), QTextCodec::codecForName("GBK"), nullptr, &device);
    UsbLink link(device, worker);
    // A few requests in a row, so that reports left over from one meet the next.
    for (int request = 0; request < 4 && !input.atEnd(); ++request) {
        const uint8_t what = input.byte();
        device.flags = what;
        const int chunk = (what & 0x3f) % (int(usbChunks.size()) + 1);
        if (chunk < int(usbChunks.size())) {
            link.pollUsbChunk(chunk, deviceAddress);
        } else {
            const uint8_t high = input.byte();
            const uint8_t low = input.byte();
            link.writeRegisterUsb(high, uint16_t(high << 8 | low), deviceAddress);
        }
    }
    EventLogQueue.clear();
    EmailEventQueue.clear();
    SmsEventQueue.clear();
    RecentEventList.clear();
    return 0;
}
