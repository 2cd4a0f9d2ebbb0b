#pragma once

#include <QDeadlineTimer>
#include <QProcess>
#include <QString>

/// Another program holding a lock on a history file, as a backup or a hand-run sqlite3 shell does:
/// the sqlite3 shell, in its own process, inside a transaction begun with `begin` ("BEGIN
/// EXCLUSIVE", "BEGIN IMMEDIATE", or "BEGIN; SELECT ..." for a reader), until release() or the end of
/// the object.
class HeldLock
{
public:
    HeldLock(const QString &file, const QString &begin)
    {
        shell.start(QStringLiteral("sqlite3"), {QStringLiteral("-batch"), file});
        if (!shell.waitForStarted(30000))
            return;
        shell.write((begin + QStringLiteral(";\nSELECT 'held';\n")).toUtf8());
        // The shell answers only once its statements ran, so the lock is in place when it does.
        const QDeadlineTimer deadline(30000);
        while (!output.contains("held\n") && shell.state() == QProcess::Running && !deadline.hasExpired()) {
            shell.waitForReadyRead(100);
            output += shell.readAllStandardOutput();
        }
    }
    ~HeldLock() { release(); }
    HeldLock(const HeldLock &) = delete;
    HeldLock &operator=(const HeldLock &) = delete;

    /// True once the transaction holds its lock.
    bool held() const { return output.contains("held\n"); }
    /// What the shell wrote on its error channel, for a failure message.
    QString errors() { return QString::fromUtf8(shell.readAllStandardError()); }

    /// Ends the transaction and the shell.
    void release()
    {
        if (shell.state() == QProcess::NotRunning)
            return;
        shell.write("COMMIT;\n.quit\n");
        shell.closeWriteChannel();
        if (!shell.waitForFinished(30000))
            shell.kill();
        shell.waitForFinished(30000);
    }

private:
    QProcess shell;
    QByteArray output;
};
