/*
 * Serves the simulated inverter through the HID interface. write() turns a zero-id request of
 * hidRequestSize bytes into an RTU frame for the simulator and queues its reply as fixed-size
 * input reports stamped on the device clock. readTimeout() hands these out in order, moving nowMs
 * forward instead of sleeping. open() must come before writes and reads; close(), unplugging and
 * dropHandle() kill the handle, and the last two can also empty the queue.
 */
#include "simhiddevice.h"

#include <algorithm>
#include <cstring>

#include "tools/inverter-sim/invertersim.h"
#include "comm/usblink.h"

SimHidDevice::SimHidDevice(InverterSimulator &simulator) : sim(simulator) {}

bool SimHidDevice::open(uint16_t vendorId, uint16_t productId)
{
    calls << QStringLiteral("open");
    // Opening fails while unplugged or for any ids other than the inverter's.
    if (!plugged || vendorId != inverterVendorId || productId != inverterProductId)
        return false;
    opened = true;
    handleAlive = true;
    nonblocking = false;
    // A freshly opened handle's input queue is empty: what the device sent while none was open is
    // lost. What it sends from now on comes.
    input.erase(std::remove_if(input.begin(), input.end(),
                               [this](const Pending &report) { return report.availableAt <= nowMs; }),
                input.end());
    return true;
}

bool SimHidDevice::setNonblocking(bool value)
{
    nonblocking = value;
    return opened;
}

int SimHidDevice::write(const uint8_t *report, int length)
{
    if (!opened || !handleAlive)
        return -1;
    const QByteArray bytes(reinterpret_cast<const char *>(report), length);
    reports << bytes;
    // Any writeResult other than -2 returns here once the report is recorded, so the simulator is
    // never asked.
    if (writeResult != -2)
        return writeResult;
    // Reports of another size or with a nonzero id are accepted but never answered.
    if (length != hidRequestSize || report[0] != 0)
        return length;

    // The report id byte is dropped before the simulator sees the frame.
    const SimReply reply = sim.handleRtuFrame(bytes.mid(1));
    QByteArray frame = reply.frame;
    if (frame.isEmpty())
        return length;
    if (tamper)
        tamper(frame);
    qint64 at = nowMs + reply.delayMs;
    // Example: a 13-byte frame with reportBytes 8, gapMs 5, stallAt 1 and stallMs 100 gives two
    // reports, the second due 105 ms after the first, and is padded with zeros to 8 bytes.
    for (int offset = 0, index = 0; offset < frame.size(); offset += reportBytes, ++index) {
        if (index > 0)
            at += gapMs;
        if (index == stallAt)
            at += stallMs;
        QByteArray piece = frame.mid(offset, reportBytes);
        piece.append(QByteArray(reportBytes - piece.size(), '\0'));
        input << Pending{piece, at};
    }
    return length;
}

int SimHidDevice::readTimeout(uint8_t *buffer, int length, int milliseconds)
{
    if (!opened || !handleAlive)
        return -1;
    if (milliseconds > 0)
        waitLimits << milliseconds;
    // Babbling takes precedence over queued reports once its start lies within this wait.
    if (babbleFrom >= 0 && babbleFrom <= nowMs + milliseconds) {
        nowMs = std::max(nowMs, babbleFrom) + 1;
        const int n = std::min(length, reportBytes);
        std::memset(buffer, 0, static_cast<size_t>(n));
        return n;
    }
    // A miss uses up the whole wait; with 0 ms only reports already due are returned.
    if (input.isEmpty() || input.first().availableAt > nowMs + milliseconds) {
        nowMs += milliseconds;
        return 0;
    }
    const Pending next = input.takeFirst();
    // The clock never moves back, even for a report that was due earlier.
    nowMs = std::max(nowMs, next.availableAt);
    // A buffer shorter than the report receives only its first bytes, and the rest is lost.
    const int n = std::min(length, int(next.bytes.size()));
    std::memcpy(buffer, next.bytes.constData(), static_cast<size_t>(n));
    return n;
}

void SimHidDevice::close()
{
    calls << QStringLiteral("close");
    opened = false;
    handleAlive = false;
}

void SimHidDevice::exit()
{
    calls << QStringLiteral("exit");
}

void SimHidDevice::setPlugged(bool value)
{
    plugged = value;
    if (!plugged) {
        handleAlive = false;
        input.clear();
    }
}

void SimHidDevice::dropHandle(const QByteArray &newPath)
{
    handleAlive = false;
    if (!newPath.isEmpty()) {
        devicePath = newPath;
        input.clear();
    }
}

void SimHidDevice::injectReport(const QByteArray &report, int afterMs)
{
    input << Pending{report, nowMs + afterMs};
}

void recomputeCrc(QByteArray &frame)
{
    // The frame must already end in two CRC bytes, which are replaced.
    frame.chop(2);
    appendCrc(frame);
}
