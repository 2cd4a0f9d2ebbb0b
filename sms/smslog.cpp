#include "smslog.h"

#include <QDateTime>

#include "core/clock.h"
#include "core/eventtexts.h"
#include "logging/historyfiles.h"

namespace {

void warnRowsDropped(qsizetype)
{
    qWarning("history: SMS log rows beyond the %d kept unwritten are dropped, oldest first; the drops are "
             "counted, not printed",
             SmsLog::keptRowLimit);
}

} // namespace

// The worker's own connection name; the log page reads under another one.
SmsLog::SmsLog(const Clock &timeSource)
    : clock(timeSource),
      keptRows(history::SmsLog, QStringLiteral("smsdatadb"), keptRowLimit, spell, timeSource, warnRowsDropped)
{
}

bool SmsLog::logSms(const QString &number, int id, bool delivered)
{
    // One reading of the clock names both the row's time and its month file.
    const QDateTime now = clock.now();
    if (eventTextRow(id) < 0)
        return keptRows.isEmpty() ? keptRows.touch(now.date()) : keptRows.write();
    return keptRows.add(
        now.date(), {QStringLiteral("insert into data values(?,?,?,?)"),
                     {now.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")), number, id, delivered ? 1 : 0}});
}
