#include "secretstore.h"

#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QTemporaryFile>
#include <QtDebug>

#include <openssl/evp.h>
#include <openssl/rand.h>

#include <filesystem>
#include <memory>
#include <system_error>
#ifdef Q_OS_WIN
#include <io.h>
#else
#include <unistd.h>
#endif

#include "core/folders.h"

namespace {

const QLatin1String prefix("enc1:");
constexpr int keySize = 32;   // AES-256
constexpr int nonceSize = 12; // the GCM nonce size that needs no extra hashing
constexpr int tagSize = 16;

// A start holds the lock only while it writes 32 bytes; a lock left by a crashed start goes stale.
constexpr int lockTimeoutMs = 10000;

constexpr QFile::Permissions ownerOnly = QFile::ReadOwner | QFile::WriteOwner;

// The data on the disk before the rename makes it the file, so that a crash cannot leave an empty
// key or password file behind.
bool syncToDisk(QFileDevice &file)
{
#ifdef Q_OS_WIN
    return _commit(file.handle()) == 0;
#else
    return ::fsync(file.handle()) == 0;
#endif
}

using CipherContext = std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)>;

CipherContext newContext()
{
    return CipherContext(EVP_CIPHER_CTX_new(), &EVP_CIPHER_CTX_free);
}

QByteArray readKeyFile(const QString &path, int size)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    // One byte more than a key tells a longer file from a key.
    const QByteArray key = file.read(size + 1);
    return key.size() == size ? key : QByteArray();
}

QByteArray encrypt(const QByteArray &clear, const QByteArray &key)
{
    QByteArray nonce(nonceSize, Qt::Uninitialized);
    if (RAND_bytes(reinterpret_cast<unsigned char *>(nonce.data()), nonceSize) != 1)
        return {};
    CipherContext ctx = newContext();
    QByteArray out(nonceSize + clear.size() + tagSize, Qt::Uninitialized);
    auto *nonceOut = reinterpret_cast<unsigned char *>(out.data());
    auto *cipherOut = nonceOut + nonceSize;
    int length = 0;
    int finalLength = 0;
    memcpy(nonceOut, nonce.constData(), nonceSize);
    if (!ctx || EVP_EncryptInit_ex(ctx.get(), EVP_aes_256_gcm(), nullptr, nullptr, nullptr) != 1 ||
        EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_IVLEN, nonceSize, nullptr) != 1 ||
        EVP_EncryptInit_ex(ctx.get(), nullptr, nullptr,
                           reinterpret_cast<const unsigned char *>(key.constData()), nonceOut) != 1 ||
        EVP_EncryptUpdate(ctx.get(), cipherOut, &length,
                          reinterpret_cast<const unsigned char *>(clear.constData()),
                          int(clear.size())) != 1 ||
        EVP_EncryptFinal_ex(ctx.get(), cipherOut + length, &finalLength) != 1 ||
        EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_GET_TAG, tagSize, cipherOut + clear.size()) != 1)
        return {};
    return out;
}

bool decrypt(const QByteArray &sealed, const QByteArray &key, QByteArray *clear)
{
    if (sealed.size() < nonceSize + tagSize)
        return false;
    const int cipherSize = int(sealed.size()) - nonceSize - tagSize;
    const auto *nonce = reinterpret_cast<const unsigned char *>(sealed.constData());
    const auto *cipher = nonce + nonceSize;
    QByteArray tag = sealed.right(tagSize);
    QByteArray out(cipherSize, Qt::Uninitialized);
    auto *clearOut = reinterpret_cast<unsigned char *>(out.data());
    CipherContext ctx = newContext();
    int length = 0;
    int finalLength = 0;
    if (!ctx || EVP_DecryptInit_ex(ctx.get(), EVP_aes_256_gcm(), nullptr, nullptr, nullptr) != 1 ||
        EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_IVLEN, nonceSize, nullptr) != 1 ||
        EVP_DecryptInit_ex(ctx.get(), nullptr, nullptr,
                           reinterpret_cast<const unsigned char *>(key.constData()), nonce) != 1 ||
        EVP_DecryptUpdate(ctx.get(), clearOut, &length, cipher, cipherSize) != 1 ||
        EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_TAG, tagSize, tag.data()) != 1 ||
        EVP_DecryptFinal_ex(ctx.get(), clearOut + length, &finalLength) != 1)
        return false; // wrong key, or a value that was changed
    *clear = out;
    return true;
}

} // namespace

QString secretsDir()
{
    // Before the folders are known there is no place for secrets (not the working folder).
    return pathParam.paramDir.isEmpty() ? QString() : QFileInfo(pathParam.paramDir).absolutePath();
}

QString secretKeyPath()
{
    const QString dir = secretsDir();
    return dir.isEmpty() ? QString() : dir + "/secret.key";
}

bool writeOwnerOnlyFile(const QString &path, const QByteArray &data)
{
    // A new file beside the old one, renamed over it: a reader sees the old content or the new, and
    // the rename replaces whatever stands at the path, a symbolic link included, where a save file
    // would follow a link and rewrite its target.
    QTemporaryFile file(path + QStringLiteral(".XXXXXX"));
    QString error;
    if (!file.open() || !file.setPermissions(ownerOnly) || file.write(data) != data.size() || !file.flush() ||
        !syncToDisk(file)) {
        error = file.errorString();
    } else {
        file.close();
        std::error_code renameError;
        std::filesystem::rename(file.filesystemFileName(), QFileInfo(path).filesystemFilePath(), renameError);
        if (!renameError) {
            file.setAutoRemove(false);
            return true;
        }
        error = QString::fromStdString(renameError.message());
    }
    qWarning("Cannot write %s: %s", qPrintable(path), qPrintable(error));
    return false;
}

QByteArray loadOrCreateKey(const QString &path, int size)
{
    if (path.isEmpty())
        return {};
    QByteArray key = readKeyFile(path, size);
    if (!key.isEmpty())
        return key;
    // Two starts may both find no key; the one that comes second must use the first one's key, or
    // what the first encrypted with it could never be read again.
    QLockFile lock(path + ".lock");
    if (!lock.tryLock(lockTimeoutMs)) {
        qWarning("The key file %s stays locked", qPrintable(path));
        return {};
    }
    key = readKeyFile(path, size);
    if (!key.isEmpty())
        return key;
    const QFileInfo info(path);
    if (info.exists() && !info.isFile()) {
        qWarning("The key file %s is not a file", qPrintable(path));
        return {};
    }
    // Nothing can be decrypted with a key of the wrong length, so a new one loses nothing.
    if (info.exists())
        qWarning("The key file %s is damaged; making a new one", qPrintable(path));
    key.resize(size);
    if (RAND_bytes(reinterpret_cast<unsigned char *>(key.data()), size) != 1) {
        qWarning("No random bytes for a new key");
        return {};
    }
    // Replaced in one step, so a reader without the lock sees no key or a whole one.
    if (!writeOwnerOnlyFile(path, key))
        return {};
    return key;
}

bool protectSecret(const QString &clear, QString *stored)
{
    stored->clear();
    if (clear.isEmpty())
        return true;
    const QByteArray key = loadOrCreateKey(secretKeyPath(), keySize);
    if (key.isEmpty())
        return false;
    const QByteArray sealed = encrypt(clear.toUtf8(), key);
    if (sealed.isEmpty())
        return false;
    *stored = prefix + QString::fromLatin1(sealed.toBase64());
    return true;
}

QString revealSecret(const QString &stored)
{
    if (!stored.startsWith(prefix))
        return stored;
    // Reading never creates a key: a new key could not open this value anyway.
    const QByteArray key = readKeyFile(secretKeyPath(), keySize);
    const auto decoded = QByteArray::fromBase64Encoding(stored.mid(prefix.size()).toLatin1(),
                                                        QByteArray::AbortOnBase64DecodingErrors);
    QByteArray clear;
    if (key.isEmpty() || !decoded || !decrypt(*decoded, key, &clear))
        return QString();
    return QString::fromUtf8(clear);
}
