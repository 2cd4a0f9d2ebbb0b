#pragma once

#include <QDir>
#include <QDirIterator>
#include <QProcess>
#include <QReadLocker>
#include <QWriteLocker>

#include "comm/devicedata.h"
#include "core/eventqueues.h"
#include "core/folders.h"

// The sqlite3 shell reads back what the program wrote: an independent reader of the stored files.
// Rows come back one per line, columns joined with '|'.
inline QString sqlite3Shell(const QString &file, const QString &sql)
{
    QProcess shell;
    shell.start(QStringLiteral("sqlite3"),
                {QStringLiteral("-batch"), QStringLiteral("-readonly"), file, sql});
    if (!shell.waitForFinished(30000))
        return QStringLiteral("<sqlite3 did not finish>");
    const QString err = QString::fromUtf8(shell.readAllStandardError()).trimmed();
    const QString out = QString::fromUtf8(shell.readAllStandardOutput()).trimmed();
    return err.isEmpty() ? out : out + QStringLiteral("<error: ") + err + QLatin1Char('>');
}

// The same shell writing a file, for fixtures laid down the way another run of the program left them.
inline bool sqlite3Write(const QString &file, const QString &sql)
{
    QProcess shell;
    shell.start(QStringLiteral("sqlite3"), {QStringLiteral("-batch"), QStringLiteral("-bail"), file, sql});
    return shell.waitForFinished(30000) && shell.exitCode() == 0;
}

// A fresh tree of history folders under `root`, as the start-up creates it.
inline void useHistoryFolders(const QString &root)
{
    QDir().mkpath(root + QStringLiteral("/program"));
    initDirectoriesIn(root + QStringLiteral("/data"), root + QStringLiteral("/program"));
}

// Files in a folder matching a pattern, sorted by name.
inline QStringList filesIn(const QString &folder, const QString &pattern)
{
    return QDir(folder).entryList({pattern}, QDir::Files, QDir::Name);
}

inline void setRealParam(int entry, const QString &value)
{
    QWriteLocker locker(&tcpLock);
    tcp.realParam[entry] = value;
}

inline QList<EventItem> eventLogQueue()
{
    QReadLocker locker(&EventLogQueueLock);
    return EventLogQueue;
}

inline void setEventLogQueue(const QList<EventItem> &items)
{
    QWriteLocker locker(&EventLogQueueLock);
    EventLogQueue = items;
}
