#include "analogdayreader.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QPointer>
#include <QSqlQuery>
#include <QStringList>
#include <QThreadPool>
#include <QVariant>
#include <QtConcurrent>

#include "logging/analogcolumns.h"
#include "logging/historyfiles.h"

namespace {

constexpr int columnCount = int(history::analogColumns.size());

// The columns of analogdata, by name, in the order of the page's columns.
QString columnList()
{
    QStringList names;
    for (const history::AnalogColumn &column : history::analogColumns)
        names << QString::fromLatin1(column.name);
    return names.join(',');
}

// One thread for every read: the connection name stays unique, and a second page (or the page built
// again at once) waits for the read before it instead of competing with it. Owned by the application,
// so a read still running at the end is waited for before the program's statics go.
QThreadPool *readerThread()
{
    static QPointer<QThreadPool> pool;
    if (!pool) {
        pool = new QThreadPool(QCoreApplication::instance());
        pool->setMaxThreadCount(1);
    }
    return pool;
}

// Runs a query that gives one number; -1 when it fails.
qint64 number(QSqlQuery &query, const QString &text, const QVariantList &values)
{
    if (!history::exec(query, {text, values}) || !query.next())
        return -1;
    const qint64 value = query.value(0).isNull() ? 0 : query.value(0).toLongLong();
    query.finish();
    return value;
}

// Adds the result rows of `query` to `read`; with `withRowid` the first column is the row id and
// the page's columns follow. False when cancelled.
bool takeRows(QSqlQuery &query, bool withRowid, AnalogDayRead &read, const std::atomic_bool &cancelled)
{
    const int first = withRowid ? 1 : 0;
    while (query.next()) {
        if (cancelled)
            return false;
        if (read.rows.isEmpty()) {
            read.snapshot.newestRowid = withRowid ? query.value(0).toLongLong() : -1;
            read.snapshot.newestTime = query.value(first).toString();
        }
        read.rows.addRow();
        for (int column = 0; column < columnCount; ++column)
            read.rows.addCell(query.value(first + column).toString());
    }
    query.finish();
    return true;
}

// True when the rows written after `shown` can simply go before it: the table's newest row is still
// there as it was, none of the rows it holds has gone, and every row written since sorts before it
// (its time is later; the same time sorts after, SQLite keeping rows of one time in the order written).
bool onlyNewerRows(QSqlQuery &query, const AnalogDaySnapshot &shown, qint64 count)
{
    const qint64 since =
        number(query, QStringLiteral("select count(*) from analogdata where rowid > ?"), {shown.lastRowid});
    if (since < 0 || count - since != shown.rowCount)
        return false;
    if (shown.rowCount == 0)
        return true;
    if (!history::exec(
            query, {QStringLiteral("select time from analogdata where rowid = ?"), {shown.newestRowid}}) ||
        !query.next() || query.value(0).toString() != shown.newestTime)
        return false;
    query.finish();
    // A comparison that is not true (false, or unknown for a missing time) keeps the row from going first.
    return number(query,
                  QStringLiteral("select count(*) from analogdata where rowid > ? and "
                                 "coalesce(time > (select time from analogdata where rowid = ?), 0) = 0"),
                  {shown.lastRowid, shown.newestRowid}) == 0;
}

void readWithin(QSqlQuery &query, const AnalogDaySnapshot &shown, AnalogDayRead &read,
                const std::atomic_bool &cancelled)
{
    const QString columns = columnList();
    qint64 last = -1;
    qint64 count = -1;
    // A table without row ids (not one of ours) has no "rowid": it is read whole every time.
    if (query.exec(QStringLiteral("select max(rowid), count(*) from analogdata")) && query.next()) {
        last = query.value(0).isNull() ? 0 : query.value(0).toLongLong();
        count = query.value(1).toLongLong();
    }
    query.finish();

    const bool sameFile = last >= 0 && shown.known() && shown.file == read.snapshot.file &&
                          shown.born == read.snapshot.born && last >= shown.lastRowid;
    if (sameFile && last == shown.lastRowid && count == shown.rowCount &&
        onlyNewerRows(query, shown, count)) {
        read.kind = AnalogDayRead::Unchanged;
        read.snapshot = shown;
        return;
    }
    if (sameFile && last > shown.lastRowid && onlyNewerRows(query, shown, count)) {
        read.kind = AnalogDayRead::Newer;
        query.setForwardOnly(true);
        if (!history::exec(query,
                           {"select rowid," + columns + " from analogdata where rowid > ? order by Time desc",
                            {shown.lastRowid}})) {
            // The table keeps its rows for now; the next read is whole.
            read.kind = AnalogDayRead::Unchanged;
            read.snapshot = {};
            return;
        }
        if (!takeRows(query, true, read, cancelled))
            return;
        read.snapshot.lastRowid = last;
        read.snapshot.rowCount = count;
        return;
    }

    read.kind = AnalogDayRead::Whole;
    const bool withRowid = last >= 0;
    query.setForwardOnly(true);
    if (!query.exec("select " + QString(withRowid ? "rowid," : "") + columns +
                    " from analogdata order by Time desc") ||
        !takeRows(query, withRowid, read, cancelled))
        return;
    read.snapshot.lastRowid = withRowid ? last : -1;
    read.snapshot.rowCount = read.rows.size();
}

} // namespace

AnalogDayRead readAnalogDay(const QString &file, const AnalogDaySnapshot &shown,
                            const std::atomic_bool &cancelled)
{
    AnalogDayRead read;
    read.snapshot.file = file;
    read.snapshot.born = QFileInfo(file).birthTime();
    // No lock: SQLite's own file locking keeps a read from meeting half an insert, and a read that
    // fails in that moment shows nothing until the next reload.
    history::readFile("readanalogdata", file, [&](QSqlQuery &query) {
        // One read transaction, so that every statement sees the file in the same state.
        const bool transaction = query.exec(QStringLiteral("begin"));
        readWithin(query, shown, read, cancelled);
        query.finish();
        if (transaction)
            query.exec(QStringLiteral("commit"));
    });
    if (cancelled)
        return {};
    return read;
}

AnalogDayReader::AnalogDayReader(QObject *parent) : QObject(parent)
{
    connect(&watcher, &QFutureWatcher<AnalogDayRead>::finished, this, &AnalogDayReader::readEnded);
}

AnalogDayReader::~AnalogDayReader()
{
    *cancelled = true;
}

void AnalogDayReader::read(const QString &file)
{
    wanted = file;
    if (reading) {
        again = true;
        return;
    }
    start(file);
}

void AnalogDayReader::forget()
{
    wanted.clear();
    again = false;
    discard = true;
    handedOver = {};
}

void AnalogDayReader::start(const QString &file)
{
    running = file;
    reading = true;
    again = false;
    discard = false;
    watcher.setFuture(QtConcurrent::run(readerThread(), [file, shown = handedOver, cancelled = cancelled] {
        return readAnalogDay(file, shown, *cancelled);
    }));
}

void AnalogDayReader::readEnded()
{
    QFuture<AnalogDayRead> future = watcher.future();
    // Taken, not copied: the future would otherwise hold the rows until the next read.
    const AnalogDayRead read = future.resultCount() > 0 ? future.takeResult() : AnalogDayRead();
    const bool wantedStill = !discard && running == wanted;
    reading = false;
    if (wantedStill)
        handedOver = read.snapshot;
    if (again && !wanted.isEmpty())
        start(wanted);
    if (wantedStill)
        emit finished(read);
}
