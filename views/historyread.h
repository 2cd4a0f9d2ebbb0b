#pragma once

#include <QDate>
#include <QString>

#include <functional>

class QSqlQuery;

/// The day's event file: "event" + "yyyyMMdd" + ".db" in the event folder.
QString eventFilePath(const QDate &day);

/// Reads a history file under a connection name of the reader's own: does nothing and returns false
/// when `path` is not an existing file (opening would leave an empty database behind); otherwise
/// opens it, runs `work`, closes it and removes the connection, and returns whether it opened.
bool readHistoryFile(const QString &connectionName, const QString &path,
                     const std::function<void(QSqlQuery &)> &work);
