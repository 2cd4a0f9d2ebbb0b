#pragma once

#include <QString>

/// Makes the program at programPath start when the user logs in (on), or no longer (off).
/// On Linux this is the XDG autostart entry "Pelmarovisto.desktop" in $XDG_CONFIG_HOME/autostart
/// (~/.config/autostart when the variable is unset or not an absolute path); on Windows the
/// "Pelmarovisto" value of the machine's Run key. Returns false when the entry could not be
/// written or removed; turning it off when there is no entry succeeds.
bool setAutoRun(bool on, const QString &programPath);

/// Where setAutoRun keeps its entry on this system (a file path on Linux, the value's registry path
/// on Windows).
QString autoRunEntryPath();

/// The Exec= line's value that starts programPath, quoted and escaped as desktop entries require,
/// so a path with blanks, quotes, "$", "%" or backslashes reaches the program unchanged.
QString desktopExecValue(const QString &programPath);
