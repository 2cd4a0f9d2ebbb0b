#pragma once

#include <cstdint>

#include "deviceaccess.h"

struct hid_device_;

/// The one HID device the USB link talks to, reduced to the calls the link makes. The program uses
/// HidapiDevice; tests put a device of their own behind the same link code.
class HidDevice
{
public:
    virtual ~HidDevice() = default;
    /// Opens the first attached device with these ids; false when there is none.
    virtual bool open(uint16_t vendorId, uint16_t productId) = 0;
    /// Makes reads return at once (true) or wait for their time limit (false).
    virtual bool setNonblocking(bool nonblocking) = 0;
    /// Sends one output report, report id first. Bytes written, -1 on failure.
    virtual int write(const uint8_t *report, int length) = 0;
    /// Waits up to `milliseconds` for one input report and puts at most `length` bytes of it (the
    /// report id left out) into `buffer`. Bytes delivered, 0 when the time ran out, -1 on failure.
    virtual int readTimeout(uint8_t *buffer, int length, int milliseconds) = 0;
    /// Closes the device; harmless when none is open.
    virtual void close() = 0;
    /// Releases the HID library; the next open starts it again.
    virtual void exit() = 0;
};

/// hidapi on the Linux hidraw backend.
class HidapiDevice final : public HidDevice
{
public:
    HidapiDevice() = default;
    ~HidapiDevice() override;
    HidapiDevice(const HidapiDevice &) = delete;
    HidapiDevice &operator=(const HidapiDevice &) = delete;

    bool open(uint16_t vendorId, uint16_t productId) override;
    bool setNonblocking(bool nonblocking) override;
    int write(const uint8_t *report, int length) override;
    int readTimeout(uint8_t *buffer, int length, int milliseconds) override;
    void close() override;
    void exit() override;

private:
    hid_device_ *device = nullptr;
    AccessWarning accessWarning;
};
