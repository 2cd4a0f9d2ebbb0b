#include "hiddevice.h"

#include <QString>

#include <hidapi/hidapi.h>

HidapiDevice::~HidapiDevice()
{
    close();
}

bool HidapiDevice::open(uint16_t vendorId, uint16_t productId)
{
    close();
    device = hid_open(vendorId, productId, nullptr);
    if (device) {
        accessWarning.opened();
        return true;
    }
    // hid_open says nothing of why; a device that is there but refused is the case worth telling.
    hid_device_info *found = hid_enumerate(vendorId, productId);
    accessWarning.openFailed(found ? QString::fromLocal8Bit(found->path) : QString(), DeviceKind::UsbHid);
    hid_free_enumeration(found);
    return false;
}

bool HidapiDevice::setNonblocking(bool nonblocking)
{
    return device && hid_set_nonblocking(device, nonblocking ? 1 : 0) == 0;
}

int HidapiDevice::write(const uint8_t *report, int length)
{
    if (!device || length < 0)
        return -1;
    return hid_write(device, report, static_cast<size_t>(length));
}

int HidapiDevice::readTimeout(uint8_t *buffer, int length, int milliseconds)
{
    if (!device || length < 0)
        return -1;
    return hid_read_timeout(device, buffer, static_cast<size_t>(length), milliseconds);
}

void HidapiDevice::close()
{
    if (device) {
        hid_close(device);
        device = nullptr;
    }
}

void HidapiDevice::exit()
{
    hid_exit();
}
