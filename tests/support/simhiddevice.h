#pragma once

#include <QByteArray>
#include <QList>
#include <QStringList>

#include <functional>

#include "comm/hiddevice.h"

class InverterSimulator;

/// The inverter's HID device with the simulated inverter behind it: each output report is taken
/// back to its RTU request, the simulator answers it, and the reply is served as input reports.
/// Time is the device's own: a read that waits moves the device clock on by what it waited, so the
/// gathering's time limits are exercised without sleeping.
class SimHidDevice final : public HidDevice
{
public:
    /// The simulator must outlive the device. Vendor and product ids are the inverter's.
    explicit SimHidDevice(InverterSimulator &sim);

    bool open(uint16_t vendorId, uint16_t productId) override;
    QByteArray path() const override { return devicePath; }
    bool setNonblocking(bool nonblocking) override;
    int write(const uint8_t *report, int length) override;
    int readTimeout(uint8_t *buffer, int length, int milliseconds) override;
    int64_t clockMs() const override { return nowMs; }
    void close() override;
    void exit() override;

    /// Pulls the cable (the open handle dies: writes and reads fail, opening fails) or puts it back.
    void setPlugged(bool plugged);
    /// The open handle dies, as when the device's connection drops and is made again at once: writes
    /// and reads fail until it is opened anew. The device goes on, and what it sends later comes on
    /// the handle opened next. With `newPath`, another device answers at that path from now on, and
    /// nothing the old one would have sent comes.
    void dropHandle(const QByteArray &newPath = {});
    /// Lets the device clock run, as between two passes of the worker.
    void advance(int milliseconds) { nowMs += milliseconds; }
    /// Puts a report into the input queue, in `afterMs` from now, as if the device had sent it unasked.
    void injectReport(const QByteArray &report, int afterMs = 0);
    bool isOpen() const { return opened; }

    // Faults, beyond the simulator's own.
    /// When not -2, every write returns this and sends nothing (a short write, or -1).
    int writeResult = -2;
    /// Bytes in each input report; fewer than 8 splits a reply into short reports.
    int reportBytes = 8;
    /// Time between two reports of one reply, and one extra stall before report number stallAt.
    int gapMs = 0;
    int stallAt = -1;
    int stallMs = 0;
    /// Where the system finds the device.
    QByteArray devicePath = QByteArrayLiteral("/dev/hidraw0");
    /// When not below 0, the device babbles from this time of its clock on: every read finds a report
    /// of zeros, and takes a millisecond.
    qint64 babbleFrom = -1;
    /// Changes every reply frame before it is cut into reports.
    std::function<void(QByteArray &frame)> tamper;

    // What the link did.
    QList<QByteArray> reports; ///< output reports written, report id included
    QList<int> waitLimits;     ///< time limits of the reads that were allowed to wait
    QStringList calls;         ///< "open", "close" and "exit", in order
    qint64 nowMs = 0;          ///< the device clock
    bool nonblocking = true;   ///< hidapi's default until the link asks for blocking reads

private:
    struct Pending
    {
        QByteArray bytes;
        qint64 availableAt;
    };

    InverterSimulator &sim;
    QList<Pending> input;
    bool plugged = true;
    bool opened = false;
    bool handleAlive = false;
};

/// Replaces the frame's last two bytes by the CRC-16 of the others, after a test has changed it.
void recomputeCrc(QByteArray &frame);
