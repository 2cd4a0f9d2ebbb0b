#include "smslog.h"

#include <QSqlQuery>

#include <algorithm>

#include "core/clock.h"
#include "core/eventtexts.h"
#include "logging/historyfiles.h"

SmsLog::SmsLog(const Clock &timeSource) : clock(timeSource) {}

bool SmsLog::logSms(const QString &number, int id, bool delivered)
{
    // One reading of the clock names both the row's time and its month file.
    const QDateTime now = clock.now();
    if (eventTextRow(id) < 0)
        return keptRows.isEmpty() ? write(now.date(), {}) : writeKept();
    keptRows.append({now, number, id, delivered});
    ++freshRows;
    const qsizetype excess = keptRows.size() - keptRowLimit;
    if (excess > 0) {
        keptRows.remove(0, excess);
        freshRows = std::min(freshRows, keptRows.size());
        if (spell.lost(excess))
            qWarning(
                "history: SMS log rows beyond the %d kept unwritten are dropped, oldest first; the drops are "
                "counted, not printed",
                keptRowLimit);
    }
    return writeKept();
}

bool SmsLog::writeKept()
{
    // A month's rows go in one transaction; a spell across the turn of a month leaves each row in
    // the file of the month it was made in.
    while (!keptRows.isEmpty()) {
        const QDate month = keptRows.first().time.date();
        const auto sameMonth = [&month](const Row &row) {
            return row.time.date().year() == month.year() && row.time.date().month() == month.month();
        };
        const QList<Row> rows(keptRows.cbegin(),
                              std::find_if_not(keptRows.cbegin(), keptRows.cend(), sameMonth));
        if (!write(month, rows))
            return false;
        keptRows.remove(0, rows.size());
        freshRows = std::min(freshRows, keptRows.size());
    }
    return true;
}

bool SmsLog::write(const QDate &month, const QList<Row> &rows)
{
    const QString path = history::filePath(history::SmsLog, month);
    QString failure;
    // The worker's own connection name; the log page reads under another one.
    const bool written = history::writeFile(
        QStringLiteral("smsdatadb"), path, history::SmsLog,
        [&rows](QSqlQuery &query) {
            for (const Row &row : rows) {
                const history::Statement insert{QStringLiteral("insert into data values(?,?,?,?)"),
                                                {row.time.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")),
                                                 row.number, row.id, row.delivered ? 1 : 0}};
                if (!history::exec(query, insert))
                    return false;
            }
            return true;
        },
        &failure);
    if (written) {
        spell.succeeded(clock.monotonicMs());
    } else {
        spell.failed(clock.monotonicMs(), path, failure, freshRows);
        freshRows = 0;
    }
    return written;
}

void SmsLog::stop()
{
    writeKept();
    spell.stopping(clock.monotonicMs(), keptRows.size());
}
