#include "smsusers.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

#include "core/folders.h"
#include "logging/historyfiles.h"

namespace {

// Replaces the table in one transaction, so the file holds either the earlier list or the whole
// new one. The reason of a failure, or an empty text.
QString replaceTable(QSqlDatabase &db, const QStringList &numberList)
{
    if (!db.transaction())
        return db.lastError().text();
    QSqlQuery query(db);
    // Fails harmlessly in a fresh file, which has no table yet.
    query.exec(QStringLiteral("drop table smsUser"));
    bool written = query.exec(QStringLiteral("create table smsUser(User varchar)"));
    for (auto number = numberList.cbegin(); written && number != numberList.cend(); ++number)
        written = history::exec(query, {QStringLiteral("insert into smsUser values(?)"), {*number}});
    if (written && db.commit())
        return {};
    const QString reason = written ? db.lastError().text() : query.lastError().text();
    query.finish();
    db.rollback();
    return reason;
}

} // namespace

QString smsUsersPath()
{
    return QStringLiteral("%1/smsUser.db").arg(pathParam.smsDbDir);
}

bool writeSmsUsers(const QStringList &numberList)
{
    const QString connectionName = QStringLiteral("smsList");
    const QString path = smsUsersPath();
    QString failure;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connectionName);
        db.setDatabaseName(path);
        failure = db.open() ? replaceTable(db, numberList)
                            : QStringLiteral("cannot open: ") + db.lastError().text();
        db.close();
    }
    // The handle is gone by now, so the registration goes cleanly.
    QSqlDatabase::removeDatabase(connectionName);
    if (!failure.isEmpty())
        qWarning("SMS recipients: could not write %s: %s", qPrintable(path), qPrintable(failure));
    return failure.isEmpty();
}
