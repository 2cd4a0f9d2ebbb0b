#pragma once

#include <QByteArray>

#include <cstdint>

#include "platform/deviceaccess.h"

struct hid_device_;
class StopFlag;

/// The one HID device the USB link talks to, reduced to the calls the link makes. The program uses
/// HidapiDevice; tests put a device of their own behind the same link code.
class HidDevice
{
public:
    virtual ~HidDevice() = default;
    /// Opens the first attached device with these ids; false when there is none.
    virtual bool open(uint16_t vendorId, uint16_t productId) = 0;
    /// The system's path of the device the last successful open() opened; empty before any.
    virtual QByteArray path() const = 0;
    /// Makes reads return at once (true) or wait for their time limit (false).
    virtual bool setNonblocking(bool nonblocking) = 0;
    /// Sends one output report, report id first. Bytes written, -1 on failure.
    virtual int write(const uint8_t *report, int length) = 0;
    /// Waits up to `milliseconds` for one input report and puts at most `length` bytes of it (the
    /// report id left out) into `buffer`. Bytes delivered, 0 when the time ran out, -1 on failure.
    virtual int readTimeout(uint8_t *buffer, int length, int milliseconds) = 0;
    /// Milliseconds on a clock that only goes forward, the one the reads' time limits run on.
    virtual int64_t clockMs() const = 0;
    /// Closes the device; harmless when none is open.
    virtual void close() = 0;
    /// Releases the HID library; the next open starts it again.
    virtual void exit() = 0;
};

/// hidapi on the Linux hidraw backend. With a stop flag, a read waits in short slices and ends (as
/// a read whose time ran out) once the flag is set, so a silent device never holds up the end of
/// the program.
class HidapiDevice final : public HidDevice
{
public:
    /// `stopRequest`, when given, must outlive the device.
    explicit HidapiDevice(const StopFlag *stopRequest = nullptr) : stop(stopRequest) {}
    ~HidapiDevice() override;
    HidapiDevice(const HidapiDevice &) = delete;
    HidapiDevice &operator=(const HidapiDevice &) = delete;

    bool open(uint16_t vendorId, uint16_t productId) override;
    QByteArray path() const override { return openedPath; }
    bool setNonblocking(bool nonblocking) override;
    int write(const uint8_t *report, int length) override;
    int readTimeout(uint8_t *buffer, int length, int milliseconds) override;
    int64_t clockMs() const override;
    void close() override;
    void exit() override;

private:
    const StopFlag *stop;
    hid_device_ *device = nullptr;
    QByteArray openedPath;
    AccessWarning accessWarning;
};
