/*
 * Returns the installed probe when one is set, else the file's own probe, which asks
 * QSystemTrayIcon on every call.
 */
#include "systemtray.h"

#include <QSystemTrayIcon>

namespace {

const TrayProbe desktopProbe;
const TrayProbe *installed = nullptr;

} // namespace

bool TrayProbe::isAvailable() const
{
    return QSystemTrayIcon::isSystemTrayAvailable();
}

const TrayProbe &trayProbe()
{
    return installed ? *installed : desktopProbe;
}

void installTrayProbe(const TrayProbe *probe)
{
    installed = probe;
}
