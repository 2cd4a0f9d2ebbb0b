#include "hiddevice.h"

#include <QDeadlineTimer>
#include <QString>

#include <hidapi/hidapi.h>

#include "comm/stopslice.h"
#include "core/clock.h"
#include "core/stopflag.h"

HidapiDevice::~HidapiDevice()
{
    close();
}

bool HidapiDevice::open(uint16_t vendorId, uint16_t productId)
{
    close();
    // hid_open would list the devices, open the first with both ids and drop the list; the list is
    // kept here, because a failed open must name the device it found, and while the device is
    // missing the workers try every second, one listing each. A product id of 0 lists every product
    // of the vendor, hence the check of both ids.
    hid_device_info *devices = hid_enumerate(vendorId, productId);
    const hid_device_info *found = devices;
    while (found && (found->vendor_id != vendorId || found->product_id != productId))
        found = found->next;
    device = found ? hid_open_path(found->path) : nullptr;
    if (device) {
        openedPath = QByteArray(found->path);
        accessWarning.opened();
    } else {
        // The open says nothing of why; a device that is there but refused is the case worth telling.
        accessWarning.openFailed(found ? QString::fromLocal8Bit(found->path) : QString(), DeviceKind::UsbHid);
    }
    hid_free_enumeration(devices);
    return device != nullptr;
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
    if (!stop || milliseconds <= 0)
        return hid_read_timeout(device, buffer, static_cast<size_t>(length), milliseconds);
    const QDeadlineTimer deadline(milliseconds);
    for (;;) {
        const int slice = int(qBound<qint64>(0, deadline.remainingTime(), qint64(linkStopSliceMs)));
        const int got = hid_read_timeout(device, buffer, static_cast<size_t>(length), slice);
        if (got != 0 || deadline.hasExpired() || stop->isSet())
            return got;
    }
}

int64_t HidapiDevice::clockMs() const
{
    return systemClock().monotonicMs();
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
