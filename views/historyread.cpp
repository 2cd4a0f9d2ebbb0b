/*
 * Builds the path of a day's event file, and opens a history file as SQLite under the caller's
 * connection name, runs the caller's work on one query, and removes that connection whether or not
 * opening worked.
 */
#include "historyread.h"

#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlQuery>

#include "folders.h"

QString eventFilePath(const QDate &day)
{
    return QString("%1/event%2.db").arg(pathParam.eventDbDir, day.toString("yyyyMMdd"));
}

bool readHistoryFile(const QString &connectionName, const QString &path,
                     const std::function<void(QSqlQuery &)> &work)
{
    if (!QFileInfo(path).isFile())
        return false;
    bool opened = false;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", connectionName);
        db.setDatabaseName(path);
        opened = db.open();
        if (opened) {
            QSqlQuery query(db);
            work(query);
            query.finish();
            db.close();
        }
    }
    // The database handle is scoped to the block above, so no handle still refers to the
    // connection when it is removed.
    QSqlDatabase::removeDatabase(connectionName);
    return opened;
}
