#include "smslog.h"

#include <QDateTime>
#include <QSqlQuery>

#include "core/clock.h"
#include "core/eventtexts.h"
#include "logging/historyfiles.h"

void logSms(const QString &number, int id, bool delivered, const Clock &clock)
{
    // One reading of the clock names both the row's time and its month file.
    const QDateTime now = clock.now();
    const QString path = history::filePath(history::SmsLog, now.date());
    // The worker's own connection name; the log page reads under another one.
    history::writeFile(QStringLiteral("smsdatadb"), path, history::SmsLog, [&](QSqlQuery &query) {
        if (eventTextRow(id) < 0)
            return true;
        return history::exec(
            query, {QStringLiteral("insert into data values(?,?,?,?)"),
                    {now.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")), number, id, delivered ? 1 : 0}});
    });
}
