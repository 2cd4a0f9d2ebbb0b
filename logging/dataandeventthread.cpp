#include "dataandeventthread.h"

#include <QReadLocker>
#include <QSqlError>
#include <QSqlQuery>
#include <QWriteLocker>

#include <algorithm>

#include "logging/analogcolumns.h"
#include "core/clock.h"
#include "core/eventqueues.h"
#include "core/eventtexts.h"
#include "core/settings.h"

namespace thread {

namespace {

constexpr int tickMs = 100;

constexpr int pvPowerEntry = 18;
constexpr int pvDayEnergyEntry = 21;

std::array<QString, realParamCount> liveValues()
{
    QReadLocker locker(&tcpLock);
    return tcp.realParam;
}

QString liveValue(int entry)
{
    QReadLocker locker(&tcpLock);
    return tcp.realParam[entry];
}

// Runs the statements in order inside the file's transaction; the first failure ends the work.
std::function<bool(QSqlQuery &)> statementsWork(const QList<history::Statement> &statements)
{
    return [statements](QSqlQuery &query) {
        for (const history::Statement &statement : statements) {
            if (!history::exec(query, statement))
                return false;
        }
        return true;
    };
}

// Events without a text (reserved bits, "connecting") are never stored, so they are no rows.
bool isStored(const EventItem &item)
{
    return eventTextRow(item.id) >= 0;
}

qsizetype storedCount(const QList<EventItem> &items)
{
    return std::count_if(items.cbegin(), items.cend(), isStored);
}

void warnAnalogRowsDropped(qsizetype dropped)
{
    qWarning("history: %lld analog rows could not be written and are dropped; later drops are counted, not "
             "printed",
             static_cast<long long>(dropped));
}

} // namespace

bool DataAndEventThread::writeTo(history::Kind kind, const QString &connectionName, const QDate &date,
                                 const std::function<bool(QSqlQuery &)> &work, qsizetype newRows, bool kept)
{
    const QString path = history::filePath(kind, date);
    QString failure;
    const bool written = history::writeFile(connectionName, path, kind, work, &failure);
    history::FailureSpell &spell = spells[kind];
    if (written) {
        spell.succeeded(clock.monotonicMs());
    } else {
        spell.failed(clock.monotonicMs(), path, failure, newRows);
        if (!kept)
            spell.lost(newRows);
    }
    return written;
}

// The month, year and total files keep one row per key. The delete and the insert share one
// transaction, so a failed insert never leaves the key without its previous row.
bool DataAndEventThread::replaceRow(const QString &table, history::Kind kind, const QDate &date,
                                    const QString &key, const QVariantList &row)
{
    QString placeholders;
    for (int i = 0; i < row.size(); ++i)
        placeholders += i == 0 ? QStringLiteral("?") : QStringLiteral(",?");
    // A generation record is not tried again: a failed one is lost.
    return writeTo(
        kind, table, date,
        statementsWork({{QStringLiteral("delete from %1 where time=?").arg(table), {key}},
                        {QStringLiteral("insert into %1 values(%2)").arg(table, placeholders), row}}),
        1, false);
}

DataAndEventThread::DataAndEventThread(Clock &timeSource, QObject *parent)
    : QThread(parent), clock(timeSource),
      keptAnalogRows(history::AnalogData, QStringLiteral("analogdata"), keptAnalogLimit,
                     spells[history::AnalogData], timeSource, warnAnalogRowsDropped)
{
}

DataAndEventThread::DataAndEventThread(QObject *parent) : DataAndEventThread(systemClock(), parent) {}

void DataAndEventThread::stop()
{
    stopFlag.set();
}

QString DataAndEventThread::buildCreateTable(int kind)
{
    // The SMS month files are the SMS worker's, not this worker's.
    return kind <= history::TotalGen ? history::createTable(kind) : QString();
}

history::Statement DataAndEventThread::buildAnalogInsert(const QDateTime &time,
                                                         const std::array<QString, realParamCount> &realParam)
{
    history::Statement statement;
    QStringList placeholders;
    for (const history::AnalogColumn &column : history::analogColumns) {
        placeholders << QStringLiteral("?");
        statement.values << (column.entry < 0 ? time.toString(QStringLiteral("yyyyMMdd hh:mm:ss"))
                                              : realParam[column.entry]);
    }
    statement.text =
        QStringLiteral("insert into analogdata values(%1)").arg(placeholders.join(QLatin1Char(',')));
    return statement;
}

history::Statement DataAndEventThread::buildEventInsert(const QString &time, int id)
{
    return {QStringLiteral("insert into event values(?,?)"), {time, id}};
}

bool DataAndEventThread::storeAnalogData(const QDateTime &now)
{
    return keptAnalogRows.add(now.date(), buildAnalogInsert(now, liveValues()));
}

bool DataAndEventThread::writeEvents(const QDate &day)
{
    // The batch is copied out and the queue's lock let go while the file is written: producers must
    // never wait for a file that another program may hold locked. This worker is the queue's one
    // consumer and producers only append, so the batch is still the head of the queue when it is
    // taken out after the commit, and events queued meanwhile stay behind it.
    QList<EventItem> batch;
    {
        QReadLocker locker(&EventLogQueueLock);
        batch = EventLogQueue;
    }
    if (batch.isEmpty())
        return true;
    const qsizetype rows = storedCount(batch);
    bool written;
    {
        QWriteLocker fileLocker(&history::eventFileLock);
        const auto work = [&batch](QSqlQuery &query) {
            for (const EventItem &item : std::as_const(batch)) {
                if (isStored(item) && !history::exec(query, buildEventInsert(item.time, item.id)))
                    return false;
            }
            return true;
        };
        written = writeTo(history::Event, QStringLiteral("event"), day, work,
                          std::max<qsizetype>(0, rows - countedEvents), true);
    }
    QWriteLocker locker(&EventLogQueueLock);
    if (written) {
        EventLogQueue.remove(0, batch.size());
        countedEvents = 0;
        return true;
    }
    countedEvents = rows;
    const qsizetype excess = EventLogQueue.size() - keptEventLimit;
    if (excess > 0) {
        const qsizetype droppedRows = storedCount(EventLogQueue.first(excess));
        EventLogQueue.remove(0, excess);
        countedEvents = std::max<qsizetype>(0, countedEvents - droppedRows);
        if (spells[history::Event].lost(droppedRows))
            qWarning("history: event file unusable, dropped the %lld oldest events; later drops are counted, "
                     "not printed",
                     static_cast<long long>(excess));
    }
    return false;
}

bool DataAndEventThread::storeDayGen(const QDateTime &tick)
{
    const QTime t = tick.time();
    const int slot = (t.hour() * 60 + t.minute()) / 5;
    return writeTo(
        history::DayGen, QStringLiteral("daygen"), tick.date(),
        statementsWork({{QStringLiteral("insert into daygen values(?,?,?)"),
                         {slot, tick.toString(QStringLiteral("hh:mm")), liveValue(pvPowerEntry)}}}),
        1, false);
}

bool DataAndEventThread::storeMonthGen(const QDate &date)
{
    return replaceRow(QStringLiteral("monthgen"), history::MonthGen, date,
                      date.toString(QStringLiteral("yyyyMMdd")),
                      {date.day(), date.toString(QStringLiteral("yyyyMMdd")), liveValue(pvDayEnergyEntry)});
}

bool DataAndEventThread::storeYearGen(const QDate &date)
{
    const QString month = date.toString(QStringLiteral("yyyyMM"));
    bool read = false;
    const float sum = sumGenerationDb(history::MonthGen, date, &read);
    // A sum without the month file would replace a right row with a wrong one; the next pass tries
    // again.
    if (!read)
        return false;
    return replaceRow(QStringLiteral("yeargen"), history::YearGen, date, month,
                      {date.month(), month, history::generationText(sum)});
}

bool DataAndEventThread::storeTotalGen(const QDate &date)
{
    const QString year = date.toString(QStringLiteral("yyyy"));
    bool read = false;
    const float sum = sumGenerationDb(history::YearGen, date, &read);
    if (!read)
        return false;
    return replaceRow(QStringLiteral("totalgen"), history::TotalGen, date, year,
                      {year, history::generationText(sum)});
}

float DataAndEventThread::sumGenerationDb(int kind, const QDate &date, bool *read) const
{
    if (read)
        *read = true;
    if (kind != history::MonthGen && kind != history::YearGen)
        return 0;
    const QString table = kind == history::MonthGen ? QStringLiteral("monthgen") : QStringLiteral("yeargen");
    const QString path = history::filePath(static_cast<history::Kind>(kind), date);
    // Single precision, added in the order the rows come back: the stored sums have always been
    // computed this way, and a double would change their last digits.
    float sum = 0;
    QSqlError busy;
    history::readFile(table, path, [&](QSqlQuery &query) {
        if (query.exec(QStringLiteral("select * from %1").arg(table))) {
            while (query.next())
                sum += query.value(2).toString().toFloat();
        }
        if (history::isBusy(query.lastError()))
            busy = query.lastError();
    });
    if (busy.isValid()) {
        qWarning("history: could not read %s: %s", qPrintable(path), qPrintable(busy.text()));
        if (read)
            *read = false;
        return 0;
    }
    return sum;
}

void DataAndEventThread::refreshEventThread()
{
    {
        QReadLocker locker(&EventLogQueueLock);
        if (EventLogQueue.isEmpty())
            return;
    }
    writeEvents(tickTime.date());
}

void DataAndEventThread::refreshPowerGenThread()
{
    generationDate = tickTime.date();
    storeDayGen(tickTime);
    storeMonthGen(generationDate);
    storeYearGen(generationDate);
    storeTotalGen(generationDate);
}

void DataAndEventThread::run()
{
    lastEventCheck = clock.monotonicMs();
    analogSlot = lastEventCheck;
    for (;;) {
        if (stopFlag.isSet()) {
            // Events raised since the last pass (the communication worker, stopped first, may raise
            // some on its way out) get one more try before the queue is given up; so do the kept
            // analog rows, which tell their own spell.
            tickTime = clock.now();
            refreshEventThread();
            keptAnalogRows.stop();
            qsizetype unwrittenEvents;
            {
                QReadLocker locker(&EventLogQueueLock);
                unwrittenEvents = storedCount(EventLogQueue);
            }
            // A spell still under way says so once more; rows left without one (events raised
            // during the last write) are named on their own.
            const qint64 nowMs = clock.monotonicMs();
            const auto tellStop = [&](history::Kind kind, qsizetype unwritten, const char *what) {
                if (spells[kind].active())
                    spells[kind].stopping(nowMs, unwritten);
                else if (unwritten > 0)
                    qWarning("history: stopping with %lld %s not written", static_cast<long long>(unwritten),
                             what);
            };
            tellStop(history::Event, unwrittenEvents, "events");
            for (int kind = history::DayGen; kind <= history::TotalGen; ++kind)
                tellStop(static_cast<history::Kind>(kind), 0, "");
            return;
        }
        // A stop ends the sleep at once; the tick's writes still run, as those of a tick under way.
        clock.sleepUnlessStopped(tickMs, stopFlag);
        int period;
        {
            QReadLocker locker(&settingsLock);
            period = publicParam.dataSaveTime;
        }
        tickTime = clock.now();
        const qint64 elapsedNow = clock.monotonicMs();
        const bool linkUp = tcp.linkStatus == linkSuccessful;

        if ((elapsedNow - lastEventCheck) / 1000 >= 1) {
            lastEventCheck = elapsedNow;
            refreshEventThread();
            // A reader may hold the day file longer than the busy limit (a page reading a whole day):
            // the rows kept then go in at this retry or with the next row.
            if (!keptAnalogRows.isEmpty())
                keptAnalogRows.write();
        }
        // The rows keep to a fixed schedule, period after period, however long the ticks and writes
        // take, so a day holds one row per period. A worker that fell behind by more than a period (a
        // stall, the link back after a while) writes the row of the period under way and skips the
        // ones it missed, rather than a burst of rows a few milliseconds apart. While the link is down
        // the schedule stays put, so the first tick with the link back writes at once when a period
        // has passed.
        const qint64 periodMs = qint64(std::max(period, 1)) * 1000;
        if (linkUp && elapsedNow - analogSlot >= periodMs) {
            analogSlot += (elapsedNow - analogSlot) / periodMs * periodMs;
            storeAnalogData(tickTime);
        }
        // Armed by any tick outside a fifth minute or with the link down; fires once per arming.
        if (linkUp && tickTime.time().minute() % 5 == 0) {
            if (generationArmed) {
                generationArmed = false;
                refreshPowerGenThread();
            }
        } else {
            generationArmed = true;
        }
    }
}

} // namespace thread
