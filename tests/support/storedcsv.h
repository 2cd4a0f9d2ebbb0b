#pragma once

// The CSV files users and mail readers already hold: tests/data/csv/history has the history files of
// one day as SQL text, and tests/data/csv/<language>/ the report files and page exports the program
// wrote from them. Whatever changes inside, the bytes written from these files must stay the same.

#include <QDate>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QString>

#include "logging/historyfiles.h"

namespace storedcsv {

/// The day, month and year the history files belong to.
inline const QDate date(2026, 12, 13);

/// A file of the stored CSV fixtures, `language` being "en" or "ch".
inline QString expectedPath(const QString &language, const QString &name)
{
    return QStringLiteral(PELMAROVISTO_SOURCE_DIR "/tests/data/csv/%1/%2").arg(language, name);
}

inline QByteArray expected(const QString &language, const QString &name)
{
    QFile file(expectedPath(language, name));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing fixture>");
}

/// Lays the history file of `kind` for the fixtures' date into the program's folders, made by the
/// sqlite3 shell from its SQL text rather than by the program's own writers. False when there is no
/// such fixture or the shell failed.
inline bool layDown(history::Kind kind)
{
    const QString path = history::filePath(kind, date);
    const QString sql = QStringLiteral(PELMAROVISTO_SOURCE_DIR "/tests/data/csv/history/%1.sql")
                            .arg(QFileInfo(path).completeBaseName());
    if (!QFileInfo(sql).isFile())
        return false;
    QFile::remove(path);
    QProcess shell;
    shell.start(QStringLiteral("sqlite3"), {QStringLiteral("-batch"), QStringLiteral("-bail"), path,
                                            QStringLiteral(".read '%1'").arg(sql)});
    return shell.waitForFinished(30000) && shell.exitStatus() == QProcess::NormalExit &&
           shell.exitCode() == 0;
}

} // namespace storedcsv
