#pragma once

#include <QString>

/// The name the single-instance server of applicationName listens on for the current user. On
/// Linux it is a socket path in a folder that only this user can use: $XDG_RUNTIME_DIR, else a
/// folder named with the user id in the temp folder, so another local user can neither take the
/// name first nor receive what a start hands over. Empty when no such folder can be had.
QString userLocalServerName(const QString &applicationName);
