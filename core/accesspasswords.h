#pragma once

#include <QString>

/// The two access passwords of an installation: the factory password guards the factory
/// configuration window, the maintenance password the maintenance commands page. Only a salted
/// PBKDF2-HMAC-SHA256 hash of each is kept, in an owner-only file of the per-user data location,
/// beside (not inside) the settings folder, so the settings archive and a settings reset never carry
/// or lose them. With no password set, no text opens the place it guards.

/// Which password; the values are those of tcp.loginMode.
enum class AccessKind {
    Maintenance = 0,
    Factory = 1,
};

/// The password file of a data location ("access.pw" in it).
QString accessPasswordPathIn(const QString &dataLocation);

/// The program's password file: in secretsDir(); empty before the folders are known.
QString accessPasswordPath();

/// True when text has the form of that password: five lower-case letters a-z (factory) or six
/// decimal digits (maintenance).
bool isValidAccessPassword(AccessKind kind, const QString &text);

/// Stores the hash of a new password of that kind in file, keeping the other kind's entry. False,
/// with a warning, for a text of the wrong form or when the file cannot be written.
bool setAccessPassword(const QString &file, AccessKind kind, const QString &password);

/// True when file holds a password of that kind.
bool hasAccessPassword(const QString &file, AccessKind kind);

/// True only when file holds a password of that kind and text is exactly that password (whole text,
/// case-sensitive, no trimming). The hashes are compared in constant time.
bool checkAccessPassword(const QString &file, AccessKind kind, const QString &text);
