#pragma once

#include <QByteArray>
#include <QString>

/// Secrets that the settings file must not carry in clear text. The key that protects them lives in
/// the per-user data location beside (not inside) the settings folder, so an exported settings
/// archive never holds a usable secret: on another machine a protected value does not decrypt and
/// reads as empty.

/// Folder of the owner-only files: the parent of pathParam.paramDir (empty before it is set).
QString secretsDir();

/// The key file that protects stored secrets (in secretsDir()).
QString secretKeyPath();

/// Replaces the file at path with data in one step; the file is readable and writable by its owner
/// only, also while it is being written.
bool writeOwnerOnlyFile(const QString &path, const QByteArray &data);

/// Reads the key of size bytes at path. When there is no file (or one that cannot be a key), creates
/// it owner-only from random bytes first. Creation never replaces a file that appeared meanwhile, so
/// two programs starting together end up with one key. Empty when no key can be had.
QByteArray loadOrCreateKey(const QString &path, int size);

/// The stored form of a secret: "enc1:" followed by base64 of nonce, ciphertext and tag
/// (AES-256-GCM under the key of secretKeyPath()). An empty secret is stored as an empty text.
/// Returns false, leaving stored empty, when no key can be had.
bool protectSecret(const QString &clear, QString *stored);

/// The secret of a stored text. A text without the "enc1:" prefix is a clear-text value of an older
/// file and comes back as it is; a prefixed text that does not decrypt gives an empty text.
QString revealSecret(const QString &stored);
