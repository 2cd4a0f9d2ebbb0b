#pragma once

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>

// A socat pseudo-terminal pair in a temporary folder, and the peer processes the link tests start
// on its far end. Every process is ended when the fixture goes away, however the test went.
class PtyPeer
{
public:
    ~PtyPeer()
    {
        for (QProcess *process : {&peer, &socat})
            end(*process);
    }

    /// Starts socat; `farEnd` is where the peer listens, `nearEnd` where the program's side opens.
    bool startPair()
    {
        if (!dir.isValid())
            return false;
        farEnd = dir.filePath(QStringLiteral("ttyFAR"));
        nearEnd = dir.filePath(QStringLiteral("ttyNEAR"));
        socat.start(QStringLiteral("socat"),
                    {"pty,raw,echo=0,link=" + farEnd, "pty,raw,echo=0,link=" + nearEnd});
        if (!socat.waitForStarted(10000))
            return false;
        QDeadlineTimer deadline(10000);
        while (!(QFile::exists(farEnd) && QFile::exists(nearEnd)) && !deadline.hasExpired())
            socat.waitForFinished(50);
        return QFile::exists(farEnd) && QFile::exists(nearEnd);
    }

    /// Ends socat as a line that goes away: both ends hang up and their links go. startPair()
    /// brings a new pair up under the same link names.
    bool closePair()
    {
        end(socat);
        for (const QString &link : {farEnd, nearEnd})
            QFile::remove(link);
        return !QFile::exists(farEnd) && !QFile::exists(nearEnd);
    }

    /// Starts the peer on the far end and waits for the first line it prints starting with "ready".
    bool startPeer(const QString &program, const QStringList &arguments)
    {
        peer.start(program, arguments);
        return peer.waitForStarted(10000) && peerLine(QStringLiteral("ready"), 30000).startsWith("ready");
    }

    /// Starts the inverter simulator `program` on the far end as slave `address`, its clock standing
    /// at noon of a fixed day so that the values it serves do not drift during a test; `options` go
    /// on its command line as well (`--verbose` for a trace that traced() can look through).
    bool startSimulator(const QString &program, const QString &address, const QStringList &options = {})
    {
        return startPeer(
            program,
            QStringList{"--port", farEnd, "--address", address, "--time", "2026-06-01T12:00:00"} + options);
    }

    /// Sends the simulator one control command; true when it answered "ok <command>".
    bool control(const QString &command)
    {
        peer.write(command.toUtf8() + '\n');
        return peerLine(QStringLiteral("ok ")) == QStringLiteral("ok ") + command;
    }

    /// The peer's next line that starts with `prefix`, or an empty text after `ms`.
    QString peerLine(const QString &prefix, int ms = 10000)
    {
        QDeadlineTimer deadline(ms);
        while (!deadline.hasExpired()) {
            while (peer.canReadLine()) {
                const QString line = QString::fromUtf8(peer.readLine()).trimmed();
                if (line.startsWith(prefix))
                    return line;
            }
            peer.waitForReadyRead(50);
        }
        return {};
    }

    /// Waits up to `ms` until the peer's standard error holds `text`; what came up to it is then
    /// forgotten, so the next wait looks only at what follows. Events are handled meanwhile, so a
    /// program running in the same process goes on.
    bool traced(const QByteArray &text, int ms)
    {
        QDeadlineTimer deadline(ms);
        for (;;) {
            trace += peer.readAllStandardError();
            const qsizetype at = trace.indexOf(text);
            if (at >= 0) {
                trace.remove(0, at + text.size());
                return true;
            }
            if (deadline.hasExpired())
                return false;
            peer.waitForReadyRead(50);
            QCoreApplication::processEvents();
        }
    }

    /// Forgets what the peer has said so far.
    void forgetTrace()
    {
        peer.readAllStandardError();
        trace.clear();
    }

    static void end(QProcess &process)
    {
        if (process.state() == QProcess::NotRunning)
            return;
        process.terminate();
        if (!process.waitForFinished(10000)) {
            process.kill();
            process.waitForFinished(5000);
        }
    }

    QTemporaryDir dir;
    QString farEnd;
    QString nearEnd;
    QProcess socat;
    QProcess peer;
    QByteArray trace; ///< the peer's standard error not yet looked through by traced()
};
