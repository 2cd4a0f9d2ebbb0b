#pragma once

/// Whether the desktop offers a system tray right now. Hiding a window is only offered while it does,
/// since a hidden window without a tray icon could not be brought back.
class TrayProbe
{
public:
    virtual ~TrayProbe() = default;
    virtual bool isAvailable() const;
};

/// The probe in use: the desktop's own unless another was installed.
const TrayProbe &trayProbe();

/// Installs another probe (not owned); null puts the desktop's own back.
void installTrayProbe(const TrayProbe *probe);
