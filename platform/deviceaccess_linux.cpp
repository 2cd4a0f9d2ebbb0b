/*
 * Checks with access() whether the current user may read and write a device path. When permission
 * is what fails, it builds advice text: the udev rule for the HID device, or the dialout group
 * with the user's name for serial ports.
 */
#include "platform/deviceaccess.h"

#include <QFile>

#include <cerrno>
#include <pwd.h>
#include <unistd.h>

namespace {

QString userName()
{
    const passwd *entry = ::getpwuid(::getuid());
    return entry && entry->pw_name ? QString::fromLocal8Bit(entry->pw_name) : QStringLiteral("$USER");
}

} // namespace

QString deviceAccessProblem(const QString &path, DeviceKind kind)
{
    // Only EACCES or EPERM means missing rights; any other failure, such as a missing device,
    // gives no warning.
    if (path.isEmpty() || ::access(QFile::encodeName(path).constData(), R_OK | W_OK) == 0 ||
        (errno != EACCES && errno != EPERM))
        return {};
    if (kind == DeviceKind::UsbHid)
        return QStringLiteral("%1 (the inverter's USB device) cannot be opened: permission denied. Install "
                              "the udev rule platform/linux/70-pelmarovisto.rules (sudo cp it to "
                              "/etc/udev/rules.d/, sudo udevadm control --reload-rules) and plug the "
                              "inverter in again.")
            .arg(path);
    return QStringLiteral("%1 cannot be opened: permission denied. Serial ports belong to the group "
                          "dialout: add the user to it (sudo usermod -aG dialout %2), then log out and "
                          "in again.")
        .arg(path, userName());
}
