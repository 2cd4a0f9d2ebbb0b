#pragma once

// The mail peers of the tests, all in tests/support/smtp_peer.py: the real server (aiosmtpd, plain with
// AUTH LOGIN and implicit TLS), the scripted servers for faults, and the reader of stored mails.

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QSslCertificate>
#include <QStringList>
#include <QTemporaryDir>

namespace smtppeer {

inline const QString python = QStringLiteral("/usr/bin/python3");
inline const QString script = QStringLiteral(PELMAROVISTO_SOURCE_DIR "/tests/support/smtp_peer.py");
// The account the real server takes.
inline const QString user = QStringLiteral("meter@example.com");
inline const QString password = QStringLiteral("s3cret-pw");

/// A peer process that prints "ready ..." once it listens and then lines of its own.
class PeerProcess
{
public:
    ~PeerProcess() { end(); }

    /// Starts smtp_peer.py with the arguments; the words after "ready".
    QStringList start(const QStringList &arguments)
    {
        process.start(python, QStringList{script} + arguments);
        if (!process.waitForStarted(10000))
            return {};
        const QString ready = waitForLine(QStringLiteral("ready"), 60000);
        return ready.split(QLatin1Char(' '), Qt::SkipEmptyParts).mid(1);
    }

    /// Waits for a line starting with `prefix`; every line up to it is kept in `lines`.
    QString waitForLine(const QString &prefix, int ms = 30000)
    {
        QDeadlineTimer deadline(ms);
        for (;;) {
            while (process.canReadLine()) {
                const QString line = QString::fromUtf8(process.readLine()).trimmed();
                lines << line;
                if (line.startsWith(prefix))
                    return line;
            }
            if (deadline.hasExpired() || process.state() == QProcess::NotRunning)
                return {};
            process.waitForReadyRead(int(qMax<qint64>(1, deadline.remainingTime())));
        }
    }

    /// Reads what has arrived so far into `lines` without waiting.
    QStringList readLines()
    {
        process.waitForReadyRead(0);
        while (process.canReadLine())
            lines << QString::fromUtf8(process.readLine()).trimmed();
        return lines;
    }

    void end()
    {
        if (process.state() == QProcess::NotRunning)
            return;
        process.closeWriteChannel();
        process.terminate();
        if (!process.waitForFinished(10000)) {
            process.kill();
            process.waitForFinished(5000);
        }
    }

    QProcess process;
    QStringList lines;
};

/// What a scripted server received: the command lines, each message collapsed to one entry
/// "<message>".
inline QStringList dialogue(const QStringList &lines)
{
    QStringList commands;
    bool inData = false;
    for (const QString &line : lines) {
        if (!line.startsWith(QLatin1String("got ")))
            continue;
        const QString got = line.mid(4);
        if (inData) {
            if (got == QLatin1String(".")) {
                commands << QStringLiteral("<message>");
                inData = false;
            }
            continue;
        }
        commands << got;
        inData = got == QLatin1String("DATA");
    }
    return commands;
}

/// True while a connection from this machine to the port waits for the answer to its SYN (the "full"
/// peer never gives one).
inline bool synSentTo(int port)
{
    QFile table(QStringLiteral("/proc/net/tcp"));
    if (!table.open(QIODevice::ReadOnly))
        return false;
    const QByteArray remote = QStringLiteral(":%1").arg(port, 4, 16, QLatin1Char('0')).toUpper().toLatin1();
    for (const QByteArray &line : table.readAll().split('\n')) {
        const QList<QByteArray> fields = line.simplified().split(' ');
        if (fields.size() > 3 && fields[2].endsWith(remote) && fields[3] == "02")
            return true;
    }
    return false;
}

inline QStringList toStrings(const QJsonValue &value)
{
    QStringList list;
    for (const QJsonValue &item : value.toArray())
        list << item.toString();
    return list;
}

/// A stored mail (one the real server stored, or one tools/mail-catcher kept), as Python's email
/// package reads it; empty when it cannot be read.
inline QJsonObject parseMail(const QString &path)
{
    QProcess parser;
    parser.start(python, {script, QStringLiteral("parse"), path});
    if (!parser.waitForFinished(30000) || parser.exitCode() != 0) {
        qWarning("parse failed: %s", parser.readAllStandardError().constData());
        return {};
    }
    return QJsonDocument::fromJson(parser.readAllStandardOutput()).object();
}

/// The real server, with the mails it stored in a folder of its own.
class MailServer
{
public:
    /// Starts the server; false when it did not come up.
    bool start()
    {
        if (!folder.isValid())
            return false;
        const QStringList ports = process.start({QStringLiteral("serve"), folder.path()});
        if (ports.size() != 3)
            return false;
        plainPort = ports[0].toInt();
        tlsPort = ports[1].toInt();
        wrongNamePort = ports[2].toInt();
        return true;
    }

    void end() { process.end(); }

    /// The authority that signed the server's certificates.
    QList<QSslCertificate> testCa() const
    {
        return QSslCertificate::fromPath(folder.filePath(QStringLiteral("ca.pem")));
    }

    int mailCount() const
    {
        return int(QDir(folder.path()).entryList({QStringLiteral("mail-*.json")}, QDir::Files).size());
    }

    /// Mail n (1 = the first stored), as Python's email package reads it.
    QJsonObject mail(int n) const
    {
        return parseMail(folder.filePath(QStringLiteral("mail-%1.json").arg(n)));
    }

    QJsonObject lastMail() const { return mail(mailCount()); }

    /// The server's log: one line per EHLO ("ehlo NAME") and per login.
    QStringList events() const
    {
        QFile file(folder.filePath(QStringLiteral("events.log")));
        if (!file.open(QIODevice::ReadOnly))
            return {};
        return QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }

    /// The number of EHLO lines, one per session.
    int sessions() const { return int(events().filter(QRegularExpression(QStringLiteral("^ehlo "))).size()); }

    QTemporaryDir folder;
    PeerProcess process;
    int plainPort = 0;
    int tlsPort = 0;
    int wrongNamePort = 0;
};

} // namespace smtppeer
