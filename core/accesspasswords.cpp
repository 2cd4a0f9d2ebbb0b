#include "accesspasswords.h"

#include <QFile>
#include <QStringList>
#include <QtDebug>

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

#include "core/secretstore.h"

namespace {

const QLatin1String scheme("pbkdf2-sha256");
// Costly on purpose: a copied file must not give the short passwords away quickly. A check takes a
// fraction of a second, which a person at the password dialog does not notice.
constexpr int iterations = 600000;
// Bounds for a count read from the file, so that a damaged file can neither make the check trivial
// nor stall the window for minutes.
constexpr int minIterations = 100000;
constexpr int maxIterations = 10000000;
constexpr int saltSize = 16;
constexpr int hashSize = 32;
// The file never grows beyond two short lines; anything bigger is not ours.
constexpr qint64 maxFileSize = 4096;

const char *kindName(AccessKind kind)
{
    return kind == AccessKind::Factory ? "factory" : "maintenance";
}

struct Record
{
    int iterations = 0;
    QByteArray salt;
    QByteArray hash;
};

QByteArray derive(const QString &password, const QByteArray &salt, int count)
{
    const QByteArray clear = password.toUtf8();
    QByteArray out(hashSize, Qt::Uninitialized);
    if (PKCS5_PBKDF2_HMAC(clear.constData(), int(clear.size()),
                          reinterpret_cast<const unsigned char *>(salt.constData()), int(salt.size()), count,
                          EVP_sha256(), hashSize, reinterpret_cast<unsigned char *>(out.data())) != 1)
        return {};
    return out;
}

// The file's lines; empty when there is no readable file.
QStringList readLines(const QString &file)
{
    QFile in(file);
    if (file.isEmpty() || !in.open(QIODevice::ReadOnly) || in.size() > maxFileSize)
        return {};
    return QString::fromLatin1(in.readAll()).split('\n', Qt::SkipEmptyParts);
}

bool parseRecord(const QString &line, AccessKind kind, Record *record)
{
    const QStringList fields = line.split(' ');
    if (fields.size() != 5 || fields[0] != QLatin1String(kindName(kind)) || fields[1] != scheme)
        return false;
    bool ok = false;
    const int count = fields[2].toInt(&ok);
    const auto salt =
        QByteArray::fromBase64Encoding(fields[3].toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    const auto hash =
        QByteArray::fromBase64Encoding(fields[4].toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    if (!ok || count < minIterations || count > maxIterations || !salt || salt.decoded.size() < saltSize ||
        !hash || hash.decoded.size() != hashSize)
        return false;
    *record = Record{count, *salt, *hash};
    return true;
}

bool findRecord(const QString &file, AccessKind kind, Record *record)
{
    const QStringList lines = readLines(file);
    for (const QString &line : lines)
        if (parseRecord(line.trimmed(), kind, record))
            return true;
    return false;
}

} // namespace

QString accessPasswordPathIn(const QString &dataLocation)
{
    return dataLocation.isEmpty() ? QString() : dataLocation + "/access.pw";
}

QString accessPasswordPath()
{
    return accessPasswordPathIn(secretsDir());
}

bool isValidAccessPassword(AccessKind kind, const QString &text)
{
    const int length = kind == AccessKind::Factory ? 5 : 6;
    if (text.size() != length)
        return false;
    for (QChar c : text) {
        const bool fits = kind == AccessKind::Factory ? (c >= 'a' && c <= 'z') : (c >= '0' && c <= '9');
        if (!fits)
            return false;
    }
    return true;
}

bool setAccessPassword(const QString &file, AccessKind kind, const QString &password)
{
    if (!isValidAccessPassword(kind, password)) {
        qWarning("The %s password must be %s", kindName(kind),
                 kind == AccessKind::Factory ? "five lower-case letters" : "six digits");
        return false;
    }
    if (file.isEmpty())
        return false;
    QByteArray salt(saltSize, Qt::Uninitialized);
    if (RAND_bytes(reinterpret_cast<unsigned char *>(salt.data()), saltSize) != 1) {
        qWarning("No random bytes for a password salt");
        return false;
    }
    const QByteArray hash = derive(password, salt, iterations);
    if (hash.isEmpty())
        return false;

    // The other kind's entry stays as it is; an unreadable old line of this kind is replaced.
    QStringList kept;
    const QString ownPrefix = QLatin1String(kindName(kind)) + ' ';
    for (const QString &line : readLines(file))
        if (!line.trimmed().startsWith(ownPrefix))
            kept << line.trimmed();
    kept << QString("%1 %2 %3 %4 %5")
                .arg(kindName(kind), scheme)
                .arg(iterations)
                .arg(QString::fromLatin1(salt.toBase64()), QString::fromLatin1(hash.toBase64()));
    return writeOwnerOnlyFile(file, kept.join('\n').toLatin1() + '\n');
}

bool hasAccessPassword(const QString &file, AccessKind kind)
{
    Record record;
    return findRecord(file, kind, &record);
}

bool checkAccessPassword(const QString &file, AccessKind kind, const QString &text)
{
    Record record;
    if (!findRecord(file, kind, &record)) {
        qWarning("No %s access password is set (see pelmarovisto-passwd)", kindName(kind));
        return false;
    }
    const QByteArray typed = derive(text, record.salt, record.iterations);
    return typed.size() == hashSize &&
           CRYPTO_memcmp(typed.constData(), record.hash.constData(), hashSize) == 0;
}
