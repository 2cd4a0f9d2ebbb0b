#pragma once

#include <QString>

/// The kinds of device the program opens, for the advice on getting access to one.
enum class DeviceKind {
    SerialPort, ///< the inverter's serial link or the GSM modem
    UsbHid,     ///< the inverter's USB HID device
};

/// When this user may not open the device at `path` for reading and writing, a warning that says so
/// and how to get access (on Linux: the dialout group for a serial port, the shipped udev rule for
/// the HID device); empty when the device can be opened or is missing.
QString deviceAccessProblem(const QString &path, DeviceKind kind);

/// Warns on standard error of a device that cannot be opened for lack of permission, once until it
/// opens or another device takes its place: the workers try again every pass, and the same warning
/// every second would bury everything else.
class AccessWarning
{
public:
    /// After a failed open of `path`.
    void openFailed(const QString &path, DeviceKind kind);
    /// After a successful open.
    void opened() { lastWarning.clear(); }

private:
    QString lastWarning;
};
