#pragma once

#include <QByteArray>
#include <QProcess>
#include <QStringList>

/// Runs xdotool (a person's pointer and keys through the X server); its exit status, -1 when it did
/// not end within 20 s. `output` receives what it printed.
inline int xdotool(const QStringList &arguments, QByteArray *output = nullptr)
{
    QProcess process;
    process.start(QStringLiteral("xdotool"), arguments);
    if (!process.waitForFinished(20000)) {
        process.kill();
        process.waitForFinished();
        return -1;
    }
    if (output)
        *output = process.readAllStandardOutput();
    return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
}
